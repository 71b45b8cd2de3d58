// The realtime test scene with two devices in one process over the in-process room service:
// the command ids, the choice every tenth command answered by keys, the start of a joiner from
// the room's sync point, the speed button's pace and wrap, the other player leaving during a
// choice, and the stored user.
#include <gtest/gtest.h>

#include <string>

#include "devtools/testing/RealtimeTestScenes.h"
#include "platform/storage/Preferences.h"

namespace {

using game::RealtimeTestScene;
using platform::loop::Key;
using platform::storage::Preferences;

// Runs two scenes in one process and checks that their command counters stay in step: a timer
// moves them on, a choice holds them until the right key comes, and the room's sync point sets
// where they start. The rules are checked first with plain numbers; the two-player tests then need
// both scenes in one room before commands run. Progress crosses between scenes as player
// properties, and a choice as an event of code 1 with its index under the byte key 1. Neither is
// expected on the other side at once, so the tests wait with RunUntil or a number of frames.
TEST(RealtimeTestSceneRules, ChoiceKeysAndPace) {
    // The right answer goes round 1, 2, 3 by tens: for 40, 40 / 10 = 4 and (4 - 1) % 3 + 1 = 1,
    // the same as for 10.
    const std::pair<int, int> rights[] = {{10, 1}, {20, 2}, {30, 3}, {40, 1}, {50, 2}, {60, 3}};
    for (const auto& [command, right] : rights)
        EXPECT_EQ(RealtimeTestScene::RightChoiceIndexAt(command), right) << command;
    // The interval is 1000 ms divided by the speed, with the fraction dropped: 1000 / 0.75 =
    // 1333.3 gives 1333. A speed of 0 falls back to 1000 instead of dividing by zero.
    const std::pair<float, int> paces[] = {{0.5f, 2000}, {0.75f, 1333}, {1.0f, 1000},
                                           {1.25f, 800}, {2.0f, 500},   {0.0f, 1000}};
    for (const auto& [speed, ms] : paces) EXPECT_EQ(RealtimeTestScene::CommandIntervalMs(speed), ms) << speed;
}

class RealtimeTestSceneTest : public game::testing::RealtimeSceneTest {
protected:
    // Both scenes at the choice of the command.
    bool BothAtChoice(RealtimeTestScene& a, RealtimeTestScene& b, int command, int frames) {
        return RunUntil(
            [&] {
                // All four conditions must hold in the same frame, so one scene reaching the
                // choice ahead of the other does not end the wait.
                return a.IsChoiceActive() && b.IsChoiceActive() && a.CurrentCommandId() == command &&
                       b.CurrentCommandId() == command;
            },
            frames);
    }
};

TEST_F(RealtimeTestSceneTest, TwoPlayersPassTheChoiceOnlyWithTheRightKey) {
    RealtimeTestScene* a = AddScene();
    RealtimeTestScene* b = AddScene();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->NickName(), "");
    ASSERT_TRUE(Meet(*a, *b));
    // The first playable frame starts at 0: no sync point yet.
    Step();
    // With no sync point the count starts at 0; with one it starts just after it, as the joiner
    // test shows with 25 and 26.
    EXPECT_EQ(a->CurrentCommandId(), 0);
    EXPECT_EQ(b->CurrentCommandId(), 0);
    EXPECT_NE(a->debugLogView->LogText().find("\tAuto Play Scenario\n\t\tCurrentCommandId: 0\n"),
              std::string::npos);

    // A second a command: the choice at 10 within twelve seconds.
    ASSERT_TRUE(BothAtChoice(*a, *b, 10, 12 * 60));
    EXPECT_EQ(a->RightChoiceIndex(), 1);
    EXPECT_NE(a->debugLogView->LogText().find(
                  "\tSelect Choice: Please key press 1 or 2 or 3.\n\t\tCurrentCommandId: "
                  "10\n\t\tRightChoiceIndex: 1\n"),
              std::string::npos)
        << a->debugLogView->LogText();

    // A wrong key on both keeps them at the choice, however long.
    PressKey(Key::Alpha2);
    // Waits long enough for the wrong choices to arrive. Checked sooner, the choice would still be
    // open simply because nothing had been delivered.
    Frames(3 * game::testing::DeliveryFrames);
    EXPECT_TRUE(a->IsChoiceActive());
    EXPECT_TRUE(b->IsChoiceActive());
    // B's copy of A holds the 2, so the key was received and did not open the way; the choice is
    // not open for want of an event.
    EXPECT_EQ(b->testClient->Room()->Players.at(a->testClient->LocalPlayer()->ActorNumber)->ChoiceIndex, 2);

    PressKey(Key::Alpha1);
    ASSERT_TRUE(RunUntil([&] { return !a->IsChoiceActive() && !b->IsChoiceActive(); },
                         3 * game::testing::DeliveryFrames));
    // Passing the choice moves on by one command, 10 to 11. The exact match relies on the next
    // command being a second away at this speed.
    EXPECT_EQ(a->CurrentCommandId(), 11);
    EXPECT_EQ(b->CurrentCommandId(), 11);
    // Each publishes its sync point (the choice's command) and, within its publish second, its command.
    ASSERT_TRUE(RunUntil(
        [&] {
            // Read from B's copy of A, so the values have crossed the room. The command is
            // compared with >= because the timer keeps running during the wait, while the sync
            // point stays at 10 until another choice is passed.
            const auto& seen = b->testClient->Room()->Players.at(a->testClient->LocalPlayer()->ActorNumber);
            return seen->PlayerProperties.LatestSyncPoint.GetValue() == 10 &&
                   seen->PlayerProperties.CommandId.GetValue() >= 11;
        },
        90));
}

TEST_F(RealtimeTestSceneTest, JoinerStartsAfterTheRoomsSyncPoint) {
    RealtimeTestScene* a = AddScene();
    RealtimeTestScene* b = AddScene();
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(ConnectAll({a, b}));
    ASSERT_TRUE(Press(Menu(*a).CreateRoomButton()));
    ASSERT_TRUE(RunUntil([&] { return a->testClient->LocalPlayer() != nullptr; }, game::testing::JoinFrames));
    // Written by hand while A is alone, in place of playing 25 commands. The wait after it makes
    // sure the value is in before B joins and reads it.
    a->testClient->LocalPlayer()->PlayerProperties.LatestSyncPoint.SetValue(25);
    ASSERT_TRUE(RunUntil(
        [&] { return a->testClient->LocalPlayer()->PlayerProperties.LatestSyncPoint.GetValue() == 25; },
        game::testing::JoinFrames));
    ASSERT_TRUE(JoinAndFill(*a, *b));
    // Ten frames are far less than the second a command lasts, so the next check sees the very
    // first command: 25 + 1 = 26.
    ASSERT_TRUE(RunUntil([&] { return b->CurrentCommandId() >= 0; }, 10));
    EXPECT_EQ(b->CurrentCommandId(), 26);
    EXPECT_EQ(a->CurrentCommandId(), 26);
    // B has passed no choice itself, yet takes the room's sync point over as its own.
    ASSERT_TRUE(RunUntil(
        [&] { return b->testClient->LocalPlayer()->PlayerProperties.LatestSyncPoint.GetValue() == 25; },
        game::testing::JoinFrames));
}

TEST_F(RealtimeTestSceneTest, SpeedButtonSetsThePaceAndWraps) {
    RealtimeTestScene* a = AddScene();
    RealtimeTestScene* b = AddScene();
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(Meet(*a, *b));
    Step();
    EXPECT_EQ(b->CommandTimerIntervalMs(), 1000);
    // Index 5 is the last speed, 2.0, so 1000 / 2.0 = 500 ms; index 0 further down is 0.5, so 2000
    // ms.
    ASSERT_TRUE(SetSpeedIndex(*a, *b, 5));
    Step();
    EXPECT_EQ(b->CommandTimerIntervalMs(), 500);
    EXPECT_NE(b->debugLogView->LogText().find("\tScenarioSpeed => 200%\n"), std::string::npos);
    // At 2.0 the next press is 0.5.
    ASSERT_TRUE(SetSpeedIndex(*a, *b, 0));
    Step();
    EXPECT_EQ(a->CommandTimerIntervalMs(), 2000);
    EXPECT_EQ(b->CommandTimerIntervalMs(), 2000);

    // Pause stops the commands on both; play goes on.
    ASSERT_TRUE(Press(Menu(*a).PlayScenarioButton()));
    ASSERT_TRUE(RunUntil([&] { return !b->testClient->CanPlayScenario(); }, game::testing::JoinFrames));
    const int paused = b->CurrentCommandId();
    // At 2000 ms a command, five seconds would bring two more commands, so a scene that had not
    // paused would be caught.
    Seconds(5);
    EXPECT_EQ(b->CurrentCommandId(), paused);
    EXPECT_EQ(Menu(*b).playScenarioButtonText->Content(), "Play");
    // Paused from A and resumed from B: either player's button works for both. The four seconds
    // allowed below cover two commands.
    ASSERT_TRUE(Press(Menu(*b).PlayScenarioButton()));
    ASSERT_TRUE(RunUntil([&] { return a->CurrentCommandId() > paused; }, 4 * 60));
}

TEST_F(RealtimeTestSceneTest, PartnerLeavingDuringAChoiceResetsTheLocalChoice) {
    RealtimeTestScene* a = AddScene();
    RealtimeTestScene* b = AddScene();
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(Meet(*a, *b));
    ASSERT_TRUE(SetSpeedIndex(*a, *b, 5));
    // Ten commands of 500 ms take five seconds; the limit leaves one to spare.
    ASSERT_TRUE(BothAtChoice(*a, *b, 10, 6 * 60));
    // 3 is wrong at command 10, where 1 is right, so the choice stays open with A's index set.
    a->Choose(3);
    Frames(game::testing::DeliveryFrames);
    game::testing::ScriptedServiceClient* scripted = ServiceOf(*a);
    ASSERT_TRUE(scripted);
    auto& raised = scripted->Raised;
    ASSERT_FALSE(raised.empty());
    EXPECT_EQ(raised.back().Content.Find(std::uint8_t{1})->AsInt(), 3);
    // Emptied so that the next event found can only be one raised after the partner left.
    raised.clear();

    ASSERT_TRUE(Press(Menu(*b).LeaveButton()));
    ASSERT_TRUE(
        RunUntil([&] { return a->testClient->Room()->Players.size() == 1; }, game::testing::JoinFrames));
    EXPECT_EQ(a->testClient->LocalPlayer()->ChoiceIndex, 0);
    // The reset is not only local: A also raises a choice event with index 0.
    ASSERT_TRUE(RunUntil([&] { return !raised.empty(); }, game::testing::DeliveryFrames));
    EXPECT_EQ(raised.back().Code, 1);
    EXPECT_EQ(raised.back().Content.Find(std::uint8_t{1})->AsInt(), 0);
    EXPECT_FALSE(a->testClient->LocalPlayer()->IsChoicePending);
    Step();
    EXPECT_NE(a->debugLogView->LogText().find("\tWait Play Scenario\n"), std::string::npos);
    // The choice is still the one of command 10 when a partner comes back.
    ASSERT_TRUE(JoinAndFill(*a, *b));
    Step();
    EXPECT_TRUE(a->IsChoiceActive());
    EXPECT_EQ(a->CurrentCommandId(), 10);
}

TEST_F(RealtimeTestSceneTest, BrokenChoiceEventsAreRefusedAndLogged) {
    RealtimeTestScene* a = AddScene();
    RealtimeTestScene* b = AddScene();
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(Meet(*a, *b));
    game::testing::ScriptedServiceClient* scripted = ServiceOf(*a);
    ASSERT_TRUE(scripted);
    const int partner = b->testClient->LocalPlayer()->ActorNumber;
    // Refers to A's copy of the partner inside the room's player map, so it holds only while B
    // stays in the room.
    const auto& seen = a->testClient->Room()->Players.at(partner);
    struct Case {
        platform::Value index;
        const char* logged;
    };
    // Two integers that are not choices and a string. The string is refused although its text
    // reads as a valid index: it is not converted.
    const Case cases[] = {{platform::Value(std::int32_t{7}), "choice event with 7 refused"},
                          {platform::Value(std::int32_t{-1}), "choice event with -1 refused"},
                          {platform::Value("2"), "choice event with \"2\" refused"}};
    for (const Case& c : cases) {
        platform::Value payload = platform::Value::Map();
        payload.Set(std::uint8_t{1}, c.index);
        scripted->InjectEvent(partner, 1, payload);
        Frames(2);
        EXPECT_EQ(seen->ChoiceIndex, 0) << c.logged;
        EXPECT_TRUE(Log().Contains(c.logged, platform::log::LogType::Warning)) << Log().Tail();
    }
    // A good one is taken; another event code is not a choice.
    platform::Value payload = platform::Value::Map();
    payload.Set(std::uint8_t{1}, platform::Value(std::int32_t{2}));
    // The same payload goes first under code 2 and then under code 1. In the other order the index
    // would already be 2, and the check for 0 could not tell whether code 2 was ignored.
    scripted->InjectEvent(partner, 2, payload);
    Frames(2);
    EXPECT_EQ(seen->ChoiceIndex, 0);
    scripted->InjectEvent(partner, 1, payload);
    Frames(2);
    EXPECT_EQ(seen->ChoiceIndex, 2);
}

TEST_F(RealtimeTestSceneTest, UserIsStoredAndChangedByItsButton) {
    RealtimeTestScene* a = AddScene();
    ASSERT_TRUE(a);
    const std::string nick = a->NickName();
    // Asserted before the number is read, since std::stoi throws on text without digits. A name
    // such as usr-7 gives 7.
    ASSERT_EQ(nick.rfind("usr-", 0), 0u);
    const int number = std::stoi(nick.substr(4));
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 98);
    EXPECT_EQ(Preferences::GetString(RealtimeTestScene::NickNameKey), nick);

    // A second scene takes the stored user back.
    auto made = platform::templates::Instantiate(TemplatePath);
    ASSERT_TRUE(made);
    Step();
    auto* again = (*made)->GetComponent<RealtimeTestScene>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->NickName(), nick);

    // The change-user button (in Idle) makes and stores another one, given to the client.
    Preferences::SetString(RealtimeTestScene::UserIdKey, "old-id");
    std::string changed = nick;
    // A press may give the same name again, so up to 20 are tried. Starting with changed equal to
    // nick makes the loop press at least once.
    for (int i = 0; i < 20 && changed == nick; ++i) {
        ASSERT_TRUE(Press(Menu(*a).ChangeUserButton()));
        changed = a->NickName();
    }
    EXPECT_NE(changed, nick);
    EXPECT_EQ(Preferences::GetString(RealtimeTestScene::NickNameKey), changed);
    // The id stored above must be gone, so that the new name is not kept together with the old
    // user's id.
    EXPECT_FALSE(Preferences::HasKey(RealtimeTestScene::UserIdKey));
    EXPECT_EQ(a->testClient->Client()->ServiceClient()->NickName(), changed);
}

}  // namespace
