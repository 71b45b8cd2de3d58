// GroupPlayHooks: where the screens above group play hear what the partner's device announces at
// once. The realtime session calls them when the room's other player raises the event; a screen
// sets its hook while it waits for the news and clears it when it goes.
#pragma once

#include <functional>

namespace game {

struct GroupPlayHooks {
    // The partner has every chapter unlocked (true) or not (event 16).
    static inline std::function<void(bool)> OnChapterPurchase;
    // The partner's chapter purchase succeeded (true), or failed or was cancelled (event 17).
    static inline std::function<void(bool)> OnChapterPurchaseEnd;
};

}  // namespace game
