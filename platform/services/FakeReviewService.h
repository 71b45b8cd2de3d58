// FakeReviewService: the store review service for tests. It fails at a chosen step, and hands
// out its request and launch operations for the test to finish (Finish*), or finishes them at
// once (FinishAtOnce).
#pragma once

#include <memory>

#include "platform/services/IReviewService.h"

namespace platform::services {

class FakeReviewService final : public IReviewService {
public:
    enum class Step { None, CreateManager, Request, RequestResult, ReviewInfo, Launch };

    Status CreateManager() override {
        ++ManagerCreations;
        if (FailAt == Step::CreateManager) return Failure();
        m_manager = true;
        return {};
    }
    Result<std::shared_ptr<const ReviewOperation>> RequestReviewFlow() override {
        ++Requests;
        if (!m_manager) return MakeError(ErrorCode::State, "no review manager");
        if (FailAt == Step::Request) return Failure();
        Request = std::make_shared<ReviewOperation>();
        if (FinishAtOnce) FinishRequest();
        return std::shared_ptr<const ReviewOperation>(Request);
    }
    Result<std::shared_ptr<const ReviewOperation>> LaunchReviewFlow(const ReviewInfo& info) override {
        ++Launches;
        LaunchedWith = info;
        if (FailAt == Step::Launch) return Failure();
        Launch = std::make_shared<ReviewOperation>();
        if (FinishAtOnce) FinishLaunch();
        return std::shared_ptr<const ReviewOperation>(Launch);
    }

    // The request completes: with an error code when failing at RequestResult, without review
    // information when failing at ReviewInfo.
    void FinishRequest() {
        if (!Request) return;
        Request->IsDone = true;
        if (FailAt == Step::RequestResult) Request->Error = ReviewErrorCode::Internal;
        if (FailAt != Step::ReviewInfo && FailAt != Step::RequestResult)
            Request->Info = ReviewInfo{"review-token"};
    }
    void FinishLaunch() {
        if (Launch) Launch->IsDone = true;
    }

    Step FailAt = Step::None;
    bool FinishAtOnce = false;

    int ManagerCreations = 0;
    int Requests = 0;
    int Launches = 0;
    ReviewInfo LaunchedWith;
    std::shared_ptr<ReviewOperation> Request;
    std::shared_ptr<ReviewOperation> Launch;

private:
    static Error Failure() { return MakeError(ErrorCode::Unknown, "review service failure"); }
    bool m_manager = false;
};

}  // namespace platform::services
