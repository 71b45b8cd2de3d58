// MatchingRoad: `--matching-road PREFIX` with the server start of a group drama: the road into
// group play through taps, as a player takes it. The login leads to the matching scene; the road
// taps Next on the invite and guide pages, then creates a room (the room's creator) or, with
// `--room-id ID`, finds the partner's room by typing its id (the guest). In the lobby it prints
// the room id the page shows ("Matching road: in room 00042"); the creator starts once the
// partner is there. On the avatar pages it takes the character and the look it is shown and
// the default name, and confirms once the partner's plate is filled; once the group chapter has
// started the road is done and the chapter plays on (in auto mode with --auto). A PNG of the
// lobby with both boards, of the character page and of the confirm page with both plates:
// PREFIX1-lobby.png, PREFIX2-character.png, PREFIX3-confirm.png (window runs only).
// With `--drop-at COMMAND` the connection to the room server breaks, as a network loss does,
// when the chapter reaches the sync point of that command; the realtime client joins the room
// again by itself.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "apps/desktop/TapRoad.h"
#include "platform/boot/Engine.h"

namespace desktop {

class MatchingRoad : public TapRoad {
    PF_COMPONENT(MatchingRoad, TapRoad)
public:
    struct Options {
        std::string prefix;  // screenshots' prefix; empty: no screenshots
        std::string roomId;  // the partner's room to find; empty: create one
        int dropAt = 0;      // the command id of the sync point to lose the connection at; 0: none
    };
    // A room id as the find page takes it: five digits.
    static bool IsRoomId(const std::string& text);

    static void Begin(platform::boot::Engine& engine, glm::ivec2 windowSize, Options options);

    void Update() override;

private:
    void Build();
    void OnStepsDone() override;
    void WatchDrop();

    Options m_options;
    bool m_roomSaid = false;
    bool m_dropped = false;
    bool m_backAfterDrop = false;
};

}  // namespace desktop
