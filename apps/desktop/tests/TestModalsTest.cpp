// The built-in dialog scene headless: the message dialog shows over the character page where
// the screenshot probes look, its OK (tapped) opens the name input dialog, and the name typed
// into it leaves through its OK; then the waiting modal counts down where the probes look and
// the partner-failure notice shows over it for two seconds.
#include <gtest/gtest.h>

#include <string>

#include "app/testing/GameTestEngine.h"
#include "apps/desktop/TestModals.h"
#include "apps/desktop/tests/ScreenProbe.h"
#include "platform/drive/UiQuery.h"
#include "platform/ui/Image.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/UIManager.h"

namespace {

using desktop::TestModals;
using platform::drive::UiQuery;
using platform::render::Color32;

class TestModalsUi : public game::testing::GameTestEngine,
                     public desktop_test::ScreenProbe<desktop::TestModals::Height> {
protected:
    TestModalsUi() : GameTestEngine({TestModals::Width, TestModals::Height}) {}

    void SetUp() override {
        GameTestEngine::SetUp();
        AddGameManager<desktop::ModalsGame>();
        modals = TestModals::Build(Engine());
        ASSERT_NE(modals, nullptr) << Log().Tail();
        Frames(3);
    }
    TestModals* modals = nullptr;
};

TEST_F(TestModalsUi, TheMessageDialogLeadsToTheNameInputWhereTheProbesLook) {
    ASSERT_TRUE(modals->MessageShown()) << Log().Tail();
    const std::string frame = "ModalMessage/layout/dialog_default";
    EXPECT_TRUE(Covers(frame, TestModals::FrameProbe));
    EXPECT_EQ(ColourOf(frame), TestModals::FrameColour);
    for (const char* text : {"DialogTitleText", "message", "cancel"})
        EXPECT_FALSE(Covers(frame + "/panel/" + text, TestModals::FrameProbe)) << text;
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
    for (const char* part : {"m_title", "m_message", "m_inputField", "BtnOnCancel", "m_okButton"})
        EXPECT_FALSE(Covers(std::string("ModalInput/Frame/") + part, TestModals::FrameProbe)) << part;
    EXPECT_TRUE(Covers("ModalInput/Frame/m_inputField", TestModals::InputField));
    EXPECT_TRUE(Covers("ModalInput/Frame/m_inputField", TestModals::FieldProbe));
    EXPECT_EQ(ColourOf("ModalInput/Frame/m_inputField"), TestModals::FieldColour);
    EXPECT_TRUE(Covers("ModalInput/Frame/m_okButton", TestModals::OkProbe));

    TapScreen(Screen(TestModals::InputField));
    Touches({{platform::loop::InputEvent::Typed("Mia")}});
    EXPECT_EQ(UiQuery::TextOf("ModalInput/Frame/m_inputField/Text"), "Mia");
    EXPECT_TRUE(UiQuery::IsActive("ModalInput/Frame/m_inputField/ClearButton"))
        << "text shows the clear button";
    EXPECT_FALSE(Covers("ModalInput/Frame/m_inputField/ClearButton", TestModals::FieldProbe));
    TapScreen(Screen(TestModals::OkButton));
    ASSERT_TRUE(RunUntil([&] { return !modals->Entered().empty(); }, 60));
    EXPECT_EQ(modals->Entered(), "Mia");
    EXPECT_TRUE(game::UIManager::Instance()->Modals().Empty());
}

TEST_F(TestModalsUi, TheWaitingModalCountsDownAndTheNoticeShowsOverItWhereTheProbesLook) {
    ASSERT_TRUE(modals->MessageShown()) << Log().Tail();
    TapScreen(Screen(TestModals::OkButton));
    ASSERT_TRUE(RunUntil([&] { return modals->InputShown(); }, 120));
    Step();
    TapScreen(Screen(TestModals::InputField));
    Touches({{platform::loop::InputEvent::Typed("Mia")}});
    TapScreen(Screen(TestModals::OkButton));
    ASSERT_TRUE(RunUntil([&] { return !modals->Entered().empty(); }, 60));
    Frames(TestModals::WaitingAfterFrames - 2);
    EXPECT_FALSE(modals->WaitingShown()) << "the page shows alone for a while";
    ASSERT_TRUE(RunUntil([&] { return modals->WaitingShown(); }, 10)) << Log().Tail();
    Step();

    const std::string frame = "ModalWaitingForSync/Frame";
    const std::string gauge = frame + "/ImageTimerGauge";
    EXPECT_TRUE(Covers(frame, TestModals::WaitingFrameProbe));
    EXPECT_EQ(ColourOf(frame), TestModals::WaitingFrameColour);
    for (const char* part : {"ImageTimerGauge", "PanelText", "BtnMenu"})
        EXPECT_FALSE(Covers(frame + "/" + part, TestModals::WaitingFrameProbe)) << part;
    for (glm::ivec2 p : {TestModals::GaugeCentre, TestModals::GaugeRight, TestModals::GaugeLeft})
        EXPECT_TRUE(Covers(gauge, p));
    EXPECT_EQ(ColourOf(gauge), TestModals::GaugeColour);
    EXPECT_FALSE(Covers(gauge + "/TimerPlate", TestModals::GaugeRight)) << "the probe is on the ring";
    EXPECT_FALSE(Covers(gauge + "/TimerPlate", TestModals::GaugeLeft)) << "the probe is on the ring";
    EXPECT_TRUE(Covers(gauge + "/TextTimer", TestModals::GaugeCentre));
    EXPECT_TRUE(Covers(frame + "/BtnMenu", TestModals::MenuProbe));
    EXPECT_EQ(ColourOf(frame + "/BtnMenu"), TestModals::MenuColour);
    EXPECT_EQ(UiQuery::TextOf(gauge + "/TextTimer"), "10");
    auto* ring = UiQuery::Find(gauge)->GetComponent<platform::ui::Image>();
    EXPECT_GT(ring->FillAmount(), 0.95f);
    Seconds(2);
    EXPECT_EQ(UiQuery::TextOf(gauge + "/TextTimer"), "8") << "the counter follows the playback";
    EXPECT_NEAR(ring->FillAmount(), 0.8f, 0.03f);

    ASSERT_TRUE(RunUntil([&] { return modals->NoticeShown(); }, TestModals::NoticeAfterFrames)) << Log().Tail();
    Step();
    const std::string band = "ModalPartnerFailed/CryptoTimeIsUpItem/NoticeBand";
    for (glm::ivec2 p : {TestModals::NoticeProbe, TestModals::NoticeOverFrame}) {
        EXPECT_TRUE(Covers(band, p));
        EXPECT_FALSE(Covers("ModalPartnerFailed/CryptoTimeIsUpItem/TextTimeIsUp", p)) << "clear of the text";
    }
    EXPECT_TRUE(Covers(frame, TestModals::NoticeOverFrame)) << "over the waiting modal's frame";
    EXPECT_FALSE(Covers(frame, TestModals::NoticeProbe));
    Seconds(1.8);
    EXPECT_FALSE(modals->NoticeClosed());
    ASSERT_TRUE(RunUntil([&] { return modals->NoticeClosed(); }, 30));
    EXPECT_FALSE(UiQuery::IsActive("ModalPartnerFailed"));
    EXPECT_TRUE(UiQuery::IsActive(frame)) << "the waiting modal stays for its opener to hide";
}

}  // namespace
