#include "api/GroupEpisodeRecords.h"

#include <nlohmann/json.hpp>

#include "api/StorySession.h"
#include "base/ServerLogContext.h"
#include "data/DeviceInfoUtil.h"
#include "data/GroupRoomState.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"

namespace game {

namespace {

void AddIdentity(ApiCall& call, const std::optional<GroupScenarioIdentity>& identity) {
    if (!identity) return;
    call.DecimalText("player_id", identity->PlayerId)
        .Texts("partner_matching_identifiers", identity->PartnerMatchingIdentifiers);
}

}  // namespace

ApiBatch GroupEpisodeStartRequest::packed() const {
    ApiBatch batch;
    const auto& identity = groupScenarioIdentity;
    if (EndingId != 0 || !IsResume) {
        ApiCall first = batch.Call(EndingId != 0 ? EndingApiId : FreshApiId);
        first.DecimalText("drama_id", DramaId).DecimalText("episode_id", EpisodeId);
        if (EndingId != 0)
            first.DecimalText("ending_id", EndingId);
        else
            first.DecimalText("chapter_id", ChapterId);
        AddIdentity(first, identity);
        first.Text("analytics_datas", ServerLogCommonGroupData::Make().ToJson());
    }
    batch.Call("020001").Text("package_name", DeviceInfoUtil::GetPackageName());
    batch.Call("050001");
    ApiCall products = batch.Call("080001");
    products.DecimalText("drama_id", DramaId).DecimalText("episode_id", EpisodeId);
    AddIdentity(products, identity);
    ApiCall player = batch.Call("010009");
    if (identity) player.Text("partner_matching_identifier", identity->GetPartnerMatchingIdentifier());
    player.DecimalText("drama_id", DramaId);
    ApiCall saves = batch.Call("050019");
    saves.DecimalText("drama_id", DramaId);
    AddIdentity(saves, identity);
    return batch;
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

ApiBatch ServerLoggingRequest::packed() const {
    ApiBatch batch;
    ApiCall call = batch.Call(ApiId);
    call.Text("log_type", LogType).Int32("drama_id", DramaId).Int32("player_id", PlayerId).Text("data", Data);
    if (PartnerMatchingIdentifiers) {
        call.Texts("partner_matching_identifiers", *PartnerMatchingIdentifiers);
        if (SendBoth) call.Bool("send_both", true);
    }
    return batch;
}

}  // namespace game
