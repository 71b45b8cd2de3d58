// IReviewService: the store's in-app review prompt. A manager is created first; the review flow
// is then requested, which completes later with an error code and the review information; the
// flow is launched with that information, which completes later again. Each step fails with an
// error when the service cannot take it. DesktopReviewService stands in on a desktop, which has
// no review service; tests script it with FakeReviewService. Reached through
// Services::ReviewService().
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/core/Result.h"

namespace platform::services {

enum class ReviewErrorCode { NoError = 0, ServiceUnavailable, Internal };

// What the service hands to the review launch.
struct ReviewInfo {
    std::string Token;
};

// An asynchronous step: the service fills it in and sets IsDone; the caller polls.
struct ReviewOperation {
    bool IsDone = false;
    ReviewErrorCode Error = ReviewErrorCode::NoError;
    std::optional<ReviewInfo> Info;  // the request's result; none for a launch
};

class IReviewService {
public:
    virtual ~IReviewService() = default;
    virtual Status CreateManager() = 0;
    // Needs a manager.
    virtual Result<std::shared_ptr<const ReviewOperation>> RequestReviewFlow() = 0;
    virtual Result<std::shared_ptr<const ReviewOperation>> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

}  // namespace platform::services
