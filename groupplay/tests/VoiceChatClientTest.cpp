// The voice-chat client against the stand-in server (over loopback, and in process for the
// timed retries) and the fake voice engine: the token is asked for the channel named like the
// room and the user's id (also when the group manager creates or joins the room), the join goes
// out with it and the engine's settings, and the token is in no log line; a failed request (an answer without a token among them) is asked again on
// later frames after 1, 2, 4 ... s, at most 10 s apart, and no longer once the channel is left
// or the room is gone; leaving twice leaves once; the token-renewal event joins again; the
// engine's events give their log lines.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"
#include "data/MasterDataManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/VoiceChatClient.h"
#include "groupplay/testing/GroupDevices.h"
#include "platform/loop/Time.h"
#include "platform/services/FakePermissions.h"
#include "platform/services/FakeVoiceEngine.h"
#include "platform/services/Services.h"
#include "platform/testing/HookHost.h"

namespace {

using namespace game;
using game::testing::ApiTestServer;
using game::testing::ServerLink;
using platform::Value;
using platform::services::FakePermissions;
using platform::services::FakeVoiceEngine;
using platform::services::IPermissions;
using platform::services::Services;

// Serves as both room and channel name. The client repeats a failed ask only while its channel is
// the room the group manager is in, so tests that expect a retry use this one name for both.
constexpr const char* kRoom = "net.sorvane.demo_00042";
// Sent as "uid" with the token request and given to the engine on joining. The expected texts
// below spell the number out, so they change with it.
constexpr std::int32_t kUserId = 4321;

class VoiceChatTest : public ApiTestServer {
protected:
    explicit VoiceChatTest(ServerLink link) : ApiTestServer(link) {}

    void SetUp() override {
        ApiTestServer::SetUp();
        Game().SetPackageName(standin::DemoPackage, true);
        ASSERT_TRUE(Authorize());
        DramaMasterData drama;
        drama.DramaId = standin::DemoDramaId;
        drama.PackageName = standin::DemoPackage;
        Master->SetDramaMasterData(std::move(drama));
        Users->UserStatus().UserId = kUserId;
        // The services are given the addresses of fixture members, so TearDown has to take them
        // out again before the members are destroyed.
        Services::SetVoice(&Engine);
        Services::SetPermissions(&Permissions);
        Voice = std::make_unique<VoiceChatClient>();
        // The group manager's frame step, for a client the test owns.
        CreateObject("VoicePump").AddComponent<platform::testing::HookHost>().onUpdate =
            [this](platform::testing::HookHost&) {
                // The member is looked up on each frame, so a test may replace the client midway,
                // and nothing is called once TearDown has reset it.
                if (Voice) Voice->Update();
            };
    }
    void TearDown() override {
        // The client goes first, while the engine it uses is still registered.
        Voice.reset();
        ApiTestServer::TearDown();
        Services::SetVoice(nullptr);
        Services::SetPermissions(nullptr);
        // Only tests that installed the room service have a hub to take down.
        if (Rooms.hub) Rooms.Uninstall();
    }

    // A group manager whose session is alone in the room `name`, on the in-process room service.
    GroupScenarioManager& InRoom(const std::string& name) {
        Rooms.Install();
        auto& group = CreateObject("Group").AddComponent<GroupScenarioManager>();
        auto session = std::make_unique<RealtimeSession>();
        // The manager takes ownership of the session below, but the meeting still needs to address
        // it.
        RealtimeSession* raw = session.get();
        game::testing::ConnectSession(*session, "nick-a");
        group.SetClient(std::move(session));
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(game::testing::MeetInRoom(
            {raw}, [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); },
            name));
        EXPECT_EQ(group.JoinedRoomName(), name);
        return group;
    }

    // Grows over the whole test, so a test with several cases compares it with an earlier count.
    int TokenAsks() { return static_cast<int>(Calls("050037").size()); }
    // The states ("on", "off") of the voice-chat switch events sent so far.
    std::vector<std::string> Switches() {
        std::vector<std::string> out;
        for (const Value& call : Calls("011008")) {
            if (call["log_type"].AsString() != "voice_chat_switch") continue;
            const std::string data = call["data"].AsString();
            // The data is JSON inside a string and is searched as text; whatever lacks the "on"
            // state is listed as "off".
            out.push_back(data.find(R"("state":"on")") != std::string::npos ? "on" : "off");
        }
        return out;
    }
    // The stand-in's token for the channel, asked directly.
    std::string StandinToken(const std::string& channel) {
        // This request is itself a "050037" call on the server. Tests that count or inspect the
        // client's asks read them before calling this, or call it before the client asks.
        std::string token;
        Run([&](auto ok, auto failed) {
            Api->RequestVoiceChatToken(
                channel,
                [&, ok](const std::optional<std::string>& t) {
                    // A missing token becomes an empty string, which ExpectNoLogHolds refuses.
                    token = t.value_or("");
                    ok();
                },
                failed);
        });
        return token;
    }
    void ExpectNoLogHolds(const std::string& secret) {
        // An empty text is found in every string, so without this check each log message would be
        // reported as holding the secret.
        ASSERT_FALSE(secret.empty());
        for (const auto& m : Log().Messages()) EXPECT_EQ(m.Text.find(secret), std::string::npos) << m.Text;
    }
    // The next batch answers "050037" without a token.
    void ScriptNoToken() {
        // The batch succeeds and holds an entry for the call, but the entry has no token in it.
        // One scripted reply serves one batch, so six failures need six calls of this.
        standin::ScriptedReply reply;
        const auto bytes = platform::formats::MsgPack::Pack(game::testing::Json(R"({"050037": {}})"));
        // Built from the byte range because packed data may contain zero bytes, at which a C
        // string would end.
        reply.Body = std::string(bytes.begin(), bytes.end());
        Server.Script("/api", reply);
    }
    // Frames for `seconds` of game time.
    void RunSeconds(double seconds) {
        // Ends on the first frame at or past the target, so it may run up to one frame longer than
        // asked.
        const double end = platform::loop::Time::UnscaledTime() + seconds;
        while (platform::loop::Time::UnscaledTime() < end) Step();
    }

    // Declared before Voice and so destroyed after it: the client never outlives the fakes it was
    // given.
    FakeVoiceEngine Engine;
    FakePermissions Permissions;
    std::unique_ptr<VoiceChatClient> Voice;
    game::testing::LoopbackService Rooms;  // the in-process room service, once installed
};

class VoiceChatOverLoopback : public VoiceChatTest {
protected:
    VoiceChatOverLoopback() : VoiceChatTest(ServerLink::Loopback) {}
};

class VoiceChat : public VoiceChatTest {
protected:
    VoiceChat() : VoiceChatTest(ServerLink::InProcess) {}
};

TEST_F(VoiceChatOverLoopback, JoiningAsksTheTokenOfTheRoomsChannelAndJoinsWithIt) {
    Voice->Initialize("standin-voice");
    EXPECT_EQ(Permissions.Requested, std::vector<std::string>{IPermissions::RecordAudio})
        << "the microphone is asked for when it was not granted";
    // Returns before the server has answered; the engine's join follows from the answer in a later
    // frame.
    Voice->JoinChannel(kRoom);
    EXPECT_FALSE(Voice->IsJoined()) << "not before the token arrived";
    ASSERT_TRUE(Pump([&] { return Voice->IsJoined(); }));
    Settle();

    const std::vector<Value> asks = Calls("050037");
    ASSERT_EQ(asks.size(), 1u);
    // The request is compared as a whole, so an additional field or a uid sent as text would fail
    // too.
    EXPECT_EQ(asks[0].ToString(),
              R"({"id":"050037","channel_name":")" + std::string(kRoom) + R"(","uid":4321})");
    const std::string token = StandinToken(kRoom);
    ASSERT_EQ(Engine.Joins.size(), 1u);
    EXPECT_EQ(Engine.Joins[0].Token.Reveal(), token) << "the stand-in's token for the channel";
    // The full list in order: the engine and its event handlers come first, then the settings, and
    // the join last, so that no setting reaches the engine after the channel is entered.
    EXPECT_EQ(Engine.Calls,
              (std::vector<std::string>{
                  "CreateEngine standin-voice", "SetEventHandlers", "SetLogFilter 2", "SetChannelProfile 0",
                  R"(SetParameters {"che.audio.keep.audiosession":true})", "AdjustRecordingSignalVolume 100",
                  "AdjustPlaybackSignalVolume 100", "JoinChannel net.sorvane.demo_00042 - 4321"}));
    EXPECT_EQ(Switches(), std::vector<std::string>{"on"});
    ExpectNoLogHolds(token);

    // A second client takes the same engine, and asks nothing once the microphone is granted.
    Permissions.Granted.insert(IPermissions::RecordAudio);
    VoiceChatClient second;
    second.Initialize("standin-voice");
    // One engine for two clients: the second Initialize finds the existing one and creates none.
    EXPECT_EQ(Engine.EnginesCreated, 1);
    EXPECT_EQ(Permissions.Requested.size(), 1u);
}

TEST_F(VoiceChatOverLoopback, CreatingAndJoiningTheRoomJoinTheChannelNamedLikeIt) {
    Game().IsSolo = false;
    Users->IsVoicechatEnabled = true;
    Rooms.Install();
    // Asked before the loop, so that the last recorded ask inside it is the group manager's own.
    const std::string token = StandinToken(kRoom);
    const struct {
        const char* name;
        bool create;
    } cases[] = {{"the creator", true}, {"the guest", false}};
    // The creator comes first because the guest joins the room it made. The channel is joined by
    // each manager's own voice client; the fixture's Voice stays idle here.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& group = CreateObject(std::string("Group ") + c.name).AddComponent<GroupScenarioManager>();
        group.Initialize(game::testing::TestAppId, std::string("user-") + c.name, c.name, "standin-voice");
        ASSERT_NE(group.VoiceClient(), nullptr);
        bool connected = false;
        bool inRoom = false;
        // The failure callbacks do nothing: a failed connection or join shows as a wait that runs
        // out.
        group.StartConnection([&] { connected = true; }, [] {});
        ASSERT_TRUE(RunUntil([&] { return connected; }, game::testing::JoinFrames));
        const auto done = [&] { inRoom = true; };
        if (c.create)
            group.CreateRoom(kRoom, done, [] {});
        else
            group.JoinRoom(kRoom, done, [] {});
        ASSERT_TRUE(Pump([&] { return inRoom && group.VoiceClient()->IsJoined(); }));
        const std::vector<Value> asks = Calls("050037");
        ASSERT_FALSE(asks.empty());
        EXPECT_EQ(asks.back().ToString(),
                  R"({"id":"050037","channel_name":")" + std::string(kRoom) + R"(","uid":4321})");
        ASSERT_FALSE(Engine.Joins.empty());
        EXPECT_EQ(Engine.Joins.back().Channel, kRoom);
        EXPECT_EQ(Engine.Joins.back().Token.Reveal(), token);
    }
    // One join for each case, so entering the room did not start a second one for either.
    EXPECT_EQ(Engine.Joins.size(), 2u);
}

TEST_F(VoiceChat, AFailedTokenIsAskedAgainOnLaterFramesAfterGrowingWaitsUntilOneArrives) {
    InRoom(kRoom);
    Voice->Initialize("standin-voice");
    // The wait doubles from one second and is held at ten: after 8 comes 10, not 16, and then 10
    // again.
    const std::vector<double> waits = {1, 2, 4, 8, 10, 10};
    for (std::size_t i = 0; i < waits.size(); ++i) ScriptNoToken();
    Voice->JoinChannel(kRoom);

    // The game time at which each ask reached the server.
    std::vector<double> asked;
    // The waits add up to 35 seconds; the frame bound ends the loop for a client that never joins.
    for (int frame = 0; frame < 60 * 60 && !Voice->IsJoined(); ++frame) {
        Step();
        // Adds one time for each new ask. Two asks in the same frame would get the same time, and
        // their gap of zero would fail the check below.
        while (static_cast<int>(asked.size()) < TokenAsks())
            asked.push_back(platform::loop::Time::UnscaledTime());
        if (!Voice->IsJoined()) {
            EXPECT_TRUE(Engine.Joins.empty()) << "nothing joined without a token";
        }
    }
    ASSERT_TRUE(Voice->IsJoined());
    // Six answers without a token and the one that holds it make seven asks.
    ASSERT_EQ(asked.size(), waits.size() + 1);
    for (std::size_t i = 0; i < waits.size(); ++i) {
        const double gap = asked[i + 1] - asked[i];
        // An ask may not come early, and may be late only by the frames it takes to act on it. The
        // fourth and fifth asks, for instance, must be 8 to 8.1 seconds apart.
        EXPECT_GE(gap, waits[i]) << "ask " << i + 2;
        EXPECT_LE(gap, waits[i] + 0.1) << "ask " << i + 2;
    }
    ASSERT_EQ(Engine.Joins.size(), 1u);
    EXPECT_EQ(Engine.Joins[0].Token.Reveal(), StandinToken(kRoom));
    EXPECT_FALSE(Voice->IsRequestingToken());
}

TEST_F(VoiceChat, TheAsksStopOnceTheChannelIsLeftOrTheRoomIsGone) {
    GroupScenarioManager& group = InRoom(kRoom);
    // Reads Voice when it is called, since each case puts a new client there.
    const auto leave = [this] { Voice->LeaveChannel(); };
    const struct {
        const char* name;
        const char* channel;
        bool failFirst;                    // the first answer holds no token
        std::function<void()> afterFirst;  // once the first ask failed, or at once
        int asks;
        bool joined;
    } cases[] = {
        {"the room stays: asked again, then joined", kRoom, true, [] {}, 2, true},
        {"the channel left after a failure", kRoom, true, leave, 1, false},
        {"a channel that is not the room's", "net.sorvane.demo_00099", true, [] {}, 1, false},
        {"the channel left before the token arrived", kRoom, false, leave, 1, false},
        // Last: the room is gone for good.
        {"the room left after a failure", kRoom, true,
         [this, &group] {
             // A failed assertion leaves only this lambda, and the case goes on to its checks.
             ASSERT_TRUE(group.Client()->LeaveRoom());
             ASSERT_TRUE(RunUntil([&] { return group.JoinedRoomName().empty(); }, 30));
         },
         1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client starts with the first wait of one second and nothing pending. The engine is
        // shared by all the cases, so its recorded joins are cleared as well.
        Voice = std::make_unique<VoiceChatClient>();
        Voice->Initialize("standin-voice");
        Engine.Joins.clear();
        const int before = TokenAsks();
        // Queued before the join, so that the reply is there for the first ask. Cases without a
        // failure queue none, since an unused reply would go to the next case.
        if (c.failFirst) ScriptNoToken();
        Voice->JoinChannel(c.channel);
        if (c.failFirst) {
            ASSERT_TRUE(RunUntil([&] { return TokenAsks() > before && !Voice->IsJoined(); }, 30));
            // The ask has reached the server; one more frame lets the client take in the failure
            // before the case acts on it.
            Step();
        }
        c.afterFirst();
        // The next ask would be due after one second, and twelve is longer than even the longest
        // wait, so an ask that was not given up would be counted here.
        RunSeconds(12);
        EXPECT_EQ(TokenAsks() - before, c.asks);
        EXPECT_EQ(Voice->IsJoined(), c.joined);
        EXPECT_EQ(Engine.Joins.size(), c.joined ? 1u : 0u);
        EXPECT_FALSE(Voice->IsRequestingToken());
    }
}

TEST_F(VoiceChat, LeavingTwiceLeavesOnceAndTheRenewalEventJoinsAgain) {
    Voice->Initialize("standin-voice");
    Voice->LeaveChannel();
    EXPECT_EQ(Engine.Count("LeaveChannel"), 0) << "nothing to leave before a join";
    Voice->JoinChannel(kRoom);
    ASSERT_TRUE(RunUntil([&] { return Voice->IsJoined(); }, 30));

    // Calling an empty std::function throws, so the handler is checked before it is raised.
    ASSERT_TRUE(Engine.Raise().TokenRenewalRequested);
    Engine.Raise().TokenRenewalRequested();
    // The renewal adds a second join without a leave between them, and asks for a new token
    // instead of using the first again. That is why two "on" events come before the single "off".
    ASSERT_TRUE(RunUntil([&] { return Engine.Joins.size() == 2; }, 30));
    EXPECT_EQ(TokenAsks(), 2);
    EXPECT_EQ(Engine.Joins[1].Channel, kRoom);
    EXPECT_EQ(Voice->ChannelName(), kRoom);

    Voice->LeaveChannel();
    Voice->LeaveChannel();
    Settle();
    EXPECT_FALSE(Voice->IsJoined());
    EXPECT_EQ(Engine.Count("LeaveChannel"), 1);
    EXPECT_EQ(Switches(), (std::vector<std::string>{"on", "on", "off"}));

    // The second release finds no engine left to destroy.
    Voice->Release();
    Voice->Release();
    EXPECT_EQ(Engine.Count("DestroyEngine"), 1);
}

TEST_F(VoiceChat, TheEnginesEventsGiveTheirLogLines) {
    Voice->Initialize("app");
    // The engine reports these two values for the mixed file; they appear in the second line of
    // the call statistics.
    Engine.MixingDuration = 5000;
    Engine.MixingPosition = 1200;
    const auto& on = Engine.Raise();
    // Each field has a different value, so that two fields swapped in the log line would show.
    platform::services::VoiceCallStats stats;
    stats.DurationSeconds = 61;
    stats.TxBytes = 1000;
    stats.RxBytes = 2000;
    stats.TxKBitRate = 30;
    stats.RxKBitRate = 31;
    stats.TxAudioKBitRate = 20;
    stats.RxAudioKBitRate = 21;
    stats.UserCount = 2;
    // An empty list means that the event must write nothing, as for a successful join or a leave.
    const struct {
        const char* name;
        std::function<void()> raise;
        std::vector<std::string> lines;
    } cases[] = {
        {"join success", [&] { on.JoinSuccess(kRoom, 4321, 80); }, {}},
        {"left", [&] { on.Left(stats); }, {}},
        {"remote joined", [&] { on.RemoteJoined(77, 350); }, {"onUserJoined callback uid 77 350"}},
        {"remote offline", [&] { on.RemoteOffline(77, 1); }, {"onUserOffline callback uid 77 1"}},
        {"no speakers", [&] { on.VolumeIndication({}, 0, 12); }, {"onVolumeIndication only local 12"}},
        {"two speakers",
         [&] {
             // One line for each speaker: the reported count, then the speaker's id and volume.
             // The total volume, 100 here, is not logged.
             on.VolumeIndication({{0, 40}, {77, 90}}, 2, 100);
         },
         {"2 onVolumeIndication 0 40", "2 onVolumeIndication 77 90"}},
        {"a count of 0 with speakers",
         [&] {
             // The count decides and not the list: with 0 the speaker is passed over and the total
             // volume of 9 is logged as local.
             on.VolumeIndication({{77, 90}}, 0, 9);
         },
         {"onVolumeIndication only local 9"}},
        {"a count beyond the speakers given",
         [&] {
             // The count of 3 is printed as given, but there is one line for the one speaker
             // present, so the list is not read past its end.
             on.VolumeIndication({{77, 90}}, 3, 9);
         },
         {"3 onVolumeIndication 77 90"}},
        {"remote muted", [&] { on.RemoteMuted(77, true); }, {"onUserMuted callback uid 77 true"}},
        {"warning", [&] { on.Warning(104, "lookup"); }, {"onWarning callback 104 lookup description of 104"}},
        {"error", [&] { on.Error(17, "refused"); }, {"onError callback 17 refused description of 17"}},
        {"call statistics",
         [&] { on.CallStats(stats); },
         {"onRtcStats callback duration 61, tx: 1000, rx: 2000, tx kbps: 30, rx kbps: 31, tx(a) kbps: 20, "
          "rx(a) kbps: 21 users 2",
          "Mixing File Meta 5000, 1200"}},
        {"audio route", [&] { on.AudioRouteChanged(3); }, {"onAudioRouteChanged 3"}},
        {"connection interrupted", [&] { on.ConnectionInterrupted(); }, {"OnConnectionInterrupted"}},
        {"connection lost", [&] { on.ConnectionLost(); }, {"OnConnectionLost"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the lines of Initialize and of the case before, so that the exact comparison sees
        // this event alone.
        Log().Clear();
        c.raise();
        std::vector<std::string> lines;
        for (const auto& m : Log().Messages()) lines.push_back(m.Text);
        EXPECT_EQ(lines, c.lines);
    }
    EXPECT_EQ(TokenAsks(), 0) << "only the renewal event asks for a token";
    // A join success raised by the engine does not by itself make the client count as joined; in
    // these tests that follows from JoinChannel and its token.
    EXPECT_FALSE(Voice->IsJoined());
}

}  // namespace
