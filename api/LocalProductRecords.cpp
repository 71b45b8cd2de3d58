#include "api/LocalProductRecords.h"

#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/GroupEpisodeRecords.h"
#include "api/StorySession.h"
#include "base/ServerLogContext.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::Status;
using platform::Value;

namespace {

void AddListCall(ApiBatch& batch, const GroupScenarioIdentity& identity, std::int32_t dramaId,
                 std::int32_t episodeId) {
    batch.Call(LocalProductListRequest::ApiId)
        .DecimalText("player_id", identity.PlayerId)
        .Texts("partner_matching_identifiers", identity.PartnerMatchingIdentifiers)
        .DecimalText("drama_id", dramaId)
        .DecimalText("episode_id", episodeId);
}

struct ListedProduct {
    LocalProductData Product;
    std::int32_t Owned = 0;
};

// Reads the whole "080001" entry; nothing when it is absent or nil.
platform::Result<std::vector<ListedProduct>> ReadList(platform::formats::MsgPackView answer) {
    std::vector<ListedProduct> out;
    const auto entry = answer.Find(LocalProductListResponse::ApiId);
    if (!entry || entry->IsNil()) return out;
    if (!entry->IsArray())
        return MakeError(ErrorCode::Format,
                         std::string("product list answer is ") + entry->KindName() + ", not an array");
    out.reserve(entry->Size());
    for (std::size_t i = 0; i < entry->Size(); ++i) {
        const platform::formats::MsgPackView element = entry->At(i);
        const std::string where = "product list answer, element " + std::to_string(i);
        if (!element.IsArray() || element.Size() < LocalProductListResponse::ItemCount)
            return MakeError(ErrorCode::Format, where + ": not an array of " +
                                                    std::to_string(LocalProductListResponse::ItemCount) +
                                                    " items");
        auto product = LocalProductData::Unpack(element);
        if (!product) return MakeError(product.Err().Code, where + ": " + product.Message());
        const auto owned = element.At(LocalProductData::ItemCount).GetInteger();
        if (!owned || *owned < 0 || *owned > std::numeric_limits<std::int32_t>::max())
            return MakeError(ErrorCode::Format, where + ": the owned count is no count");
        out.push_back({std::move(*product), static_cast<std::int32_t>(*owned)});
    }
    return out;
}

}  // namespace

ApiBatch LocalProductListRequest::packed() const {
    ApiBatch batch;
    AddListCall(batch, GroupScenarioIdentity, DramaID, EpisodeID);
    return batch;
}

bool LocalPurchaseRequest::HasPurchaseMap() const {
    const auto& partners = GroupScenarioIdentity.PartnerMatchingIdentifiers;
    if (partners && !partners->empty()) return true;
    const StorySession* session = StorySession::Current();
    return session && session->IsSoloPlay();
}

ApiBatch LocalPurchaseRequest::packed() const {
    ApiBatch batch;
    if (HasPurchaseMap())
        batch.Call(ApiId)
            .Int32("drama_id", Data.DramaId)
            .Int32("episode_id", Data.EpisodeId)
            .Text("product_key", Data.Key)
            .Int32("product_num", productNum)
            .DecimalText("player_id", GroupScenarioIdentity.PlayerId)
            .Texts("partner_matching_identifier", GroupScenarioIdentity.PartnerMatchingIdentifiers)
            .Text("analytics_datas", ServerLogRubyUseData::Make().ToJson());
    AddListCall(batch, GroupScenarioIdentity, Data.DramaId, Data.EpisodeId);
    batch.Call("050001");
    return batch;
}

Status LocalProductListResponse::Check(platform::formats::MsgPackView answer) {
    auto list = ReadList(answer);
    return list ? Status() : Status(list.Err());
}

Status LocalProductListResponse::Unpack(platform::formats::MsgPackView answer) {
    auto list = ReadList(answer);
    if (!list) return list.Err();
    if (list->empty()) return {};
    MasterDataManager* master = MasterDataManager::Instance();
    UserDataManager* users = UserDataManager::Instance();
    if (!master || !users)
        return MakeError(ErrorCode::State, "no master or user data manager for the product list");
    for (ListedProduct& listed : *list) {
        const std::int32_t id = listed.Product.ID;
        users->LocalProducts()[id] = listed.Owned;
        master->LocalProducts().Set(id, std::move(listed.Product));
    }
    return {};
}

}  // namespace game
