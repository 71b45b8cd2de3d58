// The in-game menu through taps on its real template on the out-game UI, with the game shell's
// roads replaced by a recording double: the button sets over the four play-mode columns, the
// self-closing menu over a waiting modal, the two countdowns (whole seconds, whole hours), the
// ticket buttons taking turns, both ad networks off, no video giving one "NO_AD_ERROR", and
// which buttons act with the menu open and which only after it has slid away and hidden.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "api/testing/TestValues.h"
#include "base/UnixTimeUtil.h"
#include "data/GroupRoomState.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/ModalPresent.h"
#include "outgame/ModalCommonMenu.h"
#include "outgame/testing/FakeCommonMenuRoads.h"
#include "pages/ItemSearch.h"
#include "platform/services/FakeRewardedNetworkA.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "ui/AdManager.h"
#include "ui/ModalAssetShop.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::MenuButtonType;
using game::MenuState;
using game::ModalCommonMenu;

// At namespace scope because the finder in JoinRoom is a lambda without captures and could not
// reach a fixture member.
game::testing::JoinedRoom g_room;

// Expected texts are looked up by key, so the tests hold whatever wording the table carries.
std::string Localised(const char* key) { return game::MasterDataManager::Instance()->I18N(key); }

class CommonMenu : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        // The recording double goes in before any menu opens, so the tests can compare its call
        // list from the first tap on.
        Roads.Install();
        User().SetVideoAdsEnabled(true);
        User().VideoBonus = 5;
        // The video bonus can be had and no refill runs, unless a test says otherwise.
        User().UserStatus().VideoBonusTimeStamp = static_cast<std::int32_t>(Now() - 10);
        User().UserStatus().FreeTicketTimeStamp = 0;
    }
    // The network, the room finder and the forced mode are static and outlive the test. The
    // network points at a fixture member, so it has to be taken out before that member is
    // destroyed; the others would change the next test's buttons.
    void TearDown() override {
        platform::services::Services::SetRewardedNetworkA(nullptr);
        LeaveRoom();
        ModalCommonMenu::force_NotMatcingMode = false;
        OutGameUITest::TearDown();
    }

    static game::UserDataManager& User() { return *game::UserDataManager::Instance(); }
    // Rounded down to whole seconds, because the status stamps it is written into are 32-bit whole
    // seconds.
    static std::int64_t Now() {
        return static_cast<std::int64_t>(std::floor(game::UnixTimeUtil::GetUnixTimeNow()));
    }
    // Being in a room is simulated by what the finder returns: here the shared g_room.
    static void JoinRoom() {
        game::GroupRoomState::SetFinder([]() -> game::GroupRoomState* { return &g_room; });
    }
    // Puts the lookup back to the scenario manager's own instance, so the room state no longer
    // comes from g_room.
    static void LeaveRoom() {
        game::GroupRoomState::SetFinder(
            []() -> game::GroupRoomState* { return game::GroupScenarioManager::Instance(); });
    }

    // Opens the menu and runs its opening slide to the end.
    ModalCommonMenu* OpenMenu() {
        ModalCommonMenu* menu = ModalCommonMenu::Show(nullptr);
        // EXPECT with an early return, since ASSERT does not work in a function with a result.
        // Callers assert the pointer again.
        EXPECT_NE(menu, nullptr);
        if (!menu) return nullptr;
        // The reference is tested on each poll before it is used, so a menu that disappears during
        // its slide ends the wait and gives null instead of a stale pointer.
        platform::Ref<ModalCommonMenu> open(menu);
        EXPECT_TRUE(RunUntil([&] { return !open || open->State() == MenuState::Ope; }, 120));
        return open.Get();
    }
    // Frames until the menu has slid away and hidden itself.
    bool UntilClosed(platform::Ref<ModalCommonMenu> menu) {
        // Both a destroyed menu and an inactive one count as closed. False means that the limit
        // ran out first.
        return RunUntil([&] { return !menu || !menu->GetGameObject().ActiveInHierarchy(); }, 120);
    }

    static bool Shown(ModalCommonMenu& menu, MenuButtonType type) {
        platform::ui::Button* b = menu.GetButton(type);
        // A button the menu does not have counts as not shown. ActiveSelf looks at the button's
        // own switch, so the answer does not depend on whether its parents are active.
        return b && b->GetGameObject().ActiveSelf();
    }
    game::ModalMessage* OpenMessage() const { return m_manager->Modals().Find<game::ModalMessage>(true); }
    // Counts all messages on the stack. OpenMessage returns a single one and could not reveal that
    // an error was reported twice.
    int OpenMessages() const {
        int n = 0;
        for (const auto& [order, entry] : m_manager->Modals().Entries())
            if (entry.ui && dynamic_cast<game::ModalMessage*>(entry.ui.Get())) ++n;
        return n;
    }
    std::string MessageText() const {
        game::ModalMessage* message = OpenMessage();
        // Keeps "no message open" apart from a message whose text is empty, which gives an empty
        // string.
        if (!message) return "(none)";
        return Ui().TextOf(*game::FindDescendant(message->GetTransform(), "message")).value_or("");
    }

    game::testing::FakeCommonMenuRoads Roads;
    // Handed to the services by address in the test that needs it; TearDown withdraws it.
    platform::services::FakeRewardedNetworkA Network;
};

// One button's state as the player sees it: hidden, or shown and usable or not.
enum class Seen { Hidden, Usable, Unusable };

Seen SeenOf(ModalCommonMenu& menu, MenuButtonType type) {
    // A missing button and an inactive one both read as hidden. Whether it can be pressed is asked
    // only for a button that is there and switched on.
    platform::ui::Button* b = menu.GetButton(type);
    if (!b || !b->GetGameObject().ActiveSelf()) return Seen::Hidden;
    return b->Interactable() ? Seen::Usable : Seen::Unusable;
}

// Words instead of enum values, so a failed comparison prints "usable" against "hidden".
const char* Name(Seen s) {
    switch (s) {
        case Seen::Hidden: return "hidden";
        case Seen::Usable: return "usable";
        case Seen::Unusable: return "unusable";
    }
    // Reached only by a value outside the three enumerators; the function has to return something
    // on that path too.
    return "?";
}

// Each row sets up the mode, the room and the screens first, opens the menu, and then checks
// usability, spacing, the auto play call and how the menu closes. The rows share one stage, so
// each has to leave no menu behind.
TEST_F(CommonMenu, TheButtonSetsFollowThePlayModeAndTheRoom) {
    using T = MenuButtonType;
    constexpr Seen H = Seen::Hidden, U = Seen::Usable, D = Seen::Unusable;
    // The index in this array ties a button to its column in `seen`. The order is also the one
    // from top to bottom on screen, which the spacing check below depends on.
    const T order[] = {T::Shop,    T::Present, T::Ticket, T::Endinglist,
                       T::Setting, T::Restart, T::Share,  T::MatchingEnd};
    struct Column {
        const char* name;
        bool solo;
        bool room;
        bool gameUi;
        bool choiceOpen;
        bool waiting;
        bool lobby;    // opened by the matching lobby
        Seen seen[8];  // in `order`
    };
    // Read a row against `order`: {U, D, U, D, U, H, U, D} for a group without a room means that
    // Shop, Ticket, Setting and Share are usable, Present, Endinglist and MatchingEnd are
    // unusable, and Restart is hidden. The lobby's row gives the same although a room is
    // connected, and a connected room changes nothing in solo.
    const Column columns[] = {
        {"solo", true, false, true, false, false, false, {U, H, U, H, U, U, U, U}},
        {"solo with a room connected", true, true, true, false, false, false, {U, H, U, H, U, U, U, U}},
        {"group, live room, in a chapter", false, true, true, false, false, false, {U, U, U, U, U, H, U, U}},
        {"group, live room, a choice open", false, true, true, true, false, false, {U, U, U, D, U, H, U, U}},
        {"group, live room, outside a chapter",
         false,
         true,
         false,
         false,
         false,
         false,
         {U, U, U, D, U, H, U, U}},
        {"group, live room, waiting modal up",
         false,
         true,
         true,
         false,
         true,
         false,
         {D, D, D, D, D, H, D, U}},
        {"group, no room", false, false, true, false, false, false, {U, D, U, D, U, H, U, D}},
        {"the lobby's menu while in a room", false, true, true, false, false, true, {U, D, U, D, U, H, U, D}},
    };
    for (const Column& c : columns) {
        SCOPED_TRACE(c.name);
        // The double records across rows, and the comparison of calls further down takes the whole
        // list.
        Roads.calls.clear();
        Roads.solo = c.solo;
        Roads.hasGameUi = c.gameUi;
        Roads.eventUiOpen = c.choiceOpen;
        Roads.gameScreenWaiting = c.waiting;
        if (c.room)
            JoinRoom();
        else
            LeaveRoom();
        platform::Ref<game::TRUIBase> waiting;
        // The waiting modal has to be up before the menu opens: the row checks that the menu
        // opened over it and later closes with it.
        if (c.waiting) {
            waiting = platform::Ref<game::TRUIBase>(
                game::ModalFacade::ShowWaitingScenario(false, game::WaitingVisibility::Visible));
            ASSERT_TRUE(waiting);
            Frames(2);
        }
        // The flag is up only while Show runs. The buttons are checked after it is cleared, so the
        // menu has to take the mode over when it opens and not read it later.
        ModalCommonMenu::force_NotMatcingMode = c.lobby;
        ModalCommonMenu* menu = ModalCommonMenu::Show(nullptr);
        ModalCommonMenu::force_NotMatcingMode = false;
        ASSERT_NE(menu, nullptr);
        platform::Ref<ModalCommonMenu> open(menu);
        Frames(2);
        // Compared as text, with the button's type number added, so a failure names the state and
        // the button.
        for (std::size_t i = 0; i < std::size(order); ++i)
            EXPECT_EQ(Name(SeenOf(*menu, order[i])), std::string(Name(c.seen[i])))
                << "button type " << static_cast<int>(order[i]);
        EXPECT_EQ(menu->ClosesWhenWaitingEnds(), c.waiting);
        // The shown buttons stand one under the other at one pitch: hidden ones leave no gap.
        std::vector<float> ys;
        // Collects the heights of the shown buttons only; a hidden one must not take up a place in
        // the column.
        for (T type : order)
            if (SeenOf(*menu, type) != Seen::Hidden)
                ys.push_back(menu->GetButton(type)->GetTransform().LocalPosition().y);
        // Comparing pitches takes two gaps and so three buttons. Heights of 300, 200 and 100 give
        // a pitch of 100 throughout; a gap left by a hidden button would give 200 at that place.
        ASSERT_GE(ys.size(), 3u);
        for (std::size_t i = 2; i < ys.size(); ++i) EXPECT_FLOAT_EQ(ys[i - 1] - ys[i], ys[0] - ys[1]) << i;
        // The pitch is positive, so later buttons in `order` stand lower. Without this, buttons
        // piled on one spot would pass the loop above with a pitch of 0.
        EXPECT_GT(ys[0] - ys[1], 0.0f);
        EXPECT_EQ(Roads.calls, c.gameUi ? std::vector<std::string>{"AutoStop"} : std::vector<std::string>{})
            << "auto play stops while a chapter's menu is up";
        if (c.waiting) {
            // A disabled button's label and marks take the disabled alpha; the button keeps its own.
            platform::ui::Button* shop = menu->GetButton(T::Shop);
            // The label is a separate graphic under the button. Its alpha is expected to equal the
            // button's disabled alpha, while the button's own graphic stays at 1.
            auto* label = game::FindDescendantComponent<platform::ui::Graphic>(shop->GetTransform(), "Text");
            ASSERT_NE(label, nullptr);
            EXPECT_FLOAT_EQ(label->GetColor().a, shop->DisabledColor().a);
            EXPECT_FLOAT_EQ(shop->GetGameObject().GetComponent<platform::ui::Graphic>()->GetColor().a, 1.0f);

            // The menu stays while the wait lasts and closes by itself once the waiting modal goes.
            ASSERT_TRUE(RunUntil([&] { return open->State() == MenuState::Ope; }, 120));
            // Time for a menu that would close by itself too early to do so, before the waiting
            // modal is taken away.
            Frames(30);
            EXPECT_TRUE(open->GetGameObject().ActiveInHierarchy());
            waiting->Hide();
            EXPECT_TRUE(UntilClosed(open));
        } else {
            // Skips the closing slide, which is not what this row looks at, so the next row starts
            // without this menu.
            open->HideImmediately();
        }
        Frames(2);
    }
}

// Both clocks are driven by stamps set relative to now. As real seconds may turn over between two
// statements, the checks either allow for one second or are made only while the second has not
// changed.
TEST_F(CommonMenu, TheCountdownsShowWholeHoursAndAreRewrittenOnlyWhenTheSecondsChange) {
    // 90000 + 180 + 4 = 90184 seconds, which is over a day. It has to show as 25 hours and not as
    // one day and one hour.
    const std::int64_t span = 25 * 3600 + 3 * 60 + 4;
    User().UserStatus().VideoBonusTimeStamp = static_cast<std::int32_t>(Now() + span);
    User().UserStatus().FreeTicketTimeStamp = static_cast<std::int32_t>(Now() + span);
    // Shown without waiting for the slide: the check below allows at most one second to have
    // passed since the stamps were set.
    ModalCommonMenu* menu = ModalCommonMenu::Show(nullptr);
    ASSERT_NE(menu, nullptr);
    Step();
    const std::string label = Localised("GSD22_S01_BUTTON_TOGETTICKET");
    auto* off = game::FindDescendantComponent<platform::ui::Text>(
        menu->GetButton(MenuButtonType::Ticket_off)->GetTransform(), "Text");
    auto* clock = game::FindDescendantComponent<platform::ui::Text>(menu->GetTransform(), "time");
    ASSERT_NE(off, nullptr);
    ASSERT_NE(clock, nullptr);
    // The second may have turned over since the stamps were set.
    const std::int64_t left = User().GetTimeTillVideoBonus();
    const std::string expected = game::UnixTimeUtil::FormatCountdown(left);
    EXPECT_TRUE(left == span || left == span - 1);
    EXPECT_EQ(off->Content(), label + "\n" + expected);
    EXPECT_EQ(clock->Content(), expected);
    // Spells the format out once. The comparisons above use the formatter on both sides and would
    // not notice a wrong format.
    EXPECT_EQ(game::UnixTimeUtil::FormatCountdown(span), "25:03:04");
    EXPECT_FALSE(Shown(*menu, MenuButtonType::Ticket));
    EXPECT_TRUE(Shown(*menu, MenuButtonType::Ticket_off));
    EXPECT_FALSE(Ui().IsActive("GetMark"));

    // Overwritten texts stay while the whole seconds stay, and are rewritten when they change.
    const std::int64_t before = User().GetTimeTillVideoBonus();
    // A text the menu would not write itself. If it is still there after a frame, the label was
    // left alone; if it is gone, it was rewritten.
    off->SetContent("mark");
    clock->SetContent("mark");
    Step();
    // If the second turned over during that frame, a rewrite is correct, so the check is skipped.
    if (User().GetTimeTillVideoBonus() == before) {
        EXPECT_EQ(off->Content(), "mark");
        EXPECT_EQ(clock->Content(), "mark");
    }
    ASSERT_TRUE(RunUntil([&] { return User().GetTimeTillVideoBonus() != before; }, 120));
    // One more frame after the change, so that the menu has surely had its turn to write the new
    // time.
    Step();
    EXPECT_EQ(off->Content(),
              label + "\n" + game::UnixTimeUtil::FormatCountdown(User().GetTimeTillVideoBonus()));
    EXPECT_EQ(clock->Content(), game::UnixTimeUtil::FormatCountdown(User().GetTimeTillRefillTicekt()));

    // Below one second the ticket button takes the place of Ticket_off, the mark shows, and the
    // labels are left alone.
    User().UserStatus().VideoBonusTimeStamp = static_cast<std::int32_t>(Now());
    off->SetContent("mark");
    // The stamp now equals the current second, so nothing is left to wait for and the two buttons
    // swap. The "mark" put in just before proves that no "00:00:00" is written on the way.
    Frames(2);
    EXPECT_TRUE(Shown(*menu, MenuButtonType::Ticket));
    EXPECT_FALSE(Shown(*menu, MenuButtonType::Ticket_off));
    EXPECT_TRUE(Ui().IsActive("GetMark"));
    EXPECT_EQ(off->Content(), "mark");
    // And back when the next bonus is a while off.
    User().UserStatus().VideoBonusTimeStamp = static_cast<std::int32_t>(Now() + 61);
    // 61 seconds ahead: the swap also works in the other direction on a menu that stayed open.
    Frames(2);
    EXPECT_FALSE(Shown(*menu, MenuButtonType::Ticket));
    EXPECT_TRUE(Shown(*menu, MenuButtonType::Ticket_off));
    EXPECT_FALSE(Ui().IsActive("GetMark"));
    // A refill that stops hides its clock.
    User().UserStatus().FreeTicketTimeStamp = 0;
    Step();
    EXPECT_FALSE(Ui().IsActive("TicketTime"));
}

// Both stamps lie an hour ahead, which would start both countdowns if a network were on. What is
// missing here is therefore due to the switched-off networks and not to the times.
TEST_F(CommonMenu, BothAdNetworksOffHideTheTicketAndTheRefillClockAndStopTheCountdowns) {
    User().SetVideoAdsEnabled(false);
    User().SetRewardedAdsEnabled(false);
    User().UserStatus().VideoBonusTimeStamp = static_cast<std::int32_t>(Now() + 3600);
    User().UserStatus().FreeTicketTimeStamp = static_cast<std::int32_t>(Now() + 3600);
    ModalCommonMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(Shown(*menu, MenuButtonType::Ticket));
    // Ticket_off is brought up by the running countdown, so with both buttons hidden the countdown
    // cannot have run.
    EXPECT_FALSE(Shown(*menu, MenuButtonType::Ticket_off)) << "the countdown never ran";
    EXPECT_FALSE(Ui().IsActive("TicketTime"));
    auto* clock = game::FindDescendantComponent<platform::ui::Text>(menu->GetTransform(), "time");
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->Content(), "00:00:00") << "the template's text";
}

TEST_F(CommonMenu, NoVideoGivesOneNoAdMessageAndNoRequest) {
    auto& network = Network;
    // The fake has to be ready and registered before the ad manager is created and gets its first
    // frame, so that the manager finds it.
    network.InitializeAtOnce = true;
    platform::services::Services::SetRewardedNetworkA(&network);
    game::AdManager::Instantiate();
    Step();
    using Answer = platform::services::FakeRewardedNetworkA::Answer;
    struct Case {
        const char* name;
        Answer load;
        Answer show;
        // How many show requests reach the network. Without a loaded video it is 0, so the `show`
        // answer of that row is not used.
        std::size_t shows;
    } cases[] = {
        {"no video loaded", Answer::LoadFailed, Answer::Later, 0},
        {"the loaded video fails to show", Answer::Loaded, Answer::ShowFailed, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        network.Shows.clear();
        network.LoadAnswer = c.load;
        network.ShowAnswer = c.show;
        // The row before ended with a failed load. The fake is told to report a loaded video, so
        // that this row gets as far as showing one.
        if (c.load == Answer::Loaded) network.ReportLoaded(game::AdManager::PlacementId);
        Step();
        platform::Ref<ModalCommonMenu> menu(OpenMenu());
        ASSERT_TRUE(menu);
        ASSERT_TRUE(TapObject("TicketButton"));
        EXPECT_EQ(OpenMessages(), 0) << "nothing before the menu has gone";
        ASSERT_TRUE(UntilClosed(menu));
        Frames(3);
        // The tap opened nothing while the menu was there; the request and the message are both
        // looked for only after it has hidden.
        EXPECT_EQ(network.Shows.size(), c.shows);
        EXPECT_EQ(OpenMessages(), 1);
        EXPECT_EQ(MessageText(), Localised("NO_AD_ERROR"));
        platform::Ref<game::ModalMessage> message(OpenMessage());
        ASSERT_TRUE(message);
        // Tapped by the full path of this message's own button, so another object called "ok"
        // cannot be hit instead.
        ASSERT_TRUE(TapObject(Ui().PathOf(*game::FindDescendant(message->GetTransform(), "ok"))));
        ASSERT_TRUE(RunUntil([&] { return !message || !message->GetGameObject().ActiveInHierarchy(); }, 120));
        Frames(3);
        // The message has to be gone before the next row, which starts by expecting none.
        EXPECT_EQ(OpenMessages(), 0);
    }
    EXPECT_TRUE(Roads.menuPlayVideo.empty()) << "outside a chapter the video flag is not touched";
}

// Three blocks, one for each kind of button: Share acts and leaves the menu open, leaving asks
// over the menu and acts after it, Restart asks only once the menu is gone.
TEST_F(CommonMenu, ShareAndLeaveActWithTheMenuOpenTheOthersAfterItHasGone) {
    // Share: at once, the menu stays.
    {
        platform::Ref<ModalCommonMenu> menu(OpenMenu());
        ASSERT_TRUE(menu);
        ASSERT_TRUE(TapObject("ShareButton"));
        ASSERT_EQ(Roads.calls.size(), 1u);
        EXPECT_EQ(Roads.calls.back(), "ShareInvite:" + Localised("APP_SHARE_TEXT_HEAD"));
        EXPECT_EQ(menu->State(), MenuState::Ope);
        // Removes the menu and empties the record, so that the leaving cases start clean.
        menu->HideImmediately();
        Frames(2);
        Roads.calls.clear();
    }
    // Leaving, solo and group: the dialog opens over the open menu; cancel returns to it, OK
    // closes it and then leaves.
    struct Leave {
        const char* name;
        bool solo;
        const char* message;
        std::vector<std::string> afterOk;  // before the menu has gone
        // The complete list, not what was added: the record is not emptied between the two checks,
        // so the solo row names DisableHeaderAutoPlay again before ReturnToLogin.
        std::vector<std::string> afterClose;
    } leaves[] = {
        {"solo",
         true,
         "EPISODE_LEAVE_SESSION_SOLO_MESSAGE",
         {"DisableHeaderAutoPlay"},
         {"DisableHeaderAutoPlay", "ReturnToLogin"}},
        {"group", false, "GSD22_S01_DLG_8_DESC", {}, {"EndMatching"}},
    };
    for (const Leave& l : leaves) {
        SCOPED_TRACE(l.name);
        Roads.solo = l.solo;
        Roads.calls.clear();
        // Leaving is unusable in a group without a room, so the group row has to join one before
        // the menu opens.
        if (!l.solo) JoinRoom();
        platform::Ref<ModalCommonMenu> menu(OpenMenu());
        ASSERT_TRUE(menu);
        // Cancel comes first because it returns to the same menu; OK closes it, and a new one
        // would be needed.
        for (const char* answer : {"cancel", "ok"}) {
            ASSERT_TRUE(TapObject("MatchingEndButton"));
            Frames(3);
            // The menu is neither open nor closing while the question is up. The check that it is
            // still active in the hierarchy tells this from a menu that has gone.
            EXPECT_EQ(menu->State(), MenuState::None);
            EXPECT_TRUE(menu->GetGameObject().ActiveInHierarchy()) << "the menu stays under the dialog";
            EXPECT_EQ(MessageText(), Localised(l.message));
            platform::Ref<game::ModalMessage> message(OpenMessage());
            ASSERT_TRUE(message);
            ASSERT_TRUE(TapObject(Ui().PathOf(*game::FindDescendant(message->GetTransform(), answer))));
            // The answer runs once the dialog has faded out.
            ASSERT_TRUE(
                RunUntil([&] { return !message || !message->GetGameObject().ActiveInHierarchy(); }, 120));
            // Cancelling has to bring the menu back to its open state, or the second tap on the
            // leave button would have no effect. Nothing may have been recorded by then.
            if (std::string(answer) == "cancel") {
                Frames(2);
                EXPECT_EQ(menu->State(), MenuState::Ope);
                EXPECT_TRUE(Roads.calls.empty());
            }
        }
        EXPECT_EQ(menu->State(), MenuState::CloseAnim);
        // At this point the menu is still sliding away. Solo play has stopped the header's auto
        // play, but neither mode has left yet.
        EXPECT_EQ(Roads.calls, l.afterOk);
        ASSERT_TRUE(UntilClosed(menu));
        Frames(2);
        EXPECT_EQ(Roads.calls, l.afterClose);
        // The Restart block and any later row must not find the group row's room.
        LeaveRoom();
    }
    // Restart: its question opens only after the menu has slid away and hidden.
    {
        // Restart is hidden in group play, the mode the last leaving case ended in.
        Roads.solo = true;
        platform::Ref<ModalCommonMenu> menu(OpenMenu());
        ASSERT_TRUE(menu);
        ASSERT_TRUE(TapObject("RestartButton"));
        Frames(2);
        EXPECT_EQ(menu->State(), MenuState::CloseAnim);
        // No question may be up while the slide runs; it is looked for again after the menu has
        // hidden.
        EXPECT_EQ(OpenMessages(), 0);
        ASSERT_TRUE(UntilClosed(menu));
        Frames(3);
        EXPECT_EQ(MessageText(), Localised("EPISODE_DATA_RESET_MESSAGE"));
    }
}

TEST_F(CommonMenu, TheBlockClosesTheOpenMenuAndTicketOffDoesNothing) {
    // Ten minutes ahead, so Ticket_off stands in place of the usable ticket button and can be
    // tapped.
    User().UserStatus().VideoBonusTimeStamp = static_cast<std::int32_t>(Now() + 600);
    platform::Ref<ModalCommonMenu> menu(OpenMenu());
    ASSERT_TRUE(menu);
    ASSERT_TRUE(TapObject("TicketButton_off"));
    Frames(2);
    // Still open after the tap, so the disabled ticket button neither closes the menu nor lets the
    // tap through to the block behind it.
    EXPECT_EQ(menu->State(), MenuState::Ope);
    EXPECT_EQ(OpenMessages(), 0);
    // The area around the panel: the top-left corner of the screen.
    TapScreen({20, 20});
    Frames(2);
    EXPECT_EQ(menu->State(), MenuState::CloseAnim);
    EXPECT_TRUE(UntilClosed(menu));
    EXPECT_TRUE(Roads.calls.empty());
}

// The tab a modal on the stack was opened with; "(none)" without the modal or its "tab".
template <class T>
std::string TabOf(const game::UIManager& manager) {
    // Searches the manager's stack for a modal of type T, so a modal of another type reads as
    // "(none)" too.
    T* modal = manager.Modals().Find<T>(false);
    if (!modal) return "(none)";
    const auto tab = modal->Data().GetItem("tab");
    // The pointer form of any_cast gives null for a value that is not a string, where the other
    // form would throw. A "tab" of the wrong type therefore also ends as "(none)".
    const auto* text = tab ? std::any_cast<std::string>(&*tab) : nullptr;
    return text ? *text : "(none)";
}

TEST_F(CommonMenu, ShopAndPresentOpenOnTheRubyTabOnceTheMenuHasGone) {
    // Present is hidden in solo play and unusable without a room, so both buttons can be tapped
    // only in a group with a live room.
    Roads.solo = false;
    Roads.hasGameUi = true;
    JoinRoom();
    // Pointers to two instances of TabOf, so that one loop can look for two different modal types.
    const struct {
        const char* button;
        std::string (*tab)(const game::UIManager&);
    } cases[] = {
        {"ShopButton", &TabOf<game::ModalAssetShop>},
        {"PresentButton", &TabOf<game::ModalPresent>},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        platform::Ref<ModalCommonMenu> menu(OpenMenu());
        ASSERT_TRUE(menu);
        ASSERT_TRUE(TapObject(c.button));
        Frames(2);
        EXPECT_EQ(c.tab(*m_manager), "(none)") << "nothing while the menu slides away";
        ASSERT_TRUE(UntilClosed(menu));
        Frames(2);
        EXPECT_EQ(c.tab(*m_manager), "ruby");
        // Clears the opened modal away, so that the next menu opens over an empty stack and its
        // button can be reached.
        m_manager->CloseAllModals();
        Frames(3);
    }
}

}  // namespace
