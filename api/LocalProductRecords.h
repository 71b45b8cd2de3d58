// The in-story product calls: the episode's product list "080001" (LocalProductListRequest,
// read by LocalProductListResponse into the master data and the user's owned counts) and the
// purchase of one product "080002" (LocalPurchaseRequest, which also asks for the list and the
// user status "050001" in the same batch). Used by ApiManager's product requests.
#pragma once

#include <cstdint>
#include <string>

#include "api/ApiRecordBase.h"
#include "api/ServerLogRecords.h"
#include "data/MasterDataRecords.h"
#include "platform/core/Result.h"
#include "platform/formats/MsgPackDocument.h"

namespace game {

class LocalProductListRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "080001";

    game::GroupScenarioIdentity GroupScenarioIdentity;  // an absent partner list goes out empty
    std::int32_t DramaID = 0;
    std::int32_t EpisodeID = 0;

    ApiBatch packed() const override;
};

class LocalPurchaseRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "080002";

    game::GroupScenarioIdentity GroupScenarioIdentity;
    LocalProductData Data;
    std::int32_t productNum = 1;

    // The purchase map goes out only for a one-player game or an identity with a partner;
    // without it the batch refreshes the list and the status and buys nothing.
    bool HasPurchaseMap() const;
    // The purchase map (when it can be built), the product list of the product's episode and
    // the user status. The purchase carries a new ruby-use log record as "analytics_datas".
    ApiBatch packed() const override;
};

class LocalProductListResponse : public ApiResponseBase {
public:
    static constexpr const char* ApiId = "080001";
    // Products read from an element: positions 0-7, then the owned count.
    static constexpr std::size_t ItemCount = LocalProductData::ItemCount + 1;

    // Checks the "080001" entry of the whole answer without applying anything: an absent or nil
    // entry is fine, anything but an array of well-formed products is an error.
    static platform::Status Check(platform::formats::MsgPackView answer);
    // Puts each listed product into MasterDataManager::LocalProducts and its owned count into
    // UserDataManager::LocalProducts, replacing entries of the same id and keeping the others.
    // A malformed entry is an error and nothing is applied.
    static platform::Status Unpack(platform::formats::MsgPackView answer);
};

}  // namespace game
