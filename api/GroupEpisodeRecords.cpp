#include "api/GroupEpisodeRecords.h"

#include <nlohmann/json.hpp>

#include "api/StorySession.h"
#include "base/ServerLogContext.h"
#include "data/DeviceInfoUtil.h"
#include "data/GroupRoomState.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"

namespace game {

using platform::Value;
using platform::ValueArray;

namespace {

Value Text(std::int32_t n) { return Value(std::to_string(n)); }

Value Partners(const GroupScenarioIdentity& identity) {
    ValueArray partners;
    if (identity.PartnerMatchingIdentifiers)
        for (const std::string& id : *identity.PartnerMatchingIdentifiers) partners.push_back(Value(id));
    return Value(std::move(partners));
}

void AddIdentity(Value& map, const std::optional<GroupScenarioIdentity>& identity) {
    if (!identity) return;
    map.Set("player_id", Text(identity->PlayerId));
    map.Set("partner_matching_identifiers", Partners(*identity));
}

}  // namespace

ValueArray GroupEpisodeStartRequest::packed() const {
    ValueArray maps;
    const auto& identity = groupScenarioIdentity;
    if (EndingId != 0 || !IsResume) {
        Value first = ApiCallMap(EndingId != 0 ? EndingApiId : FreshApiId, 7);
        first.Set("drama_id", Text(DramaId));
        first.Set("episode_id", Text(EpisodeId));
        if (EndingId != 0)
            first.Set("ending_id", Text(EndingId));
        else
            first.Set("chapter_id", Text(ChapterId));
        AddIdentity(first, identity);
        first.Set("analytics_datas", Value(ServerLogCommonGroupData::Make().ToJson()));
        maps.push_back(std::move(first));
    }
    Value product = ApiCallMap("020001", 2);
    product.Set("package_name", Value(DeviceInfoUtil::GetPackageName()));
    maps.push_back(std::move(product));
    maps.push_back(ApiCallMap("050001"));
    Value products = ApiCallMap("080001", 5);
    products.Set("drama_id", Text(DramaId));
    products.Set("episode_id", Text(EpisodeId));
    AddIdentity(products, identity);
    maps.push_back(std::move(products));
    Value player = ApiCallMap("010009", 3);
    if (identity) player.Set("partner_matching_identifier", Value(identity->GetPartnerMatchingIdentifier()));
    player.Set("drama_id", Text(DramaId));
    maps.push_back(std::move(player));
    Value saves = ApiCallMap("050019", 4);
    saves.Set("drama_id", Text(DramaId));
    AddIdentity(saves, identity);
    maps.push_back(std::move(saves));
    return maps;
}

ServerLogCommonGroupData ServerLogCommonGroupData::Make() {
    ServerLogCommonGroupData data;
    const StorySession* session = StorySession::Current();
    const UserSaveData* save = session ? session->LoadedSave() : nullptr;
    const UserDataManager* users = UserDataManager::Instance();
    const IndividualScenarioSaveData* own =
        users && users->UserScenarioSaveDataIndividual ? &*users->UserScenarioSaveDataIndividual : nullptr;
    if (save) {
        data.chapter_id = std::to_string(save->ChapterId);
        data.page_id = std::to_string(save->CommandId);
    } else if (own) {
        data.chapter_id = std::to_string(own->ChapterId);
        data.page_id = std::to_string(own->CommandId);
    }
    data.is_auto = ServerLogContext::PausedAutoMode ? 0 : 1;
    const GroupRoomState* group = GroupRoomState::Current();
    const std::string room = group ? group->JoinedRoomName() : std::string();
    if (!room.empty()) {
        data.room_id = GroupRoomState::RoomIdOf(room);
        if (own) {
            data.avatar_character = own->GetCharacterId();
            data.avatar_look = own->GetLookId();
            data.avatar_name = own->CharaName;
        }
    }
    return data;
}

std::string ServerLogCommonGroupData::ToJson() const {
    nlohmann::ordered_json info = {
        {"character", avatar_character}, {"look", avatar_look}, {"name", avatar_name}};
    nlohmann::ordered_json object = {{"room_id", room_id},
                                     {"avatar_info", std::move(info)},
                                     {"scenario_id", scenario_id},
                                     {"chapter_id", chapter_id.value_or("")},
                                     {"page_id", page_id.value_or("")},
                                     {"is_auto", is_auto}};
    return object.dump();
}

ValueArray ServerLoggingRequest::packed() const {
    Value map = ApiCallMap(ApiId, 8);
    map.Set("log_type", Value(LogType));
    map.Set("drama_id", Value(DramaId));
    map.Set("player_id", Value(PlayerId));
    map.Set("data", Value(Data));
    if (PartnerMatchingIdentifiers) {
        ValueArray partners;
        for (const std::string& id : *PartnerMatchingIdentifiers) partners.push_back(Value(id));
        map.Set("partner_matching_identifiers", Value(std::move(partners)));
        if (SendBoth) map.Set("send_both", Value(true));
    }
    return {std::move(map)};
}

}  // namespace game
