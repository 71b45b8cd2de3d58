/*
 * Returns the same Unsupported error from each step through one helper, so a caller learns of the
 * failure from the return value whether or not it created a manager first.
 */
#include "platform/services/DesktopReviewService.h"

namespace platform::services {
namespace {

Error Unavailable() { return MakeError(ErrorCode::Unsupported, "no store review service on this desktop"); }

}  // namespace

Status DesktopReviewService::CreateManager() { return Unavailable(); }

Result<std::shared_ptr<const ReviewOperation>> DesktopReviewService::RequestReviewFlow() {
    return Unavailable();
}

Result<std::shared_ptr<const ReviewOperation>> DesktopReviewService::LaunchReviewFlow(
    const ReviewInfo& /*info*/) {
    return Unavailable();
}

}  // namespace platform::services
