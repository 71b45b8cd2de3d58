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

#include <functional>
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
    // How long a page is left to settle before its screenshot or its tap, how long before a tap
    // that changed nothing is made again, and how long a step may wait.
    static constexpr float SettleSeconds = 1.0f;
    static constexpr float RetapSeconds = 3.0f;
    static constexpr float StepWaitSeconds = 60.0f;
    // The first step waits for the login; the partner's steps may wait for the other program.
    static constexpr float StartWaitSeconds = 150.0f;

    // A room id as the find page takes it: five digits.
    static bool IsRoomId(const std::string& text);

    static void Begin(platform::boot::Engine& engine, glm::ivec2 windowSize, Options options);

    void Update() override;

private:
    struct Step {
        std::string name;
        float limit = StepWaitSeconds;
        // The object tapped (a path as UiQuery finds it), once it is active and can be pressed;
        // empty: nothing is tapped.
        std::string tap;
        // Before the tap: what must hold for SettleSeconds (besides the tapped object).
        std::function<bool()> ready;
        // After the tap: the step is over once this holds.
        std::function<bool()> done;
        std::string shot;  // the screenshot's name, taken once ready holds
        std::string shotWhat;
        std::string type;  // typed after the tap
    };
    static Step MakeStep(std::string name, float limit, std::string tap, std::function<bool()> ready,
                         std::function<bool()> done, std::string shot = {}, std::string shotWhat = {});
    void Build();
    void WatchDrop();

    Options m_options;
    std::vector<Step> m_steps;
    std::size_t m_at = 0;
    float m_seconds = 0;
    float m_readySeconds = 0;
    float m_sinceTap = -1;  // -1: not tapped yet in this step
    bool m_typed = false;
    bool m_roomSaid = false;
    bool m_dropped = false;
    bool m_backAfterDrop = false;
};

}  // namespace desktop
