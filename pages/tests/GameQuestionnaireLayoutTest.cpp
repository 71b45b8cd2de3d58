// The after-story page on phone screens: its title and its one button read well and lie on the
// screen, and a page closed by its button opens again on the next call.
#include <gtest/gtest.h>


#include "gamescreen/GameUIManager.h"
#include "pages/GameQuestionnairePageWindow.h"
#include "pages/testing/PageLayoutStage.h"
#include "ui/testing/LayoutChecks.h"

namespace {

using game::GameQuestionnairePageWindow;
using ui_test::ScreenCase;

class QuestionnaireLayout : public game::testing::PageLayoutStage {};

TEST_P(QuestionnaireLayout, ThePageReadsWellAndOpensAgainOnceClosed) {
    GameQuestionnairePageWindow* page = ui->OpenQuestionnaire(true);
    ASSERT_NE(page, nullptr);
    Frames(2);
    ui_test::ExpectTemplateReadable(page->GetGameObject(), ui_test::ScreenRectOf(GetParam()));
    EXPECT_EQ(ui->OpenQuestionnaire(false), nullptr) << "one is open";

    page->Hide();
    Frames(2);
    GameQuestionnairePageWindow* again = ui->OpenQuestionnaire(false);
    ASSERT_EQ(again, page) << "the kept page opens again";
    Frames(2);
    EXPECT_TRUE(again->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(again->IsOverStory()) << "with the new data";
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, QuestionnaireLayout,
                         ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{1080, 2160}),
                         ui_test::ScreenCaseName);

}  // namespace
