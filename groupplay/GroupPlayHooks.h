// GroupPlayHooks: where the screens above group play hear what the partner's device announces at
// once, and how they reach the app's end of a matching. The realtime session calls the first two
// when the room's other player raises the event; a screen sets its hook while it waits for the
// news and clears it when it goes. The app's scene manager installs EndMatching.
#pragma once

#include <functional>

namespace game {

class RealtimeSession;

struct GroupPlayHooks {
    // The partner has every chapter unlocked (true) or not (event 16).
    static inline std::function<void(bool)> OnChapterPurchase;
    // The partner's chapter purchase succeeded (true), or failed or was cancelled (event 17);
    // `receiver` is the session of the device that heard it.
    static inline std::function<void(RealtimeSession& receiver, bool)> OnChapterPurchaseEnd;
    // Ends the game and the room, then loads the title (goTitle) or the matching scene. The OK of
    // the message that the partner ended the matching calls it with false
    // (RealtimeSession::OnDidChangeIsMatchingEnd).
    static inline std::function<void(bool goTitle)> EndMatching;
};

}  // namespace game
