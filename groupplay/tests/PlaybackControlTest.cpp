// The playback controller's frame step on two devices in one process: a partner who is absent
// freezes the steps that wait on it, the absence alert asks once per game whether to leave, a
// partner gone for the whole absence wait, a client that gave up reconnecting or an ended
// matching end the game with their message and one matching break; the start operations only
// start from Playing; the wait limit follows the story; the runner's auto mode follows the
// group's switch.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/testing/ApiTestServer.h"
#include "app/testing/StartTestModals.h"
#include "data/MasterDataManager.h"
#include "data/UserSaveData.h"
#include "engine/CommandThreadV1.h"
#include "groupplay/GroupPlayHooks.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"
#include "platform/formats/Json.h"
#include "ui/ModalFacade.h"

namespace {

using namespace game;

// "message|title" of a dialog, as the recording modals note it, from the localised-text keys.
std::string Dialog(const std::string& key) {
    // The case tables call this once, before their loops rebuild the fixture, and compare the text
    // with dialogs shown in later fixtures. The order, description before title, has to match what
    // the recorder stores.
    return MasterDataManager::Localised(key + "_DESC") + "|" + MasterDataManager::Localised(key + "_TITLE");
}
const std::string kAlert1 = "GSD24_SESSION_ALERT1";
const std::string kAlert2 = "GSD24_SESSION_ALERT2";

// The pointers do not own anything: the components belong to scene objects, so a rebuilt fixture
// has to fill them again.
struct Device {
    GroupScenarioManager* Group = nullptr;
    GroupScenarioPlaybackController* Playback = nullptr;
    // Empty means no report yet, so a wait can test for a report and look at its value afterwards.
    std::optional<bool> Result;  // what a chapter-end checkpoint reported

    RealtimeSession& Session() const { return *Group->Client(); }
    const RealtimePlayer* Partner() const { return game::testing::PartnerIn(*Group->Client()); }
    bool BeginCheckpoint() {
        // Cleared before the start so that the report of an earlier checkpoint cannot satisfy a
        // later wait.
        Result.reset();
        // The callback keeps a pointer to this Device, which must stay at its address until the
        // checkpoint reports. The return value only says whether the checkpoint was accepted.
        return Playback->StartSyncScenarioEnd([this](bool ok) { Result = ok; });
    }
};

// Two devices in the room, loaded and playing; the dialogs and the ends of matching recorded.
template <class Base>
class TwoPlayingDevices : public Base {
protected:
    using Base::Base;

    // SetUp of the derived class calls this last: a and b must already have their components and
    // their save data. The recorders go in once both devices can play, so dialogs and ends from
    // the loading phase are not counted.
    void MeetAndPlay() {
        ASSERT_TRUE(JoinQueuedDevices());
        for (Device* d : {&a, &b}) {
            // Initialize(true) leaves a controller in Loading until EndLoading is called, so each
            // device needs both calls before the wait below can succeed.
            d->Playback->Initialize(true);
            d->Playback->EndLoading();
        }
        ASSERT_TRUE(
            this->RunUntil([&] { return a.Playback->IsPlayable() && b.Playback->IsPlayable(); }, 600));
        // Tests run TearDown and SetUp again on the same fixture object, so the list would
        // otherwise still hold the ends of the previous case.
        ended.clear();
        // Base is a template parameter, so its members are found only through "this->", and the
        // member template needs the "template" keyword.
        modals = &this->CreateObject("Modals").template AddComponent<game::testing::RecordingStartModals>();
        ModalFacade::RegisterModalInterface(modals);
        // The hook writes into this fixture, so it may only fire while the fixture lives.
        GroupPlayHooks::EndMatching = [this](bool goTitle) { ended.push_back(goTitle); };
    }
    // The two bases bring their devices together differently: one has a queue to join, the other
    // has to be driven through MeetInRoom.
    virtual bool JoinQueuedDevices() = 0;

    // The partner reported away to device a only (the hub still holds it), then back.
    void PartnerAway() {
        // Read before the leave is injected and kept in the fixture, because PartnerBack has to
        // bring the same actor number back.
        partner = a.Partner()->ActorNumber;
        game::testing::ServiceOf(a.Session()).InjectPlayerLeft(partner, true);
        // Returns only once the controller has noticed the absence, so the seconds a test then
        // lets pass all count as absence.
        ASSERT_TRUE(this->RunUntil([&] { return a.Playback->IsPartnerAbsent(); }, 10));
    }
    void PartnerBack() {
        game::testing::ServiceOf(a.Session()).InjectPlayerEntered(partner);
        ASSERT_TRUE(this->RunUntil([&] { return !a.Playback->IsPartnerAbsent(); }, 10));
    }
    // Presses OK or Cancel on the last recorded dialog and fails if no such handler is waiting.
    void Answer(bool ok) {
        ASSERT_TRUE(modals);
        auto answer = ok ? std::move(modals->LastOk) : std::move(modals->LastCancel);
        // Both handlers are cleared before the answer runs. The answer may open another dialog, as
        // Cancel on the first alert does, and clearing afterwards would wipe the handlers of that
        // new dialog. A moved-from std::function has no specified content, hence the explicit
        // null.
        modals->LastOk = modals->LastCancel = nullptr;
        ASSERT_TRUE(answer) << (ok ? "no OK to press" : "no cancel to press");
        answer();
    }

    Device a, b;
    int partner = 0;
    game::testing::RecordingStartModals* modals = nullptr;
    std::vector<bool> ended;  // EndMatching's goTitle, in order
};

class PlaybackAbsence : public TwoPlayingDevices<game::testing::GroupDevicesTest> {
protected:
    // Frames of the longest step the clock allows, so that half an hour passes in few frames.
    PlaybackAbsence() : TwoPlayingDevices(Coarse()) {}
    static platform::testing::TestOptions Coarse() {
        platform::testing::TestOptions options;
        // Three frames make one second, so 1801 seconds take 5403 frames, and the Frames(3) in the
        // test below is a whole second.
        options.Step = 1.0 / 3.0;
        return options;
    }
    void SetUp() override {
        GroupDevicesTest::SetUp();
        Game().IsSolo = false;
        a = MakePlaybackDevice<Device>("A");
        b = MakePlaybackDevice<Device>("B");
        // The save data has to be there before MeetAndPlay initialises the controllers for a
        // story.
        for (Device* d : {&a, &b}) d->Playback->SetSaveData(std::make_shared<UserSaveData>());
        MeetAndPlay();
    }
    bool JoinQueuedDevices() override { return JoinQueued(); }
};

// Each case takes the partner away from device a, lets the time pass, answers the last dialog and
// checks what was shown and ended. Unless the game stopped in Error, the partner then returns and
// leaves again, to show that the alert does not repeat.
TEST_F(PlaybackAbsence, ThePartnersAbsenceAlertsOnceFreezesTheWaitsAndEndsTheGameAfterHalfAnHour) {
    enum class Reply { None, Ok, Cancel };
    struct Case {
        const char* name;
        bool checkpoint;  // a chapter-end checkpoint waits meanwhile (a step the absence freezes)
        double away;      // seconds
        // None leaves an open dialog unanswered, so that case also shows that the wait goes on
        // under it.
        Reply reply;      // to the last dialog
        std::vector<std::string> dialogs;
        std::vector<bool> ended;
        PlaybackState state;  // after the partner is back (or not)
    };
    // The times sit one second to either side of the limits: 59 and 61 around the alert at 60, and
    // 1801 past the error at 1800. With steps of a third of a second, a value exactly on a limit
    // could fall on either side.
    const Case cases[] = {
        {"away 59 s and back: no alert", false, 59, Reply::None, {}, {}, PlaybackState::Playing},
        {"away 60 s: the alert; OK ends the game",
         false,
         61,
         Reply::Ok,
         {Dialog(kAlert1)},
         {false},
         PlaybackState::Playing},
        {"away 60 s: Cancel shows the second alert and the game waits on",
         false,
         61,
         Reply::Cancel,
         {Dialog(kAlert1), Dialog(kAlert2)},
         {},
         PlaybackState::Playing},
        {"back after 1000 s: the frozen checkpoint goes on",
         true,
         1000,
         Reply::None,
         {Dialog(kAlert1)},
         {},
         PlaybackState::Playing},
        {"away 1800 s in a checkpoint: the error, then the end",
         true,
         1801,
         Reply::Ok,
         {Dialog(kAlert1), Dialog("GSD31_DLG_11")},
         {false},
         PlaybackState::Error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so the first pass discards that fixture; its
        // own final TearDown then takes the one of the last case.
        TearDown();
        SetUp();
        PartnerAway();
        if (c.checkpoint) {
            // Only device a enters the checkpoint here; device b follows after the absence, so a
            // cannot complete it in the meantime.
            ASSERT_TRUE(a.BeginCheckpoint());
            Frames(3);
            EXPECT_TRUE(a.Playback->DoErrorCheck) << "the absent partner freezes the checkpoint";
            EXPECT_EQ(a.Playback->ScenarioEndPhase_(), ScenarioEndPhase::SendState) << "nothing published";
        }
        Seconds(c.away);
        // Answered before the frame below, so that the frame can carry out what the answer asked
        // for.
        if (c.reply != Reply::None) Answer(c.reply == Reply::Ok);
        Frames(1);
        EXPECT_EQ(modals->Dialogs, c.dialogs);
        EXPECT_EQ(ended, c.ended);
        // The absence error ends the game for good, so this case skips the partner's return and
        // the second absence.
        if (c.state == PlaybackState::Error) {
            EXPECT_EQ(a.Playback->State(), PlaybackState::Error);
            EXPECT_EQ(a.Playback->ErrorMessagePhase_(), ErrorMessagePhase::WaitEnd);
            EXPECT_FALSE(a.Playback->IsEnabledUpdateErrorCheck);
            EXPECT_EQ(a.Result, std::optional<bool>(false)) << "the waiting checkpoint fails";
            continue;
        }
        if (c.checkpoint) {
            EXPECT_TRUE(a.Playback->DoErrorCheck) << "the wait goes on until the partner is back";
            // WaitTimeToError counts down from PartnerAbsenceWaitTime, so 1000 seconds away leave
            // the limit less 1000. The tolerance of two seconds equals six frames.
            EXPECT_NEAR(a.Playback->WaitTimeToError,
                        GroupScenarioPlaybackController::PartnerAbsenceWaitTime - 1000, 2.0)
                << "the few frames before and after the absence aside";
            EXPECT_EQ(a.Playback->ScenarioEndPhase_(), ScenarioEndPhase::SendState);
        }
        PartnerBack();
        if (c.checkpoint) {
            EXPECT_FALSE(a.Playback->DoErrorCheck) << "the freeze ends within a frame";
            ASSERT_TRUE(b.BeginCheckpoint());
            // Waits for both reports, whatever they say; the value is checked next, so a failed
            // checkpoint shows as a wrong result and not as a timeout.
            ASSERT_TRUE(RunUntil([&] { return a.Result && b.Result; }, 120));
            EXPECT_EQ(a.Result, std::optional<bool>(true)) << "the frozen phase went on where it stopped";
        }
        EXPECT_EQ(a.Playback->State(), c.state);
        // Check means the alert can still come, Disp that it was already shown in this game.
        EXPECT_EQ(a.Playback->SessionAlertState_(),
                  c.dialogs.empty() ? SessionAlertState::Check : SessionAlertState::Disp);
        // Away once more for longer than the alert's wait: at most one alert a game.
        PartnerAway();
        // 70 seconds pass the alert's 60 again. The first case had no dialog and now gets its
        // first, so it expects 1; the others keep their 1 or 2.
        Seconds(70);
        PartnerBack();
        EXPECT_EQ(modals->Dialogs.size(), c.dialogs.empty() ? 1u : c.dialogs.size());
        EXPECT_EQ(ended, c.ended);
    }
}

// The errors need the server for their matching break.
class PlaybackErrors : public TwoPlayingDevices<game::testing::ApiTestServer> {
protected:
    PlaybackErrors() : TwoPlayingDevices(game::testing::ServerLink::InProcess) {}
    void SetUp() override {
        ApiTestServer::SetUp();
        ASSERT_TRUE(Authorize());
        Game().SetPackageName("net.sorvane.demo", false);
        Game().GroupScenarioIdentity = GroupScenarioIdentity{};
        DramaMasterData drama;
        drama.DramaId = 7;
        drama.PackageName = "net.sorvane.demo";
        Master->SetDramaMasterData(drama);
        // Installed before the sessions below connect through it.
        service.Install();
        for (auto [d, name] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
            d->Group = &CreateObject(std::string("Group") + name).AddComponent<GroupScenarioManager>();
            // The group manager owns the session. It has to be set before ConnectSession, which is
            // handed the session through Client().
            d->Group->SetClient(std::make_unique<RealtimeSession>());
            game::testing::ConnectSession(*d->Group->Client(), std::string("nick-") + name);
            d->Playback =
                &CreateObject(std::string("Playback") + name).AddComponent<GroupScenarioPlaybackController>();
            // Playback shares the group's session by plain pointer, so both components work on one
            // connection.
            d->Playback->SetClient(d->Group->Client());
            d->Playback->SetSaveData(std::make_shared<UserSaveData>());
        }
        MeetAndPlay();
    }
    void TearDown() override {
        // The reverse of SetUp: the base cleans up first, and the service the sessions were
        // connected through goes last.
        ApiTestServer::TearDown();
        service.Uninstall();
    }
    bool JoinQueuedDevices() override {
        return game::testing::MeetInRoom(
            {a.Group->Client(), b.Group->Client()},
            [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); });
    }
    // The matching breaks of group playback (reason 1) logged to the server so far.
    int PlaybackBreaks() {
        // Settled first, so that a log still on its way is not missed by the count.
        Settle();
        int breaks = 0;
        for (const auto& call : Calls("011008")) {
            if (call["log_type"].AsString() != "matching_break") continue;
            // The "data" field is JSON held as text inside the call, so it is parsed a second
            // time; text that does not parse is not counted.
            auto data = platform::formats::Json::Parse(call["data"].AsString());
            if (data && (*data)["reason_id"] == 1) ++breaks;
        }
        return breaks;
    }

    game::testing::LoopbackService service;
};

// Each case raises its causes between two frames, lets the controller react, then closes the
// message and checks that the game ends once. In the last case EndGame comes first and the same
// causes must have no effect.
TEST_F(PlaybackErrors, EachErrorShowsItsMessageLogsOneBreakAndEndsTheGameButNoneAfterEndGame) {
    struct Case {
        const char* name;
        bool idle;         // the client gave up reconnecting
        bool matchingEnd;  // "me" turned true
        bool endGameFirst;
        std::vector<std::string> dialogs;
        int breaks;
    };
    // The third row raises both causes at once: the client's message wins, and there is still one
    // dialog and one break, not two.
    const Case cases[] = {
        {"the client back in Idle", true, false, false, {Dialog("GSD31_DLG_10")}, 1},
        {"the matching ended", false, true, false, {Dialog("GSD31_DLG_9")}, 1},
        {"both: the client's message", true, true, false, {Dialog("GSD31_DLG_10")}, 1},
        {"after EndGame: no error", true, true, true, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // A baseline, so that only the breaks of this case count, whatever was logged before.
        const int breaksBefore = PlaybackBreaks();
        if (c.endGameFirst) a.Playback->EndGame();
        // Both reach this device between two frames: the room reports "me", the client gives up.
        if (c.matchingEnd) {
            platform::Value changes = platform::Value::Map();
            changes.Set("me", platform::Value(true));
            a.Session().Room()->UpdateRoomProperties(changes);
            // Checked with no frame in between: the room has taken the property at once, so the
            // next frame step finds it together with the client's state.
            ASSERT_TRUE(a.Session().Room()->RoomProperties.IsMatchingEnd.GetValue());
        }
        if (c.idle) {
            a.Session().Client()->Disconnect();
            // Disconnect reaches Idle at once as well, which keeps both causes within the same gap
            // between frames.
            ASSERT_EQ(a.Session().State(), RealtimeClientState::Idle);
        }
        // Far more frames than the reaction needs, so an error raised again on a later frame would
        // show as a second dialog or break.
        Frames(30);
        EXPECT_EQ(PlaybackBreaks() - breaksBefore, c.breaks);
        if (c.endGameFirst) {
            EXPECT_NE(a.Playback->State(), PlaybackState::Error);
            // EndGame called by the test does not go through the EndMatching hook either, so the
            // list stays empty.
            EXPECT_TRUE(ended.empty());
            continue;
        }
        EXPECT_EQ(a.Playback->State(), PlaybackState::Error);
        EXPECT_EQ(modals->Dialogs, c.dialogs);
        EXPECT_EQ(a.Playback->ErrorMessagePhase_(), ErrorMessagePhase::WaitCloseMessage);
        EXPECT_TRUE(a.Playback->IsPausedPlay()) << "play pauses under the message";
        EXPECT_TRUE(ended.empty()) << "the game ends only once the message is closed";
        // Closing the message is what lets the controller move from WaitCloseMessage to WaitEnd
        // and call the hook.
        Answer(true);
        Frames(3);
        EXPECT_EQ(ended, std::vector<bool>{false}) << "the game ends and the matching scene loads";
        EXPECT_EQ(a.Playback->ErrorMessagePhase_(), ErrorMessagePhase::WaitEnd);
        // WaitEnd must be a resting state: thirty further frames may add neither a second end nor
        // a second break.
        Frames(30);
        EXPECT_EQ(ended.size(), 1u);
        EXPECT_EQ(PlaybackBreaks() - breaksBefore, 1) << "one break per error";
    }
}

class PlaybackControl : public game::testing::GroupDevicesTest {
protected:
    void SetUp() override {
        GroupDevicesTest::SetUp();
        Game().IsSolo = false;
    }
};

// Brings one device into two states other than Playing and tries every listed start operation
// there. Each must return false and leave state, phases, choice and clock as they were.
TEST_F(PlaybackControl, StartOperationsOutsidePlayingAreRefusedAndChangeNothing) {
    using C = GroupScenarioPlaybackController;
    // Wraps operations with different signatures into one form that returns whether the start was
    // accepted.
    struct Op {
        const char* name;
        std::function<bool(C&)> start;
    };
    const std::vector<Op> ops = {
        {"StartSelectChoices", [](C& p) { return p.StartSelectChoices(9, ChoiceAnswerType::Group); }},
        {"SelectChoiceOutGame",
         [](C& p) {
             return p.SelectChoiceOutGame(
                 10, [] {}, [](ChoiceFailureReason) {});
         }},
        {"StartQTETiming", [](C& p) { return p.StartQTETiming(); }},
        {"StartQTEBarrage", [](C& p) { return p.StartQTEBarrage(); }},
        {"StartQTEMagic", [](C& p) { return p.StartQTEMagic(true); }},
        {"StartSyncScenarioEnd", [](C& p) { return p.StartSyncScenarioEnd([](bool) {}); }},
        {"StartSyncScenarioEndSaved", [](C& p) { return p.StartSyncScenarioEndSaved([](bool) {}); }},
        {"StartSyncScenarioEndSendClearAPI",
         [](C& p) { return p.StartSyncScenarioEndSendClearAPI([](bool) {}); }},
        {"StartSyncNextScenarioChoice", [](C& p) { return p.StartSyncNextScenarioChoice([](bool) {}); }},
    };
    Device a = MakePlaybackDevice<Device>("A");
    MakePlaybackDevice<Device>("B");  // the partner in the room
    ASSERT_TRUE(JoinQueued());
    struct Place {
        const char* name;
        std::function<void()> reach;
        PlaybackState state;
    };
    // The places run in order on the same device, so the second one starts from the Loading that
    // the first left behind.
    const Place places[] = {
        {"Loading",
         [&] {
             // No EndLoading follows, so the controller is still in Loading when the operations
             // are tried.
             a.Playback->Initialize(true);
             Frames(5);
         },
         PlaybackState::Loading},
        {"a choice",
         [&] {
             // Initialize(false) starts the controller over outside a story and reaches Playing
             // without EndLoading.
             a.Playback->Initialize(false);
             // A failed ASSERT leaves only this lambda, not the test; the state check after
             // reach() is what stops the test then.
             ASSERT_TRUE(RunUntil([&] { return a.Playback->State() == PlaybackState::Playing; }, 10));
             ASSERT_TRUE(a.Playback->StartSelectChoices(7, ChoiceAnswerType::Solo));
         },
         PlaybackState::SelectChoices},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        place.reach();
        ASSERT_EQ(a.Playback->State(), place.state);
        for (const Op& op : ops) {
            SCOPED_TRACE(op.name);
            const auto choicePhase = a.Playback->SelectChoicePhase_();
            const int choice = a.Playback->ChoiceStartCommandId();
            const auto endPhase = a.Playback->ScenarioEndPhase_();
            // No frame runs between this snapshot and the comparison, so the clock can be compared
            // for exact equality.
            const float elapsed = a.Playback->ElapsedTotal();
            EXPECT_FALSE(op.start(*a.Playback));
            EXPECT_EQ(a.Playback->State(), place.state);
            EXPECT_EQ(a.Playback->SelectChoicePhase_(), choicePhase);
            EXPECT_EQ(a.Playback->ChoiceStartCommandId(), choice);
            EXPECT_EQ(a.Playback->ScenarioEndPhase_(), endPhase);
            EXPECT_EQ(a.Playback->ElapsedTotal(), elapsed);
            // An out-of-story choice must not be flagged in Loading. While a choice runs, the flag
            // is not judged here.
            EXPECT_FALSE(a.Playback->IsChoiceOutGame() && place.state != PlaybackState::SelectChoices);
        }
    }
}

// No frame and no session are needed: the limit changes as soon as Initialize, PauseInGame or
// ResumeInGame returns.
TEST_F(PlaybackControl, TheWaitLimitIsThirtySecondsInTheStoryAndTenOutsideIt) {
    auto& playback = CreateObject("Playback").AddComponent<GroupScenarioPlaybackController>();
    playback.Initialize(true);
    EXPECT_EQ(playback.ElapsedMax(), 30.0f);
    playback.PauseInGame();
    EXPECT_EQ(playback.ElapsedMax(), 10.0f) << "paused for a choice outside the story";
    playback.ResumeInGame();
    EXPECT_EQ(playback.ElapsedMax(), 30.0f);
    playback.PauseInGame();
    // Paused and not resumed, so the Initialize that follows has a pause to end.
    playback.Initialize(true);
    EXPECT_EQ(playback.ElapsedMax(), 30.0f) << "Initialize ends the pause";
    playback.Initialize(false);
    EXPECT_EQ(playback.ElapsedMax(), 10.0f);
}

TEST_F(PlaybackControl, WithoutAnyConnectionAChapterEndCheckpointFailsAtOnce) {
    auto& playback = CreateObject("Playback").AddComponent<GroupScenarioPlaybackController>();
    ASSERT_EQ(playback.Client(), nullptr);
    // A list and not a single bool, so that a callback that came twice would be seen.
    std::vector<bool> results;
    // Accepted without a prior Initialize: a newly created controller already counts as Playing.
    // The failure comes through the callback, not through the return value.
    ASSERT_TRUE(playback.StartSyncScenarioEndSaved([&](bool ok) { results.push_back(ok); }));
    Frames(3);
    EXPECT_EQ(results, std::vector<bool>{false});
    // The failed checkpoint returns to Playing; it does not turn into the Error state.
    EXPECT_EQ(playback.State(), PlaybackState::Playing);
}

// A game manager that notes the auto-mode switches it is asked for.
class AutoRecordingGame : public GameManager {
    PF_COMPONENT(AutoRecordingGame, GameManager)
public:
    std::vector<std::string> Calls;
    // The runner's mode changes as the real switches change it.
    void AutoNormal() override {
        Calls.push_back("AutoNormal");
        // The mode has to change for real. The controller compares it with the switch on its frame
        // step, so an unchanged mode would be reported again, and the test expects one call after
        // three frames.
        if (activeThread) activeThread->StartAuto(0, AutoModeWaitMin);
    }
    void AutoStop() override {
        Calls.push_back("AutoStop");
        if (activeThread) activeThread->StopAuto();
    }
};

class PlaybackAutoMode : public game::testing::GroupDevicesTest {
protected:
    void SetUp() override {
        GroupDevicesTest::SetUp();
        // Takes the place of the plain game manager, so the controller's requests reach the
        // recording overrides.
        recorder = &AddGameManager<AutoRecordingGame>();
    }
    AutoRecordingGame* recorder = nullptr;
};

// The controller acts only where switch and mode disagree: on with auto off starts it, off with
// normal auto stops it. Debug auto is left alone either way.
TEST_F(PlaybackAutoMode, TheRunnersAutoModeFollowsTheGroupsSwitchAndASoloDeviceStepsWithoutASession) {
    struct Case {
        const char* name;
        bool enabled;
        AutoMode mode;
        bool solo;
        bool session;
        std::vector<std::string> calls;
    };
    // The last two rows differ only in solo. Switch off with normal auto would call for AutoStop,
    // so the call, or its absence, tells whether the frame step ran.
    const std::vector<Case> cases = {
        {"on, auto off: normal auto", true, AutoMode::AUTO_DISABLED, false, true, {"AutoNormal"}},
        {"on, normal auto: nothing", true, AutoMode::AUTO_NORMAL, false, true, {}},
        {"on, debug auto: left alone", true, AutoMode::AUTO_DEBUG, false, true, {}},
        {"off, normal auto: stopped", false, AutoMode::AUTO_NORMAL, false, true, {"AutoStop"}},
        {"off, auto off: nothing", false, AutoMode::AUTO_DISABLED, false, true, {}},
        {"off, debug auto: left alone", false, AutoMode::AUTO_DEBUG, false, true, {}},
        {"solo without a session: the frame step runs",
         false,
         AutoMode::AUTO_NORMAL,
         true,
         false,
         {"AutoStop"}},
        {"group without a session: the frame step stops", false, AutoMode::AUTO_NORMAL, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        recorder->IsSolo = c.solo;
        auto& group = CreateObject("Group").AddComponent<GroupScenarioManager>();
        if (c.session) {
            group.SetClient(std::make_unique<RealtimeSession>());
            game::testing::ConnectSession(*group.Client(), "nick-A");
        }
        auto& runner = AddRunner<CommandThreadV1>();
        // The recorder switches the mode of this runner; without it the overrides would note the
        // call and change nothing.
        recorder->activeThread = &runner;
        if (c.mode == AutoMode::AUTO_NORMAL) runner.StartAuto(0, 1000);
        if (c.mode == AutoMode::AUTO_DEBUG) runner.StartAutoDebug();
        // Makes sure the case really starts in its mode; otherwise an empty call list could pass
        // for the wrong reason.
        ASSERT_EQ(runner.AutoPlayMode(), c.mode);
        auto& modals = CreateObject("Modals").AddComponent<game::testing::RecordingStartModals>();
        ModalFacade::RegisterModalInterface(&modals);
        auto& playback = CreateObject("Playback").AddComponent<GroupScenarioPlaybackController>();
        EXPECT_EQ(recorder->GroupScenarioPlaybackController.Get(), &playback) << "registered when created";
        playback.Initialize(true);
        EXPECT_TRUE(group.IsEnabledAutoMode) << "group play starts in auto mode";
        // Set after Initialize, which turns the switch on and would overwrite the value of the
        // case.
        group.IsEnabledAutoMode = c.enabled;
        Frames(3);
        EXPECT_EQ(recorder->Calls, c.calls);
        if (!c.session) {
            // Twice the 60 seconds after which an absence alert would come, so an alert clock
            // running without a session would show here.
            Seconds(120);
            EXPECT_EQ(playback.State(), PlaybackState::Setup) << "Setup waits for ever";
            EXPECT_EQ(playback.SetupPhase_(), SetupPhase::Wait);
            EXPECT_EQ(playback.SessionAlertState_(), SessionAlertState::Init);
            EXPECT_TRUE(modals.Dialogs.empty()) << "no alert";
        }
        platform::scene::Destroy(playback.GetGameObject());
        Frames(1);
        // The manager's reference has to read as empty once the controller is gone, so later users
        // find nothing instead of a destroyed component.
        EXPECT_FALSE(recorder->GroupScenarioPlaybackController) << "unregistered when destroyed";
    }
}

}  // namespace
