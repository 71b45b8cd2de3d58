// GroupPlayHooks: where the screens above group play hear what the partner's device announces at
// once, and how they reach the app's end of a matching. The realtime session calls the first two
// when the room's other player raises the event; a screen sets its hook while it waits for the
// news and clears it when it goes. The app's scene manager installs EndMatching, the game
// manager RegisterPlayback and ErrorModalLayer.
#pragma once

#include <functional>

namespace platform::scene {
class Transform;
}

namespace game {

class GroupScenarioPlaybackController;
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
    // A playback controller was created (registering) or is destroyed: the game manager keeps
    // it unless it keeps a live one already, and forgets it only while it is still that one.
    // The app installs it.
    static inline std::function<void(GroupScenarioPlaybackController&, bool registering)> RegisterPlayback;
    // The layer the playback controller's error messages open on: the in-game UI manager's
    // error-modal layer while it lives, else null. The app installs it.
    static inline std::function<platform::scene::Transform*()> ErrorModalLayer;
};

}  // namespace game
