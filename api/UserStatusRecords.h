// The user-status call "050001": ApiIdListRequest (a batch of calls that take no parameters)
// and UserStatusResponse, which hands the "050001" entry of an answer to the user data.
#pragma once

#include <string>
#include <vector>

#include "api/ApiRecordBase.h"
#include "platform/core/Result.h"
#include "platform/formats/MsgPackDocument.h"

namespace game {

class ApiIdListRequest : public ApiRequestBase {
public:
    std::vector<std::string> ApiIdList;

    ApiBatch packed() const override;
};

class UserStatusResponse : public ApiResponseBase {
public:
    static constexpr const char* ApiId = "050001";

    // Checks the "050001" entry without applying anything; an answer without it is fine.
    static platform::Status Check(platform::formats::MsgPackView answer);
    // Hands the "050001" entry to UserDataManager::ResponseUserStatusRequest; other entries are
    // skipped. Check first: a bad entry is an error and nothing is applied.
    static platform::Status Unpack(platform::formats::MsgPackView answer);
};

}  // namespace game
