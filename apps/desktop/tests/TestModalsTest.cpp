// The built-in dialog scene headless: the message dialog shows over the character page where
// the screenshot probes look, its OK (tapped) opens the name input dialog, and the name typed
// into it leaves through its OK; then the waiting modal counts down where the probes look and
// the partner-failure notice shows over it for two seconds; after it the information page opens
// with its footer, its "More" button (tapped) brings its second screen and the footer's button
// the information modal, each where the probes look.
#include <gtest/gtest.h>

#include <string>

#include "app/testing/GameTestEngine.h"
#include "apps/desktop/TestModals.h"
#include "apps/desktop/tests/ScreenProbe.h"
#include "platform/drive/UiQuery.h"
#include "platform/ui/Image.h"
#include "ui/DynamicUIBase.h"
#include "ui/ModalFacade.h"
#include "ui/ModalInformation.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/UIManager.h"

namespace {

using desktop::TestModals;
using platform::drive::UiQuery;
using platform::render::Color32;

// gtest builds a new fixture for each test, so every test starts again at the message dialog. A
// test about a later stage has to walk through the earlier ones first, which is what EnterName is
// for.
class TestModalsUi : public game::testing::GameTestEngine,
                     public desktop_test::ScreenProbe<desktop::TestModals::Height> {
protected:
    // The same Height is the template argument of ScreenProbe above, so the two must change
    // together.
    TestModalsUi() : GameTestEngine({TestModals::Width, TestModals::Height}) {}

    void SetUp() override {
        GameTestEngine::SetUp();
        AddGameManager<desktop::ModalsGame>();
        modals = TestModals::Build(Engine());
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use modals without
        // a null check.
        ASSERT_NE(modals, nullptr) << Log().Tail();
        // The message dialog has to be up after these three frames: both the first test and
        // EnterName assert it at once, without waiting.
        Frames(3);
    }
    // The message and name dialogs answered by taps, as the end-to-end run does.
    void EnterName() {
        // A failed ASSERT returns from this method only, not from the test that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on with the wrong
        // dialog open.
        ASSERT_TRUE(modals->MessageShown()) << Log().Tail();
        TapScreen(Screen(TestModals::OkButton));
        ASSERT_TRUE(RunUntil([&] { return modals->InputShown(); }, 120));
        Step();
        // The typed event names no field, so this tap has to come first to choose where the text
        // goes.
        TapScreen(Screen(TestModals::InputField));
        Touches({{platform::loop::InputEvent::Typed("Mia")}});
        // Both dialogs have their OK at the same point, so the tap reaches whichever one is open.
        // The order of the waits decides which that is.
        TapScreen(Screen(TestModals::OkButton));
        // A non-empty name is the sign that the dialog was answered, so the typed text must not be
        // empty or this wait runs into its limit.
        ASSERT_TRUE(RunUntil([&] { return !modals->Entered().empty(); }, 60));
    }
    // Set by SetUp from what Build returns; the fixture does not delete it.
    TestModals* modals = nullptr;
};

// Takes the same steps as EnterName but spells them out, because the layout of each dialog is
// checked between the taps.
TEST_F(TestModalsUi, TheMessageDialogLeadsToTheNameInputWhereTheProbesLook) {
    ASSERT_TRUE(modals->MessageShown()) << Log().Tail();
    const std::string frame = "ModalMessage/layout/dialog_default";
    EXPECT_TRUE(Covers(frame, TestModals::FrameProbe));
    EXPECT_EQ(ColourOf(frame), TestModals::FrameColour);
    // A child lying over the probe point would give a screenshot its own colour there instead of
    // the frame's, so the point must be clear of each of them.
    for (const char* text : {"DialogTitleText", "message", "cancel"})
        EXPECT_FALSE(Covers(frame + "/panel/" + text, TestModals::FrameProbe)) << text;
    // Two points matter on the button: OkButton is where the taps go, OkProbe is where its colour
    // is looked for.
    EXPECT_TRUE(Covers(frame + "/panel/ok", TestModals::OkButton));
    EXPECT_TRUE(Covers(frame + "/panel/ok", TestModals::OkProbe));
    EXPECT_EQ(ColourOf(frame + "/panel/ok"), TestModals::OkColour);
    EXPECT_EQ(UiQuery::TextOf(frame + "/panel/DialogTitleText"), TestModals::Title);
    EXPECT_EQ(UiQuery::TextOf(frame + "/panel/message"), TestModals::Message);
    EXPECT_FALSE(UiQuery::IsActive(frame + "/panel/cancel"));

    TapScreen(Screen(TestModals::OkButton));
    ASSERT_TRUE(RunUntil([&] { return modals->InputShown(); }, 120));
    Step();
    EXPECT_TRUE(Log().Contains("Test modals: OK on the message dialog"));
    EXPECT_TRUE(Covers("ModalInput/Frame", TestModals::FrameProbe));
    EXPECT_EQ(ColourOf("ModalInput/Frame"), TestModals::FrameColour);
    for (const char* child : {"m_title", "m_message", "m_inputField", "BtnOnCancel", "m_okButton"})
        EXPECT_FALSE(Covers(std::string("ModalInput/Frame/") + child, TestModals::FrameProbe)) << child;
    EXPECT_TRUE(Covers("ModalInput/Frame/m_inputField", TestModals::InputField));
    EXPECT_TRUE(Covers("ModalInput/Frame/m_inputField", TestModals::FieldProbe));
    EXPECT_EQ(ColourOf("ModalInput/Frame/m_inputField"), TestModals::FieldColour);
    EXPECT_TRUE(Covers("ModalInput/Frame/m_okButton", TestModals::OkProbe));

    TapScreen(Screen(TestModals::InputField));
    Touches({{platform::loop::InputEvent::Typed("Mia")}});
    EXPECT_EQ(UiQuery::TextOf("ModalInput/Frame/m_inputField/Text"), "Mia");
    EXPECT_TRUE(UiQuery::IsActive("ModalInput/Frame/m_inputField/ClearButton"))
        << "text shows the clear button";
    // Checked only after typing, because the clear button shows once there is text and could then
    // cover the field's colour probe.
    EXPECT_FALSE(Covers("ModalInput/Frame/m_inputField/ClearButton", TestModals::FieldProbe));
    TapScreen(Screen(TestModals::OkButton));
    ASSERT_TRUE(RunUntil([&] { return !modals->Entered().empty(); }, 60));
    EXPECT_EQ(modals->Entered(), "Mia");
    // The input dialog is gone as soon as the name is out, and the waiting modal opens only after
    // a delay, so no modal is open in between.
    EXPECT_TRUE(game::UIManager::Instance()->Modals().Empty());
}

TEST_F(TestModalsUi, TheWaitingModalCountsDownAndTheNoticeShowsOverItWhereTheProbesLook) {
    ASSERT_NO_FATAL_FAILURE(EnterName());
    // Stops two frames short of the delay to prove the modal is not early. The wait of at most 10
    // that follows then accepts it up to about eight frames late.
    Frames(TestModals::WaitingAfterFrames - 2);
    EXPECT_FALSE(modals->WaitingShown()) << "the page shows alone for a while";
    ASSERT_TRUE(RunUntil([&] { return modals->WaitingShown(); }, 10)) << Log().Tail();
    Step();

    const std::string frame = "ModalWaitingForSync/Frame";
    const std::string gauge = frame + "/ImageTimerGauge";
    EXPECT_TRUE(Covers(frame, TestModals::WaitingFrameProbe));
    EXPECT_EQ(ColourOf(frame), TestModals::WaitingFrameColour);
    for (const char* child : {"ImageTimerGauge", "PanelText", "BtnMenu"})
        EXPECT_FALSE(Covers(frame + "/" + child, TestModals::WaitingFrameProbe)) << child;
    for (glm::ivec2 p : {TestModals::GaugeCentre, TestModals::GaugeRight, TestModals::GaugeLeft})
        EXPECT_TRUE(Covers(gauge, p));
    EXPECT_EQ(ColourOf(gauge), TestModals::GaugeColour);
    // The plate sits inside the gauge, so the left and right points must fall outside it to show
    // the ring's colour. The centre point belongs to the timer text instead.
    EXPECT_FALSE(Covers(gauge + "/TimerPlate", TestModals::GaugeRight)) << "the probe is on the ring";
    EXPECT_FALSE(Covers(gauge + "/TimerPlate", TestModals::GaugeLeft)) << "the probe is on the ring";
    EXPECT_TRUE(Covers(gauge + "/TextTimer", TestModals::GaugeCentre));
    EXPECT_TRUE(Covers(frame + "/BtnMenu", TestModals::MenuProbe));
    EXPECT_EQ(ColourOf(frame + "/BtnMenu"), TestModals::MenuColour);
    EXPECT_EQ(UiQuery::TextOf(gauge + "/TextTimer"), "10");
    auto* ring = UiQuery::Find(gauge)->GetComponent<platform::ui::Image>();
    // A frame or so of the countdown has already run, so the ring is nearly full rather than
    // exactly 1.
    EXPECT_GT(ring->FillAmount(), 0.95f);
    Seconds(2);
    EXPECT_EQ(UiQuery::TextOf(gauge + "/TextTimer"), "8") << "the counter follows the playback";
    // Two of the ten seconds are gone, so 8 / 10 = 0.8 of the ring is left. The tolerance of 0.03
    // is worth 0.3 seconds.
    EXPECT_NEAR(ring->FillAmount(), 0.8f, 0.03f);

    ASSERT_TRUE(RunUntil([&] { return modals->NoticeShown(); }, TestModals::NoticeAfterFrames)) << Log().Tail();
    Step();
    const std::string band = "ModalPartnerFailed/CryptoTimeIsUpItem/NoticeBand";
    for (glm::ivec2 p : {TestModals::NoticeProbe, TestModals::NoticeOverFrame}) {
        EXPECT_TRUE(Covers(band, p));
        EXPECT_FALSE(Covers("ModalPartnerFailed/CryptoTimeIsUpItem/TextTimeIsUp", p)) << "clear of the text";
    }
    // Band and frame both lie under this point, so its colour in a screenshot tells which is drawn
    // on top. NoticeProbe lies off the frame and shows the band without it.
    EXPECT_TRUE(Covers(frame, TestModals::NoticeOverFrame)) << "over the waiting modal's frame";
    EXPECT_FALSE(Covers(frame, TestModals::NoticeProbe));
    // The notice lasts two seconds: at 1.8 it must still be open, and the wait below covers the
    // remaining 0.2.
    Seconds(1.8);
    EXPECT_FALSE(modals->NoticeClosed());
    ASSERT_TRUE(RunUntil([&] { return modals->NoticeClosed(); }, 30));
    EXPECT_FALSE(UiQuery::IsActive("ModalPartnerFailed"));
    EXPECT_TRUE(UiQuery::IsActive(frame)) << "the waiting modal stays for its opener to hide";
}

TEST_F(TestModalsUi, TheInformationPageFollowsWithItsSecondScreenAndTheModalWhereTheProbesLook) {
    ASSERT_NO_FATAL_FAILURE(EnterName());
    // This one wait spans the delay before the waiting modal, its time alone and the whole notice,
    // hence the much larger limit.
    ASSERT_TRUE(RunUntil([&] { return modals->NoticeClosed(); }, 600)) << Log().Tail();
    Frames(TestModals::InformationAfterFrames - 2);
    EXPECT_FALSE(modals->InformationShown()) << "the waiting modal shows alone for a while";
    ASSERT_TRUE(RunUntil([&] { return modals->InformationShown(); }, 10)) << Log().Tail();
    Seconds(0.5);  // the waiting modal's close effect
    EXPECT_TRUE(game::UIManager::Instance()->Modals().Empty()) << "the waiting modal is gone";
    // The cast gives null when the active window is of another type. The page is kept because its
    // screen change is awaited further down.
    auto* page = dynamic_cast<game::DynamicUIBase*>(game::UIManager::GetActiveWindow());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetGameObject().Name(), "InformationPage");

    const std::string screens = "InformationPage/Content/Portrait/";
    EXPECT_TRUE(Covers(screens + "Home", TestModals::ScreenProbe));
    EXPECT_EQ(ColourOf(screens + "Home"), TestModals::HomeColour);
    EXPECT_FALSE(UiQuery::IsActive(screens + "Details"));
    EXPECT_TRUE(Covers(screens + "Home/BtnGoDetails", TestModals::MoreButton));
    for (const char* child : {"LblTitle", "LblBody", "BtnGoDetails"})
        EXPECT_FALSE(Covers(screens + "Home/" + child, TestModals::ScreenProbe)) << child;
    EXPECT_FALSE(Covers("InformationFooter", TestModals::ScreenProbe));
    // The footer is an object of its own outside the page's screens, so it must leave free both
    // the colour probe and the point tapped next.
    EXPECT_FALSE(Covers("InformationFooter", TestModals::MoreButton));
    for (glm::ivec2 p : {TestModals::FooterButton, TestModals::FooterButtonProbe})
        EXPECT_TRUE(Covers("InformationFooter/BtnOnClickButton", p));
    EXPECT_FALSE(Covers("InformationFooter/BtnOnClickButton/Label", TestModals::FooterButtonProbe));
    EXPECT_EQ(ColourOf("InformationFooter/BtnOnClickButton"), TestModals::FooterButtonColour);

    TapScreen(Screen(TestModals::MoreButton));
    EXPECT_TRUE(Log().Contains("ScreenChange:Details"));
    // The log line is there right after the tap, but the new screen is ready only later, so its
    // layout is read after this wait.
    ASSERT_TRUE(RunUntil([&] { return page->IsScreenReady(); }, 30));
    EXPECT_TRUE(Covers(screens + "Details", TestModals::ScreenProbe));
    EXPECT_EQ(ColourOf(screens + "Details"), TestModals::DetailsColour);
    for (const char* child : {"LblTitle", "LblBody", "BtnGoHome", "BtnHide"})
        EXPECT_FALSE(Covers(screens + "Details/" + child, TestModals::ScreenProbe)) << child;

    // The footer does not belong to either screen, so its button can be tapped while Details is
    // showing.
    TapScreen(Screen(TestModals::FooterButton));
    Seconds(0.5);  // the modal's open effect
    auto* modal = game::ModalFacade::FindOpenModal<game::ModalInformation>();
    ASSERT_NE(modal, nullptr) << Log().Tail();
    const std::string dialog = "ModalInformation/SafeArea/Middle/Dialog";
    EXPECT_TRUE(Covers(dialog, TestModals::InformationDialogProbe));
    EXPECT_EQ(ColourOf(dialog), TestModals::InformationDialogColour);
    for (const char* child : {"TitleText", "Button00", "Button01", "Button02", "BtnOnClickClose"})
        EXPECT_FALSE(Covers(dialog + "/" + child, TestModals::InformationDialogProbe)) << child;
    EXPECT_TRUE(Covers(dialog + "/Button00", TestModals::InformationButtonProbe));
    EXPECT_EQ(ColourOf(dialog + "/Button00"), TestModals::InformationButtonColour);
    EXPECT_FALSE(Covers(dialog + "/Button00/Label", TestModals::InformationButtonProbe));
}

}  // namespace
