// The QTE page with its timing and rapid-tap items on phone screens: while playing and at the
// end, every shown text holds its content inside its rect and lies on the screen, no two texts
// overlap, and the dial, the gauge and the countdown stay on the screen.
#include <gtest/gtest.h>


#include "engine/QteCommands.h"
#include "gamescreen/GameUIManager.h"
#include "pages/QTEBarrageItem.h"
#include "pages/QTEPageWindow.h"
#include "pages/QTETimingItem.h"
#include "pages/testing/PageLayoutStage.h"
#include "platform/drive/UiQuery.h"
#include "ui/testing/LayoutChecks.h"

namespace {

using game::QTEPageWindow;
using platform::drive::UiQuery;
using ui_test::ScreenCase;

class QteTemplatesLayout : public game::testing::PageLayoutStage {
protected:
    void ExpectReadable(QTEPageWindow& page) {
        const platform::scene::Rect screen = ui_test::ScreenRectOf(GetParam());
        ui_test::ExpectTemplateReadable(page.GetGameObject(), screen);
        for (const char* name : {"CircleGauge", "HpGauge", "CountDown"})
            if (UiQuery::IsActive(name))
                if (const auto rect = UiQuery::ScreenRect(name)) ui_test::ExpectOnScreen(*rect, screen, name);
    }
};

TEST_P(QteTemplatesLayout, TimingAndRapidTapPagesReadWell) {
    game::TimingQteCommand timing;
    timing.PointInterval = 1;
    timing.SuccessRange = 30;
    QTEPageWindow* page = ui->OpenQTE(&timing);
    ASSERT_NE(page, nullptr);
    Seconds(0.3);
    ASSERT_TRUE(UiQuery::IsActive("CircleGauge"));
    ExpectReadable(*page);
    page->Hide();
    Frames(2);

    game::BarrageQteCommand barrage;
    barrage.TargetCount = 2;
    page = ui->OpenBarrageQTE(&barrage);
    ASSERT_NE(page, nullptr);
    Seconds(1);
    ASSERT_TRUE(UiQuery::IsActive("CountDown"));
    ExpectReadable(*page);
    Seconds(2.5);
    for (int i = 0; i < 2; ++i) {
        TapScreen({200, 200});
        Step();
    }
    ASSERT_TRUE(UiQuery::IsActive("SelfCountText")) << "the count shows at the end";
    ExpectReadable(*page);
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, QteTemplatesLayout,
                         ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{1080, 2160}, ScreenCase{720, 1280}),
                         ui_test::ScreenCaseName);

}  // namespace
