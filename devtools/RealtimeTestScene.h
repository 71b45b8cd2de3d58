// RealtimeTestScene: the stand-alone scene that tests the realtime layer without the game. It
// wires the three debug panels to a RealtimeTestClient and, once two players share a room,
// plays a simulated scenario: command ids advance on a timer paced by the room's speed, every
// tenth command is a choice that each player answers with the key 1, 2 or 3, and each player
// publishes its command id and latest sync point. The user id and nickname persist in the
// stored preferences ("UserId", "NickName"). The desktop program opens it (--test-realtime).
#pragma once

#include <cstdint>
#include <string>

#include "base/IntervalTimer.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace game {

class RealtimeDebugLogView;
class RealtimeDebugMenuView;
class RealtimeDebugStatusView;
class RealtimeTestClient;

class RealtimeTestScene : public platform::scene::Behaviour {
    PF_COMPONENT(RealtimeTestScene, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<RealtimeTestScene>& s);

    static constexpr const char* NickNameKey = "NickName";
    static constexpr const char* UserIdKey = "UserId";
    static constexpr int TimerIntervalMs = 1000;
    static constexpr int MaxPlayers = 2;
    static constexpr int ChoiceEvery = 10;

    // Set in the template.
    platform::Ref<RealtimeTestClient> testClient;
    platform::Ref<RealtimeDebugStatusView> debugStatusView;
    platform::Ref<RealtimeDebugMenuView> debugMenuView;
    platform::Ref<RealtimeDebugLogView> debugLogView;

    // The right key (1 to 3) of the choice at a command id: 1, 2, 3, 1 ... at 10, 20, 30, 40 ...
    static int RightChoiceIndexAt(int commandId);
    // The command interval in whole milliseconds at a scenario speed.
    static int CommandIntervalMs(float speed);

    const std::string& UserId() const { return m_userId; }
    const std::string& NickName() const { return m_nickName; }
    // -1 until the first playable frame.
    int CurrentCommandId() const { return m_currentCommandId; }
    bool IsChoiceActive() const { return m_isChoiceActive; }
    int RightChoiceIndex() const { return m_rightChoiceIndex; }
    std::int64_t CommandTimerIntervalMs() const { return m_commandTimer.Interval(); }

    // A fresh user: no user id, the nickname "usr-" and 1 to 98; stored.
    void NewUser();
    // The local choice (keys 1 to 3), while a choice is active in a room.
    void Choose(int index);

protected:
    void Start() override;
    void Update() override;

private:
    void BindButtons();
    void UpdateScenario();
    void RefreshPanels();
    // The menu's actions.
    void Leave();
    void CreateRoom();
    void JoinRoom();
    void RejoinRoom();
    void JoinLobby();
    void ChangeScenarioSpeed();
    void PlayScenario();
    void Connect();
    void SimulateTimeout();

    std::string m_userId;
    std::string m_nickName;
    int m_currentCommandId = -1;
    bool m_isChoiceActive = false;
    int m_rightChoiceIndex = 0;
    IntervalTimer m_commandTimer{TimerIntervalMs};
    IntervalTimer m_publishTimer{TimerIntervalMs};
    bool m_started = false;
};

}  // namespace game
