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

Value Text(std::int32_t n) { return Value(std::to_string(n)); }

Value StringArray(const std::optional<std::vector<std::string>>& list) {
    platform::ValueArray out;
    if (list)
        for (const std::string& s : *list) out.push_back(Value(s));
    return Value(std::move(out));
}

Value ListMap(const GroupScenarioIdentity& identity, std::int32_t dramaId, std::int32_t episodeId) {
    Value map = ApiCallMap(LocalProductListRequest::ApiId, 5);
    map.Set("player_id", Text(identity.PlayerId));
    map.Set("partner_matching_identifiers", StringArray(identity.PartnerMatchingIdentifiers));
    map.Set("drama_id", Text(dramaId));
    map.Set("episode_id", Text(episodeId));
    return map;
}

struct ListedProduct {
    LocalProductData Product;
    std::int32_t Owned = 0;
};

// Reads the whole "080001" entry; nothing when it is absent or nil.
platform::Result<std::vector<ListedProduct>> ReadList(const Value& answer) {
    std::vector<ListedProduct> out;
    const Value* entry = answer.Find(LocalProductListResponse::ApiId);
    if (!entry || entry->IsNil()) return out;
    const platform::ValueArray* list = entry->GetArray();
    if (!list)
        return MakeError(ErrorCode::Format,
                         std::string("product list answer is ") + entry->KindName() + ", not an array");
    out.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Value& element = (*list)[i];
        const std::string where = "product list answer, element " + std::to_string(i);
        if (!element.IsArray() || element.Size() < LocalProductListResponse::ItemCount)
            return MakeError(ErrorCode::Format, where + ": not an array of " +
                                                    std::to_string(LocalProductListResponse::ItemCount) +
                                                    " items");
        auto product = LocalProductData::Unpack(element);
        if (!product) return MakeError(product.Err().Code, where + ": " + product.Message());
        const auto owned = element.AsArray()[LocalProductData::ItemCount].GetInteger();
        if (!owned || *owned < 0 || *owned > std::numeric_limits<std::int32_t>::max())
            return MakeError(ErrorCode::Format, where + ": the owned count is no count");
        out.push_back({std::move(*product), static_cast<std::int32_t>(*owned)});
    }
    return out;
}

}  // namespace

platform::ValueArray LocalProductListRequest::packed() const {
    return {ListMap(GroupScenarioIdentity, DramaID, EpisodeID)};
}

bool LocalPurchaseRequest::HasPurchaseMap() const {
    const auto& partners = GroupScenarioIdentity.PartnerMatchingIdentifiers;
    if (partners && !partners->empty()) return true;
    const StorySession* session = StorySession::Current();
    return session && session->IsSoloPlay();
}

platform::ValueArray LocalPurchaseRequest::packed() const {
    platform::ValueArray maps;
    if (HasPurchaseMap()) {
        Value buy = ApiCallMap(ApiId, 8);
        buy.Set("drama_id", Value(Data.DramaId));
        buy.Set("episode_id", Value(Data.EpisodeId));
        buy.Set("product_key", Value(Data.Key));
        buy.Set("product_num", Value(productNum));
        buy.Set("player_id", Text(GroupScenarioIdentity.PlayerId));
        buy.Set("partner_matching_identifier", StringArray(GroupScenarioIdentity.PartnerMatchingIdentifiers));
        buy.Set("analytics_datas", Value(ServerLogRubyUseData::Make().ToJson()));
        maps.push_back(std::move(buy));
    }
    maps.push_back(ListMap(GroupScenarioIdentity, Data.DramaId, Data.EpisodeId));
    maps.push_back(ApiCallMap("050001"));
    return maps;
}

ServerLogRubyUseData ServerLogRubyUseData::Make() {
    const ServerLogCommonGroupData common = ServerLogCommonGroupData::Make();
    ServerLogRubyUseData data;
    data.room_id = common.room_id;
    data.avatar_character = common.avatar_character;
    data.avatar_look = common.avatar_look;
    data.avatar_name = common.avatar_name;
    data.scenario_id = common.scenario_id;
    data.chapter_id = common.chapter_id.value_or("");
    data.page_id = common.page_id.value_or("");
    data.is_auto = common.is_auto;
    data.is_situation = ServerLogContext::UseSituation;
    return data;
}

std::string ServerLogRubyUseData::ToJson() const {
    nlohmann::ordered_json info = {
        {"character", avatar_character}, {"look", avatar_look}, {"name", avatar_name}};
    nlohmann::ordered_json object = {{"room_id", room_id},          {"avatar_info", std::move(info)},
                                     {"scenario_id", scenario_id},  {"chapter_id", chapter_id},
                                     {"page_id", page_id},          {"is_auto", is_auto},
                                     {"is_situation", is_situation}};
    return object.dump();
}

Status LocalProductListResponse::Check(const Value& answer) {
    auto list = ReadList(answer);
    return list ? Status() : Status(list.Err());
}

Status LocalProductListResponse::Unpack(const Value& answer) {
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
