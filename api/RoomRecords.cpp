/*
 * Packs the room calls and reads the room confirmation's answer. Unpack finds the call's entry,
 * passes its parts to ReadPlayerData and ReadError, and returns at the first failure. The shared
 * user data is touched after the whole entry has been read, so a late error leaves it unchanged.
 * Both confirmation requests use one call id and differ in the fields they pack.
 */
#include "api/RoomRecords.h"

#include <limits>

#include "api/AnswerFields.h"
#include "data/UserDataManager.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::Status;
using platform::formats::MsgPackView;

namespace {

// The field readers, each error text opening "room confirmation answer: ".
constexpr AnswerFields kFields{"room confirmation answer: "};

// A byte on the wire: only 1 means true.
Status ReadByteFlag(const std::string& key, MsgPackView v, bool& out) {
    const auto n = v.GetInteger();
    // A number outside 0 to 255 is an error, while 0 and 2 to 255 read as false.
    if (!n || *n < 0 || *n > 255) return kFields.WrongKind(key, v, "a byte");
    out = *n == 1;
    return {};
}

Status ReadPlayerData(MsgPackView map, RoomConfirmPlayerData& data) {
    if (!map.IsMap()) return kFields.WrongKind("player_data", map, "a map");
    for (const auto& [k, v] : map.Entries()) {
        const std::string key = k.ToValueKey().ToString();
        // Starts as success, so a key that no branch knows passes the check below and is ignored.
        Status st;
        if (key == "player_id") {
            st = kFields.ReadInt32(key, v, data.PlayerId);
        } else if (key == "end_flags" || key == "chapter_flags") {
            std::optional<std::string> json;
            st = kFields.ReadText(key, v, json);
            // Both flag keys share the read, and the key picks the set it fills. When the read
            // succeeds without a text, the set stays as constructed.
            if (st && json) (key == "end_flags" ? data.EndFlags : data.ChapterFlags).FromJson(*json);
        } else if (key == "open_ending_ids") {
            if (v.IsArray()) {
                for (MsgPackView id : v.Items()) {
                    std::int32_t n = 0;
                    // Assigns the outer status, so the break leaves only the inner loop and the
                    // check after the branches returns the error.
                    if (st = kFields.ReadInt32(key, id, n); !st) break;
                    data.OpenEndingIds.push_back(n);
                }
            }
        } else if (key == "is_clear") {
            st = ReadByteFlag(key, v, data.IsClear);
        } else if (key == "is_ending_new") {
            st = ReadByteFlag(key, v, data.IsEndingNew);
        }
        if (!st) return st;
    }
    return {};
}

Status ReadError(MsgPackView map, RoomConfirmError& error) {
    if (!map.IsMap()) return kFields.WrongKind("error", map, "a map");
    for (const auto& [k, v] : map.Entries()) {
        const std::string key = k.ToValueKey().ToString();
        if (key != "version_check" && key != "same_user") continue;
        if (!v.IsMap()) return kFields.WrongKind(key, v, "a map");
        // When both keys are present, the later one in the map decides the kind, while the details
        // read for the earlier one stay in the record.
        error.Kind = key == "version_check" ? RoomConfirmErrorKind::Version : RoomConfirmErrorKind::SameUser;
        for (const auto& [ik, iv] : v.Entries()) {
            const std::string inner = ik.ToValueKey().ToString();
            Status st;
            // The inner keys count only beneath their own outer key: an "error_type" inside
            // "same_user" is ignored.
            if (key == "version_check" && inner == "error_type") {
                std::int32_t target = 0;
                st = kFields.ReadInt32(inner, iv, target);
                // The number is kept without a range check, so code that switches on the target
                // may meet a value outside the named ones.
                error.Target = static_cast<RoomConfirmErrorTarget>(target);
            } else if (key == "same_user" && inner == "title_i18n_key") {
                st = kFields.ReadText(inner, iv, error.TitleI18nKey);
            } else if (key == "same_user" && inner == "desc_i18n_key") {
                st = kFields.ReadText(inner, iv, error.DescI18nKey);
            }
            if (!st) return st;
        }
    }
    return {};
}

}  // namespace

ApiBatch RoomConfirmRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId)
        .Texts("partner_matching_identifiers", GroupScenarioIdentity.PartnerMatchingIdentifiers)
        .Int32("player_id", GroupScenarioIdentity.PlayerId)
        .DecimalText("drama_id", drama_id)
        .Text("app_version", app_version)
        .Text("os_type", os_type)
        .Text("partner_app_version", partner_app_version)
        .Text("partner_os_type", partner_os_type);
    return batch;
}

// Same call id as the group form, but without the partner list, the player id and the partner's
// version and OS type.
ApiBatch RoomConfirmSoloRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId)
        .DecimalText("drama_id", drama_id)
        .Text("app_version", app_version)
        .Text("os_type", os_type);
    return batch;
}

ApiBatch GetPlayerDataRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId)
        .Text("partner_matching_identifier", IsSolo ? std::string() : PartnerMatchingIdentifier)
        .DecimalText("drama_id", DramaId);
    return batch;
}

ApiBatch AvatarChoiceRequest::packed() const {
    ApiBatch batch;
    // Held in a variable, unlike in the other requests here, because the last field is added only
    // when there is log data.
    ApiCall call = batch.Call(ApiId);
    call.Texts("partner_matching_identifiers", GroupScenarioIdentity.PartnerMatchingIdentifiers)
        .Int32("player_id", GroupScenarioIdentity.PlayerId)
        .DecimalText("drama_id", drama_id)
        .Text("chara_name", chara_name)
        .Text("chara_resource_id", charaResource.ToString());
    if (log_data) call.Text("analytics_datas", log_data->ToJson());
    return batch;
}

platform::Result<RoomConfirmResponse> RoomConfirmResponse::Unpack(MsgPackView answer) {
    RoomConfirmResponse response;
    const auto entry = answer.Find(ApiId);
    if (!entry) return response;
    if (!entry->IsMap()) return kFields.WrongKind(ApiId, *entry, "a map").Err();
    for (const auto& [k, v] : entry->Entries()) {
        const std::string key = k.ToValueKey().ToString();
        Status st;
        if (key == "player_data") {
            RoomConfirmPlayerData data;
            st = ReadPlayerData(v, data);
            // Stored before the status is checked; on failure the return below discards the whole
            // response, so a half-read record does not get out.
            response.PlayerData = std::move(data);
        } else if (key == "is_exist_scenario_save_data") {
            const auto b = v.GetBool();
            if (!b)
                st = kFields.WrongKind(key, v, "a boolean");
            else
                response.IsExistScenarioSaveData = *b;
        } else if (key == "error") {
            RoomConfirmError error;
            st = ReadError(v, error);
            response.Error = std::move(error);
        }
        if (!st) return st.Err();
    }
    // Placed after the loop because "error" or another key may follow "player_data" and still
    // fail. An answer without player data needs no user data manager; one with it fails when there
    // is none.
    if (response.PlayerData) {
        UserDataManager* users = UserDataManager::Instance();
        if (!users) return MakeError(ErrorCode::State, "no user data manager for the room confirmation");
        // A copy: the user data takes the flag sets over, and the caller reads them too.
        const RoomConfirmPlayerData& data = *response.PlayerData;
        // Filled member by member, with Clone for the flag sets, so a field added to
        // RoomConfirmPlayerData also needs a line here to reach the user data.
        RoomConfirmPlayerData copy;
        copy.PlayerId = data.PlayerId;
        copy.EndFlags = data.EndFlags.Clone();
        copy.ChapterFlags = data.ChapterFlags.Clone();
        copy.IsClear = data.IsClear;
        copy.IsEndingNew = data.IsEndingNew;
        copy.OpenEndingIds = data.OpenEndingIds;
        users->SetPlayerData(&copy);
    }
    return response;
}

}  // namespace game
