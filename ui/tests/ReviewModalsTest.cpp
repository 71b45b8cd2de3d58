// The two review modals on the out-game manager through their templates: the story rating
// with its stars, its once-only opening and what its close records; the store review prompt
// through the scripted review service, closing itself at every failure and after the prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/AnalyticsData.h"
#include "api/AnalyticsStore.h"
#include "platform/services/FakeReviewService.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "ui/ModalFacade.h"
#include "ui/ModalReview.h"
#include "ui/PrefabTables.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::ModalReview;
using game::ModalReviewStore;
using platform::services::FakeReviewService;
using platform::services::Services;

class ReviewModalsTest : public ui_test::OutGameUITest {
protected:
    game::UserLocalData& Local() { return game::UserDataManager::Instance()->UserLocal(); }
    // The ratings recorded in the analytics store, in order.
    static std::vector<int> Recorded() {
        std::vector<int> stars;
        for (const auto& record : game::AnalyticsStore::Pending().list)
            if (const auto* review = dynamic_cast<const game::ReviewAnalyticsData*>(record.get()))
                stars.push_back(review->star);
        return stars;
    }
    ModalReview* OpenReview(int& closed) {
        ModalReview::ShowStoryReview(nullptr, true, [&closed] { ++closed; });
        Step();
        return game::ModalFacade::FindOpenModal<ModalReview>();
    }
    static int Pressed(ModalReview& modal) {
        int count = 0;
        for (const auto& star : modal.stars) {
            auto* image = star->GetComponent<platform::ui::Image>();
            if (image && image->Sprite() == modal.pressedSprite) ++count;
        }
        return count;
    }
};

TEST_F(ReviewModalsTest, StarsChooseTheRatingAndTheCloseRecordsIt) {
    int closed = 0;
    ModalReview* modal = OpenReview(closed);
    ASSERT_NE(modal, nullptr);
    ASSERT_EQ(modal->stars.size(), 5u);
    EXPECT_GT(Local().LastPopupReviewAt(), 0.0) << "the shown time is saved at creation";
    auto* ok = modal->GetElement<platform::ui::Button>(ModalReview::OkButtonName);
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->Interactable()) << "OK waits for a star";

    ASSERT_TRUE(TapObject("Star3"));
    EXPECT_EQ(modal->Rating(), 3);
    EXPECT_EQ(Pressed(*modal), 3);
    EXPECT_TRUE(ok->Interactable());
    ASSERT_TRUE(TapObject("Star1"));
    EXPECT_EQ(Pressed(*modal), 1) << "a lower rating releases the stars above it";
    EXPECT_EQ(closed, 0);

    ASSERT_TRUE(TapObject("okButton"));
    Frames(3);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Recorded(), std::vector<int>{1});
    EXPECT_TRUE(Local().IsReviewed());
    EXPECT_EQ(game::ModalFacade::FindOpenModal<ModalReview>(), nullptr);

    // Once closed, the story review calls back at once and opens nothing.
    EXPECT_FALSE(ModalReview::IsOpenPopup());
    EXPECT_EQ(OpenReview(closed), nullptr);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(Recorded(), std::vector<int>{1});
}

TEST_F(ReviewModalsTest, ClosingWithoutAStarRecordsZero) {
    int closed = 0;
    ASSERT_NE(OpenReview(closed), nullptr);
    ASSERT_TRUE(TapObject("BtnOnCancel"));
    Frames(3);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Recorded(), std::vector<int>{0});
    EXPECT_TRUE(Local().IsReviewed());
}

// Each failing step of the review service ends the prompt: the modal closes itself, no loading
// modal stays, the prompt is not offered again, and the step is named in a warning.
TEST_F(ReviewModalsTest, StoreReviewClosesAtEveryFailure) {
    using Step = FakeReviewService::Step;
    struct Case {
        const char* name;
        Step failAt;
        const char* warning;  // empty: none expected
        int launches;
    };
    const Case cases[] = {
        {"no manager", Step::CreateManager, "StartReviewStore_Android: create the review manager", 0},
        {"request refused", Step::Request, "StartReviewStore_Android: request the review flow", 0},
        {"request ends with an error code", Step::RequestResult, "", 0},
        {"request without information", Step::ReviewInfo,
         "StartReviewStore_Android: read the review information", 0},
        {"launch refused", Step::Launch, "StartReviewStore_Android: launch the review flow", 1},
        {"prompt shown", Step::None, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeReviewService service;
        service.FailAt = c.failAt;
        service.FinishAtOnce = true;
        Services::SetReviewService(&service);
        Local().IsStoreReviewed(false);
        ASSERT_TRUE(ModalReviewStore::IsOpenPopup());
        Log().Clear();
        auto* modal = game::ModalFacade::ShowModal<ModalReviewStore>(
            game::ModalPrefabTable::MODAL_REVIEW_STORE(), nullptr, nullptr, true);
        ASSERT_NE(modal, nullptr);
        EXPECT_FALSE(ModalReviewStore::IsOpenPopup()) << "marked before the service answers";
        Frames(4);
        EXPECT_EQ(ModalCount(), 0) << "the prompt and its loading modal are gone";
        EXPECT_EQ(service.Launches, c.launches);
        if (*c.warning) {
            EXPECT_TRUE(Log().Contains(c.warning)) << c.warning;
        }
        if (c.failAt == Step::None) {
            EXPECT_EQ(service.LaunchedWith.Token, "review-token");
        }
        Services::SetReviewService(nullptr);
    }
}

// The prompt waits for each asynchronous step; the desktop, which has no review service,
// closes the prompt after a frame.
TEST_F(ReviewModalsTest, StoreReviewWaitsForTheServiceAndTheDesktopHasNone) {
    FakeReviewService service;
    Services::SetReviewService(&service);
    auto* modal = game::ModalFacade::ShowModal<ModalReviewStore>(game::ModalPrefabTable::MODAL_REVIEW_STORE(),
                                                                 nullptr, nullptr, true);
    ASSERT_NE(modal, nullptr);
    Frames(5);
    EXPECT_EQ(ModalCount(), 2) << "the prompt and its loading modal while the request runs";
    service.FinishRequest();
    Frames(2);
    EXPECT_EQ(ModalCount(), 1) << "the loading modal closes once the request is done";
    EXPECT_EQ(service.Launches, 1);
    service.FinishLaunch();
    Frames(3);
    EXPECT_EQ(ModalCount(), 0);

    Services::SetReviewService(nullptr);
    Local().IsStoreReviewed(false);
    ASSERT_NE(game::ModalFacade::ShowModal<ModalReviewStore>(game::ModalPrefabTable::MODAL_REVIEW_STORE(),
                                                             nullptr, nullptr, true),
              nullptr);
    Frames(3);
    EXPECT_EQ(ModalCount(), 0);
    EXPECT_TRUE(Local().IsStoreReviewed());
}

}  // namespace
