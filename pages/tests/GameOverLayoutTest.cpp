// The game-over page on phone screens once it is revealed with both prices and both holdings:
// every shown text holds its content inside its rect and lies on the screen, and no two texts
// overlap.
#include <gtest/gtest.h>

#include "gamescreen/GameUIManager.h"
#include "pages/GameOverPageWindow.h"
#include "pages/ItemSearch.h"
#include "pages/testing/PageLayoutStage.h"
#include "platform/drive/UiQuery.h"
#include "ui/AssetInfo.h"
#include "ui/FrameAssetNumber.h"
#include "ui/testing/LayoutChecks.h"

namespace {

using game::FindDescendant;
using ui_test::ScreenCase;

class GameOverLayout : public game::testing::PageLayoutStage {};

TEST_P(GameOverLayout, TheRevealedPageReadsWell) {
    ui->OpenGameOver(12, 40, nullptr);
    auto* object = platform::drive::UiQuery::Find("GameOverPage");
    ASSERT_NE(object, nullptr);
    // As the prices of a continue for 9999 rubies and a skip for 999 tickets show it.
    FindDescendant(object->GetTransform(), "parent")->SetActive(true);
    const std::pair<const char*, int> prices[] = {{"ContinueButton", 9999}, {"SkipButton", 999}};
    for (const auto& [button, amount] : prices)
        game::FindDescendantComponent<game::FrameAssetNumber>(
            FindDescendant(object->GetTransform(), button)->GetTransform(), "numberframe")
            ->SetAssetNum(amount);
    for (const char* panel : {"AssetInfo_ruby", "AssetInfo_ticket"}) {
        auto* info = game::FindDescendantComponent<game::AssetInfo>(object->GetTransform(), panel);
        info->SyncTiming = game::AssetSyncTiming::Manual;
        info->SetAssetNum(99999, false, {});
    }
    Frames(2);
    ui_test::ExpectTemplateReadable(*object, ui_test::ScreenRectOf(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, GameOverLayout,
                         ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{1080, 2160},
                                           ScreenCase{720, 1280}),
                         ui_test::ScreenCaseName);

}  // namespace
