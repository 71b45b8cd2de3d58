// MatchingJoinPageWindow: the room lobby ("Windows/MatchingJoinPage") both devices reach after
// a room was created or joined. The create-or-find page sets isRoomCreater before opening it;
// the lobby shows both players, lets the creator start, and agrees with the partner on the road.
#pragma once

#include "ui/TRUIWindow.h"

namespace game {

class MatchingJoinPageWindow : public TRUIWindow {
    PF_COMPONENT(MatchingJoinPageWindow, TRUIWindow)
public:
    static void Describe(platform::scene::Schema<MatchingJoinPageWindow>& s);

    // True on the device that created the room (set by the create-or-find page, re-derived by
    // the lobby from the actor numbers). Cleared for every test through the static registry.
    static inline bool isRoomCreater = false;
};

}  // namespace game
