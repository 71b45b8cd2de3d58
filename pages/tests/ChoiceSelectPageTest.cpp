// The choice page through taps on its real template: options spread over pages of eight,
// fade in one after another, a tapped option moves the runner into its body, a time-out shows
// the notice and then ends the game, lives count down on wrong picks, and a partner's pick is
// taken only when it names one of the options.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "base/ServerLogContext.h"
#include "data/UserSaveData.h"
#include "engine/ChoiceCommands.h"
#include "engine/CommandThreadV1.h"
#include "engine/SceneStateManager.h"
#include "engine/testing/LivePageStage.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/GameUIPageHost.h"
#include "pages/ChoiceSelectPageWindow.h"
#include "pages/CryptoTimeIsUpItem.h"
#include "pages/LifeItem.h"
#include "platform/drive/UiQuery.h"
#include "platform/ui/CanvasGroup.h"

using namespace game;
using platform::drive::UiQuery;

namespace {

class ChoicePage : public game::testing::LivePageStage {
protected:
    // Plays the script until its choice page is open.
    ChoiceSelectPageWindow* Open(const std::string& script) {
        return PlayToChoicePage(script);
    }
    // "choice(args)" with options "O1".."On", each a body with one line "()Bk".
    static std::string Choice(int options, const std::string& args = "") {
        std::string s = args.empty() ? "choice\n{\n" : "choice(" + args + ")\n{\n";
        for (int k = 1; k <= options; ++k)
            s += "O" + std::to_string(k) + "\n{\n()B" + std::to_string(k) + "\n}\n";
        return s + "}\n";
    }
    // Option k's command id in Choice(): the start is 1, each option and its line take two ids.
    static int OptionId(int k) { return 2 * k; }
    static std::string Button(int k) { return "ChoiceNormalBtnItem_" + std::to_string(OptionId(k)); }
    bool Waiting() const { return runner->STATUS() == COMMAND_STATUS::WAITING; }
};

// The page's life marks in order, as the gauge shows them.
std::vector<LifeState> Lives() {
    std::vector<LifeState> out;
    auto* object = UiQuery::Find("CryptoLifeGaugeItem");
    auto* gauge = object ? object->GetComponent<LifeGaugeItem>() : nullptr;
    if (!gauge) return out;
    for (const auto& mark : gauge->Marks()) out.push_back(mark ? mark->State() : LifeState::NONE);
    return out;
}

// Degrees the object is turned from its rest; -1 when it is not there.
float Turned(const std::string& name) {
    auto* object = UiQuery::Find(name);
    return object ? glm::degrees(glm::angle(object->GetTransform().LocalRotation())) : -1;
}

float Alpha(const std::string& button) {
    auto* object = UiQuery::Find(button);
    auto* group = object ? object->GetComponent<platform::ui::CanvasGroup>() : nullptr;
    return group ? group->Alpha() : -1;
}

}  // namespace

TEST_F(ChoicePage, OptionsFillPagesOfEight) {
    struct Case {
        int options;
        int pages;
        std::size_t onFirst;
        bool pageNumberShown;
        const char* pageText;
    };
    for (const Case& c :
         {Case{9, 2, 8, true, "1/2"}, Case{8, 1, 8, false, "1/1"}, Case{2, 1, 2, false, "1/1"}}) {
        SCOPED_TRACE(c.options);
        ChoiceStartCommand choice;
        ChoiceEndCommand end;
        std::vector<ChoiceItemCommand> items(static_cast<std::size_t>(c.options));
        std::vector<std::string> texts;  // what the options' texts point into
        texts.reserve(items.size());
        choice.End = &end;
        for (std::size_t k = 0; k < items.size(); ++k) {
            items[k].Id = OptionId(static_cast<int>(k) + 1);
            items[k].Text = texts.emplace_back("O" + std::to_string(k + 1));
            choice.Items.push_back(&items[k]);
        }
        ChoiceSelectPageWindow* page = ui->OpenChoiceSelect(&choice, ChoiceAnswerType::Solo, true, 0, {});
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->PageCount(), c.pages);
        EXPECT_EQ(page->Pages()[0]->ChoiceBtnList.size(), c.onFirst);
        EXPECT_EQ(UiQuery::IsActive("ChoiceSelectPage/PageRoot/PageItemRoot"), c.pageNumberShown);
        EXPECT_EQ(UiQuery::TextOf("ChoiceSelectPage/PageRoot/PageItemRoot/PageNumText"), c.pageText);
        page->Hide();
        Frames(2);
    }
}

TEST_F(ChoicePage, TheNextPageButtonShowsTheNinthOptionWhichPlaysItsBody) {
    ChoiceSelectPageWindow* page = Open(Choice(9));
    ASSERT_NE(page, nullptr);
    Seconds(1.5);
    ASSERT_TRUE(TapObject("BtnNextPage"));
    Frames(2);
    EXPECT_EQ(page->CurrentPage(), 2);
    EXPECT_EQ(UiQuery::TextOf("PageNumText"), "2/2");
    auto shown = [](int k) {
        auto rect = UiQuery::ScreenRect(Button(k));
        auto view = UiQuery::ScreenRect("Scroll View");
        return rect && view && rect->x >= view->x && rect->x + rect->width <= view->x + view->width;
    };
    EXPECT_FALSE(shown(1));
    EXPECT_TRUE(shown(9));
    ASSERT_TRUE(TapObject(Button(9) + "/ChoiceBtn"));
    ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 60));
    EXPECT_EQ(runner->CommandId(), OptionId(9) + 1);
    EXPECT_EQ(host.ChoicePage(), nullptr);
}

// The answers are pages of a snap scroll: a drag over them of a third of the view turns to
// the page beside, whose options come into view, and the page text follows; a short drag comes
// back; the option the drag began on is not taken.
TEST_F(ChoicePage, ADragOverTheAnswersTurnsThePageAndThePageText) {
    ChoiceSelectPageWindow* page = Open(Choice(9));
    ASSERT_NE(page, nullptr);
    Seconds(1.5);
    const auto view = UiQuery::ScreenRect("Scroll View");
    ASSERT_TRUE(view);
    auto shown = [&](int k) {
        auto rect = UiQuery::ScreenRect(Button(k));
        return rect && rect->x >= view->x - 0.5f && rect->x + rect->width <= view->x + view->width + 0.5f;
    };
    auto dragFrom = [&](int k, float fraction) {
        const glm::vec2 at = UiQuery::ScreenRect(Button(k))->center();
        Drag(at, at - glm::vec2(view->width * fraction, 0), 20);
        RunUntil([&] { return shown(1) || shown(9); }, 300);
        Frames(30);
    };
    const struct {
        int from;        // the option the finger starts on
        float fraction;  // of the view's width, to the left
        int page;
        const char* text;
        int inView;
    } drags[] = {
        {1, 0.05f, 1, "1/2", 1},   // too short: back to the first page
        {1, 0.35f, 2, "2/2", 9},   // on to the second page
        {9, 0.35f, 2, "2/2", 9},   // no page beyond the last
        {9, -0.35f, 1, "1/2", 1},  // back to the first
    };
    for (const auto& d : drags) {
        SCOPED_TRACE(std::to_string(d.from) + " by " + std::to_string(d.fraction));
        dragFrom(d.from, d.fraction);
        EXPECT_EQ(page->CurrentPage(), d.page);
        EXPECT_EQ(UiQuery::TextOf("PageNumText"), d.text);
        EXPECT_TRUE(shown(d.inView));
        EXPECT_FALSE(shown(d.inView == 1 ? 9 : 1));
    }
    EXPECT_EQ(host.ChoicePage(), page) << "a drag picks no option";
}

TEST_F(ChoicePage, OptionsFadeInATenthOfASecondApartAndTakeTapsAfterHalfASecond) {
    ASSERT_NE(Open(Choice(3)), nullptr);
    EXPECT_EQ(Alpha(Button(1)), 0.0f);
    // Option k starts to appear 0.1 s x k after the page opened and takes 0.08 s.
    Seconds(0.15);
    EXPECT_GT(Alpha(Button(1)), 0.0f);
    EXPECT_EQ(Alpha(Button(2)), 0.0f);
    Seconds(0.1);
    EXPECT_EQ(Alpha(Button(1)), 1.0f);
    EXPECT_GT(Alpha(Button(2)), 0.0f);
    EXPECT_EQ(Alpha(Button(3)), 0.0f);
    // The first option is shown but taps are ignored for half a second.
    ASSERT_TRUE(TapObject(Button(1) + "/ChoiceBtn"));
    Frames(3);
    EXPECT_EQ(runner->CommandId(), 1);
    Seconds(0.3);
    EXPECT_EQ(Alpha(Button(3)), 1.0f);
    ASSERT_TRUE(TapObject(Button(2) + "/ChoiceBtn"));
    ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 60));
    EXPECT_EQ(runner->CommandId(), OptionId(2) + 1);
}

// Each option punches about its x axis as it fades in, up to 50 degrees, and comes to rest 0.8 s
// later.
TEST_F(ChoicePage, OptionsPunchAboutTheirXAxisAsTheyAppear) {
    ASSERT_NE(Open(Choice(2)), nullptr);
    ASSERT_NE(UiQuery::Find(Button(2)), nullptr);
    EXPECT_EQ(Turned(Button(1)), 0.0f);
    float most[2] = {0, 0};
    bool xOnly = true;
    double second = -1;  // when option 2 started to turn
    for (double t = 0; t < 1.2; t += 1.0 / 60) {
        Step();
        for (int k = 0; k < 2; ++k) {
            most[k] = std::max(most[k], Turned(Button(k + 1)));
            const glm::quat q = UiQuery::Find(Button(k + 1))->GetTransform().LocalRotation();
            xOnly = xOnly && std::abs(q.y) < 1e-5f && std::abs(q.z) < 1e-5f;
        }
        if (second < 0 && Turned(Button(2)) > 0) second = t;
    }
    for (float m : most) {
        EXPECT_GT(m, 40.0f);
        EXPECT_LE(m, 50.0f + 1e-3f);
    }
    EXPECT_TRUE(xOnly) << "the punch turns about x only";
    EXPECT_GE(second, 0.18) << "option 2 punches after its own delay";
    Seconds(0.1);
    EXPECT_EQ(Turned(Button(1)), 0.0f);
    EXPECT_EQ(Turned(Button(2)), 0.0f);
}

TEST_F(ChoicePage, ATimeOutShowsTheNoticeForTwoSecondsThenEndsTheGame) {
    ChoiceSelectPageWindow* page = Open(Choice(2, "timeLimit:1") + "()After\n");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(UiQuery::IsActive("CryptoTimeIsUpItem"));
    Seconds(1.1);
    EXPECT_TRUE(UiQuery::IsActive("CryptoTimeIsUpItem"));
    auto* noticeObject = UiQuery::Find("CryptoTimeIsUpItem");
    auto* notice = noticeObject ? noticeObject->GetComponent<CryptoTimeIsUpItem>() : nullptr;
    ASSERT_NE(notice, nullptr) << "the notice is the time-is-up item";
    EXPECT_EQ(notice->State(), TimerState::START);
    EXPECT_EQ(UiQuery::TextOf("CryptoTimeIsUpItem/TextTimeIsUp"), "Time is up") << "its own text";
    EXPECT_FALSE(UiQuery::IsActive(Button(1) + "/ChoiceBtn")) << "every option is off";
    EXPECT_TRUE(UiQuery::IsActive(Button(1) + "/ChoiceOff"));
    Seconds(1.5);
    EXPECT_EQ(runner->CommandId(), 1) << "the notice still shows";
    ASSERT_TRUE(RunUntil([&] { return host.ChoicePage() == nullptr; }, 120));
    EXPECT_EQ(Game().GetScenarioFlag("SYS_GAME_OVER", false), true);
}

TEST_F(ChoicePage, AWrongPickTakesALifeAndComesBackWithThePickOff) {
    // Option 1 returns to the choice; option 2 goes on.
    const std::string script = "choice(lifeNum:2)\n{\nWrong\n{\nchoice_restart\n}\nRight\n{\n()R\n}\n}\n";
    ChoiceSelectPageWindow* page = Open(script);
    ASSERT_NE(page, nullptr);
    using enum LifeState;
    EXPECT_TRUE(UiQuery::IsActive("CryptoLifeGaugeItem"));
    EXPECT_EQ(Lives(), (std::vector<LifeState>{ON, ON, NONE, NONE}));
    EXPECT_TRUE(UiQuery::IsActive("CryptoLifeItem2/ImageLifeOn"));
    EXPECT_EQ(ServerLogContext::RemainLife, 2);
    EXPECT_EQ(ServerLogContext::MissNum, 0);
    Seconds(0.7);
    ASSERT_TRUE(TapObject("ChoiceNormalBtnItem_2/ChoiceBtn"));
    ASSERT_TRUE(RunUntil([&] { return host.ChoicePage() != nullptr && host.ChoicePage() != page; }, 120));
    EXPECT_EQ(Lives(), (std::vector<LifeState>{ON, OFF, NONE, NONE}));
    EXPECT_TRUE(UiQuery::IsActive("CryptoLifeItem2"));
    EXPECT_FALSE(UiQuery::IsActive("CryptoLifeItem2/ImageLifeOn")) << "the lost life shows its empty frame";
    EXPECT_FALSE(UiQuery::IsActive("CryptoLifeItem3"));
    EXPECT_EQ(ServerLogContext::RemainLife, 1);
    EXPECT_EQ(ServerLogContext::MissNum, 1);
    EXPECT_FALSE(UiQuery::IsActive("ChoiceNormalBtnItem_2/ChoiceBtn")) << "the earlier pick is off";
    Seconds(0.7);
    ASSERT_TRUE(TapObject("ChoiceNormalBtnItem_4/ChoiceBtn"));
    ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 60));
    EXPECT_EQ(runner->CommandId(), 5);
}

TEST_F(ChoicePage, APartnersPickCountsOnlyWhenItIsAnOptionOfTheChoice) {
    ChoiceSelectPageWindow* page = Open(Choice(2));
    ASSERT_NE(page, nullptr);
    page->OnChoiceByPartner(OptionId(2) + 1);
    page->OnChoiceByPartner(1);
    Frames(3);
    EXPECT_EQ(runner->CommandId(), 1);
    EXPECT_TRUE(Log().Contains("none of this choice's options"));
    page->OnChoiceByPartner(OptionId(2));
    // The partner's pick blinks for a second before it is taken.
    ASSERT_TRUE(RunUntil([&] { return Waiting(); }, 120));
    EXPECT_EQ(runner->CommandId(), OptionId(2) + 1);
}

TEST_F(ChoicePage, LayoutsPlaceEachButtonOnItsSideAndPadTheGrid) {
    struct Case {
        bool useBackground;
        std::vector<bool> images;  // per option: shown as a picture
        const char* pageItem;
        std::vector<const char*> parents;  // of each button, in order
        float padding;
    };
    const Case cases[] = {
        {false,
         {false, false},
         "ChoiceVerticalOneRowPageItem",
         {"ChoiceVerticalOneRowPageItem", "ChoiceVerticalOneRowPageItem"},
         -15},
        {true,
         {false, false, false, false},
         "ChoiceVerticalTwoRowPageItem",
         {"LeftSide", "RightSide", "LeftSide", "RightSide"},
         50},
        {true, {true, true, true}, "ChoiceThreePiecePageItem", {"TopSide", "BottomSide", "BottomSide"}, 0},
        {true, {true, true}, "ChoiceVerticalTwoRowPageItem", {"LeftSide", "RightSide"}, 204},
        {true,
         {false, true, true},
         "ChoiceVerticalTwoRowPageItem",
         {"LeftSide", "RightSide", "LeftSide"},
         80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pageItem + std::to_string(c.images.size()));
        ChoiceStartCommand choice;
        ChoiceEndCommand end;
        std::vector<ChoiceItemCommand> items(c.images.size());
        choice.End = &end;
        choice.UseBackground = c.useBackground;
        for (std::size_t k = 0; k < items.size(); ++k) {
            items[k].Id = OptionId(static_cast<int>(k) + 1);
            items[k].AssetName = c.images[k] ? "room" : "";
            choice.Items.push_back(&items[k]);
        }
        ChoiceSelectPageWindow* page = ui->OpenChoiceSelect(&choice, ChoiceAnswerType::Solo, true, 0, {});
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->PageCount(), 1);
        EXPECT_EQ(page->Pages()[0]->GetGameObject().Name(), c.pageItem);
        EXPECT_EQ(UiQuery::IsActive("ChoiceBackgroundImage"), c.useBackground);
        const auto& buttons = page->Pages()[0]->ChoiceBtnList;
        ASSERT_EQ(buttons.size(), c.parents.size());
        for (std::size_t k = 0; k < buttons.size(); ++k)
            EXPECT_EQ(buttons[k]->GetGameObject().GetTransform().Parent()->GetGameObject().Name(),
                      c.parents[k])
                << "button " << k;
        EXPECT_EQ(page->AnswersTopPadding(), c.padding);
        page->Hide();
        Frames(2);
    }
}

TEST_F(ChoicePage, AFlagOptionIsOffUntilItsFlagIsSet) {
    for (bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        Game().LoadedSaveData = std::make_shared<UserSaveData>();
        if (flag) Game().SetSystemScenarioFlag("met_kai", 1.0f, false);
        ChoiceStartCommand choice;
        ChoiceEndCommand end;
        ChoiceItemCommand item;
        item.Id = 2;
        item.Text = "Ask Kai";
        item.FlagName = "met_kai";
        choice.End = &end;
        choice.Items.push_back(&item);
        ChoiceSelectPageWindow* page = ui->OpenChoiceSelect(&choice, ChoiceAnswerType::Solo, true, 0, {});
        ASSERT_NE(page, nullptr);
        Seconds(0.7);
        EXPECT_EQ(UiQuery::IsActive("ChoiceFlagBtnItem_2/ChoiceBtn"), flag);
        EXPECT_EQ(UiQuery::IsActive("ChoiceFlagBtnItem_2/ChoiceOff"), !flag);
        EXPECT_EQ(UiQuery::TextOf("ChoiceFlagBtnItem_2/ChoiceText").value_or(""), flag ? "Ask Kai" : "");
        page->Hide();
        Frames(2);
    }
}
