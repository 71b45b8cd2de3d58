/*
 * Packs a list of ids into a batch of calls in list order, and reads the user status from an
 * answer in two passes, a trial decode and then the hand-over to the live user data.
 */
#include "api/UserStatusRecords.h"

#include "data/UserDataManager.h"
#include "data/UserProfileRecord.h"

namespace game {

ApiBatch ApiIdListRequest::packed() const {
    ApiBatch batch;
    for (const std::string& id : ApiIdList) batch.Call(id);
    return batch;
}

platform::Status UserStatusResponse::Check(platform::formats::MsgPackView answer) {
    const auto entry = answer.Find(ApiId);
    if (!entry) return {};
    auto record = UserProfileRecord::Unpack(*entry);
    if (!record) return platform::MakeError(record.Err().Code, "user status answer: " + record.Message());
    return {};
}

platform::Status UserStatusResponse::Unpack(platform::formats::MsgPackView answer) {
    const auto entry = answer.Find(ApiId);
    if (!entry) return {};
    // Looked up after the entry, so an answer without one succeeds even with no manager.
    UserDataManager* users = UserDataManager::Instance();
    if (!users)
        return platform::MakeError(platform::ErrorCode::State, "no user data manager for the user status");
    return users->ResponseUserStatusRequest(*entry);
}

}  // namespace game
