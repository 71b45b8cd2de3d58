// The decisions two devices take together outside the script (continue or skip after a game
// over, a cipher hint): both publish their option, and each hears exactly one outcome: agreed
// once both players' "cmci" shows the option, else not matched, timed out or cancelled. A
// failure waits while the waiting modal sits inactive under another modal; a partner away
// freezes the wait and its clock. Also the cipher page's player properties "cs" and "cid" over
// the room layer, with the values out of range dropped.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/UserSaveData.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"
#include "groupplay/testing/GroupDevices.h"
#include "platform/core/Value.h"
#include "ui/ModalFacade.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/testing/UITestManager.h"

namespace {

using namespace game;
using game::testing::DeliveryFrames;
using Events = std::vector<std::string>;

constexpr std::int32_t Continue = 10;
constexpr std::int32_t Skip = 11;

const char* NameOf(ChoiceFailureReason reason) {
    switch (reason) {
        case ChoiceFailureReason::NotMatch: return "not matched";
        case ChoiceFailureReason::TimeIsUp: return "time is up";
        case ChoiceFailureReason::Cancel: return "cancelled";
    }
    return "?";
}

// One device: its group manager (the frame step) and playback controller, and what its page heard.
struct Device {
    GroupScenarioManager* Group = nullptr;
    GroupScenarioPlaybackController* Playback = nullptr;
    Events Heard;

    RealtimeSession& Session() const { return *Group->Client(); }
    RealtimePlayer& Local() const { return *Session().GetLocalPlayer(); }
    RealtimePlayer* Partner() const { return game::testing::PartnerIn(Session()); }
    // The option pressed; an agreement notes the "cmci" both players show at that moment.
    bool Choose(std::int32_t option) {
        return Playback->SelectChoiceOutGame(
            option,
            [this] {
                Heard.push_back(
                    "agreed " + std::to_string(Local().PlayerProperties.ChoiceMatchCommandId.GetValue()) +
                    "/" + std::to_string(Partner()->PlayerProperties.ChoiceMatchCommandId.GetValue()));
            },
            [this](ChoiceFailureReason reason) { Heard.push_back(NameOf(reason)); });
    }
    bool Done() const { return Playback->State() == PlaybackState::Playing; }
};

class OutGameChoice : public game::testing::GroupDevicesTest {
protected:
    void SetUp() override {
        GroupDevicesTest::SetUp();
        Game().LoadedSaveData = std::make_shared<UserSaveData>();
        a = MakeDevice("A");
        b = MakeDevice("B");
        ASSERT_TRUE(JoinQueued());
    }
    Device MakeDevice(const std::string& name) { return MakePlaybackDevice<Device>(name); }

    Device a, b;
};

// Rounds on the same two devices: the second agreement on an option already in "cmci" is
// still reported only after both pressed it.
TEST_F(OutGameChoice, SameOptionsAreAgreedOnBothAndDifferentOnesAreNotMatchedOnBoth) {
    struct Round {
        std::int32_t optionA, optionB;
        double partnerLater;  // seconds before B presses
        const char* outcome;  // on both devices
        int matchAfter;       // "cmci" of both players afterwards
    };
    const Round rounds[] = {
        {Continue, Continue, 0, "agreed 10/10", Continue},
        {Continue, Skip, 0, "not matched", Continue},
        {Continue, Continue, 5, "agreed 10/10", Continue},
        {Skip, Skip, 0, "agreed 11/11", Skip},
    };
    for (const Round& r : rounds) {
        SCOPED_TRACE(std::to_string(r.optionA) + " against " + std::to_string(r.optionB));
        a.Heard.clear();
        b.Heard.clear();
        ASSERT_TRUE(a.Choose(r.optionA));
        Seconds(r.partnerLater);
        EXPECT_EQ(a.Heard, Events{}) << "nothing is reported before the partner pressed";
        ASSERT_TRUE(b.Choose(r.optionB));
        ASSERT_TRUE(RunUntil([&] { return a.Done() && b.Done(); }, 240));
        EXPECT_EQ(a.Heard, Events{r.outcome});
        EXPECT_EQ(b.Heard, Events{r.outcome});
        Frames(DeliveryFrames);
        for (const Device* d : {&a, &b}) {
            EXPECT_EQ(d->Partner()->ChoiceCommandId(), 0) << "the option is withdrawn after every outcome";
            EXPECT_EQ(d->Partner()->PlayerProperties.ChoiceMatchCommandId.GetValue(), r.matchAfter);
            EXPECT_EQ(d->Local().PlayerProperties.ChoiceMatchCommandId.GetValue(), r.matchAfter);
        }
    }
}

// The partner never presses. Without a cancel the wait ends after ElapsedMaxOutGame seconds
// with TimeIsUp; a cancel wins, also when it comes once the limit has passed (here the device's
// frame step is held, so its option is still going out when the limit passes).
TEST_F(OutGameChoice, ASilentPartnerTimesTheWaitOutAndACancelWinsEvenPastTheLimit) {
    struct Case {
        const char* name;
        double cancelAfter;  // < 0: no cancel
        bool holdSendTick;
        const char* outcome;
    };
    const Case cases[] = {
        {"no cancel", -1, false, "time is up"},
        {"cancel in time", 2, false, "cancelled"},
        {"cancel past the limit", GroupScenarioPlaybackController::ElapsedMaxOutGame + 2, true, "cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.Heard.clear();
        ASSERT_TRUE(a.Choose(Continue));
        a.Group->SetEnabled(!c.holdSendTick);
        if (c.cancelAfter < 0) {
            Seconds(GroupScenarioPlaybackController::ElapsedMaxOutGame - 0.5);
            EXPECT_EQ(a.Heard, Events{}) << "still waiting within the limit";
            EXPECT_EQ(a.Playback->SelectChoicePhase_(), SelectChoicePhase::SyncSelect);
        } else {
            Seconds(c.cancelAfter);
            EXPECT_EQ(a.Heard, Events{});
            EXPECT_GT(a.Playback->ElapsedTotal(), c.cancelAfter - 0.5);
            ASSERT_TRUE(a.Playback->RequestCancelChoiceOutGame());
            a.Group->SetEnabled(true);
        }
        ASSERT_TRUE(RunUntil([&] { return a.Done(); }, 240));
        EXPECT_EQ(a.Heard, Events{c.outcome});
        Frames(DeliveryFrames);
        EXPECT_EQ(b.Partner()->ChoiceCommandId(), 0) << "the withdrawn option reaches the partner";
        EXPECT_EQ(b.Partner()->ChoiceJudgeResult(), ChoiceJudgeResult::NotMatch);
        EXPECT_EQ(b.Heard, Events{}) << "the partner never entered the choice";
        EXPECT_EQ(b.Playback->State(), PlaybackState::Playing);
    }
}

TEST_F(OutGameChoice, APartnerAwayFreezesTheWaitAndItsClock) {
    ASSERT_TRUE(a.Choose(Continue));
    ASSERT_TRUE(RunUntil([&] { return b.Partner()->ChoiceCommandId() == Continue; }, 120));
    const float before = a.Playback->ElapsedTotal();
    b.Session().Client()->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return !a.Partner()->IsActive(); }, 5));
    Seconds(GroupScenarioPlaybackController::ElapsedMaxOutGame * 2);
    EXPECT_EQ(a.Heard, Events{}) << "no time-up while the partner is away";
    EXPECT_EQ(a.Playback->SelectChoicePhase_(), SelectChoicePhase::SyncSelect);
    EXPECT_LT(a.Playback->ElapsedTotal(), before + 0.1f);
}

// Only Playing takes an out-of-story choice; a refused one never calls back. While one runs,
// the story's choice operations are refused and do not disturb it.
TEST_F(OutGameChoice, OnlyPlayingTakesAnOutOfStoryChoiceAndItKeepsTheStorysChoiceOperationsOut) {
    EXPECT_FALSE(a.Playback->RequestCancelChoiceOutGame()) << "nothing to cancel";
    ASSERT_TRUE(a.Playback->StartSelectChoices(7, ChoiceAnswerType::Group));
    EXPECT_FALSE(a.Choose(Continue)) << "during a story choice";
    EXPECT_FALSE(a.Playback->IsChoiceOutGame());
    ASSERT_TRUE(a.Playback->AbortSelectChoice(7));
    ASSERT_TRUE(b.Playback->StartSelectChoices(7, ChoiceAnswerType::Group));
    ASSERT_TRUE(RunUntil([&] { return a.Done() && b.Done(); }, 240));

    ASSERT_TRUE(a.Playback->StartQTETiming());
    EXPECT_FALSE(a.Choose(Continue)) << "during a QTE";
    a.Playback->GroupSoloQteEnd(true, nullptr);

    a.Playback->Initialize(false);
    EXPECT_FALSE(a.Choose(Continue)) << "before the controller is set up";
    ASSERT_TRUE(RunUntil([&] { return a.Done(); }, 30));
    Frames(30);
    EXPECT_EQ(a.Heard, Events{}) << "refused choices never call back";

    ASSERT_TRUE(a.Choose(Continue));
    EXPECT_TRUE(a.Playback->IsChoiceOutGame());
    EXPECT_FALSE(a.Choose(Skip)) << "one at a time";
    EXPECT_FALSE(a.Playback->StartSelectChoices(7, ChoiceAnswerType::Group));
    EXPECT_FALSE(a.Playback->SelectChoice(3, "", nullptr, nullptr)) << "no story pick into it";
    EXPECT_FALSE(a.Playback->AbortSelectChoice(a.Playback->ChoiceStartCommandId()));
    ASSERT_TRUE(b.Choose(Continue));
    ASSERT_TRUE(RunUntil([&] { return a.Done() && b.Done(); }, 240));
    EXPECT_EQ(a.Heard, Events{"agreed 10/10"});
    EXPECT_EQ(b.Heard, Events{"agreed 10/10"});
}

// Inside a running story the pages pause the controller's in-game steps around the choice; the
// waiting modal then counts down from the out-of-story limit.
TEST_F(OutGameChoice, PausedInARunningStoryTheChoiceRunsAndTheStoryGoesOnAfterwards) {
    for (Device* d : {&a, &b}) {
        auto save = std::make_shared<UserSaveData>();
        save->CommandId = 20;
        save->SyncCommandId = 20;
        d->Playback->SetSaveData(save);
        d->Playback->Initialize(true);
        d->Playback->EndLoading();
    }
    ASSERT_TRUE(RunUntil([&] { return a.Done() && b.Done(); }, 300));
    EXPECT_EQ(a.Playback->ElapsedMax(), GroupScenarioPlaybackController::ElapsedMaxInGame);
    for (Device* d : {&a, &b}) {
        d->Playback->PauseInGame();
        EXPECT_EQ(d->Playback->ElapsedMax(), GroupScenarioPlaybackController::ElapsedMaxOutGame);
        ASSERT_TRUE(d->Choose(Skip));
    }
    ASSERT_TRUE(RunUntil([&] { return a.Done() && b.Done(); }, 240));
    EXPECT_EQ(a.Heard, Events{"agreed 11/11"});
    EXPECT_EQ(b.Heard, Events{"agreed 11/11"});
    for (Device* d : {&a, &b}) {
        d->Playback->ResumeInGame();
        EXPECT_TRUE(d->Playback->InGame());
    }
    // The story's own operations start again.
    ASSERT_TRUE(a.Playback->StartSelectChoices(30, ChoiceAnswerType::SoloNoSync));
    ASSERT_TRUE(a.Playback->SelectChoice(
        31, "", [&] { a.Heard.push_back("story pick"); }, nullptr));
    ASSERT_TRUE(RunUntil([&] { return a.Done(); }, 120));
    EXPECT_EQ(a.Heard, (Events{"agreed 11/11", "story pick"}));
}

// Both devices of this process share the out-game UI manager, and so its waiting modal.
class OutGameChoiceModals : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        service.Install();
        for (auto [device, name] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
            device->Group = &CreateObject(std::string("Group") + name).AddComponent<GroupScenarioManager>();
            device->Group->SetClient(std::make_unique<RealtimeSession>());
            game::testing::ConnectSession(*device->Group->Client(), std::string("nick-") + name);
            device->Playback =
                &CreateObject(std::string("Playback") + name).AddComponent<GroupScenarioPlaybackController>();
            device->Playback->SetClient(device->Group->Client());
        }
        ASSERT_TRUE(game::testing::MeetInRoom(
            {a.Group->Client(), b.Group->Client()},
            [this](const std::function<bool()>& pred, int frames) { return RunUntil(pred, frames); }));
    }
    void TearDown() override {
        OutGameUITest::TearDown();
        service.Uninstall();
    }

    game::testing::LoopbackService service;
    Device a, b;
};

TEST_F(OutGameChoiceModals, AFailureWaitsWhileTheWaitingModalIsInactiveUnderAnotherOne) {
    auto* waiting = ModalFacade::ShowWaitingScenario(true, WaitingVisibility::Invisible);
    ASSERT_NE(waiting, nullptr);
    Step();
    ASSERT_TRUE(ModalFacade::IsActiveModal<ModalWaitingScenario>());

    // The waiting modal on top: the failure is told at once.
    ASSERT_TRUE(a.Choose(Continue));
    ASSERT_TRUE(b.Choose(Skip));
    ASSERT_TRUE(RunUntil([&] { return a.Done() && b.Done(); }, 240));
    EXPECT_EQ(a.Heard, Events{"not matched"});

    // A message over it hides it: the failure waits until the message is answered.
    a.Heard.clear();
    b.Heard.clear();
    ModalFacade::ShowMessageModal("message", "title", [] {});
    Step();
    ASSERT_TRUE(ModalFacade::IsShowModal<ModalWaitingScenario>());
    ASSERT_FALSE(ModalFacade::IsActiveModal<ModalWaitingScenario>());
    ASSERT_TRUE(a.Choose(Continue));
    ASSERT_TRUE(b.Choose(Skip));
    ASSERT_TRUE(
        RunUntil([&] { return a.Playback->SelectChoicePhase_() == SelectChoicePhase::Reselect; }, 240));
    Frames(30);
    EXPECT_EQ(a.Heard, Events{});
    EXPECT_EQ(b.Heard, Events{});
    ASSERT_TRUE(TapObject("ok"));
    ASSERT_TRUE(RunUntil([&] { return a.Done() && b.Done(); }, 120));
    EXPECT_EQ(a.Heard, Events{"not matched"});
    EXPECT_EQ(b.Heard, Events{"not matched"});
}

// ---- The cipher page's player properties ----

class CryptographProperties : public game::testing::GroupDevicesTest {
protected:
    void SetUp() override {
        GroupDevicesTest::SetUp();
        a = &AddGroupManager("A");
        b = &AddGroupManager("B");
        ASSERT_TRUE(JoinQueued());
    }
    RealtimePlayerProperties& PartnerOfB() {
        return game::testing::PartnerIn(*b->Client())->PlayerProperties;
    }

    GroupScenarioManager* a = nullptr;
    GroupScenarioManager* b = nullptr;
};

TEST_F(CryptographProperties, WritesReachThePartnerAndTheSenderItself) {
    RealtimePlayer& local = *a->Client()->GetLocalPlayer();
    local.PlayerProperties.CryptographState.SetValue(2);
    local.PlayerProperties.CryptographInputData.SetValue("3141");
    EXPECT_EQ(local.PlayerProperties.CryptographState.GetValue(), 0) << "read: the value the room confirmed";
    ASSERT_TRUE(RunUntil([&] { return PartnerOfB().CryptographInputData.GetValue() == "3141"; }, 60));
    EXPECT_EQ(PartnerOfB().CryptographState.GetValue(), 2);
    // The sender's own copy comes back in the same message, read at its own next dispatch.
    ASSERT_TRUE(
        RunUntil([&] { return local.PlayerProperties.CryptographInputData.GetValue() == "3141"; }, 5));
    EXPECT_EQ(local.PlayerProperties.CryptographState.GetValue(), 2);
    EXPECT_EQ(local.PlayerProperties.CryptographInputData.GetValue(), "3141");
}

// What the wire may carry under "cs" and "cid": a value out of range or of another type is
// dropped and logged, and the last good one stays.
TEST_F(CryptographProperties, ValuesOutOfRangeOrOfAnotherTypeAreDroppedAndLogged) {
    struct Case {
        const char* name;
        const char* key;
        platform::Value value;
        bool taken;
    };
    const std::string longest(RealtimePlayerProperties::CryptographInputDataMax, '7');
    std::string wide;  // 64 two-byte characters: 128 bytes
    for (std::size_t i = 0; i < RealtimePlayerProperties::CryptographInputDataMax; ++i) wide += "\xc3\xa9";
    const Case cases[] = {
        {"first event", "cs", platform::Value(std::int32_t{1}), true},
        {"last event", "cs",
         platform::Value(std::int32_t{static_cast<std::int32_t>(CryptographEvent::Debug)}), true},
        {"past the last event", "cs",
         platform::Value(std::int32_t{static_cast<std::int32_t>(CryptographEvent::Debug) + 1}), false},
        {"negative event", "cs", platform::Value(std::int32_t{-1}), false},
        {"event beyond 32 bits", "cs", platform::Value(std::int64_t{1} << 33), false},
        {"event as text", "cs", platform::Value("3"), false},
        {"none event", "cs", platform::Value(std::int32_t{0}), true},
        {"short code", "cid", platform::Value("A1"), true},
        {"longest code", "cid", platform::Value(longest), true},
        {"code one too long", "cid", platform::Value(longest + "7"), false},
        {"longest code of two-byte characters", "cid", platform::Value(wide), true},
        {"code not UTF-8", "cid", platform::Value(std::string("12\xff")), false},
        {"code as a number", "cid", platform::Value(std::int32_t{42}), false},
        {"empty code", "cid", platform::Value(""), true},
    };
    // Written by A's own service client on its player, as a faulty peer could.
    game::testing::ScriptedServiceClient& sender = game::testing::ServiceOf(*a->Client());
    const int actor = a->Client()->GetLocalPlayer()->ActorNumber;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int stateBefore = PartnerOfB().CryptographState.GetValue();
        const std::string inputBefore = PartnerOfB().CryptographInputData.GetValue();
        Log().Clear();
        platform::Value changes = platform::Value::Map();
        changes.Set(c.key, c.value);
        ASSERT_TRUE(sender.SetPlayerCustomProperties(actor, changes));
        const bool isState = std::string(c.key) == "cs";
        // Each taken value differs from the one before it.
        ASSERT_TRUE(RunUntil(
            [&] {
                const RealtimePlayerProperties& now = PartnerOfB();
                if (!c.taken) return Log().Contains("property \"" + std::string(c.key) + "\"");
                return isState ? now.CryptographState.GetValue() == *c.value.GetInteger()
                               : now.CryptographInputData.GetValue() == *c.value.GetString();
            },
            DeliveryFrames));
        Frames(2);
        const RealtimePlayerProperties& seen = PartnerOfB();
        if (c.taken && isState) {
            EXPECT_EQ(seen.CryptographState.GetValue(), *c.value.GetInteger());
        } else if (c.taken) {
            EXPECT_EQ(seen.CryptographInputData.GetValue(), *c.value.GetString());
        } else {
            EXPECT_EQ(seen.CryptographState.GetValue(), stateBefore);
            EXPECT_EQ(seen.CryptographInputData.GetValue(), inputBefore);
        }
        EXPECT_EQ(Log().Contains("property \"" + std::string(c.key) + "\""), !c.taken);
    }
}

}  // namespace
