// The first-run tutorial page and the layout test page on the out-game UI: the tutorial's start,
// taken once after the fade-in, fades the canvas out, shows its message once and the message's OK
// opens the questionnaire page; the layout page opens from its template with the canvas faded in.
#include <gtest/gtest.h>

#include <string>

#include "outgame/FirstTutorialPageWindow.h"
#include "outgame/TestUILayoutPageWindow.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::FirstTutorialPageWindow;
using game::UIManager;

class FirstPagesTest : public ui_test::OutGameUITest {
protected:
    float CanvasAlpha() const {
        return m_manager->m_CanvasObj->GetGameObject().GetComponent<platform::ui::CanvasGroup>()->Alpha();
    }
    std::string ActiveWindow() const {
        game::TRUIBase* window = UIManager::GetActiveWindow();
        return window ? window->GetGameObject().Name() : std::string();
    }
};

TEST_F(FirstPagesTest, TheTutorialsStartShowsItsMessageOnceAndOkOpensTheQuestionnaire) {
    m_manager->FadeCanvasDirectly(false);
    UIManager::ChangeWindow("Windows/FirstTutorialPage", nullptr, nullptr);
    auto* page = dynamic_cast<FirstTutorialPageWindow*>(UIManager::GetActiveWindow());
    ASSERT_TRUE(page);
    page->OnClickStart();
    Seconds(0.5);
    EXPECT_FALSE(OpenMessage()) << "start waits for the fade-in";
    ASSERT_TRUE(page->AcceptsStart());
    EXPECT_EQ(CanvasAlpha(), 1.0f);

    ASSERT_TRUE(TapObject("BtnOnClickStart"));
    page->OnClickStart();
    ASSERT_TRUE(RunUntil([&] { return OpenMessage().has_value(); }, 60));
    EXPECT_EQ(CanvasAlpha(), 0.0f) << "the message follows the fade-out";
    EXPECT_EQ(*OpenMessage(), std::string(FirstTutorialPageWindow::TutorialMessage) + "|");
    Seconds(0.5);
    EXPECT_EQ(ModalCount(), 1) << "one message for both starts";

    auto* message = game::ModalFacade::FindOpenModal<game::ModalMessage>();
    ASSERT_TRUE(message);
    message->OnClickOk();
    ASSERT_TRUE(RunUntil([&] { return ActiveWindow() == "FirstQuestionnairePage"; }, 120));
}

TEST_F(FirstPagesTest, TheLayoutPageOpensWithTheCanvasFadedIn) {
    m_manager->FadeCanvasDirectly(false);
    UIManager::ChangeWindow("Windows/TestUILayoutPage", nullptr, nullptr);
    ASSERT_TRUE(dynamic_cast<game::TestUILayoutPageWindow*>(UIManager::GetActiveWindow()));
    Seconds(0.5);
    EXPECT_EQ(CanvasAlpha(), 1.0f);
    EXPECT_TRUE(Ui().IsActive("TestUILayoutPage/UpperLeft"));
}

}  // namespace
