// Test support for group play on several devices in one process: the in-process room service (a
// LoopbackHub on the engine's clock that every RealtimeClient's service client is made on), each
// device's group manager with its own realtime session in the room "group_1", and its playback
// controller on that session. Connecting and joining take frames, as they do on a network.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "data/UserSaveData.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeClient.h"
#include "groupplay/RealtimeSession.h"
#include "platform/realtime/LoopbackHub.h"
#include "platform/testing/ForwardingServiceClient.h"
#include "platform/testing/HookHost.h"

namespace game::testing {

inline constexpr const char* TestRoomName = "group_1";
inline constexpr const char* TestAppId = "sorvane-tests";
// Frames (1/60 s each) enough for a batched state to reach the partner: the player's 100 ms batch,
// the client's 100 ms send, the partner's dispatch and step.
inline constexpr int DeliveryFrames = 24;
// Frames allowed for connecting every device and meeting in the room.
inline constexpr int JoinFrames = 300;

// A service client of the hub that a test can also make report what no partner could send: an
// event from an actor who is not in the room, from the local actor, or a property change of any
// shape. Injected notifications reach the targets at the next dispatch, ahead of the hub's.
class ScriptedServiceClient final : public platform::testing::ForwardingServiceClient {
public:
    using Notification = std::function<void(platform::realtime::ServiceCallbacks&)>;

    using ForwardingServiceClient::ForwardingServiceClient;

    void Inject(Notification notification) { m_injected.push_back(std::move(notification)); }
    void InjectEvent(int senderActorNumber, std::uint8_t code, platform::Value content) {
        Inject(
            [senderActorNumber, code, content = std::move(content)](platform::realtime::ServiceCallbacks& t) {
                platform::realtime::EventData event;
                event.Code = code;
                event.Sender = senderActorNumber;
                event.CustomData = content;
                t.OnEvent(event);
            });
    }
    void InjectRoomProperties(platform::Value changes) {
        Inject([changes = std::move(changes)](platform::realtime::ServiceCallbacks& t) {
            t.OnRoomPropertiesUpdate(changes);
        });
    }
    // As the current room's player of that actor number when it has one, else a bare one.
    platform::realtime::PlayerInfo PlayerOf(int actorNumber) const {
        platform::realtime::PlayerInfo player;
        player.ActorNumber = actorNumber;
        if (const platform::realtime::RoomInfo* room = CurrentRoom())
            if (const platform::realtime::PlayerInfo* known = room->FindPlayer(actorNumber)) player = *known;
        return player;
    }
    void InjectPlayerProperties(int actorNumber, platform::Value changes) {
        const platform::realtime::PlayerInfo player = PlayerOf(actorNumber);
        Inject([player, changes = std::move(changes)](platform::realtime::ServiceCallbacks& t) {
            t.OnPlayerPropertiesUpdate(player, changes);
        });
    }

    // The current room's player of that actor number reported gone (inactive: away, else removed)
    // or entered again, while the hub still holds it in the room: one device's view only.
    void InjectPlayerLeft(int actorNumber, bool inactive) {
        platform::realtime::PlayerInfo player = PlayerOf(actorNumber);
        player.IsInactive = inactive;
        Inject([player](platform::realtime::ServiceCallbacks& t) { t.OnPlayerLeftRoom(player); });
    }
    void InjectPlayerEntered(int actorNumber) {
        platform::realtime::PlayerInfo player = PlayerOf(actorNumber);
        player.IsInactive = false;
        Inject([player](platform::realtime::ServiceCallbacks& t) { t.OnPlayerEnteredRoom(player); });
    }

    // The codes and contents of the events the client handed over (accepted ones), in order.
    struct RaisedEvent {
        std::uint8_t Code;
        platform::Value Content;
    };
    std::vector<RaisedEvent> Raised;
    bool RaiseEvent(std::uint8_t code, const platform::Value& content,
                    const platform::realtime::RaiseOptions& options) override {
        const bool accepted = ForwardingServiceClient::RaiseEvent(code, content, options);
        if (accepted) Raised.push_back({code, content});
        return accepted;
    }

    bool DispatchIncomingCommand() override {
        if (m_injected.empty()) return ForwardingServiceClient::DispatchIncomingCommand();
        const Notification notification = std::move(m_injected.front());
        m_injected.pop_front();
        for (platform::realtime::ServiceCallbacks* target : m_targets) notification(*target);
        return true;
    }
    void AddCallbackTarget(platform::realtime::ServiceCallbacks* target) override {
        m_targets.push_back(target);
        ForwardingServiceClient::AddCallbackTarget(target);
    }
    void RemoveCallbackTarget(platform::realtime::ServiceCallbacks* target) override {
        std::erase(m_targets, target);
        ForwardingServiceClient::RemoveCallbackTarget(target);
    }

private:
    std::vector<platform::realtime::ServiceCallbacks*> m_targets;
    std::deque<Notification> m_injected;
};

// The in-process room service of a test: Install makes the hub (its time-to-live on the engine's
// tick) and points RealtimeClient::Factory at it; Uninstall puts the factory back.
struct LoopbackService {
    std::shared_ptr<platform::realtime::LoopbackHub> hub;

    void Install(platform::realtime::RoomCore::Settings settings = {}) {
        hub = platform::realtime::LoopbackHub::Create(settings);
        RealtimeClient::Factory = [h = hub]() -> std::unique_ptr<platform::realtime::IServiceClient> {
            return std::make_unique<ScriptedServiceClient>(h->CreateClient());
        };
    }
    void Uninstall() {
        RealtimeClient::Factory = nullptr;
        hub.reset();
    }
};

// The session's service client as the harness made it; fails the test when it is another kind.
inline ScriptedServiceClient& ServiceOf(RealtimeSession& session) {
    auto* service =
        session.Client() ? dynamic_cast<ScriptedServiceClient*>(session.Client()->ServiceClient()) : nullptr;
    if (!service) ADD_FAILURE() << "the session has no service client of the loopback harness";
    return *service;
}
// The session's client as the hub knows it (for Disconnect, DropOutgoing).
inline platform::realtime::LoopbackServiceClient& LoopbackOf(RealtimeSession& session) {
    return ServiceOf(session).Loopback();
}

// Initialize (user "user-<nickName>") and Connect; the frames then bring it to the master.
inline void ConnectSession(RealtimeSession& session, const std::string& nickName) {
    session.Initialize("user-" + nickName, nickName);
    EXPECT_TRUE(session.Connect(TestAppId)) << nickName;
}

// Every session in the room: with create, the first creates it (the master client, two seats
// unless told) and the others join once it stands; else all join. `runUntil(pred, frames)` runs
// frames that step the sessions. True once every session is JoinedRoom and sees the room full
// (or holding them all), and the first batches have crossed.
template <class RunUntil>
bool MeetInRoom(const std::vector<RealtimeSession*>& sessions, RunUntil&& runUntil,
                const std::string& roomName = TestRoomName, int maxPlayers = 2, bool create = true) {
    const auto state = [](const RealtimeSession* s) { return s->State(); };
    if (!runUntil(
            [&] {
                for (const RealtimeSession* s : sessions)
                    if (state(s) != RealtimeClientState::ConnectedMasterServer) return false;
                return true;
            },
            JoinFrames))
        return false;
    if (sessions.empty()) return false;
    std::size_t first = 0;
    if (create) {
        if (!sessions.front()->CreateRoom(roomName, maxPlayers)) return false;
        if (!runUntil([&] { return state(sessions.front()) == RealtimeClientState::JoinedRoom; }, JoinFrames))
            return false;
        first = 1;
    }
    for (std::size_t i = first; i < sessions.size(); ++i)
        if (!sessions[i]->JoinRoom(roomName)) return false;
    const std::size_t seats = std::min<std::size_t>(sessions.size(), static_cast<std::size_t>(maxPlayers));
    if (!runUntil(
            [&] {
                for (const RealtimeSession* s : sessions) {
                    if (state(s) != RealtimeClientState::JoinedRoom || !s->Room() ||
                        s->Room()->GetActivePlayerCount() < seats)
                        return false;
                }
                return true;
            },
            JoinFrames))
        return false;
    // The first batches (every kind once) cross before the test starts.
    int settled = 0;
    return runUntil([&] { return ++settled > DeliveryFrames; }, DeliveryFrames + 1);
}

// The room's other player as the session sees it; null while alone or outside a room.
inline RealtimePlayer* PartnerIn(RealtimeSession& session) {
    return session.Room() ? session.Room()->Partner() : nullptr;
}
inline const RealtimePlayer* PartnerIn(const RealtimeSession& session) {
    return PartnerIn(const_cast<RealtimeSession&>(session));
}

// What one routine of a group manager reported: how often each callback ran.
struct RoutineOutcome {
    int Succeeded = 0;
    int Failed = 0;

    std::function<void()> OnSuccess() {
        return [this] { ++Succeeded; };
    }
    std::function<void()> OnFailed() {
        return [this] { ++Failed; };
    }
    bool Done() const { return Succeeded + Failed > 0; }
};

// Both managers connect through StartConnection; the first creates the room through CreateRoom
// and the second joins it through JoinRoom once it stands. `runUntil(pred, frames)` runs frames.
// True once each routine succeeded exactly once, neither failed, and both see the room full.
template <class RunUntil>
bool MeetThroughManagers(GroupScenarioManager& first, GroupScenarioManager& second,
                         const std::string& roomName, RunUntil&& runUntil) {
    RoutineOutcome connected[2], entered[2];
    first.StartConnection(connected[0].OnSuccess(), connected[0].OnFailed());
    second.StartConnection(connected[1].OnSuccess(), connected[1].OnFailed());
    if (!runUntil([&] { return connected[0].Done() && connected[1].Done(); }, JoinFrames)) return false;
    EXPECT_EQ(connected[0].Succeeded + connected[1].Succeeded, 2) << "both connect";
    first.CreateRoom(roomName, entered[0].OnSuccess(), entered[0].OnFailed());
    if (!runUntil([&] { return entered[0].Done(); }, JoinFrames)) return false;
    EXPECT_EQ(entered[0].Succeeded, 1) << "the room is created";
    second.JoinRoom(roomName, entered[1].OnSuccess(), entered[1].OnFailed());
    if (!runUntil([&] { return entered[1].Done(); }, JoinFrames)) return false;
    EXPECT_EQ(entered[1].Succeeded, 1) << "the room is joined";
    const bool full = runUntil(
        [&] {
            return first.Client()->IsRoomFull() && second.Client()->IsRoomFull() &&
                   first.JoinedRoomName() == roomName && second.JoinedRoomName() == roomName;
        },
        JoinFrames);
    for (const RoutineOutcome* o : {&connected[0], &connected[1], &entered[0], &entered[1]})
        if (o->Succeeded != 1 || o->Failed != 0) return false;
    return full;
}

// Two devices in one room start a group chapter together: each controller is initialized in the
// story, loads, and both reach Playing; each device then sees the other's saved position ("ci")
// and synchronisation point ("ls"). True when all of that held.
template <class RunUntil>
bool PlayTogether(GroupScenarioPlaybackController& a, const UserSaveData& aSave,
                  GroupScenarioPlaybackController& b, const UserSaveData& bSave, RunUntil&& runUntil) {
    a.Initialize(true);
    b.Initialize(true);
    if (!runUntil([&] { return a.State() == PlaybackState::Loading && b.State() == PlaybackState::Loading; },
                  JoinFrames))
        return false;
    a.EndLoading();
    if (!runUntil([&] { return a.State() == PlaybackState::Ready; }, JoinFrames)) return false;
    EXPECT_FALSE(a.IsPlayable()) << "the partner is still loading";
    b.EndLoading();
    if (!runUntil([&] { return a.State() == PlaybackState::Playing && b.State() == PlaybackState::Playing; },
                  JoinFrames))
        return false;
    const auto published = [](const GroupScenarioPlaybackController& device,
                              const UserSaveData& partnerSave) {
        const RealtimePlayer* partner = device.Client() ? PartnerIn(*device.Client()) : nullptr;
        return partner && partner->PlayerProperties.CommandId.GetValue() == partnerSave.CommandId &&
               partner->PlayerProperties.LatestSyncPoint.GetValue() == partnerSave.SyncCommandId &&
               partner->State() == PlayerPlayState::Playing;
    };
    return runUntil([&] { return published(a, bSave) && published(b, aSave); }, JoinFrames);
}

// The choice the devices of a shared-choice test meet at.
inline constexpr int TestChoiceId = 7;

// A device of a shared-choice test: its group manager and playback controller, and what the
// choice's callbacks reported, in order.
struct ChoiceDevice {
    GroupScenarioManager* Group = nullptr;
    GroupScenarioPlaybackController* Playback = nullptr;
    std::vector<std::string> Heard;  // "executed", "abort", "aborted", "partner <id>"

    RealtimeSession& Session() const { return *Group->Client(); }
    const RealtimePlayer* Partner() const { return PartnerIn(*Group->Client()); }
    bool Start(ChoiceAnswerType type, int choice = TestChoiceId) {
        return Playback->StartSelectChoices(choice, type) &&
               Playback->SetOnAbortSelectChoice([this] { Heard.push_back("abort"); }) &&
               Playback->SetOnChoiceByPartner(
                   [this](int id) { Heard.push_back("partner " + std::to_string(id)); });
    }
    bool Pick(int option) {
        return Playback->SelectChoice(
            option, "", [this] { Heard.push_back("executed"); }, [this] { Heard.push_back("aborted"); });
    }
    bool Done() const { return Playback->State() == PlaybackState::Playing; }
};

class GroupDevicesTest : public GameTestEngine {
protected:
    explicit GroupDevicesTest(platform::testing::TestOptions options = {}) : GameTestEngine(options) {}

    void SetUp() override {
        GameTestEngine::SetUp();
        service.Install();
        hub = service.hub;
    }
    void TearDown() override {
        GameTestEngine::TearDown();
        hub.reset();
        service.Uninstall();
    }

    // A device's group manager on "Group<name>", its session connected under `nickName`
    // ("nick-<name>" when empty). With join, the device is queued to meet in "group_1" at the
    // next JoinQueued (the first queued creates it).
    GroupScenarioManager& AddGroupManager(const std::string& name, const std::string& nickName = {},
                                          bool join = true) {
        auto& group = CreateObject("Group" + name).AddComponent<GroupScenarioManager>();
        auto session = std::make_unique<RealtimeSession>();
        ConnectSession(*session, nickName.empty() ? "nick-" + name : nickName);
        if (join) m_queued.push_back(session.get());
        group.SetClient(std::move(session));
        return group;
    }
    // A device's playback controller on "Playback<name>", on the group manager's session.
    GroupScenarioPlaybackController& AddPlayback(const std::string& name, GroupScenarioManager& group) {
        auto& playback = CreateObject("Playback" + name).AddComponent<GroupScenarioPlaybackController>();
        playback.SetClient(group.Client());
        return playback;
    }

    // A device record (any with `Group` and `Playback`) with its group manager, queued to join,
    // and its playback controller, both under `name`.
    template <class Device>
    Device MakePlaybackDevice(const std::string& name) {
        Device d;
        d.Group = &AddGroupManager(name);
        d.Playback = &AddPlayback(name, *d.Group);
        return d;
    }

    // The devices queued since the last call meet in the room (the first creates it when it
    // does not stand yet); fails the test when they do not within JoinFrames.
    bool JoinQueued(const std::string& roomName = TestRoomName, int maxPlayers = 2) {
        std::vector<RealtimeSession*> sessions = std::move(m_queued);
        m_queued.clear();
        const bool met = MeetInRoom(
            sessions,
            [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); },
            roomName, maxPlayers, hub->Core().FindRoom(roomName) == nullptr);
        EXPECT_TRUE(met) << "the devices did not meet in " << roomName;
        return met;
    }
    // Frames paced to the wall clock, one frame step of wall time each, until pred holds; fails
    // the test after `frames` of them. For a service in another thread (the room server).
    bool RunPaced(const std::function<bool()>& pred, int frames) {
        const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / 60.0));
        auto next = std::chrono::steady_clock::now();
        for (int frame = 0; frame < frames; ++frame) {
            if (pred()) return true;
            Step();
            next += step;
            std::this_thread::sleep_until(next);
        }
        if (pred()) return true;
        ADD_FAILURE() << "not within " << frames << " paced frames\n" << Log().Tail();
        return false;
    }
    std::function<bool(const std::function<bool()>&, int)> Paced() {
        return [this](const std::function<bool()>& pred, int frames) { return RunPaced(pred, frames); };
    }
    std::function<bool(const std::function<bool()>&, int)> Framed() {
        return [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); };
    }

    // The two devices' playback controllers start a chapter together (PlayTogether), A from a
    // save one command ahead of B's, both at the same synchronisation point.
    bool StartChapterTogether(GroupScenarioManager& a, GroupScenarioManager& b,
                              const std::function<bool(const std::function<bool()>&, int)>& run) {
        auto& playbackA = AddPlayback("A", a);
        auto& playbackB = AddPlayback("B", b);
        auto saveA = std::make_shared<UserSaveData>();
        saveA->CommandId = 12;
        saveA->SyncCommandId = 10;
        auto saveB = std::make_shared<UserSaveData>();
        saveB->CommandId = 11;
        saveB->SyncCommandId = 10;
        playbackA.SetSaveData(saveA);
        playbackB.SetSaveData(saveB);
        return PlayTogether(playbackA, *saveA, playbackB, *saveB, run);
    }

    // A session no group manager steps: a HookHost steps it each frame.
    RealtimeSession& AddBareSession(const std::string& name, std::unique_ptr<RealtimeSession>& owner) {
        owner = std::make_unique<RealtimeSession>();
        RealtimeSession* session = owner.get();
        CreateObject("Pump" + name).AddComponent<platform::testing::HookHost>().onUpdate =
            [session](platform::testing::HookHost&) { session->UpdateSession(); };
        return *session;
    }

    LoopbackService service;
    std::shared_ptr<platform::realtime::LoopbackHub> hub;

private:
    std::vector<RealtimeSession*> m_queued;
};

}  // namespace game::testing
