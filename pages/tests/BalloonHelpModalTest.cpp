// The balloon-help modal over the real in-game screen (header, chapter-clear screen and their
// templates): the header's request opens it on the header's own pause-stop balloon, and the
// present help finds the header's menu button before the chapter-clear screen's; the start
// delay, the fades, the early end, a disabled modal, the cases with nothing to show and a
// screen that stays hidden; the game screen takes taps again once it has gone. Also the
// choice page's flag tutorial, loaded once and opened again, and both laid out on phone screens.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ChoiceCommands.h"
#include "engine/testing/LivePageStage.h"
#include "gamescreen/GameHeaderUI.h"
#include "pages/ChoiceSelectPageWindow.h"
#include "pages/ModalBalloonHelp.h"
#include "pages/ModalChoiceFlagTutorial.h"
#include "platform/scene/World.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "ui/BalloonHelp.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"
#include "ui/testing/LayoutChecks.h"

using namespace game;

namespace {

// The component on the object at the path below root; a missing one fails the test.
template <class T>
T* At(platform::scene::Transform& root, const std::string& path) {
    // A missing object and a missing component end in the same message. ADD_FAILURE is not fatal,
    // so the helper goes on and returns null, and a caller has to check the pointer before using
    // it.
    platform::scene::Transform* found = root.Find(path);
    T* component = found ? found->GetGameObject().GetComponent<T>() : nullptr;
    if (!component) ADD_FAILURE() << "no " << path << " with its component";
    return component;
}

// A flag option's choice page, its options shown.
ChoiceSelectPageWindow* OpenFlagChoice(GameUIManager& ui, ChoiceStartCommand& choice, ChoiceEndCommand& end,
                                       ChoiceItemCommand& item) {
    // The id names the button: 2 gives "ChoiceFlagBtnItem_2", which the test taps. The choice
    // keeps plain pointers to the end and item commands, so the caller owns all three and must
    // keep them alive as long as the page uses them.
    item.Id = 2;
    item.Text = "Ask Kai";
    item.FlagName = "met_kai";
    choice.End = &end;
    choice.Items.push_back(&item);
    return ui.OpenChoiceSelect(&choice, ChoiceAnswerType::Solo, true, 0, {});
}

// The real in-game stage with its header found and visible. Tests open the modal through the
// header's request or with Open, drive frames by hand, and look at the modal stack afresh to learn
// whether it has closed.
class BalloonHelpModal : public game::testing::LivePageStage {
protected:
    void SetUp() override {
        LivePageStage::SetUp();
        ui->SetTextBoxHidden(false);  // the header shows with the text box
        Step();                       // the in-game UI manager has started and takes modals
        // HUD() may hold another kind of HUD, for which the cast gives null. A fatal failure in
        // SetUp makes gtest skip the test body, so the tests use header without checking it.
        header = dynamic_cast<GameHeaderUI*>(ui->HUD());
        ASSERT_NE(header, nullptr);
        ASSERT_TRUE(header->GetGameObject().ActiveInHierarchy());
    }
    ModalBalloonHelp* Open(const char* type, float delay) {
        auto data = std::make_shared<UIDataMap>();
        // A std::string cannot be built from null, so a null type leaves the key out of the map
        // altogether. That is how the "no type" case differs from an unknown type.
        if (type) (*data)[ModalBalloonHelp::PARAM_HELPTYPE] = std::string(type);
        (*data)[ModalBalloonHelp::PARAM_STARTDELAY] = delay;
        return ModalFacade::ShowModal<ModalBalloonHelp>(ModalPrefabTable::MODAL_BALLOON_HELP(),
                                                        std::move(data), nullptr, false);
    }
    // Searches the stack at each call, so the answer is current even when the test's own modal
    // pointer is stale. An entry whose UI is null or of another class fails the cast and is passed
    // over.
    ModalBalloonHelp* OnStack() const {
        for (const auto& [order, entry] : ui->Modals().Entries())
            if (auto* modal = dynamic_cast<ModalBalloonHelp*>(entry.ui.Get())) return modal;
        return nullptr;
    }
    // The fade group's alpha; -1 without one.
    float Alpha(ModalBalloonHelp& modal) {
        // -1 lies outside the alpha range, so a missing group also fails the comparisons with 0
        // and 1 instead of passing for a transparent modal.
        auto* fade = At<platform::ui::CanvasGroup>(modal.GetTransform(), "bg");
        return fade ? fade->Alpha() : -1.0f;
    }
    // The path is searched from the header down, so an object of the same name on the
    // chapter-clear screen cannot be returned. Tests use this as the expected answer for the
    // modal's own search.
    BalloonHelp* HeaderBalloon(const char* target) {
        return At<BalloonHelp>(header->GetTransform(), std::string(target) + "/BalloonHelp");
    }
    // Gone from the stack, and the game screen below takes taps again.
    void ExpectClosed() {
        // Both halves matter: a modal that left the stack but kept its hold on the canvas would
        // leave the player unable to tap.
        EXPECT_EQ(OnStack(), nullptr);
        EXPECT_TRUE(ui->CanvasReceivesRaycasts());
    }
    // From an open modal to its running balloon.
    void RunToBalloon(ModalBalloonHelp& modal) {
        // The balloon pointer is tested first because a modal with nothing to show has none. The
        // limit of 30 leaves no room for a long start delay, so callers open with a delay of 0 or
        // let the delay pass first. A fatal assertion here returns from this helper only, and the
        // calling test goes on.
        ASSERT_TRUE(RunUntil(
            [&] { return modal.Balloon() && modal.Balloon()->GetState() == BalloonState::Running; }, 30));
    }

    GameHeaderUI* header = nullptr;
};

// Follows one balloon through its whole life on the frame clock: start delay, fade-in, running,
// fade-out, closed.
TEST_F(BalloonHelpModal, TheHeadersRequestWaitsASecondFadesInRunsTheBalloonAndCloses) {
    // The request flag is raised before the header is asked to show its help. No frame runs
    // between that and the stack check, so the modal has to be opened within the call itself.
    GameHeaderUI::Request_BallonHelp_PauseStop = true;
    GameHeaderUI::Show_BallonHelp_PauseStop();
    ModalBalloonHelp* modal = OnStack();
    ASSERT_NE(modal, nullptr) << Log().Tail();
    BalloonHelp* balloon = HeaderBalloon(ModalBalloonHelp::TARGET_PAUSESTOP);
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(modal->Balloon(), balloon) << "the header's own pause-stop balloon";
    EXPECT_FALSE(ui->CanvasReceivesRaycasts()) << "the modal holds the screen's taps";
    // At 60 frames a second, 59 frames stop one short of the one-second delay, so the alpha is
    // still 0 although the state already reads FadeIn. Eight more make 67, about 7 frames into a
    // fade of 15, far enough from both ends that a frame more or less does not matter.
    Frames(59);
    EXPECT_EQ(Alpha(*modal), 0.0f) << "unchanged for the start delay";
    EXPECT_FALSE(balloon->GetGameObject().ActiveSelf());
    EXPECT_EQ(modal->State(), BalloonModalState::FadeIn);
    Frames(8);
    EXPECT_GT(Alpha(*modal), 0.0f);
    EXPECT_LT(Alpha(*modal), 1.0f) << "fading in over a quarter second";
    RunToBalloon(*modal);
    EXPECT_EQ(Alpha(*modal), 1.0f);
    EXPECT_EQ(modal->State(), BalloonModalState::Running);
    // The text's parent is the balloon's frame. ActiveInHierarchy on it also covers the objects
    // above, so a hidden header would fail the check too.
    auto* text = At<platform::ui::Text>(balloon->GetTransform(), "BalloonFrame/BalloonText");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->GetTransform().Parent()->GetGameObject().ActiveInHierarchy()) << "the frame shows";
    EXPECT_EQ(text->Content(), "Pause the story here, and tap again to play on.");
    // The modal must outlast 2.8 seconds of the running balloon and then close by itself, so the
    // two checks together bound how long the help stays up from both sides.
    Seconds(2.8);
    EXPECT_EQ(OnStack(), modal) << "up while the balloon is";
    ASSERT_TRUE(RunUntil([&] { return OnStack() == nullptr; }, 40)) << "faded out and closed";
    ExpectClosed();
    // The balloon belongs to the header and outlives the modal, so it can still be read here and
    // must be back at rest for the next request.
    EXPECT_EQ(balloon->GetState(), BalloonState::None);
}

TEST_F(BalloonHelpModal, EachHelpFindsTheHeadersTargetAndEndingItFadesOutOnTheNextFrame) {
    // This is a precondition, not a result: with only the header loaded, a search that took the
    // wrong screen's button could not be told from a right one.
    ASSERT_NE(ui->ClearScreen(), nullptr)
        << "the chapter-clear screen, with a menu button of its own, is loaded";
    // Both types run on the same stage, so the second pass also shows that a modal can open and
    // find its balloon after an earlier one has closed.
    for (const char* type : {ModalBalloonHelp::HELPTYPE_PAUSESTOP, ModalBalloonHelp::HELPTYPE_PRESENT}) {
        SCOPED_TRACE(type);
        // Building a std::string makes this compare characters. Two const char pointers would be
        // compared by address.
        const char* target = ModalBalloonHelp::HELPTYPE_PAUSESTOP == std::string(type)
                                 ? ModalBalloonHelp::TARGET_PAUSESTOP
                                 : ModalBalloonHelp::TARGET_PRESENT;
        ModalBalloonHelp* modal = Open(type, 0);
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(modal->Balloon(), HeaderBalloon(target));
        RunToBalloon(*modal);
        // Ended as soon as it runs, so the modal must begin its fade-out on the very next frame.
        // It is still on the stack then, which is why its state can be read before the wait for it
        // to go.
        modal->EndBallon();
        Step();
        EXPECT_EQ(modal->State(), BalloonModalState::FadeOut);
        ASSERT_TRUE(RunUntil([&] { return OnStack() == nullptr; }, 20));
        ExpectClosed();
    }
}

TEST_F(BalloonHelpModal, DisablingItHidesItAndResetsItsState) {
    ModalBalloonHelp* modal = Open(ModalBalloonHelp::HELPTYPE_PRESENT, 0);
    ASSERT_NE(modal, nullptr);
    RunToBalloon(*modal);
    modal->GetGameObject().SetActive(false);
    // No frame runs after SetActive, so the reset has to happen in the disabling itself. The modal
    // is read before the Step, because after that frame it has left the stack.
    EXPECT_EQ(modal->State(), BalloonModalState::None);
    EXPECT_TRUE(modal->IsClosing());
    Step();
    ExpectClosed();
}

TEST_F(BalloonHelpModal, WithNothingToShowItClosesOnItsFirstFrame) {
    struct Case {
        const char* name;
        const char* type;
        bool dropBalloon;
    };
    // The last case destroys the header's present balloon for the rest of this test, so a case
    // added after it that needs that balloon would not find one.
    const Case cases[] = {{"unknown type", "sparkle", false},
                          {"no type", nullptr, false},
                          {"a target without a balloon", ModalBalloonHelp::HELPTYPE_PRESENT, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dropBalloon) {
            BalloonHelp* present = HeaderBalloon(ModalBalloonHelp::TARGET_PRESENT);
            ASSERT_NE(present, nullptr);
            // Destroyed at once, since the modal is opened in the same frame and must already miss
            // the balloon in its search.
            platform::scene::World::Current().DestroyImmediate(present->GetGameObject());
        }
        // The half-second delay is there to be skipped: with no balloon the modal must be gone
        // after one Step, not after 0.5 seconds with the screen's taps held.
        ModalBalloonHelp* modal = Open(c.type, 0.5f);
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(modal->Balloon(), nullptr);
        EXPECT_EQ(modal->State(), BalloonModalState::None);
        Step();
        ExpectClosed();
    }
}

TEST_F(BalloonHelpModal, ABalloonWhoseScreenStaysHiddenIsEndedSoTheModalLetsGo) {
    ModalBalloonHelp* modal = Open(ModalBalloonHelp::HELPTYPE_PAUSESTOP, 0);
    ASSERT_NE(modal, nullptr);
    RunToBalloon(*modal);
    // Kept apart from the modal, which is gone by the time the balloon is checked again.
    BalloonHelp* balloon = modal->Balloon();
    // Hiding the text box hides the header and with it the balloon, so the modal has to finish
    // although its balloon's screen is not shown.
    ui->SetTextBoxHidden(true);
    ASSERT_FALSE(header->GetGameObject().ActiveSelf());
    Seconds(2.8);
    EXPECT_EQ(OnStack(), modal) << "a short hide is waited out";
    ASSERT_TRUE(RunUntil([&] { return OnStack() == nullptr; }, 40));
    ExpectClosed();
    // The header is shown again before the last checks: a balloon left running would come back
    // into view with it, and no modal would be there to end it.
    ui->SetTextBoxHidden(false);
    Step();
    EXPECT_EQ(balloon->GetState(), BalloonState::None) << "no balloon is left up without its modal";
    EXPECT_FALSE(balloon->GetGameObject().ActiveSelf());
}

TEST_F(BalloonHelpModal, TheFlagTutorialIsLoadedOnceAndOpenedAgain) {
    // The commands are declared before the page opens and live to the end of the test, because the
    // page works on pointers to them.
    ChoiceStartCommand choice;
    ChoiceEndCommand end;
    ChoiceItemCommand item;
    ChoiceSelectPageWindow* page = OpenFlagChoice(*ui, choice, end, item);
    ASSERT_NE(page, nullptr);
    // Gives the page time to appear before the tap. The tutorial is still null then, which shows
    // that it is loaded by the first tap and not with the page.
    Seconds(0.7);
    EXPECT_EQ(page->FlagTutorial(), nullptr);
    ASSERT_TRUE(TapObject("ChoiceFlagBtnItem_2/FlagBtn"));
    ModalChoiceFlagTutorial* tutorial = page->FlagTutorial();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->GetTransform().Parent(), &page->GetTransform()) << "under the page";
    EXPECT_TRUE(tutorial->GetGameObject().ActiveInHierarchy());
    ASSERT_TRUE(TapObject("ModalChoiceFlagTutorial/Panel/BtnHide"));
    Frames(2);
    EXPECT_FALSE(tutorial->GetGameObject().ActiveSelf()) << "its button closes it";
    ASSERT_TRUE(TapObject("ChoiceFlagBtnItem_2/FlagBtn"));
    EXPECT_EQ(page->FlagTutorial(), tutorial) << "the same panel again";
    EXPECT_TRUE(tutorial->GetGameObject().ActiveSelf());
    // The pointer check alone would miss a second panel created beside the first, so the page's
    // direct children are counted as well.
    int panels = 0;
    for (int i = 0; i < page->GetTransform().ChildCount(); ++i)
        if (page->GetTransform().GetChild(i).GetGameObject().GetComponent<ModalChoiceFlagTutorial>())
            ++panels;
    EXPECT_EQ(panels, 1);
}

// The same live stage opened at a screen size given by the test parameter. WithParamInterface adds
// only the parameter, since the gtest fixture base already comes in through the stage.
class BalloonHelpLayout : public game::testing::LivePageStageOn<game::testing::GameTestEngine>,
                          public ::testing::WithParamInterface<ui_test::ScreenCase> {
protected:
    // gtest sets the parameter before it constructs the fixture, so the engine can already be
    // opened at the right size here.
    BalloonHelpLayout() : LivePageStageOn(ui_test::ScreenOptions(GetParam())) {}
};

TEST_P(BalloonHelpLayout, TheHeadersBalloonsAndTheFlagTutorialReadWell) {
    const platform::scene::Rect screen = ui_test::ScreenRectOf(GetParam());
    ui->SetTextBoxHidden(false);
    Step();
    auto* header = dynamic_cast<GameHeaderUI*>(ui->HUD());
    ASSERT_NE(header, nullptr);
    // The balloons are started directly, without the modal, so the layout is checked apart from
    // delays and fades. Each type has to be paired with its own target.
    const std::pair<const char*, int> balloons[] = {
        {ModalBalloonHelp::TARGET_PAUSESTOP, BalloonHelp::TypePauseStop},
        {ModalBalloonHelp::TARGET_PRESENT, BalloonHelp::TypePresent}};
    for (const auto& [target, type] : balloons) {
        SCOPED_TRACE(target);
        auto* balloon = At<BalloonHelp>(header->GetTransform(), std::string(target) + "/BalloonHelp");
        ASSERT_NE(balloon, nullptr);
        balloon->StartBalloon(type, 0);
        Step();
        // Fatal on purpose: measuring a balloon that is not running would say nothing about its
        // text.
        ASSERT_EQ(balloon->GetState(), BalloonState::Running);
        ui_test::ExpectTemplateReadable(balloon->GetGameObject(), screen);
        // Ended and given a frame before the next one starts, so each balloon is measured by
        // itself.
        balloon->EndBallon();
        Step();
    }
    ChoiceStartCommand choice;
    ChoiceEndCommand end;
    ChoiceItemCommand item;
    ChoiceSelectPageWindow* page = OpenFlagChoice(*ui, choice, end, item);
    ASSERT_NE(page, nullptr);
    Seconds(0.7);
    page->OpenFlagTutorial();
    Step();
    ASSERT_NE(page->FlagTutorial(), nullptr);
    ui_test::ExpectTemplateReadable(page->FlagTutorial()->GetGameObject(), screen);
}

// 1080x1920 and 720x1280 have the same 16:9 shape at different resolutions, and 1080x2160 is a
// taller 2:1 screen, so both scaling and extra height are covered.
INSTANTIATE_TEST_SUITE_P(PhoneScreens, BalloonHelpLayout,
                         ::testing::Values(ui_test::ScreenCase{1080, 1920}, ui_test::ScreenCase{1080, 2160},
                                           ui_test::ScreenCase{720, 1280}),
                         ui_test::ScreenCaseName);

}  // namespace
