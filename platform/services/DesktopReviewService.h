// DesktopReviewService: the desktop has no store review service: creating its manager fails,
// and so does every later step.
#pragma once

#include "platform/services/IReviewService.h"

namespace platform::services {

class DesktopReviewService final : public IReviewService {
public:
    Status CreateManager() override;
    Result<std::shared_ptr<const ReviewOperation>> RequestReviewFlow() override;
    Result<std::shared_ptr<const ReviewOperation>> LaunchReviewFlow(const ReviewInfo& info) override;
};

}  // namespace platform::services
