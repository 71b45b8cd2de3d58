// The QTE values two devices publish and the controller's QTE phases: the rapid-tap values
// travel as one event and, like the QTE state, the magic state and the outcome, are taken from
// the partner only in range; the timing and magic QTEs' outcomes are the same on both devices and
// succeed only when both players succeed (a magic QTE played alone by its own outcome); the
// rapid tap takes the host's result and publishes a player away from the room for its item; a
// QTE played alone ends at once; the phases refuse what they cannot take.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/testing/StartTestModals.h"
#include "base/ServerLogContext.h"
#include "data/UserSaveData.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"
#include "platform/core/Value.h"
#include "ui/ModalFacade.h"

namespace {

using namespace game;
using V = platform::Value;
using game::testing::DeliveryFrames;

// Fixture for two playback devices, a and b, that run in one process and sit in one room. A test
// drives their controllers, steps frames, then compares a device's own player with the other's
// copy of it. The devices share Game()'s scenario flags and the static ServerLogContext, so a
// value written by one is visible to the other.
class GroupQte : public game::testing::GroupDevicesTest {
protected:
    // Session(), Local() and the controller calls dereference without a check, so a Device is
    // usable after MakeDevice has filled it and the join in SetUp has given it a room.
    struct Device {
        GroupScenarioManager* Group = nullptr;
        GroupScenarioPlaybackController* Playback = nullptr;
        std::vector<std::string> Heard;

        RealtimeSession& Session() const { return *Group->Client(); }
        RealtimePlayer& Local() const { return *Session().GetLocalPlayer(); }
        RealtimePlayer* Partner() const { return game::testing::PartnerIn(Session()); }
        // The return value says whether the controller accepted the outcome; the callback comes
        // later, when the phase ends. It reads QteMemberIsCleared at that moment, so the entry in
        // Heard shows what was stored by then. The callback holds this Device's address, so the
        // Device must stay in place until it has run.
        bool Report(bool success) {
            // The server-log figure of the partner's outcome as this device wrote it.
            return Playback->SetQTETimingResult(
                success, [this] { Heard.push_back("reported " + ServerLogContext::QteMemberIsCleared); });
        }
    };

    // a is made before b, and the tests below count on a being the room's host. A failed join is a
    // fatal failure here, so the test body does not run with half a room.
    void SetUp() override {
        GroupDevicesTest::SetUp();
        Game().LoadedSaveData = std::make_shared<UserSaveData>();
        a = MakeDevice("A");
        b = MakeDevice("B");
        ASSERT_TRUE(JoinQueued());
    }
    // What the service reports to A: an event of the partner (the next frame).
    void FromPartner(RealtimeEventCode code, V payload) {
        // The event is put straight into A's service under the partner's actor number. B takes no
        // part, so its own player keeps its values and can differ from A's copy afterwards.
        game::testing::ServiceOf(a.Session())
            .InjectEvent(a.Partner()->ActorNumber, static_cast<std::uint8_t>(code), std::move(payload));
    }
    // The key is a byte 1, typed explicitly. The value keeps the type the caller gave it, which
    // lets a case send the same number as a byte, a 16-bit or a 32-bit value.
    static V One(V value) {
        V payload = V::Map();
        payload.Set(std::uint8_t{1}, std::move(value));
        return payload;
    }
    Device MakeDevice(const std::string& name) { return MakePlaybackDevice<Device>(name); }
    // Keys 1, 2 and 3 carry the tap count, the sync state and the barrage result. They are taken
    // as plain values, not enums, so that a case can pass a text or a number outside the enum.
    static V TapData(V count, V state, V result) {
        V payload = V::Map();
        payload.Set(std::uint8_t{1}, std::move(count));
        payload.Set(std::uint8_t{2}, std::move(state));
        payload.Set(std::uint8_t{3}, std::move(result));
        return payload;
    }

    Device a, b;
};

using Heard = std::vector<std::string>;

// No frame runs between the three setters, so they end up in one event. That is why the wait below
// looks at the count alone: once 7 has arrived, the other two values must be there as well.
TEST_F(GroupQte, TheRapidTapValuesReachThePartnersCopyTogether) {
    a.Local().SetQTEBarrageCount(7);
    a.Local().SetQTESyncState(QTESyncState::Play);
    a.Local().SetQTEBarrageResult(QTEResultState::Init);
    // Setting a value does not send it: the flag is still false right after the setters and turns
    // true once frames have run.
    EXPECT_FALSE(a.Local().IsSendQTEBarrageState());
    ASSERT_TRUE(RunUntil([&] { return b.Partner()->QTEBarrageCount() == 7; }, 120));
    EXPECT_TRUE(a.Local().IsSendQTEBarrageState());
    EXPECT_EQ(b.Partner()->QTESyncState(), QTESyncState::Play);
    EXPECT_EQ(b.Partner()->QTEBarrageResult(), QTEResultState::Init);
}

// Each row lists all five values of the partner's copy, not just the one it sends. This shows that
// tap data is taken whole or not at all: with count 5 and sync state 14 the count is valid, yet it
// stays 0 because the state is refused.
TEST_F(GroupQte, APartnersQteValuesAreTakenOnlyInRange) {
    // A bare number instead of a map, for the row whose payload has no keys at all.
    const V i32 = V(std::int32_t{0});
    const struct {
        const char* name;
        RealtimeEventCode code;
        V payload;
        bool taken;
        std::int32_t count;
        QTESyncState sync;
        QTEResultState barrageResult;
        QTEState state;
        QTEResultState result;
        bool undelivered = false;  // no map: the client never hands it over, so nothing is logged
    } cases[] = {
        {"tap data", RealtimeEventCode::QTETapData,
         TapData(V(std::int32_t{5}), V(std::int16_t{13}), V(std::uint8_t{3})), true, 5,
         QTESyncState::NetworkErrorFail, QTEResultState::Failed, QTEState::None, QTEResultState::None},
        {"sync state 14", RealtimeEventCode::QTETapData,
         TapData(V(std::int32_t{5}), V(std::int16_t{14}), V(std::uint8_t{2})), false, 0, QTESyncState::None,
         QTEResultState::None, QTEState::None, QTEResultState::None},
        {"sync state -1", RealtimeEventCode::QTETapData,
         TapData(V(std::int32_t{5}), V(std::int16_t{-1}), V(std::uint8_t{2})), false, 0, QTESyncState::None,
         QTEResultState::None, QTEState::None, QTEResultState::None},
        {"barrage result 4", RealtimeEventCode::QTETapData,
         TapData(V(std::int32_t{5}), V(std::int16_t{3}), V(std::uint8_t{4})), false, 0, QTESyncState::None,
         QTEResultState::None, QTEState::None, QTEResultState::None},
        {"tap count as text", RealtimeEventCode::QTETapData,
         TapData(V("5"), V(std::int16_t{3}), V(std::uint8_t{2})), false, 0, QTESyncState::None,
         QTEResultState::None, QTEState::None, QTEResultState::None},
        {"tap data no map", RealtimeEventCode::QTETapData, i32, false, 0, QTESyncState::None,
         QTEResultState::None, QTEState::None, QTEResultState::None, true},
        {"QTE state 3", RealtimeEventCode::QTEState, One(V(std::uint8_t{3})), true, 0, QTESyncState::None,
         QTEResultState::None, QTEState::End, QTEResultState::None},
        {"QTE state 4", RealtimeEventCode::QTEState, One(V(std::uint8_t{4})), false, 0, QTESyncState::None,
         QTEResultState::None, QTEState::None, QTEResultState::None},
        {"QTE result 3", RealtimeEventCode::QTEResult, One(V(std::uint8_t{3})), true, 0, QTESyncState::None,
         QTEResultState::None, QTEState::None, QTEResultState::Failed},
        {"QTE result 4", RealtimeEventCode::QTEResult, One(V(std::uint8_t{4})), false, 0, QTESyncState::None,
         QTEResultState::None, QTEState::None, QTEResultState::None},
        {"QTE result -1", RealtimeEventCode::QTEResult, One(V(std::int32_t{-1})), false, 0,
         QTESyncState::None, QTEResultState::None, QTEState::None, QTEResultState::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The partner's copy starts afresh for each case.
        FromPartner(RealtimeEventCode::QTETapData,
                    TapData(V(std::int32_t{0}), V(std::int16_t{0}), V(std::uint8_t{0})));
        // Zero reads back as None for these enums, which is what a refused row expects to find.
        // Without this reset a value accepted in an earlier row, such as QTE state 3, would still
        // be on the copy.
        FromPartner(RealtimeEventCode::QTEState, One(V(std::uint8_t{0})));
        FromPartner(RealtimeEventCode::QTEResult, One(V(std::uint8_t{0})));
        Frames(2);
        // Cleared after the reset events have been handled, so that a "dropped" entry found below
        // can come from this row's event alone.
        Log().Clear();
        FromPartner(c.code, c.payload);
        Frames(2);
        const RealtimePlayer& seen = *a.Partner();
        EXPECT_EQ(seen.QTEBarrageCount(), c.count);
        EXPECT_EQ(seen.QTESyncState(), c.sync);
        EXPECT_EQ(seen.QTEBarrageResult(), c.barrageResult);
        EXPECT_EQ(seen.QTEState(), c.state);
        EXPECT_EQ(seen.QTEResult(), c.result);
        // A refusal must leave a trace in the log: QTE result 4 is delivered, refused and logged,
        // QTE result 3 is taken and logs nothing.
        EXPECT_EQ(Log().Contains("dropped"), !c.taken && !c.undelivered) << Log().Tail();
    }
}

TEST_F(GroupQte, ATimingQteSucceedsOnBothDevicesOnlyWhenBothPlayersSucceed) {
    const struct {
        bool a, b, outcome;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a ? "A succeeds" : "A fails") + (c.b ? ", B succeeds" : ", B fails"));
        a.Heard.clear();
        b.Heard.clear();
        // The flag starts as the opposite of the expected outcome, so the check at the end cannot
        // pass on a leftover value. When both succeed it starts false and must become true; in the
        // other rows it starts true and must become false.
        Game().SetSystemScenarioFlag("SYS_QTE_RESULT", !c.outcome, false);
        ASSERT_TRUE(a.Playback->StartQTETiming());
        ASSERT_TRUE(b.Playback->StartQTETiming());
        EXPECT_FALSE(a.Playback->StartQTETiming()) << "only from Playing";
        EXPECT_EQ(a.Playback->State(), PlaybackState::QTETiming);
        // Gives each device time to learn that the other has started before A reports its outcome.
        Frames(2 * DeliveryFrames);
        ASSERT_TRUE(a.Report(c.a));
        // Long enough for A's outcome to reach B and for an answer to come back, so A's silence
        // shows that it waits for B's report and not for the network.
        Frames(2 * DeliveryFrames);
        EXPECT_EQ(a.Heard, Heard{}) << "nothing is reported before the partner's outcome is in";
        EXPECT_EQ(a.Playback->State(), PlaybackState::QTETiming);
        ASSERT_TRUE(b.Report(c.b));
        ASSERT_TRUE(RunUntil([&] { return !a.Heard.empty() && !b.Heard.empty(); }, 240));
        // Each device reports the other's outcome, not its own. If A succeeds and B fails, A hears
        // "reported 0" and B hears "reported 1", while the flag is false for both. The figure is
        // one static string for both devices, so each must write it right before its own callback.
        EXPECT_EQ(a.Heard, Heard{std::string("reported ") + (c.b ? "1" : "0")}) << "the partner's outcome";
        EXPECT_EQ(b.Heard, Heard{std::string("reported ") + (c.a ? "1" : "0")});
        EXPECT_EQ(a.Playback->State(), PlaybackState::Playing);
        EXPECT_EQ(b.Playback->State(), PlaybackState::Playing);
        // The phase stays at End after the state has returned to Playing; it is not reset to an
        // idle value.
        EXPECT_EQ(a.Playback->QTETimingPhase_(), QTETimingPhase::End);
        EXPECT_EQ(Game().GetScenarioFlag("SYS_QTE_RESULT", !c.outcome), c.outcome);
        EXPECT_EQ(a.Partner()->QTEResult(), c.b ? QTEResultState::Success : QTEResultState::Failed);
        // A few more frames would reveal a callback that fires again after the phase has ended.
        Frames(5);
        EXPECT_EQ(a.Heard.size(), 1u) << "once";
    }
}

TEST_F(GroupQte, TheTimingPhaseRefusesOutsideItsStatesAndASoloQteEndsAtOnce) {
    EXPECT_FALSE(a.Report(true)) << "no QTE phase runs";
    // Frames run after the refusal to show that the callback was discarded, not kept for later.
    Frames(5);
    EXPECT_EQ(a.Heard, Heard{});

    // From a QTE state, or from Playing when the solo QTE never entered one.
    struct Case {
        bool fromPlaying, success;
    };
    for (const auto [fromPlaying, success] :
         {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
        SCOPED_TRACE(std::string(fromPlaying ? "from Playing, " : "from QTETiming, ") +
                     (success ? "succeeded" : "failed"));
        Game().SetSystemScenarioFlag("SYS_QTE_RESULT", !success, false);
        if (!fromPlaying) {
            ASSERT_TRUE(a.Playback->StartQTETiming());
        }
        // No frame runs between this call and the checks, so the callback, the state and the flag
        // must all be done when it returns. This differs from Report, whose callback waits for a
        // later frame.
        a.Playback->GroupSoloQteEnd(success, [&] { a.Heard.push_back("solo"); });
        EXPECT_EQ(a.Heard, Heard{"solo"}) << "at once, without the partner";
        EXPECT_EQ(a.Playback->State(), PlaybackState::Playing);
        EXPECT_EQ(Game().GetScenarioFlag("SYS_QTE_RESULT", !success), success);
        EXPECT_EQ(a.Playback->QTEResult_(), success ? QTELocalResult::Success : QTELocalResult::Failed);
        // Each pass compares Heard with a single entry, so the entry must go before the next one.
        // The choice part below relies on this too.
        a.Heard.clear();
    }

    ASSERT_TRUE(a.Playback->StartSelectChoices(40, ChoiceAnswerType::Group));
    EXPECT_FALSE(a.Playback->StartQTETiming()) << "a choice runs";
    EXPECT_FALSE(a.Report(true));
    // During a choice the solo end still runs its callback, so a caller waiting for it is not left
    // hanging, but it does not touch the playback state.
    a.Playback->GroupSoloQteEnd(true, [&] { a.Heard.push_back("solo"); });
    EXPECT_EQ(a.Heard, Heard{"solo"});
    EXPECT_EQ(a.Playback->State(), PlaybackState::SelectChoices) << "the choice keeps running";
}

TEST_F(GroupQte, APartnersMagicStateIsTakenOnlyInRange) {
    // The accepted range is 0 to 4, and the rows test both edges as well as the first value beyond
    // each.
    const struct {
        std::int16_t value;
        bool taken;
    } cases[] = {{0, true}, {3, true}, {4, true}, {5, false}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The copy is first set to 1, a value no row uses, so the result tells the two cases
        // apart: 4 is taken and reads 4, while 5 is refused and still reads 1.
        FromPartner(RealtimeEventCode::QTEMagicState, One(V(std::int16_t{1})));
        Frames(2);
        Log().Clear();
        FromPartner(RealtimeEventCode::QTEMagicState, One(V(c.value)));
        Frames(2);
        EXPECT_EQ(static_cast<int>(a.Partner()->QTEMagicState()), c.taken ? c.value : 1);
        EXPECT_EQ(Log().Contains("dropped"), !c.taken) << Log().Tail();
    }
}

TEST_F(GroupQte, AMagicQteSucceedsWhenBothSucceedOrWhenPlayedAloneByItsOwnOutcome) {
    // In the rows played alone B reports nothing, and the outcome equals A's own. The b column
    // there holds the opposite of a, so an outcome that followed it would not match.
    const struct {
        const char* name;
        bool solo;
        bool a, b, outcome;
    } cases[] = {
        {"together, both succeed", false, true, true, true},
        {"together, B fails", false, true, false, false},
        {"together, A fails", false, false, true, false},
        {"alone, succeeds", true, true, false, true},
        {"alone, fails", true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        a.Heard.clear();
        b.Heard.clear();
        // The figure is static and keeps its value from row to row. With "none" as a marker, the
        // solo rows can show that the controller left it alone.
        ServerLogContext::QteMemberIsCleared = "none";
        Game().SetSystemScenarioFlag("SYS_QTE_MAGIC_RESULT", !c.outcome, false);
        ASSERT_TRUE(a.Playback->StartQTEMagic(c.solo));
        EXPECT_EQ(a.Playback->State(), PlaybackState::QTEMagic);
        EXPECT_FALSE(a.Playback->StartQTEMagic(c.solo)) << "only from Playing";
        // The rows before the solo ones leave the magic state at End, yet it must read None here:
        // a solo start publishes no phase for the partner to follow.
        EXPECT_EQ(a.Local().QTEMagicState(), c.solo ? QTEMagicState::None : QTEMagicState::Init);
        if (c.solo) {
            // The partner plays on; nothing of it is awaited.
            Frames(2 * DeliveryFrames);
            ASSERT_TRUE(a.Report(c.a));
            Frames(2);
            EXPECT_EQ(a.Heard, Heard{"reported none"}) << "no partner outcome is taken";
            // Even when played alone, the device's own outcome is still set on its local player.
            EXPECT_EQ(a.Local().QTEResult(), c.a ? QTEResultState::Success : QTEResultState::Failed);
        } else {
            ASSERT_TRUE(b.Playback->StartQTEMagic(false));
            Frames(2 * DeliveryFrames);
            ASSERT_TRUE(a.Report(c.a));
            Frames(2 * DeliveryFrames);
            EXPECT_EQ(a.Heard, Heard{}) << "nothing is reported before the partner's outcome is in";
            ASSERT_TRUE(b.Report(c.b));
            ASSERT_TRUE(RunUntil([&] { return !a.Heard.empty() && !b.Heard.empty(); }, 240));
            EXPECT_EQ(a.Heard, Heard{std::string("reported ") + (c.b ? "1" : "0")});
            EXPECT_EQ(b.Heard, Heard{std::string("reported ") + (c.a ? "1" : "0")});
            EXPECT_EQ(b.Playback->State(), PlaybackState::Playing);
            EXPECT_EQ(a.Local().QTEMagicState(), QTEMagicState::End);
        }
        EXPECT_EQ(a.Playback->State(), PlaybackState::Playing);
        EXPECT_EQ(a.Playback->QTEMagicPhase_(), QTEMagicPhase::End);
        EXPECT_EQ(Game().GetScenarioFlag("SYS_QTE_MAGIC_RESULT", !c.outcome), c.outcome);
        Frames(5);
        EXPECT_EQ(a.Heard.size(), 1u) << "once";
    }
}

// The two devices' rapid-tap items as the controller sees them: the shared phase Play, then the
// item's end with its result.
TEST_F(GroupQte, ARapidTapTakesTheHostsResultAndTheGuestEndsOnceItsOwnResultAgrees) {
    // Which outcome wins depends on who is host, so the expectations below hold only with A in
    // that role.
    ASSERT_TRUE(a.Session().IsLocalPlayerHost());
    const struct {
        bool host, guest;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host ? "host succeeds" : "host fails") + (c.guest ? ", guest succeeds" : ", guest fails"));
        a.Heard.clear();
        b.Heard.clear();
        // Preset against the host's outcome, since the guest's has no say: with a failing host and
        // a succeeding guest the flag starts true and must end false.
        Game().SetSystemScenarioFlag("SYS_QTE_RESULT", !c.host, false);
        ASSERT_TRUE(a.Playback->StartQTEBarrage());
        ASSERT_TRUE(b.Playback->StartQTEBarrage());
        EXPECT_FALSE(b.Playback->StartQTEBarrage()) << "only from Playing";
        EXPECT_EQ(a.Local().QTESyncState(), QTESyncState::Init);
        EXPECT_EQ(a.Local().QTEBarrageResult(), QTEResultState::Init);
        Frames(5);
        EXPECT_EQ(a.Playback->QTEBarragePhase_(), QTEBarragePhase::Init) << "until the item plays";
        // The controller takes its phase from the sync state that the tap item writes. No item
        // runs here, so the test writes Play, and later End, in its place.
        for (Device* d : {&a, &b}) d->Local().SetQTESyncState(QTESyncState::Play);
        Frames(DeliveryFrames);
        EXPECT_EQ(a.Playback->QTEBarragePhase_(), QTEBarragePhase::Play);
        // The host ends first, and its result is in on the guest before the guest ends (the
        // devices share one game's flags here, which each writes from the host's result).
        a.Local().SetQTESyncState(QTESyncState::End);
        ASSERT_TRUE(a.Report(c.host));
        const QTEResultState hostResult = c.host ? QTEResultState::Success : QTEResultState::Failed;
        // This also shows that Report publishes the outcome as the barrage result, which is how
        // the guest learns what the host decided.
        ASSERT_TRUE(RunUntil([&] { return b.Partner()->QTEBarrageResult() == hostResult; }, DeliveryFrames));
        b.Local().SetQTESyncState(QTESyncState::End);
        ASSERT_TRUE(b.Report(c.guest));
        ASSERT_TRUE(RunUntil([&] { return !a.Heard.empty(); }, 240));
        EXPECT_EQ(Game().GetScenarioFlag("SYS_QTE_RESULT", !c.host), c.host) << "the host decides";
        EXPECT_EQ(a.Playback->State(), PlaybackState::Playing);
        Frames(DeliveryFrames);
        // Take host success and guest failure: B holds Failed against the host's Success and stays
        // in WaitForSyncEnding. Once its own result is set to Success the two agree and the phase
        // can end. When both agree from the start no such step is needed.
        if (c.host != c.guest) {
            EXPECT_EQ(b.Heard, Heard{}) << "the guest waits while its own result differs";
            EXPECT_EQ(b.Playback->QTEBarragePhase_(), QTEBarragePhase::WaitForSyncEnding);
            // The guest's item takes the host's result.
            b.Local().SetQTEBarrageResult(c.host ? QTEResultState::Success : QTEResultState::Failed);
        }
        ASSERT_TRUE(RunUntil([&] { return !b.Heard.empty(); }, 120));
        EXPECT_EQ(b.Playback->State(), PlaybackState::Playing);
        EXPECT_EQ(b.Playback->QTEBarragePhase_(), QTEBarragePhase::End);
        // Read again after the guest has ended, because the guest writes the same flag and must
        // write the host's outcome there, not its own.
        EXPECT_EQ(Game().GetScenarioFlag("SYS_QTE_RESULT", !c.host), c.host);
    }
}

// A guest whose item ends before the host's result has reached it writes no outcome from the
// host's entry while that still reads Init: it waits in SyncEnding for the host's result.
TEST_F(GroupQte, AGuestThatEndsFirstWaitsForTheHostsResult) {
    ASSERT_TRUE(a.Session().IsLocalPlayerHost());
    Game().SetSystemScenarioFlag("SYS_QTE_RESULT", false, false);
    ASSERT_TRUE(a.Playback->StartQTEBarrage());
    ASSERT_TRUE(b.Playback->StartQTEBarrage());
    for (Device* d : {&a, &b}) d->Local().SetQTESyncState(QTESyncState::Play);
    Frames(DeliveryFrames);
    b.Local().SetQTESyncState(QTESyncState::End);
    // The guest reports success, but the flag must stay false for now. If B used its own outcome,
    // or took Init for a result, it would finish here instead of staying in SyncEnding.
    ASSERT_TRUE(b.Report(true));
    Frames(DeliveryFrames);
    EXPECT_EQ(b.Partner()->QTEBarrageResult(), QTEResultState::Init);
    EXPECT_EQ(b.Playback->QTEBarragePhase_(), QTEBarragePhase::SyncEnding) << "no outcome from Init";
    EXPECT_FALSE(Game().GetScenarioFlag("SYS_QTE_RESULT", false));
    a.Local().SetQTESyncState(QTESyncState::End);
    ASSERT_TRUE(a.Report(true));
    ASSERT_TRUE(RunUntil([&] { return !b.Heard.empty(); }, 240));
    EXPECT_EQ(b.Playback->QTEBarragePhase_(), QTEBarragePhase::End);
    EXPECT_TRUE(Game().GetScenarioFlag("SYS_QTE_RESULT", false)) << "the host's success";
}

TEST_F(GroupQte, ARapidTapPublishesAPlayerAwayFromTheRoomAndItsReturn) {
    const struct {
        const char* name;
        bool self;
        QTESyncState away;
        QTEBarragePhase waiting;
    } cases[] = {
        {"the partner away", false, QTESyncState::StartWaitForPartnerReconnect,
         QTEBarragePhase::WaitForPartnerReconnection},
        {"this device away", true, QTESyncState::WaitForSelfReconnect, QTEBarragePhase::WaitForSelfReconnection},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(a.Playback->StartQTEBarrage());
        // B does not start the QTE in this test, so the sync states seen on A come from A's
        // controller and from this line.
        a.Local().SetQTESyncState(QTESyncState::Play);
        Frames(3);
        ASSERT_EQ(a.Playback->QTEBarragePhase_(), QTEBarragePhase::Play);
        // The service reports the player away to this device, then back.
        const int actor = c.self ? a.Local().ActorNumber : a.Partner()->ActorNumber;
        // The same report serves both rows; only the actor number differs. The connection itself
        // is not cut, so A keeps running frames while its own player counts as away.
        game::testing::ServiceOf(a.Session()).InjectPlayerLeft(actor, true);
        Frames(3);
        EXPECT_EQ(a.Local().QTESyncState(), c.away);
        EXPECT_EQ(a.Playback->QTEBarragePhase_(), c.waiting);
        Frames(30);
        EXPECT_EQ(a.Playback->QTEBarragePhase_(), c.waiting) << "until the player is back";
        game::testing::ServiceOf(a.Session()).InjectPlayerEntered(actor);
        Frames(3);
        // The return does not restore the sync state Play from before the absence. The
        // controller's phase goes back to Play while the published state becomes SyncData.
        EXPECT_EQ(a.Local().QTESyncState(), QTESyncState::SyncData) << "the item starts the error handling";
        EXPECT_EQ(a.Playback->QTEBarragePhase_(), QTEBarragePhase::Play);
        // Brings A back to Playing so that the next row can start a rapid tap again. A null
        // callback is accepted.
        a.Playback->GroupSoloQteEnd(false, nullptr);
        EXPECT_EQ(a.Playback->State(), PlaybackState::Playing) << "a solo end leaves any QTE state";
    }
}

// While its item handles a reconnection the rapid tap runs on without the error check and the
// absence alert; before its item plays, an absent partner freezes it in the partner-absence wait
// with the error check on; the end of the QTE turns the checks back on.
TEST_F(GroupQte, TheRapidTapHandlesAnAbsentPartnerItselfOnlyWhileItsItemPlays) {
    ASSERT_TRUE(a.Playback->StartQTEBarrage());
    a.Playback->IsEnabledUpdateErrorCheck = true;  // as in a running group game
    const int partner = a.Partner()->ActorNumber;
    game::testing::ServiceOf(a.Session()).InjectPlayerLeft(partner, true);
    Frames(3);
    EXPECT_TRUE(a.Playback->DoErrorCheck) << "before the item plays";
    // The margin of 1 leaves room for what the frames run so far may have taken off the wait.
    EXPECT_GT(a.Playback->WaitTimeToError, GroupScenarioPlaybackController::PartnerAbsenceWaitTime - 1);
    EXPECT_TRUE(a.Playback->IsEnabledUpdateErrorCheck);
    // The item's Play arrives while the phase is frozen. It is not lost: after the partner's
    // return the phase moves to Play without the state being set again.
    a.Local().SetQTESyncState(QTESyncState::Play);
    Frames(10);
    EXPECT_EQ(a.Playback->QTEBarragePhase_(), QTEBarragePhase::Init) << "frozen";
    game::testing::ServiceOf(a.Session()).InjectPlayerEntered(partner);
    Frames(3);
    EXPECT_FALSE(a.Playback->DoErrorCheck) << "the partner is back";
    EXPECT_EQ(a.Playback->QTEBarragePhase_(), QTEBarragePhase::Play);

    // The second absence begins in phase Play, so it takes the other path: the phase waits for the
    // partner, and the error check and the alert stand back.
    game::testing::ServiceOf(a.Session()).InjectPlayerLeft(partner, true);
    Frames(3);
    EXPECT_EQ(a.Playback->QTEBarragePhase_(), QTEBarragePhase::WaitForPartnerReconnection);
    EXPECT_FALSE(a.Playback->DoErrorCheck) << "the item handles it";
    EXPECT_FALSE(a.Playback->IsEnabledUpdateErrorCheck);
    EXPECT_EQ(a.Playback->SessionAlertState_(), SessionAlertState::Skip);
    game::testing::ServiceOf(a.Session()).InjectPlayerEntered(partner);
    Frames(3);
    ASSERT_EQ(a.Playback->QTEBarragePhase_(), QTEBarragePhase::Play);
    a.Local().SetQTESyncState(QTESyncState::End);
    ASSERT_TRUE(a.Report(true));
    // B takes no part in this rapid tap, and A still reaches the end on its own report.
    ASSERT_TRUE(RunUntil([&] { return a.Playback->State() == PlaybackState::Playing; }, 240));
    EXPECT_TRUE(a.Playback->IsEnabledUpdateErrorCheck) << "on again after the QTE";
    EXPECT_EQ(a.Playback->SessionAlertState_(), SessionAlertState::Check);
}

// In a running group game a partner lost while the rapid tap plays is waited for by the QTE
// itself: no absence alert however long it stays away, no partner-absence wait; once the QTE
// has ended the alert watches again and an absence in Playing is alerted as usual.
TEST_F(GroupQte, APartnerLostWhileTheRapidTapPlaysIsWaitedForWithoutAnAlert) {
    // Both controllers go through loading until they are playable, so the error check and the
    // alert start as a running game sets them and not by an assignment in the test.
    for (Device* d : {&a, &b}) {
        d->Playback->SetSaveData(std::make_shared<UserSaveData>());
        d->Playback->Initialize(true);
        d->Playback->EndLoading();
    }
    ASSERT_TRUE(RunUntil([&] { return a.Playback->IsPlayable() && b.Playback->IsPlayable(); }, 600));
    // The recording modals are registered before the partner is lost, so that an alert raised at
    // any point of the absence is kept in Dialogs.
    auto& modals = CreateObject("Modals").AddComponent<game::testing::RecordingStartModals>();
    ModalFacade::RegisterModalInterface(&modals);
    ASSERT_TRUE(a.Playback->StartQTEBarrage());
    a.Local().SetQTESyncState(QTESyncState::Play);
    Frames(3);
    ASSERT_EQ(a.Playback->QTEBarragePhase_(), QTEBarragePhase::Play);
    const int partner = a.Partner()->ActorNumber;
    game::testing::ServiceOf(a.Session()).InjectPlayerLeft(partner, true);
    // Five seconds beyond the alert's wait time, so an alert that was merely delayed by the QTE
    // would show up in the check below.
    Seconds(GroupScenarioPlaybackController::SessionAlertWaitTime + 5);
    EXPECT_EQ(modals.Dialogs, std::vector<std::string>{}) << "no alert while the QTE waits";
    EXPECT_EQ(a.Playback->SessionAlertState_(), SessionAlertState::Skip);
    EXPECT_FALSE(a.Playback->DoErrorCheck);
    EXPECT_FALSE(a.Playback->IsEnabledUpdateErrorCheck);
    EXPECT_EQ(a.Playback->QTEBarragePhase_(), QTEBarragePhase::WaitForPartnerReconnection);
    EXPECT_EQ(a.Local().QTESyncState(), QTESyncState::StartWaitForPartnerReconnect);
    game::testing::ServiceOf(a.Session()).InjectPlayerEntered(partner);
    ASSERT_TRUE(RunUntil([&] { return a.Playback->QTEBarragePhase_() == QTEBarragePhase::Play; }, 10));
    a.Local().SetQTESyncState(QTESyncState::End);
    ASSERT_TRUE(a.Report(true));
    ASSERT_TRUE(RunUntil([&] { return a.Playback->State() == PlaybackState::Playing; }, 240));
    EXPECT_EQ(a.Heard.size(), 1u);
    EXPECT_TRUE(a.Playback->IsEnabledUpdateErrorCheck);
    EXPECT_EQ(a.Playback->SessionAlertState_(), SessionAlertState::Check);

    game::testing::ServiceOf(a.Session()).InjectPlayerLeft(partner, true);
    // The same absence outside a QTE. Dialogs is not cleared in between, so a size of 1 means that
    // this absence raised one alert and the QTE's raised none.
    Seconds(GroupScenarioPlaybackController::SessionAlertWaitTime + 1);
    EXPECT_EQ(modals.Dialogs.size(), 1u) << "away in Playing: the alert";
    EXPECT_EQ(a.Playback->SessionAlertState_(), SessionAlertState::Disp);
}

TEST_F(GroupQte, TheRapidTapAndMagicPhasesStartOnlyFromPlaying) {
    ASSERT_TRUE(a.Playback->StartQTETiming());
    EXPECT_FALSE(a.Playback->StartQTEBarrage());
    EXPECT_FALSE(a.Playback->StartQTEMagic(true));
    EXPECT_EQ(a.Playback->State(), PlaybackState::QTETiming);
    // Ends the timing QTE so that the choice can start from Playing; the refusals above have left
    // its state intact.
    a.Playback->GroupSoloQteEnd(true, nullptr);
    ASSERT_TRUE(a.Playback->StartSelectChoices(40, ChoiceAnswerType::Group));
    EXPECT_FALSE(a.Playback->StartQTEBarrage()) << "a choice runs";
    EXPECT_FALSE(a.Playback->StartQTEMagic(false));
    // A choice is not a QTE state, so the controller accepts no outcome while it runs.
    EXPECT_FALSE(a.Report(true));
}

}  // namespace
