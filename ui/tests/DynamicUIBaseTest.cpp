// Information pages written in their children's names, on the real page template opened by the
// out-game UI manager and driven by taps: what the names map to, the address, screen and
// method buttons, the cross-fade's timing, a page mapped again binding nothing twice, the
// footer's information modal, and the debug overlay that removes itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/drive/InputDriver.h"
#include "platform/routine/Invoker.h"
#include "platform/services/FakeBrowser.h"
#include "platform/services/Services.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "ui/DynamicUIBase.h"
#include "ui/GlobalDebugUI.h"
#include "ui/ModalInformation.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::DynamicUIBase;
using platform::scene::GameObject;
using platform::scene::Transform;

// The page is opened and found again by this one name, so ChangeWindow and FindWindow must be
// given the same string.
constexpr const char* kPage = "Windows/InformationPage";
// The button's name is "BtnUrl:" followed by the address. Taking off those seven characters leaves
// kAddress, which is what the browser must receive, so the two constants have to change together.
constexpr const char* kUrlButton = "BtnUrl:https://help.sorvane.invalid/information";
constexpr const char* kAddress = "https://help.sorvane.invalid/information";

class DynamicPageTest : public ui_test::OutGameUITest {
protected:
    DynamicPageTest() : OutGameUITest({540, 960}) {}

    void SetUp() override {
        OutGameUITest::SetUp();
        // The fake browser is in place before the page opens, so a tap on an address button is
        // recorded in Opened instead of leaving the test.
        platform::services::Services::SetBrowser(&m_browser);
        page = OpenPage();
        ASSERT_NE(page, nullptr) << Log().Tail();
    }
    void TearDown() override {
        // The browser is a member of this fixture, so the services must let go of it before the
        // fixture is destroyed.
        platform::services::Services::SetBrowser(nullptr);
        OutGameUITest::TearDown();
    }

    DynamicUIBase* OpenPage() {
        game::UIManager::ChangeWindow(kPage, std::make_shared<game::UIDataMap>(), nullptr);
        Step();
        // The result is null when the window is missing or is of another type, so callers check it
        // before use. Opening the page again gives back the same object.
        return dynamic_cast<DynamicUIBase*>(game::UIManager::FindWindow(kPage));
    }

    // A mapped button of the page by its full name (addresses hold slashes, so no path look-up).
    GameObject& Button(const std::string& name) {
        // The list holds references that can have gone empty, hence the check before the name is
        // read. The first match wins.
        for (const auto& b : page->Buttons())
            if (b && b->GetGameObject().Name() == name) return b->GetGameObject();
        ADD_FAILURE() << "no mapped button " << name;
        // A reference has to be returned even after the failure, so the page's own object stands
        // in and the test can go on to its end, already marked as failed.
        return page->GetGameObject();
    }
    // Taps it through the input path; the click lands in the last frame run.
    void Tap(GameObject& object) {
        // A failed ASSERT leaves only this helper, not the test that called it. The checks after a
        // Tap still run.
        ASSERT_TRUE(platform::drive::InputDriver::TapObject(object)) << object.Name();
        RunQueuedInput();
    }
    void Tap(const std::string& buttonName) { Tap(Button(buttonName)); }

    GameObject& Screen(const char* name) {
        Transform* screen = page->GetScreen(name);
        // ASSERT cannot be used in a function that returns a value, so a missing screen is
        // recorded here and the page's object is returned instead.
        EXPECT_NE(screen, nullptr) << name;
        return screen ? screen->GetGameObject() : page->GetGameObject();
    }
    float Alpha(const char* screen) {
        auto* group = Screen(screen).GetComponent<platform::ui::CanvasGroup>();
        // The value -1 lies outside the range of a real alpha, so it marks a screen without a
        // group.
        return group ? group->Alpha() : -1.0f;
    }
    // Frames after the current one until the running change has finished; -1 past `limit`.
    int FramesUntilReady(int limit = 90) {
        // The state is read before a frame is run, so a finished change gives 0 and one with eight
        // frames left gives 8. The frames really run: time has moved on when this returns.
        for (int frames = 0; frames <= limit; ++frames) {
            if (page->IsScreenReady()) return frames;
            Step();
        }
        return -1;
    }
    int LogLines(const std::string& text) {
        const auto& m = Log().Messages();
        return static_cast<int>(
            std::count_if(m.begin(), m.end(), [&](const auto& c) { return c.Text == text; }));
    }
    GameObject& AddChild(const std::string& name, Transform& parent) {
        auto& child = CreateObject(name, true, &parent);
        if (auto* rect = child.GetTransform().AsRect()) rect->SetSizeDelta({200, 80});
        return child;
    }

    platform::services::FakeBrowser m_browser;
    DynamicUIBase* page = nullptr;
};

// Works on any of the page's lists of references and leaves out empty ones. The order is kept, so
// comparing the result also checks the mapping order.
std::vector<std::string> Names(const auto& refs) {
    std::vector<std::string> out;
    for (const auto& r : refs)
        if (r) out.push_back(r->GetGameObject().Name());
    return out;
}

TEST_F(DynamicPageTest, OpeningMapsScreensButtonsAndLabelsByName) {
    EXPECT_EQ(Names(page->Screens()), (std::vector<std::string>{"Home", "Details"}));
    EXPECT_EQ(Names(page->Buttons()),
              (std::vector<std::string>{"BtnGoDetails", kUrlButton, "BtnGoHome", "BtnHide"}));
    EXPECT_EQ(Names(page->Labels()),
              (std::vector<std::string>{"LblTitle", "LblBody", "LblTitle", "LblBody"}));
    EXPECT_TRUE(page->Inputs().empty());
    EXPECT_EQ(page->PortraitCont()->GetGameObject().Name(), "Portrait");
    EXPECT_EQ(page->LandscapeCont(), nullptr);
    // The mapped elements begin with the container, so the root that holds it is left out.
    EXPECT_EQ(page->MappedElements().front()->GetGameObject().Name(), "Portrait")
        << "the content root itself is no element";
    for (const char* screen : {"Home", "Details"})
        EXPECT_NE(Screen(screen).GetComponent<platform::ui::CanvasGroup>(), nullptr) << screen;
    EXPECT_EQ(page->ActualScreen(), nullptr) << "no screen is shown before a change";
    // Ready means that a change of screen has finished. With no change made yet it is false,
    // although nothing is running.
    EXPECT_FALSE(page->IsScreenReady());
}

TEST_F(DynamicPageTest, AContainersChildIsAScreenWhateverItsNameAndTheFirstOfANameWins) {
    Transform& portrait = *page->PortraitCont();
    Transform& content = *page->ContentRoot;
    // It has a Button and a "Btn" name, but its place directly under the container decides: it is
    // mapped as a screen and must be missing from the buttons.
    AddChild("BtnExtra", portrait).AddComponent<platform::ui::Button>();
    Transform& landscape = CreateObject("Landscape", true, &content).GetTransform();
    GameObject& wide = AddChild("Details", landscape);
    // The first child is Home, the first screen in the mapping order.
    Transform& home = portrait.GetChild(0);
    AddChild("InpName", home).AddComponent<platform::ui::InputField>();
    AddChild("LblPlain", home);                                       // no text: skipped
    AddChild("Bt", home).AddComponent<platform::ui::Button>();        // too short for "Btn"
    AddChild("btnLower", home).AddComponent<platform::ui::Button>();  // case counts
    // The children were added after the page was mapped, so they are unknown to it until this
    // call.
    page->Remap();

    EXPECT_EQ(Names(page->Screens()), (std::vector<std::string>{"Home", "Details", "BtnExtra", "Details"}));
    EXPECT_EQ(page->LandscapeCont(), &landscape);
    EXPECT_EQ(Names(page->Buttons()),
              (std::vector<std::string>{"BtnGoDetails", kUrlButton, "BtnGoHome", "BtnHide"}))
        << "a screen is no button, and only \"Btn\" names are buttons";
    EXPECT_EQ(Names(page->Inputs()), (std::vector<std::string>{"InpName"}));
    // The count is still the four labels of the template: "LblPlain" has the right name but no
    // text component.
    EXPECT_EQ(page->Labels().size(), 4u);
    EXPECT_NE(page->GetScreen("Details"), &wide.GetTransform()) << "the portrait screen comes first";
    EXPECT_NE(wide.GetComponent<platform::ui::CanvasGroup>(), nullptr);
    EXPECT_EQ(page->GetScreen("Nowhere"), nullptr);
}

TEST_F(DynamicPageTest, AnAddressButtonOpensItsAddressAndCallsNoMethod) {
    Tap(kUrlButton);
    EXPECT_EQ(m_browser.Opened, (std::vector<std::string>{kAddress}));
    EXPECT_TRUE(Engine().GetTweens().IsRunning(Button(kUrlButton), DynamicUIBase::PunchTween));
    // A method button calls its method later, by name, through this queue. An empty queue right
    // after the tap shows that the address was not also taken for a method name.
    EXPECT_EQ(platform::routine::Invoker::Current().PendingCount(), 0) << "no method call queued";
    // A queued call would have run by now and logged that it could not be made.
    Frames(2);
    EXPECT_FALSE(Log().Contains("couldn't be called"));
    EXPECT_FALSE(Log().Contains("ScreenChange:"));
    EXPECT_TRUE(page->GetGameObject().ActiveSelf());
}

TEST_F(DynamicPageTest, AScreenButtonCrossFadesInOneFadeFromNothingAndTwoFromAShownScreen) {
    // From nothing: the screen fades in from 0 over 0.25 s (15 frames at 60 a second, the
    // click's frame the first).
    Tap("BtnGoDetails");
    EXPECT_TRUE(Log().Contains("ScreenChange:Details"));
    EXPECT_TRUE(Screen("Details").ActiveSelf());
    const float first = Alpha("Details");
    // The click's frame and these 6 make 7 of the 15, which leaves the 8 expected below, give or
    // take one.
    Frames(6);
    EXPECT_GT(Alpha("Details"), first) << "rising";
    EXPECT_LT(Alpha("Details"), 1.0f) << "still fading";
    EXPECT_NEAR(FramesUntilReady(), 8, 1);
    EXPECT_EQ(page->ActualScreen(), &Screen("Details").GetTransform());
    EXPECT_EQ(page->LastScreen(), nullptr);
    EXPECT_FLOAT_EQ(Alpha("Details"), 1.0f);

    // From a shown screen: it fades out, is put away, and the new one fades in: 0.5 s.
    Tap("BtnGoHome");
    EXPECT_FALSE(page->IsScreenReady());
    // The change takes 30 frames, 15 out and 15 in. The click's frame and 7 more are 8, still
    // inside the fade-out. The next 8 make 16, just into the fade-in, and 14 remain.
    Frames(7);
    EXPECT_GT(Alpha("Details"), 0.0f) << "the shown screen fades out first";
    EXPECT_LT(Alpha("Details"), 1.0f);
    EXPECT_TRUE(Screen("Details").ActiveSelf());
    // Home has not faded yet, so it still has full alpha. It drops to nothing when its own fade
    // begins.
    EXPECT_FLOAT_EQ(Alpha("Home"), 1.0f) << "the new screen waits";
    Frames(8);
    EXPECT_FALSE(Screen("Details").ActiveSelf()) << "put away once faded out";
    EXPECT_LT(Alpha("Home"), 0.5f) << "the new screen fades in from nothing";
    EXPECT_NEAR(FramesUntilReady(), 14, 1);
    EXPECT_EQ(page->ActualScreen(), &Screen("Home").GetTransform());
    EXPECT_EQ(page->LastScreen(), &Screen("Details").GetTransform());
    EXPECT_FLOAT_EQ(Alpha("Home"), 1.0f);
}

TEST_F(DynamicPageTest, TheShownScreenFadesOutAndInAgain) {
    page->ScreenChange("Home");
    ASSERT_GE(FramesUntilReady(), 0);
    page->ScreenChange("Home");
    // ScreenChange is called directly, so no click frame counts. After 14 of the 15 fade-out
    // frames the alpha is close to 0, and 30 - 14 leaves the 16 frames checked next.
    Frames(14);
    EXPECT_LT(Alpha("Home"), 0.1f);
    EXPECT_NEAR(FramesUntilReady(), 16, 1);
    EXPECT_TRUE(Screen("Home").ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha("Home"), 1.0f);
    // Changing to the shown screen makes it both the actual and the last one.
    EXPECT_EQ(page->ActualScreen(), page->LastScreen());
}

TEST_F(DynamicPageTest, AScreenNameThatNoScreenHasOnlyLogs) {
    // A real screen is shown first, so a fade started by the bad names would have something to
    // change.
    page->ScreenChange("Details");
    ASSERT_GE(FramesUntilReady(), 0);
    Transform& home = page->PortraitCont()->GetChild(0);
    // "BtnGo" leaves an empty screen name and "BtnGoNowhere" one that no screen has. Both requests
    // are logged with whatever name was left.
    for (const char* name : {"BtnGo", "BtnGoNowhere"}) {
        auto& button = AddChild(name, home);
        button.AddComponent<platform::ui::Image>();
        button.AddComponent<platform::ui::Button>();
    }
    page->Remap();
    struct Case {
        const char* button;
        const char* line;
    };
    for (const Case& c : {Case{"BtnGo", "ScreenChange:"}, Case{"BtnGoNowhere", "ScreenChange:Nowhere"}}) {
        SCOPED_TRACE(c.button);
        // Press raises the click without the input path, so the button, which sits under Home,
        // need not be the thing a tap would hit while Details is shown.
        Button(c.button).GetComponent<platform::ui::Button>()->Press();
        EXPECT_EQ(LogLines(c.line), 1);
        EXPECT_FALSE(page->IsScreenReady());
        // 40 frames are more than the 30 of a full change. A change that had started would be
        // finished and ready by now.
        Frames(40);
        EXPECT_FALSE(page->IsScreenReady()) << "no change runs";
        EXPECT_EQ(page->ActualScreen(), &Screen("Details").GetTransform());
        EXPECT_FLOAT_EQ(Alpha("Details"), 1.0f);
        EXPECT_FALSE(Screen("Home").ActiveSelf() && Alpha("Home") < 1.0f) << "nothing fades";
    }
}

TEST_F(DynamicPageTest, AMethodButtonCallsThePagesMethodOnTheFrameAfterItsPunch) {
    // The button belongs to Details, so that screen must be fully shown before a tap can reach it.
    page->ScreenChange("Details");
    ASSERT_GE(FramesUntilReady(), 0);
    Tap("BtnHide");
    EXPECT_TRUE(Engine().GetTweens().IsRunning(Button("BtnHide"), DynamicUIBase::PunchTween));
    EXPECT_TRUE(page->GetGameObject().ActiveSelf()) << "not inside the click";
    // The part of the name after "Btn" is the method, here Hide. The call waits one frame, so the
    // page is still active inside the click and hidden after this step.
    Step();
    EXPECT_FALSE(page->GetGameObject().ActiveSelf()) << "Hide ran on the next frame";

    // A name that is no method of the page: the call by name logs it, nothing else happens.
    page = OpenPage();
    ASSERT_NE(page, nullptr);
    auto& unknown = AddChild("BtnNoSuchMethod", page->PortraitCont()->GetChild(0));
    unknown.AddComponent<platform::ui::Button>();
    page->Remap();
    unknown.GetComponent<platform::ui::Button>()->Press();
    Frames(2);
    EXPECT_TRUE(Log().Contains("NoSuchMethod couldn't be called"));
    EXPECT_TRUE(page->GetGameObject().ActiveSelf());
    EXPECT_TRUE(m_browser.Opened.empty());
}

TEST_F(DynamicPageTest, APageMappedAgainRunsEachButtonOnce) {
    // Opened again by the UI manager (another window between) and mapped once more by hand.
    game::UIManager::ChangeWindow(game::PagePrefabTable::CHARACTER_PAGE(),
                                  std::make_shared<game::UIDataMap>(), nullptr);
    Step();
    // The page object is reused, so handlers from the first mapping are still there when it is
    // mapped again. A second handler on a button would open the address twice or log the change
    // twice.
    ASSERT_EQ(OpenPage(), page);
    page->Remap();
    Tap(kUrlButton);
    EXPECT_EQ(m_browser.Opened.size(), 1u);
    Tap("BtnGoDetails");
    EXPECT_EQ(LogLines("ScreenChange:Details"), 1);
}

TEST_F(DynamicPageTest, QuickTapsLeaveTheButtonAtItsOwnScale) {
    GameObject& button = Button(kUrlButton);
    // The scale is taken before the first tap, while nothing swings, so it is the button's own.
    const glm::vec3 scale = button.GetTransform().LocalScale();
    Tap(button);
    Frames(3);
    // This makes sure that the second tap really comes in mid-swing. A punch that took the swung
    // scale as its starting point would leave the button at that size.
    ASSERT_NE(button.GetTransform().LocalScale(), scale) << "the punch swings";
    Tap(button);
    Seconds(1);
    EXPECT_EQ(button.GetTransform().LocalScale(), scale);
}

TEST_F(DynamicPageTest, TheFooterOpensTheInformationModalOnce) {
    // The footer is shown again for the page opened again; it binds its button once.
    ASSERT_EQ(OpenPage(), page);
    ASSERT_NE(game::UIManager::GetActiveFooter(), nullptr);
    EXPECT_EQ(game::UIManager::GetActiveFooter()->GetGameObject().Name(), "InformationFooter");
    // The tap goes to the button that has been through both showings of the footer. Bound twice,
    // it would ask for the modal twice, which the count below would show.
    ASSERT_TRUE(TapObject("InformationFooter/BtnOnClickButton"));
    Step();
    auto* modal = game::ModalFacade::FindOpenModal<game::ModalInformation>();
    ASSERT_NE(modal, nullptr) << Log().Tail();
    EXPECT_EQ(ModalCount(), 1);
    EXPECT_TRUE(modal->HideOtherModals);
    EXPECT_EQ(modal->Data().Count(), 0u);
    EXPECT_EQ(game::UIManager::GetActiveWindow(), page) << "the page stays under the modal";
}

using GlobalDebugUITest = platform::testing::TestEngine;

TEST_F(GlobalDebugUITest, TheOverlayRemovesItselfWhenCreated) {
    // The reference turns empty when its object is destroyed, so it can still be tested after the
    // step, where a plain reference would dangle.
    platform::Ref<GameObject> overlay(&CreateObject("GlobalDebugUI"));
    overlay->AddComponent<game::GlobalDebugUI>();
    Step();
    EXPECT_FALSE(overlay) << "its object is destroyed";
    // The shared instance must be cleared as well, or later callers would be handed an object that
    // has gone.
    EXPECT_EQ(game::GlobalDebugUI::Instance(), nullptr);
}

}  // namespace
