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
#include "ui/testing/UITestManager.h"

namespace {

using platform::scene::GameObject;
using platform::scene::Rect;

struct ScreenCase {
    int width, height;
};

class ModalTemplatesLayout : public ui_test::OutGameUITest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    ModalTemplatesLayout() : OutGameUITest(Options()) {}
    static platform::testing::TestOptions Options() {
        platform::testing::TestOptions o;
        o.ScreenWidth = GetParam().width;
        o.ScreenHeight = GetParam().height;
        return o;
    }
    void ExpectReadable(GameObject& root) {
        std::vector<std::pair<std::string, Rect>> placed;
        const Rect screen{0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
        for (auto* text : root.GetComponentsInChildren<platform::ui::Text>(false)) {
            GameObject& o = text->GetGameObject();
            const std::string path = Ui().PathOf(o);
            auto* rect = o.GetTransform().AsRect();
            ASSERT_NE(rect, nullptr) << path;
            EXPECT_LE(text->PreferredHeight(), rect->Size().y) << path << " spills out of its rect";
            if (text->Content().find(' ') == std::string::npos) {
                EXPECT_LE(text->PreferredWidth(), rect->Size().x) << path << " is wider than its rect";
            }
            auto onScreen = Ui().ScreenRect(o);
            ASSERT_TRUE(onScreen) << path;
            EXPECT_GE(onScreen->xMin(), screen.xMin() - 0.5f) << path;
            EXPECT_LE(onScreen->xMax(), screen.xMax() + 0.5f) << path;
            EXPECT_GE(onScreen->yMin(), screen.yMin() - 0.5f) << path;
            EXPECT_LE(onScreen->yMax(), screen.yMax() + 0.5f) << path;
            // A button's label lies inside its button; the button itself is compared below.
            if (auto* parent = o.GetTransform().Parent())
                if (parent->GetGameObject().GetComponent<platform::ui::Button>()) continue;
            placed.emplace_back(path, *onScreen);
        }
        for (auto* button : root.GetComponentsInChildren<platform::ui::Button>(false))
            placed.emplace_back(Ui().PathOf(button->GetGameObject()),
                                *Ui().ScreenRect(button->GetGameObject()));
        for (std::size_t i = 0; i < placed.size(); ++i)
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                const Rect& a = placed[i].second;
                const Rect& b = placed[j].second;
                const bool overlap =
                    a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
                EXPECT_FALSE(overlap) << placed[i].first << " overlaps " << placed[j].first;
            }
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
                         [](const ::testing::TestParamInfo<ScreenCase>& screen) {
                             return std::to_string(screen.param.width) + "x" +
                                    std::to_string(screen.param.height);
                         });

}  // namespace
