// The choice page's group answer types between two devices in one process (GroupPlayStage):
// this device plays the chapter on the real in-game UI with taps through the input path, the
// partner device answers on its own page through its own playback controller in the same room.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ChoiceCommands.h"
#include "engine/testing/LivePageStage.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "groupplay/RealtimeSession.h"
#include "pages/ChoiceSelectPageWindow.h"
#include "pages/ItemSearch.h"
#include "pages/testing/GroupPlayStage.h"
#include "platform/drive/InputDriver.h"
#include "platform/drive/UiQuery.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/TRUIManager.h"

using namespace game;
using game::testing::PartnerChoice;
using platform::drive::UiQuery;
using platform::scene::GameObject;

namespace {

// This device shows its page on the real UI and is tapped. The partner has its own page and
// controller in the same room, so a pick has to travel through the room to be seen on the other
// side.
class ChoiceGroup : public game::testing::GroupPlayStage<game::testing::LivePageStage> {
protected:
    // Plays the script on this device until its choice page is open.
    ChoiceSelectPageWindow* OpenByRunner(const std::string& script) {
        return PlayToChoicePage(script);
    }

    // A block of `options` plain options built in memory (ids as the script parser gives them).
    struct Block {
        // start holds pointers to end and to the elements of items, so a block must stay where it
        // was built and outlive the pages opened on it.
        ChoiceStartCommand start;
        ChoiceEndCommand end;
        std::vector<ChoiceItemCommand> items;
        std::vector<std::string> texts;  // what the options' texts point into
        // The items get their full number up front. Growing the vector later would move them and
        // break the pointers in start.
        explicit Block(int options, int timeLimit = 0) : items(static_cast<std::size_t>(options)) {
            // Keeps emplace_back from reallocating. Short strings hold their characters inside the
            // string object, so moving them would leave the earlier options' texts pointing at
            // freed memory.
            texts.reserve(items.size());
            start.Id = 1;
            start.End = &end;
            start.TimeLimit = timeLimit;
            // Nine options get the ids 2 to 18, and the end is 2 * 9 + 2 = 20. The odd ids between
            // belong to the options' body lines.
            end.Id = 2 * options + 2;
            for (std::size_t k = 0; k < items.size(); ++k) {
                items[k].Id = OptionId(static_cast<int>(k) + 1);
                items[k].Text = texts.emplace_back("O" + std::to_string(k + 1));
                start.Items.push_back(&items[k]);
            }
        }
    };

    // k counts from 1. Option 2 has id 4 and its body line id 5, which is why the tests expect a
    // jump to OptionId(k) + 1.
    static int OptionId(int k) { return 2 * k; }
    static std::string ButtonName(int k) { return "ChoiceNormalBtnItem_" + std::to_string(OptionId(k)); }
    // Gives a part of the k-th option's button: "ChoiceBtn" is the part that takes taps,
    // "ChoiceOff" the one shown while the option is off. Null when the button does not exist.
    static GameObject* Option(ChoiceSelectPageWindow* page, int k, const char* part = "ChoiceBtn") {
        GameObject* button = Child(page, ButtonName(k));
        return button ? FindDescendant(button->GetTransform(), part) : nullptr;
    }
    // The runner has stopped at a command and waits. Tests combine it with the command id to know
    // that a body line has been reached and is standing.
    bool Waiting() const { return runner->STATUS() == COMMAND_STATUS::WAITING; }
};

// "choice(args)" with options "O1".."On", each a body with one line "()Bk".
std::string Choice(int options, const std::string& args = "") {
    // Empty arguments leave the brackets out as well. Braces and empty lines get no id: with two
    // options the choice is 1, O1 is 2, B1 is 3, O2 is 4, B2 is 5 and the end is 6, the same
    // numbering as in Block.
    std::string s = args.empty() ? "choice\n{\n" : "choice(" + args + ")\n{\n";
    for (int k = 1; k <= options; ++k)
        s += "O" + std::to_string(k) + "\n{\n()B" + std::to_string(k) + "\n}\n";
    return s + "}\n";
}

}  // namespace

TEST_F(ChoiceGroup, AGroupPickReachesThePartnerAndBothGoOnOnceThePartnerPicksToo) {
    ChoiceSelectPageWindow* page = OpenByRunner(Choice(3) + "()After\n");
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->AnswerType(), ChoiceAnswerType::Group);
    StartSharedChoice(*playback, page, ChoiceAnswerType::Group);
    // Takes the ids from the command this device's runner parsed, so the partner's page offers the
    // same options, and records where the partner would go on.
    PartnerChoice partnerChoice(*page->Command());
    ChoiceSelectPageWindow* partner = OpenPartnerPage(&partnerChoice.Start, ChoiceAnswerType::Group);
    ASSERT_NE(partner, nullptr);
    std::vector<std::string> partnerHeard;
    StartSharedChoice(*partnerPlayback, partner, ChoiceAnswerType::Group, &partnerHeard);
    Seconds(0.7);

    ASSERT_TRUE(Tap(Option(page, 2)));
    // Looks at this device from the partner's side of the room, so it becomes true only after the
    // pick has been sent and received.
    ASSERT_TRUE(RunUntil([&] { return PartnerSeenBy(partnerGroup)->ChoiceCommandId() == OptionId(2); }, 120))
        << "the pick reaches the partner through the room";
    // Gives a runner that wrongly went on alone the time to show it before its command is checked.
    Frames(20);
    EXPECT_EQ(runner->CommandId(), 1) << "this device waits for the partner's pick";
    EXPECT_FALSE(Option(page, 3)->GetComponent<platform::ui::Button>()->IsInteractable())
        << "the other options take no more taps";

    // The same pick from the partner completes the agreement. Option 2 has id 4, so both devices
    // must go on at 5.
    ASSERT_TRUE(partner->SelectOption(OptionId(2)));
    ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 120));
    EXPECT_EQ(runner->CommandId(), OptionId(2) + 1) << "the runner plays the agreed option's body";
    EXPECT_EQ(partnerChoice.JumpedTo, OptionId(2) + 1) << "and the partner plays the same";
    EXPECT_EQ(Game().GetScenarioFlag("SYS_CHOICE_MATCH", false), true);
    EXPECT_EQ(host.ChoicePage(), nullptr);
    EXPECT_TRUE(partnerHeard.empty());
}

// The viewer cannot pick. Its page has to follow the answer that arrives through the room: scroll
// to it, let it blink, then execute it.
TEST_F(ChoiceGroup, TheViewerSeesThePartnersPickScrolledToBlinkingForASecondThenSelected) {
    // Nine options do not fit on one page, so the ninth, id 18, lies on page 2 and forces a
    // scroll.
    Block block(9);
    ChoiceSelectPageWindow* page = ui->OpenChoiceSelect(&block.start, ChoiceAnswerType::Viewer, true, 0, {});
    ASSERT_NE(page, nullptr);
    StartSharedChoice(*playback, page, ChoiceAnswerType::Viewer);
    PartnerChoice partnerChoice(block.start);
    ChoiceSelectPageWindow* answerer = OpenPartnerPage(&partnerChoice.Start, ChoiceAnswerType::Solo);
    ASSERT_NE(answerer, nullptr);
    StartSharedChoice(*partnerPlayback, answerer, ChoiceAnswerType::Solo);
    Seconds(1.2);
    ASSERT_EQ(page->PageCount(), 2);
    EXPECT_EQ(page->CurrentPage(), 1);
    // The first and the last option, so both pages are covered.
    for (int k : {1, 9}) {
        EXPECT_FALSE(Option(page, k)->ActiveSelf()) << "a viewer's options start off: " << k;
        EXPECT_TRUE(Option(page, k, "ChoiceOff")->ActiveSelf());
    }

    ASSERT_TRUE(answerer->SelectOption(OptionId(9)));
    ASSERT_TRUE(RunUntil([&] { return page->CurrentPage() == 2; }, 60)) << "scrolled to the pick's page";
    EXPECT_EQ(UiQuery::TextOf(*Child(page, "PageNumText")), "2/2");
    GameObject* picked = Option(page, 9);
    ASSERT_TRUE(picked->ActiveSelf());
    // Only the left and right edges are compared. The page number already says 2/2, and this shows
    // that the button itself has come to rest inside the scroll view.
    const auto rect = UiQuery::ScreenRect(*Child(page, ButtonName(9)));
    const auto view = UiQuery::ScreenRect(*Child(page, "Scroll View"));
    ASSERT_TRUE(rect && view);
    EXPECT_TRUE(rect->x >= view->x && rect->x + rect->width <= view->x + view->width)
        << "the pick is in view";

    // The button pulses between half and full alpha for a second, then the same option is
    // selected here and executed once both devices are ready.
    auto* image = picked->GetComponent<platform::ui::Image>();
    // Started at the opposite ends, so the first frame read replaces both.
    float lowest = 1, highest = 0;
    double blinked = 0;
    // Samples the alpha once a frame as long as the pick is being shown. The limit of 3 seconds
    // ends the loop if the phase never changes, and the duration check below then fails.
    while (playback->SelectChoicePhase_() == SelectChoicePhase::Select && blinked < 3) {
        lowest = std::min(lowest, image->GetColor().a);
        highest = std::max(highest, image->GetColor().a);
        EXPECT_FALSE(page->IsExecuted());
        Step();
        blinked += 1.0 / 60;
    }
    // 0.05 seconds is three frames at 60 a second, enough for the steps at both ends of the blink.
    EXPECT_NEAR(blinked, 1.0, 0.05);
    ASSERT_TRUE(RunUntil([&] { return page->IsExecuted(); }, 120));
    EXPECT_NEAR(lowest, 0.5f, 0.05f);
    EXPECT_NEAR(highest, 1.0f, 0.05f);
    // The answerer is held until the viewer has finished its blink. Its jump goes to 2 * 9 + 1 =
    // 19.
    ASSERT_TRUE(RunUntil([&] { return partnerChoice.JumpedTo == OptionId(9) + 1; }, 120))
        << "the answerer goes on with the viewer";
    // The pulse must leave the button at full alpha, whatever point it had reached when it
    // stopped.
    EXPECT_EQ(image->GetColor().a, 1.0f);
    EXPECT_EQ(playback->State(), PlaybackState::Playing);
}

TEST_F(ChoiceGroup, APartnersPickThatIsNoOptionOfTheChoiceIsIgnoredAndLogged) {
    Block block(2);
    ChoiceSelectPageWindow* page = ui->OpenChoiceSelect(&block.start, ChoiceAnswerType::Viewer, true, 0, {});
    ASSERT_NE(page, nullptr);
    StartSharedChoice(*playback, page, ChoiceAnswerType::Viewer);
    // The partner joins the choice without a page, because a page would refuse to offer an id that
    // is none of its options.
    ASSERT_TRUE(partnerPlayback->StartSelectChoices(block.start.Id, ChoiceAnswerType::Solo));
    Seconds(0.7);
    // The choice's start and end ids, the body line after an option, and an unknown id.
    for (int foreign : {block.start.Id, block.end.Id, OptionId(1) + 1, 99}) {
        SCOPED_TRACE(foreign);
        // Handed straight to the page, past the controller. With two options the ids tried are 1,
        // 6, 3 and 99.
        page->OnChoiceByPartner(foreign);
        // Longer than the one-second blink, so a pick taken by mistake would already have been
        // executed.
        Seconds(1.5);
        EXPECT_FALSE(page->IsExecuted());
        EXPECT_FALSE(Option(page, 1)->ActiveSelf());
        EXPECT_FALSE(Option(page, 2)->ActiveSelf());
    }
    EXPECT_TRUE(Log().Contains("none of this choice's options"));

    // Through the room: the foreign pick arrives and is dropped, a real option then counts.
    ASSERT_TRUE(partnerPlayback->SelectChoice(99, "", nullptr, nullptr));
    Seconds(2);
    EXPECT_FALSE(page->IsExecuted());
    EXPECT_FALSE(Option(page, 2)->ActiveSelf());
}

TEST_F(ChoiceGroup, ATimedOutGroupChoiceEndsInGameOverAlsoWhenTheRoomConnectionIsLost) {
    struct Case {
        const char* name;
        bool lost;
    };
    // The lost connection has to come last. It is not restored afterwards, and the connected case
    // expects the log to have no message about a missing room connection.
    for (const Case& c :
         {Case{"connected: aborted with the partner", false}, Case{"connection lost", true}}) {
        SCOPED_TRACE(c.name);
        ChoiceSelectPageWindow* page = OpenByRunner(Choice(2, "timeLimit:2") + "()After\n");
        ASSERT_NE(page, nullptr);
        StartSharedChoice(*playback, page, ChoiceAnswerType::Group);
        std::vector<std::string> partnerHeard;
        // The partner enters the choice but never answers. Its abort callback is the sign that the
        // time-up reached it through the room.
        ASSERT_TRUE(partnerPlayback->StartSelectChoices(page->Command()->Id, ChoiceAnswerType::Group));
        partnerPlayback->SetOnAbortSelectChoice([&] { partnerHeard.push_back("abort"); });
        Seconds(0.7);
        ASSERT_TRUE(Tap(Option(page, 1))) << "picked; the partner never does";
        if (c.lost) group->Client()->Client()->Disconnect();
        // 0.7 + 1.5 = 2.2 seconds since the page opened, just past the limit of 2.
        Seconds(1.5);
        EXPECT_TRUE(UiQuery::IsActive("CryptoTimeIsUpItem"));
        EXPECT_FALSE(Option(page, 2)->ActiveSelf()) << "every option is off";
        ASSERT_TRUE(RunUntil([&] { return host.ChoicePage() == nullptr; }, 240));
        EXPECT_EQ(Game().GetScenarioFlag("SYS_GAME_OVER", false), true);
        // The abort travels through the room, so the partner hears of it only while this device is
        // connected. The game over comes in both cases.
        EXPECT_EQ(partnerHeard, c.lost ? std::vector<std::string>{} : std::vector<std::string>{"abort"});
        EXPECT_EQ(Log().Contains("without a room connection"), c.lost);
        // Next case on a fresh flag and a finished choice.
        Game().LoadedSaveData = std::make_shared<UserSaveData>();
        Frames(2);
    }
}

// Two separate questions for each answer type: whether this device runs the countdown as its host,
// and whether the time is shared with the room.
TEST_F(ChoiceGroup, TheCountdownIsOwnedAndSharedAsTheAnswerTypeSays) {
    struct Case {
        const char* name;
        bool partnerDevice;
        ChoiceAnswerType type;
        bool isHost, isRoomSynced;
    };
    // In a group choice only the master client is the host. A viewer follows the answering
    // device's time, and a solo choice without sync runs its own and shares nothing.
    const Case cases[] = {
        {"solo", false, ChoiceAnswerType::Solo, true, true},
        {"solo without sync", false, ChoiceAnswerType::SoloNoSync, true, false},
        {"group on the master client", false, ChoiceAnswerType::Group, true, true},
        {"group on the other device", true, ChoiceAnswerType::Group, false, true},
        {"viewer", false, ChoiceAnswerType::Viewer, false, true},
    };
    // A limit of 30 seconds, so no countdown runs out during the one second each case lasts.
    Block block(2, 30);
    PartnerChoice partnerChoice(block.start);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChoiceSelectPageWindow* page = c.partnerDevice
                                           ? OpenPartnerPage(&partnerChoice.Start, c.type)
                                           : ui->OpenChoiceSelect(&block.start, c.type, true, 0, {});
        ASSERT_NE(page, nullptr);
        CryptoTimerItem* countdown = ui->EventTimer()->Countdown();
        ASSERT_TRUE(countdown->IsStarted());
        EXPECT_EQ(countdown->TimeLimitSec(), 30.0f);
        EXPECT_EQ(countdown->IsHost(), c.isHost);
        EXPECT_EQ(countdown->IsRoomSynced(), c.isRoomSynced);
        if (!c.partnerDevice) {
            // Shown on the screen above the options, drawn after the page.
            const auto timer = UiQuery::ScreenRect(countdown->GetGameObject());
            const auto screen = UiQuery::ScreenRect(*Child(page, "Backdrop"));
            const auto first = UiQuery::ScreenRect(*Child(page, ButtonName(1)));
            ASSERT_TRUE(timer && screen && first);
            EXPECT_TRUE(countdown->GetGameObject().ActiveInHierarchy());
            // Screen y grows upwards: the timer's lower edge must be at or above the first
            // option's top, and its upper edge still on the screen.
            EXPECT_GE(timer->y, first->y + first->height);
            EXPECT_LE(timer->y + timer->height, screen->y + screen->height);
            // The countdown sits under its anchor inside the event timer, which lies beside the page.
            ASSERT_EQ(ui->EventTimer()->GetTransform().Parent(), page->GetTransform().Parent());
            // Of two siblings the later one is drawn on top, so the page's backdrop cannot cover
            // the countdown.
            EXPECT_GT(ui->EventTimer()->GetTransform().GetSiblingIndex(), page->GetTransform().GetSiblingIndex());
        }
        Seconds(1);
        page->Hide();
        Frames(2);
        // Hiding the page does not end the countdown, so the timer is hidden by itself before the
        // next case opens.
        ui->EventTimer()->Hide();
    }
}

TEST_F(ChoiceGroup, ATapWhileTheClientIsOutOfItsRoomIsIgnored) {
    struct Case {
        const char* name;
        bool drop;  // the connection is lost, else the client only left the room
    };
    for (const Case& c : {Case{"left the room", false}, Case{"connection lost", true}}) {
        SCOPED_TRACE(c.name);
        Block block(2);
        ChoiceSelectPageWindow* page =
            ui->OpenChoiceSelect(&block.start, ChoiceAnswerType::Group, true, 0, {});
        ASSERT_NE(page, nullptr);
        StartSharedChoice(*playback, page, ChoiceAnswerType::Group);
        Seconds(0.7);
        // Losing the connection and leaving the room reach the client in different ways, but in
        // both it must stop counting as joined.
        if (c.drop)
            hub->Disconnect(game::testing::LoopbackOf(*group->Client()),
                            platform::realtime::DisconnectCause::ConnectionLost);
        else
            ASSERT_TRUE(group->Client()->LeaveRoom());
        // The tap must come after the client has noticed, otherwise it would be a normal pick.
        ASSERT_TRUE(
            RunUntil([&] { return group->Client()->State() != RealtimeClientState::JoinedRoom; }, 10));
        ASSERT_TRUE(Tap(Option(page, 1)));
        Frames(10);
        // A pick that is taken turns the other options off, so option 2 still being interactable
        // shows that none began.
        EXPECT_TRUE(Option(page, 2)->GetComponent<platform::ui::Button>()->IsInteractable())
            << "no selection started";
        page->Hide();
        Frames(2);
        // A fresh connection and controller for the next case.
        ASSERT_TRUE(ReconnectThisDevice());
        // The controller is replaced after the reconnection and registered with the game again, so
        // that the next page works with the new one.
        playback = &CreateObject("Playback").AddComponent<GroupScenarioPlaybackController>();
        Game().GroupScenarioPlaybackController = playback;
    }
}

// Elapsed time belongs to the choice and not to the page: closing and opening the page must give
// the player no extra time.
TEST_F(ChoiceGroup, AChoiceOpenedAgainSharesItsCountdownAndAfterTheTimeUpShowsTheNoticeAtOnce) {
    Block block(2, 2);
    ChoiceSelectPageWindow* page = ui->OpenChoiceSelect(&block.start, ChoiceAnswerType::Solo, true, 0, {});
    ASSERT_NE(page, nullptr);
    CryptoTimerItem* countdown = ui->EventTimer()->Countdown();
    Seconds(1.2);
    page->Hide();
    Frames(2);
    page = ui->OpenChoiceSelect(&block.start, ChoiceAnswerType::Solo, false, 0, {});
    ASSERT_NE(page, nullptr);
    EXPECT_GE(countdown->ElapsedTotal(), 1.2f) << "not restarted";
    // 1.2 + 0.6 seconds and two frames make about 1.83, still under the limit of 2. Another 0.4
    // brings it to about 2.23, while the second page itself has been open for only one second.
    Seconds(0.6);
    EXPECT_FALSE(page->IsTimeUp());
    Seconds(0.4);
    EXPECT_TRUE(page->IsTimeUp()) << "two seconds after the first opening";
    page->Hide();
    Frames(2);
    // The same countdown object as at the first opening. It stays stopped after the page has gone,
    // which lets the third opening know that the time is up.
    EXPECT_TRUE(countdown->IsStopped());
    page = ui->OpenChoiceSelect(&block.start, ChoiceAnswerType::Solo, false, 0, {});
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsTimeUp()) << "the time of this choice is already up";
    EXPECT_EQ(page->Pages()[0]->ChoiceBtnList.size(), 2u) << "the options are still placed";
}

// The partner never joins this choice, so a tap that waited for it would not be executed before
// the limit. Its controller must still be Playing at the end, untouched by the pick.
TEST_F(ChoiceGroup, ASoloNoSyncTapIsTakenWithoutWaitingForThePartner) {
    Block block(2);
    ChoiceSelectPageWindow* page =
        ui->OpenChoiceSelect(&block.start, ChoiceAnswerType::SoloNoSync, true, 0, {});
    ASSERT_NE(page, nullptr);
    StartSharedChoice(*playback, page, ChoiceAnswerType::SoloNoSync);
    Seconds(0.7);
    ASSERT_TRUE(Tap(Option(page, 2)));
    ASSERT_TRUE(RunUntil([&] { return page->IsExecuted(); }, 60));
    EXPECT_EQ(partnerPlayback->State(), PlaybackState::Playing);
}
