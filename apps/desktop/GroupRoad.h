// GroupRoad: `sorvane --group ROOM --realtime tcp://HOST:PORT` plays the group drama the API
// server makes current with a partner program, over the room server, until the matching pages
// take this road over. It logs in as the server start does (ServerStart), then connects the group
// manager to the room server under the player's matching identifier, creates the room
// "<package>_ROOM" (joins it when the name is in use), and meets the partner there. The creator
// asks the server's room confirmation ("010008") and writes the group's player id into the room
// ("pi"); the joiner waits for it. A pair that meets afresh (no player id in the room yet) reports
// each player's avatar choice ("010010"), as the avatar page does: the character and look given,
// else the drama's first character for the creator and its second for the joiner. Both then start
// the group chapter through
// GameManager::RequestGroupGameStart (a resume: a fresh start when there is no group save), which
// PlayChapter follows. With a drop command, the program leaves when its runner reaches the sync
// point of that command, as a device that drops out does, and a new run on the same data folder
// joins the room again and goes on from its save.
#pragma once

#include <string>

#include "platform/boot/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Result.h"
#include "platform/scene/Component.h"

namespace game {
class GroupScenarioManager;
}

namespace desktop {

class GroupRoad : public platform::scene::Behaviour {
    PF_COMPONENT(GroupRoad, platform::scene::Behaviour)
public:
    struct Options {
        std::string room;      // the room id: letters, digits, '-' and '.'
        std::string realtime;  // the room server, "tcp://HOST:PORT" on a loopback host
        int dropAt = 0;        // the command id of the sync point to drop out at; 0: none
        std::string avatar;    // "CHARACTER,LOOK" of the avatar choice; empty: by the player's role
    };
    static constexpr std::size_t MaxRoomIdLength = 32;
    // How long the creator waits for the partner's app version before it asks without it.
    static constexpr float PartnerVersionWaitSeconds = 5.0f;
    // The room confirmation is asked again after a failure, 1, 2, 4 ... s later, this many times.
    static constexpr int ConfirmAttempts = 5;
    // How long, in seconds of game time, an auto run waits to meet its partner.
    static constexpr float MeetTimeoutSeconds = 120.0f;
    static constexpr const char* RealtimeAppId = "sorvane";
    // How long the road waits for the drama's characters the login reads from its manifest.
    static constexpr float CharactersWaitSeconds = 10.0f;

    // A clear error for a room id that cannot name a room, or an address that is not a loopback
    // tcp:// address with a port; ok otherwise.
    static platform::Status CheckOptions(const Options& options);

    // Starts the server start's login road and follows it into group play. Needs the API
    // server's address (ApiManager::BaseAddress) and checked options.
    static platform::Result<GroupRoad*> Launch(platform::boot::Engine& engine, const Options& options,
                                               bool autoPlay);

    // True once the program left at its drop command.
    static bool Dropped() { return s_dropped; }

    void Update() override;

private:
    enum class Step { Login, Connecting, Entering, Meeting, Confirming, Choosing, Playing, Failed };

    void Fail(const std::string& why);
    bool LoginDone();
    void Connect();
    void Enter(bool create);
    void Meet();
    void Confirm();
    void StartChapter(int playerId);
    // The avatar choice of a pair that met afresh, then the start; the start at once otherwise.
    void ChooseAvatar(int playerId);
    void WatchDrop();
    void Print(const std::string& line) const;

    platform::boot::Engine* m_engine = nullptr;
    Options m_options;
    bool m_auto = false;
    Step m_step = Step::Login;
    bool m_creator = false;
    bool m_metAfresh = false;  // the room had no group player id when this program entered it
    std::string m_roomName;
    int m_dramaId = 0;
    int m_episodeId = 0;
    float m_waited = 0;        // in the current step
    float m_fullAt = -1;       // m_waited when the room was last seen full; below 0: not full
    float m_retryIn = -1;      // the next confirmation is asked then; below 0: none is due
    int m_confirmFailures = 0;
    int m_pendingPlayerId = 0;  // the avatar choice waits for the drama's characters
    platform::Ref<game::GroupScenarioManager> m_group;
    static inline bool s_dropped = false;
};

}  // namespace desktop
