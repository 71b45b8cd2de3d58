// The review and ticket-bonus templates on phone screens: every active text holds its content
// inside its rect and lies on the screen, and no two texts or buttons of one modal overlap.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/services/FakeReviewService.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/ModalFacade.h"
#include "ui/ModalReview.h"
#include "ui/ModalTicketBounusAd.h"
#include "ui/PrefabTables.h"
#include "ui/testing/LayoutChecks.h"
#include "ui/testing/UITestManager.h"

namespace {

using platform::scene::GameObject;

using ui_test::ScreenCase;

class ModalTemplatesLayout : public ui_test::OutGameUITest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    ModalTemplatesLayout() : OutGameUITest(ui_test::ScreenOptions(GetParam())) {}
    void ExpectReadable(GameObject& root) {
        ui_test::ExpectTemplateReadable(root, ui_test::ScreenRectOf(GetParam()));
    }
};

TEST_P(ModalTemplatesLayout, ReviewAndTicketBonusModalsReadWell) {
    auto* review = game::ModalFacade::ShowModal<game::ModalReview>(game::ModalPrefabTable::MODAL_REVIEW(),
                                                                   nullptr, nullptr, true);
    ASSERT_NE(review, nullptr);
    review->OnReview(5);
    Step();
    ExpectReadable(review->GetGameObject());
    review->Hide();
    Frames(2);

    auto* bonus = game::ModalFacade::ShowModal<game::ModalTicketBounusAd>(
        game::ModalPrefabTable::MODAL_TICKET_BONUS_AD(), nullptr, nullptr, true);
    ASSERT_NE(bonus, nullptr);
    bonus->SetTicketNum(10);
    Step();
    ExpectReadable(bonus->GetGameObject());
    bonus->OnClickClose();
    Frames(2);

    // The store review shows only its loading modal; its own template is a bare cover.
    platform::services::FakeReviewService service;
    platform::services::Services::SetReviewService(&service);
    auto* store = game::ModalFacade::ShowModal<game::ModalReviewStore>(
        game::ModalPrefabTable::MODAL_REVIEW_STORE(), nullptr, nullptr, true);
    ASSERT_NE(store, nullptr);
    Step();
    ExpectReadable(store->GetGameObject());
    platform::services::Services::SetReviewService(nullptr);
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, ModalTemplatesLayout,
                         ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{1080, 2160}),
                         ui_test::ScreenCaseName);

}  // namespace
