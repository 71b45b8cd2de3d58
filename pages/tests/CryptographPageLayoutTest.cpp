// The cipher-puzzle page at its fullest on phone screens: five pictures, six wheels, lives, the
// hint button and the partner notice shown; every text holds its content inside its rect and
// lies on the screen, no two buttons or texts overlap, and the picture row, its arrows and dots
// stay on the screen.
#include <gtest/gtest.h>

#include <string>

#include "gamescreen/GameHeaderUI.h"
#include "gamescreen/GameUIManager.h"
#include "pages/CryptoTimerItem.h"
#include "pages/CryptographPageWindow.h"
#include "pages/GameEventTimer.h"
#include "pages/testing/PageLayoutStage.h"
#include "platform/drive/UiQuery.h"
#include "ui/testing/LayoutChecks.h"

namespace {

using game::CryptographPageWindow;
using platform::drive::UiQuery;
using ui_test::ScreenCase;

class CryptographPageLayout : public game::testing::PageLayoutStage {};

TEST_P(CryptographPageLayout, TheFullestPageReadsWell) {
    for (const bool inputPerson : {true, false}) {
        SCOPED_TRACE(inputPerson ? "input person" : "partner");
        game::CryptographData d;
        d.IsInputPerson = inputPerson;
        d.IsSoloPlay = true;
        d.CryptographImagePath = {"a", "b", "c", "d", "e"};
        d.DiallockData = {"A", "B", "C", "W", "M"};
        d.DiallockCode = "W,M,W,M,W,M";
        d.LifeMax = 3;
        d.LifeCurrent = 2;
        d.TimeLimitSec = 30;
        game::CryptographHintData hint;
        hint.HintNo = 1;
        d.HintDataList.push_back(hint);
        ui->OpenCryptograph(d, nullptr, nullptr);
        Frames(3);
        auto* object = UiQuery::Find("CryptographPage");
        ASSERT_NE(object, nullptr);
        for (int k = 1; k <= 6; ++k) ASSERT_TRUE(UiQuery::IsActive("CryptoDiallockItem" + std::to_string(k)));
        ASSERT_EQ(UiQuery::IsActive("ImagePartner"), !inputPerson);
        ASSERT_TRUE(UiQuery::IsActive("CryptoLifeGaugeItem"));
        ASSERT_TRUE(UiQuery::IsActive("CryptographPage/BtnHint"));
        const platform::scene::Rect screen = ui_test::ScreenRectOf(GetParam());
        ui_test::ExpectTemplateReadable(*object, screen);
        for (const char* name : {"CryptImageScroll View", "RightButton", "PageDots", "CryptoLifeGaugeItem"})
            if (const auto rect = UiQuery::ScreenRect(name)) ui_test::ExpectOnScreen(*rect, screen, name);
        // The game header and the countdown drawn over the page leave its parts free.
        auto* header = dynamic_cast<game::GameHeaderUI*>(ui->HUD());
        ASSERT_NE(header, nullptr);
        game::CryptoTimerItem* countdown = ui->EventTimer()->Countdown();
        ASSERT_TRUE(countdown && countdown->GetGameObject().ActiveInHierarchy());
        const ui_test::PlacedRects over{{"the header", *UiQuery::ScreenRect(header->GetGameObject())},
                                        {"the countdown", *UiQuery::ScreenRect(countdown->GetGameObject())}};
        ui_test::PlacedRects parts;
        for (const char* name : {"CryptImageScroll View", "RightButton", "LeftButton", "CryptoLifeGaugeItem",
                                 "BtnOk", "CryptographPage/BtnHint", "BtnMenu", "ImagePartner"})
            if (UiQuery::IsActive(name)) parts.emplace_back(name, *UiQuery::ScreenRect(name));
        for (const auto& [what, rect] : over)
            for (const auto& [name, part] : parts)
                EXPECT_FALSE(ui_test::Overlap(rect, part)) << what << " covers " << name;
        object->GetComponent<CryptographPageWindow>()->Hide();
        Frames(2);
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, CryptographPageLayout,
                         ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{1080, 2160},
                                           ScreenCase{720, 1280}),
                         ui_test::ScreenCaseName);

}  // namespace
