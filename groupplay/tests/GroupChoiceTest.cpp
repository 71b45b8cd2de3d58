// The shared choice of a group chapter between two devices in one process: two realtime
// sessions in one room of the in-process room service, each with its own group manager (the
// frame step) and playback controller. Picks are agreed and executed on both, an abort reaches both, a viewer
// follows the answerer, and nothing is sent while the partner is away; a partner's values that
// name no known result or another choice are not taken.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/UserSaveData.h"
#include "gamescreen/GameUIManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"

namespace {

using namespace game;
using game::testing::DeliveryFrames;

constexpr int ChoiceId = game::testing::TestChoiceId;

class GroupChoice : public game::testing::GroupDevicesTest {
protected:
    using Device = game::testing::ChoiceDevice;

    void SetUp() override {
        GroupDevicesTest::SetUp();
        Game().LoadedSaveData = std::make_shared<UserSaveData>();
        a = MakeDevice("A");  // first in: the master client
        b = MakeDevice("B");
        ASSERT_TRUE(JoinQueued());
    }
    Device MakeDevice(const std::string& name) { return MakePlaybackDevice<Device>(name); }

    Device a, b;
};

using Events = std::vector<std::string>;

TEST_F(GroupChoice, BothPicksAreJudgedAndBothDevicesExecuteWhetherOrNotTheyMatch) {
    struct Case {
        int pickA, pickB;
        bool match;
    };
    for (const Case& c : {Case{2, 2, true}, Case{2, 4, false}}) {
        SCOPED_TRACE(c.pickB);
        a.Heard.clear();
        b.Heard.clear();
        ASSERT_TRUE(a.Start(ChoiceAnswerType::Group));
        ASSERT_TRUE(b.Start(ChoiceAnswerType::Group));
        Frames(2 * DeliveryFrames);
        ASSERT_TRUE(a.Pick(c.pickA));
        ASSERT_TRUE(RunUntil([&] { return b.Partner()->ChoiceCommandId() == c.pickA; }, 120))
            << "the pick reaches the partner";
        Frames(DeliveryFrames);
        EXPECT_EQ(a.Heard, Events{}) << "nothing executes before the partner has picked";
        ASSERT_TRUE(b.Pick(c.pickB));
        ASSERT_TRUE(RunUntil([&] { return a.Done() && b.Done(); }, 240));
        EXPECT_EQ(a.Heard, Events{"executed"});
        EXPECT_EQ(b.Heard, Events{"executed"});
        EXPECT_EQ(Game().GetScenarioFlag("SYS_CHOICE_MATCH", false), c.match);
        Frames(DeliveryFrames);
        EXPECT_EQ(b.Partner()->ChoiceCommandId(), 0) << "the pick is withdrawn after the choice";
        EXPECT_EQ(b.Partner()->ChoiceStartCommandId(), 0);
    }
}

TEST_F(GroupChoice, AViewerIsToldTheAnswerersPickAndBothExecuteOnceTheViewerSelectsIt) {
    ASSERT_TRUE(a.Start(ChoiceAnswerType::Solo));
    ASSERT_TRUE(b.Start(ChoiceAnswerType::Viewer));
    Frames(2 * DeliveryFrames);
    ASSERT_TRUE(a.Pick(4));
    ASSERT_TRUE(RunUntil([&] { return !b.Heard.empty(); }, 120));
    EXPECT_EQ(b.Heard, Events{"partner 4"});
    Frames(2 * DeliveryFrames);
    EXPECT_EQ(a.Heard, Events{}) << "the answerer waits for the viewer to follow";
    ASSERT_TRUE(b.Pick(4));
    ASSERT_TRUE(RunUntil([&] { return a.Done() && b.Done(); }, 240));
    EXPECT_EQ(a.Heard, Events{"executed"});
    EXPECT_EQ(b.Heard, (Events{"partner 4", "executed"}));
}

TEST_F(GroupChoice, ASoloNoSyncPickExecutesWithoutThePartner) {
    ASSERT_TRUE(a.Start(ChoiceAnswerType::SoloNoSync));
    Frames(3);
    ASSERT_TRUE(a.Pick(2));
    ASSERT_TRUE(RunUntil([&] { return a.Done(); }, 120));
    EXPECT_EQ(a.Heard, Events{"executed"});
    EXPECT_EQ(b.Playback->State(), PlaybackState::Playing) << "the partner never entered the choice";
}

TEST_F(GroupChoice, AnAbortOnOneDeviceRunsTheAbortCallbacksOnBoth) {
    ASSERT_TRUE(a.Start(ChoiceAnswerType::Group));
    ASSERT_TRUE(b.Start(ChoiceAnswerType::Group));
    Frames(2 * DeliveryFrames);
    ASSERT_TRUE(b.Pick(2));
    EXPECT_FALSE(a.Playback->AbortSelectChoice(ChoiceId + 1)) << "another choice's abort is refused";
    ASSERT_TRUE(a.Playback->AbortSelectChoice(ChoiceId));
    ASSERT_TRUE(RunUntil([&] { return a.Done() && b.Done(); }, 240));
    EXPECT_EQ(a.Heard, Events{"abort"});
    EXPECT_EQ(b.Heard, (Events{"abort", "aborted"}))
        << "the device that had picked also hears its pick aborted";
    EXPECT_FALSE(a.Playback->AbortSelectChoice(ChoiceId)) << "no choice runs any more";
}

// A pick is taken in any phase of the choice: before Select has published one the last pick
// counts; once one is published a later pick only replaces the stored values (its callback
// runs), and what the partner saw stays.
TEST_F(GroupChoice, TheLastPickBeforeItIsPublishedWinsAndALaterOneIsNotPublished) {
    ASSERT_TRUE(a.Start(ChoiceAnswerType::Group));
    ASSERT_TRUE(b.Start(ChoiceAnswerType::Group));
    ASSERT_TRUE(a.Pick(2));
    ASSERT_TRUE(a.Pick(4)) << "still in Init: the second pick replaces the first";
    ASSERT_TRUE(RunUntil([&] { return b.Partner()->ChoiceCommandId() != 0; }, 120));
    EXPECT_EQ(b.Partner()->ChoiceCommandId(), 4);
    ASSERT_EQ(a.Playback->SelectChoicePhase_(), SelectChoicePhase::SyncSelect);
    ASSERT_TRUE(a.Playback->SelectChoice(
        2, "", [&] { a.Heard.push_back("late pick executed"); }, nullptr))
        << "accepted in a late phase";
    Frames(2 * DeliveryFrames);
    EXPECT_EQ(b.Partner()->ChoiceCommandId(), 4) << "the late pick is not published";
    EXPECT_EQ(a.Session().GetLocalPlayer()->ChoiceCommandId(), 4);
    ASSERT_TRUE(b.Pick(4));
    ASSERT_TRUE(RunUntil([&] { return a.Done() && b.Done(); }, 240));
    EXPECT_TRUE(Game().GetScenarioFlag("SYS_CHOICE_MATCH", false)) << "judged on the published picks";
    EXPECT_EQ(a.Heard, Events{"late pick executed"});
    EXPECT_EQ(b.Heard, Events{"executed"});
}

// The server's penalty count of the event (on the story screen's progress) aborts the choice on
// both devices once it is over 3 while both players stand at the choice; the count starts again.
TEST_F(GroupChoice, MoreThanThreePenaltiesAbortTheChoiceOnBothOnceBothStandAtIt) {
    auto& ui = CreateObject("GameUI").AddComponent<GameUIManager>();
    struct Case {
        int penalties;
        bool aborted;
    };
    for (const Case& c : {Case{3, false}, Case{4, true}, Case{9, true}}) {
        SCOPED_TRACE(c.penalties);
        a.Heard.clear();
        b.Heard.clear();
        ui.EventPenaltyNum = c.penalties;
        ASSERT_TRUE(a.Start(ChoiceAnswerType::Group));
        Frames(2 * DeliveryFrames);
        EXPECT_EQ(ui.EventPenaltyNum, c.penalties) << "the partner is not at the choice yet";
        EXPECT_EQ(a.Playback->SelectChoicePhase_(), SelectChoicePhase::SyncInit);
        ASSERT_TRUE(b.Start(ChoiceAnswerType::Group));
        ASSERT_TRUE(a.Pick(2));
        ASSERT_TRUE(b.Pick(2));
        ASSERT_TRUE(RunUntil([&] { return a.Done() && b.Done(); }, 240));
        const Events outcome = c.aborted ? Events{"abort", "aborted"} : Events{"executed"};
        EXPECT_EQ(a.Heard, outcome);
        EXPECT_EQ(b.Heard, outcome);
        EXPECT_EQ(ui.EventPenaltyNum, c.aborted ? 0 : c.penalties);
        Frames(DeliveryFrames);
    }
}

// A device that has reached Execute finishes normally whatever abort comes later: its own
// request is not published, and a partner whose abort comes after this device executed goes on
// as the executed device did instead of waiting for an Abort that never comes.
TEST_F(GroupChoice, AnAbortAfterADeviceReachedExecuteIsNotSeenThere) {
    for (const bool partnerAborts : {false, true}) {
        SCOPED_TRACE(partnerAborts ? "the partner aborts late" : "this device aborts late");
        a.Heard.clear();
        b.Heard.clear();
        ASSERT_TRUE(a.Start(ChoiceAnswerType::Group));
        ASSERT_TRUE(b.Start(ChoiceAnswerType::Group));
        Frames(2 * DeliveryFrames);
        ASSERT_TRUE(a.Pick(2));
        ASSERT_TRUE(b.Pick(2));
        if (!partnerAborts) {
            ASSERT_TRUE(RunUntil(
                [&] { return a.Playback->SelectChoicePhase_() == SelectChoicePhase::Execute; }, 240));
            ASSERT_TRUE(a.Playback->AbortSelectChoice(ChoiceId));
        } else {
            // B has announced ReadyExecute but its controller stands still until A has executed
            // and left the choice.
            ASSERT_TRUE(RunUntil(
                [&] { return b.Playback->SelectChoicePhase_() == SelectChoicePhase::SyncReadyExecute; },
                240));
            b.Playback->SetEnabled(false);
            ASSERT_TRUE(RunUntil([&] { return a.Done() && b.Partner()->ChoiceStartCommandId() == 0; }, 240));
            ASSERT_TRUE(b.Playback->AbortSelectChoice(ChoiceId));
            b.Playback->SetEnabled(true);
        }
        ASSERT_TRUE(RunUntil([&] { return a.Done() && b.Done(); }, 240));
        Frames(2 * DeliveryFrames);
        EXPECT_EQ(a.Heard, Events{"executed"});
        EXPECT_EQ(b.Heard, Events{"executed"});
        EXPECT_EQ(b.Partner()->ChoiceJudgeResult(), ChoiceJudgeResult::ReadyExecute) << "A never aborted";
    }
}

// In a solo choice a device that picked waits for the partner's pick. The partner's abort (its
// time ran out before it picked) ends the wait on both; this device's own abort after its pick
// is not taken, so a viewer following the pick executes it with this device.
TEST_F(GroupChoice, ASoloPickWaitingForThePartnerEndsWithThePartnersAbortButNotWithItsOwnLateOne) {
    struct Case {
        const char* name;
        ChoiceAnswerType partner;
        bool partnerAborts;  // else this device aborts after its pick
        Events heard, partnerHeard;
    };
    const Case cases[] = {
        {"the partner aborts before it picked",
         ChoiceAnswerType::Solo,
         true,
         {"abort", "aborted"},
         {"abort"}},
        {"this device aborts after its pick",
         ChoiceAnswerType::Viewer,
         false,
         {"executed"},
         {"partner 2", "executed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.Heard.clear();
        b.Heard.clear();
        ASSERT_TRUE(a.Start(ChoiceAnswerType::Solo));
        ASSERT_TRUE(b.Start(c.partner));
        Frames(2 * DeliveryFrames);
        ASSERT_TRUE(a.Pick(2));
        ASSERT_TRUE(
            RunUntil([&] { return a.Playback->SelectChoicePhase_() == SelectChoicePhase::SyncSelect; }, 120));
        ASSERT_TRUE((c.partnerAborts ? b : a).Playback->AbortSelectChoice(ChoiceId));
        if (!c.partnerAborts) {
            ASSERT_TRUE(RunUntil([&] { return !b.Heard.empty(); }, 120)) << "the viewer is told the pick";
            ASSERT_TRUE(b.Pick(2));
        }
        ASSERT_TRUE(RunUntil([&] { return a.Done() && b.Done(); }, 240));
        EXPECT_EQ(a.Heard, c.heard);
        EXPECT_EQ(b.Heard, c.partnerHeard);
        Frames(DeliveryFrames);
    }
}

// Every flow stands still while the partner is away: the pick is not published and the
// partner-absence wait runs; once the partner is back the flow goes on where it stopped.
TEST_F(GroupChoice, EveryFlowWaitsWhereItIsWhileThePartnerIsAwayAndGoesOnWhenItIsBack) {
    struct Case {
        const char* name;
        ChoiceAnswerType here;
        std::optional<ChoiceAnswerType> partner;  // none: the partner does not take part
        SelectChoicePhase frozenAt;
        Events heard;
    };
    const Case cases[] = {
        {"group", ChoiceAnswerType::Group, ChoiceAnswerType::Group, SelectChoicePhase::Select, {"executed"}},
        {"solo", ChoiceAnswerType::Solo, ChoiceAnswerType::Solo, SelectChoicePhase::Select, {"executed"}},
        {"solo without sync",
         ChoiceAnswerType::SoloNoSync,
         std::nullopt,
         SelectChoicePhase::Select,
         {"executed"}},
        {"viewer",
         ChoiceAnswerType::Viewer,
         ChoiceAnswerType::Solo,
         SelectChoicePhase::SelectByPartner,
         {"partner 4", "executed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.Heard.clear();
        b.Heard.clear();
        ASSERT_TRUE(a.Start(c.here));
        if (c.partner) {
            ASSERT_TRUE(b.Start(*c.partner));
        }
        ASSERT_TRUE(RunUntil([&] { return a.Playback->SelectChoicePhase_() == c.frozenAt; }, 120));
        const int partner = a.Partner()->ActorNumber;
        game::testing::ServiceOf(a.Session()).InjectPlayerLeft(partner, true);
        ASSERT_TRUE(RunUntil([&] { return a.Playback->IsPartnerAbsent(); }, 10));
        ASSERT_TRUE(c.here == ChoiceAnswerType::Viewer ? b.Pick(4) : a.Pick(4));
        Frames(3 * DeliveryFrames);
        EXPECT_TRUE(a.Playback->DoErrorCheck);
        EXPECT_EQ(a.Playback->SelectChoicePhase_(), c.frozenAt) << "the flow waits where it was";
        EXPECT_EQ(a.Session().GetLocalPlayer()->ChoiceCommandId(), 0) << "nothing is published";
        EXPECT_EQ(a.Heard, Events{});
        game::testing::ServiceOf(a.Session()).InjectPlayerEntered(partner);
        ASSERT_TRUE(RunUntil([&] { return !a.Playback->DoErrorCheck; }, 10));
        if (c.here == ChoiceAnswerType::Viewer) {
            ASSERT_TRUE(RunUntil([&] { return !a.Heard.empty(); }, 120));
            ASSERT_TRUE(a.Pick(4));
        } else if (c.partner) {
            ASSERT_TRUE(b.Pick(4));
        }
        ASSERT_TRUE(RunUntil([&] { return a.Done() && b.Done(); }, 240));
        EXPECT_EQ(a.Heard, c.heard);
        Frames(DeliveryFrames);
    }
}

// An abort asked for a choice that the game left unfinished does not carry over to the next
// choice of a new game.
TEST_F(GroupChoice, AnAbortOfAChoiceLeftUnfinishedDoesNotAbortTheNextOne) {
    ASSERT_TRUE(a.Start(ChoiceAnswerType::Group));
    ASSERT_TRUE(a.Playback->AbortSelectChoice(ChoiceId));
    for (Device* d : {&a, &b}) {
        d->Playback->SetSaveData(std::make_shared<UserSaveData>());
        d->Playback->Initialize(true);
        d->Playback->EndLoading();
    }
    ASSERT_TRUE(RunUntil([&] { return a.Playback->IsPlayable() && b.Playback->IsPlayable(); }, 600));
    ASSERT_TRUE(a.Start(ChoiceAnswerType::Group));
    ASSERT_TRUE(b.Start(ChoiceAnswerType::Group));
    ASSERT_TRUE(a.Pick(2));
    ASSERT_TRUE(b.Pick(2));
    ASSERT_TRUE(RunUntil([&] { return a.Done() && b.Done(); }, 240));
    EXPECT_EQ(a.Heard, Events{"executed"});
    EXPECT_EQ(b.Heard, Events{"executed"});
}

TEST_F(GroupChoice, PicksAreRefusedOutsideAChoice) {
    EXPECT_FALSE(a.Pick(2)) << "outside a choice";
    ASSERT_TRUE(a.Start(ChoiceAnswerType::Group));
    EXPECT_FALSE(a.Start(ChoiceAnswerType::Group)) << "one choice at a time";
    EXPECT_FALSE(a.Pick(0));
}

TEST_F(GroupChoice, AnAgreedPickWhoseProductCannotBeBoughtIsNotExecuted) {
    ASSERT_TRUE(a.Start(ChoiceAnswerType::Group));
    ASSERT_TRUE(b.Start(ChoiceAnswerType::Group));
    Frames(2 * DeliveryFrames);
    ASSERT_TRUE(a.Playback->SelectChoice(
        2, "CHOICE_PREMIUM_1", [&] { a.Heard.push_back("executed"); }, nullptr));
    ASSERT_TRUE(b.Pick(2));
    ASSERT_TRUE(
        RunUntil([&] { return a.Playback->SelectChoicePhase_() == SelectChoicePhase::WaitPurchase; }, 240));
    Frames(3 * DeliveryFrames);
    EXPECT_EQ(a.Heard, Events{}) << "no product, no server: nothing bought, nothing executed";
    EXPECT_EQ(b.Heard, Events{}) << "the partner waits for this device to be ready";
    EXPECT_TRUE(Log().Contains("cannot be bought"));
}

TEST_F(GroupChoice, NothingIsSentWhileThePartnerIsAway) {
    ASSERT_TRUE(a.Start(ChoiceAnswerType::Group));
    ASSERT_TRUE(b.Start(ChoiceAnswerType::Group));
    Frames(2 * DeliveryFrames);
    b.Session().Client()->Disconnect();
    ASSERT_NE(a.Partner(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return !a.Partner()->IsActive(); }, DeliveryFrames));
    EXPECT_EQ(b.Group->IsConnected(), false);
    EXPECT_EQ(a.Partner()->RoomState, PlayerRoomState::Inactive)
        << "the dropped player stays in the room, away";
    EXPECT_FALSE(a.Session().IsRoomFull());
    ASSERT_TRUE(a.Pick(2));
    Frames(3 * DeliveryFrames);
    EXPECT_EQ(a.Playback->SelectChoicePhase_(), SelectChoicePhase::Select) << "the choice waits where it was";
    EXPECT_EQ(a.Session().GetLocalPlayer()->ChoiceCommandId(), 0) << "the pick is not published";
    EXPECT_EQ(a.Heard, Events{});
}

TEST_F(GroupChoice, APartnersEventValueOfNoKnownMeaningIsDroppedAndLogged) {
    using Code = RealtimeEventCode;
    using V = platform::Value;
    const auto read = [](const RealtimePlayer& p, Code code) -> std::int64_t {
        switch (code) {
            case Code::ChoiceJudgeResult: return static_cast<std::int64_t>(p.ChoiceJudgeResult());
            case Code::ChoiceStartCommandId: return p.ChoiceStartCommandId();
            default: return static_cast<std::int64_t>(p.State());
        }
    };
    // Each value in its kind's wire type where it fits one.
    const struct {
        Code code;
        V value;
        std::int64_t read;
        bool taken;
    } cases[] = {
        {Code::ChoiceJudgeResult, V(std::uint8_t{4}), 4, true},
        {Code::ChoiceJudgeResult, V(std::uint8_t{6}), 6, false},
        {Code::ChoiceJudgeResult, V(std::int32_t{-1}), -1, false},
        {Code::ChoiceStartCommandId, V(std::int32_t{12}), 12, true},
        {Code::ChoiceStartCommandId, V(std::int32_t{-3}), -3, false},
        {Code::ChoiceStartCommandId, V(std::int64_t{1} << 33), std::int64_t{1} << 33, false},
        {Code::State, V(std::uint8_t{2}), 2, true},
        {Code::State, V(std::uint8_t{9}), 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.read);
        const RealtimePlayer* partner = a.Partner();
        ASSERT_NE(partner, nullptr);
        const std::int64_t before = read(*partner, c.code);
        Log().Clear();
        // Raised by the partner's own service client, as its device would send it.
        platform::Value payload = V::Map();
        payload.Set(std::uint8_t{1}, c.value);
        ASSERT_TRUE(
            game::testing::ServiceOf(b.Session()).RaiseEvent(static_cast<std::uint8_t>(c.code), payload, {}));
        if (c.taken)
            ASSERT_TRUE(RunUntil([&] { return read(*a.Partner(), c.code) == c.read; }, DeliveryFrames));
        else
            ASSERT_TRUE(RunUntil([&] { return Log().Contains("dropped"); }, DeliveryFrames)) << Log().Tail();
        EXPECT_EQ(read(*a.Partner(), c.code), c.taken ? c.read : before);
        EXPECT_EQ(Log().Contains("dropped"), !c.taken) << Log().Tail();
    }
}

TEST_F(GroupChoice, APartnerAtAnotherChoiceIsNotFollowed) {
    ASSERT_TRUE(a.Start(ChoiceAnswerType::Viewer));
    ASSERT_TRUE(b.Start(ChoiceAnswerType::Solo, ChoiceId + 5));
    Frames(2 * DeliveryFrames);
    ASSERT_TRUE(b.Pick(4));
    Frames(3 * DeliveryFrames);
    EXPECT_EQ(a.Heard, Events{}) << "the pick of another choice is not shown";
    EXPECT_EQ(a.Playback->SelectChoicePhase_(), SelectChoicePhase::SyncInit);
    EXPECT_EQ(b.Playback->SelectChoicePhase_(), SelectChoicePhase::SyncInit);
    int lines = 0;
    for (const auto& m : Log().Messages())
        lines += m.Text.find("Choice 7: player") != std::string::npos &&
                 m.Text.find("stands at choice 12") != std::string::npos;
    EXPECT_EQ(lines, 1) << "logged once: " << Log().Tail();
}

}  // namespace
