/*
 * Snapshots the play state held in ServerLogContext into log records, prints them as JSON and
 * packs the call that carries such text. A Make copies the context's figures at the moment it is
 * called, so they must be set before it; ToJson then works from the record alone. Many records
 * take their common fields from CommonFill, while others fill a part of them or none. At start-up
 * the file also gives the context the queries through which it reads the room, the story and the
 * saves.
 */
#include "api/ServerLogRecords.h"

#include <nlohmann/json.hpp>

#include "api/StorySession.h"
#include "data/GroupRoomState.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// Null without a user data manager or an individual save. The pointer leads into the user data
// itself, so it is for use at once, not for keeping.
const IndividualScenarioSaveData* OwnGroupSave() {
    const UserDataManager* users = UserDataManager::Instance();
    return users && users->UserScenarioSaveDataIndividual ? &*users->UserScenarioSaveDataIndividual : nullptr;
}

// The context reads the room, the saves and the identity through the group manager, the loaded
// story and the user data, all of which sit above it.
const bool kQueriesInstalled = [] {
    // The constant's initialiser runs for this call during static initialisation. The lambdas
    // capture nothing and look their objects up when asked, so none of the managers has to exist
    // yet.
    ServerLogContext::SetGameQueries({
        .roomName = []() -> std::optional<std::string> {
            const GroupRoomState* group = GroupRoomState::Current();
            if (!group) return std::nullopt;
            return group->JoinedRoomName();
        },
        .place = []() -> std::optional<std::pair<std::int32_t, std::int32_t>> {
            const StorySession* session = StorySession::Current();
            // The loaded story's save comes first and the individual save serves as the fallback;
            // with neither there is no place to report.
            if (const UserSaveData* save = session ? session->LoadedSave() : nullptr)
                return std::pair{save->ChapterId, save->CommandId};
            if (const IndividualScenarioSaveData* own = OwnGroupSave())
                return std::pair{own->ChapterId, own->CommandId};
            return std::nullopt;
        },
        .avatar = [] {
            ServerLogAvatarInfo info;
            // Without an individual save the three texts stay as constructed, and AvatarJson
            // prints absent ones as "".
            if (const IndividualScenarioSaveData* own = OwnGroupSave()) {
                info.character = own->GetCharacterId();
                info.look = own->GetLookId();
                info.name = own->CharaName;
            }
            return info;
        },
        .playerId = []() -> std::int32_t {
            const StorySession* session = StorySession::Current();
            // 0 stands for no player: either no story session or a session without an identity.
            return session && session->PlayerIdentity() ? session->PlayerIdentity()->PlayerId : 0;
        },
        .partners = []() -> std::optional<std::vector<std::string>> {
            const StorySession* session = StorySession::Current();
            // None means that there is no identity to ask, which differs from an identity whose
            // partner list is empty.
            if (!session || !session->PlayerIdentity()) return std::nullopt;
            return session->PlayerIdentity()->PartnerMatchingIdentifiers;
        },
    });
    // The value serves only to give the constant an initialiser that runs the code above.
    return true;
}();

Json AvatarJson(const ServerLogAvatarInfo& info) {
    // An absent text becomes "", so the object has its three keys whatever is known of the avatar.
    return Json{{"character", info.character.value_or("")},
                {"look", info.look.value_or("")},
                {"name", info.name.value_or("")}};
}

// Starts a record's object with its base fields.
Json Base(const ServerLogCommonGroupData& data) {
    // The base fields go in first, and the ordered type keeps them ahead of what a ToJson adds.
    // Adding a key that is already there replaces its value in place rather than writing it twice.
    Json object = Json::object();
    data.BaseFields(object);
    return object;
}

// The room and the avatar, for the records that take them only while a room is joined.
void RoomFill(ServerLogCommonGroupData& data) {
    data.room_id = ServerLogContext::GetRoomId();
    data.avatar_info = ServerLogContext::GetAvatarInfo();
}

}  // namespace

void ServerLogCommonGroupData::CommonFill() {
    // The scenario id goes out as an empty text in records filled here; the place is told by
    // chapter and page.
    scenario_id.clear();
    chapter_id = ServerLogContext::GetChapterId().value_or("");
    page_id = ServerLogContext::GetPageId().value_or("");
    // The context holds the pause, the record its opposite: paused gives 0, running gives 1.
    is_auto = ServerLogContext::PausedAutoMode ? 0 : 1;
    // Outside a room the id and avatar keep their initial values, but BaseFields prints their keys
    // all the same.
    if (ServerLogContext::IsJoinedRoom()) RoomFill(*this);
}

ServerLogCommonGroupData ServerLogCommonGroupData::Make() {
    ServerLogCommonGroupData data;
    data.CommonFill();
    return data;
}

// Writes the whole common block whether or not it was filled, so a record that skips CommonFill
// still has these keys, with initial values.
void ServerLogCommonGroupData::BaseFields(nlohmann::ordered_json& object) const {
    object["room_id"] = room_id;
    object["avatar_info"] = AvatarJson(avatar_info);
    object["scenario_id"] = scenario_id;
    object["chapter_id"] = chapter_id;
    object["page_id"] = page_id;
    object["is_auto"] = is_auto;
}

std::string ServerLogCommonGroupData::ToJson() const { return Base(*this).dump(); }

ServerLogStoryStartData ServerLogStoryStartData::Make() {
    ServerLogStoryStartData data;
    data.CommonFill();
    return data;
}

ServerLogStoryRestartData ServerLogStoryRestartData::Make() {
    ServerLogStoryRestartData data;
    data.CommonFill();
    return data;
}

ServerLogStoryEndData ServerLogStoryEndData::Make() {
    ServerLogStoryEndData data;
    data.CommonFill();
    return data;
}

ServerLogTicketUseData ServerLogTicketUseData::Make() {
    ServerLogTicketUseData data;
    data.CommonFill();
    return data;
}

ServerLogMenuPresentData ServerLogMenuPresentData::Make() {
    ServerLogMenuPresentData data;
    // Outside a room the record goes out with its initial values, chapter and page included,
    // unlike the records that call CommonFill unconditionally.
    if (ServerLogContext::IsJoinedRoom()) data.CommonFill();
    return data;
}

ServerLogStoryEvaluateData ServerLogStoryEvaluateData::Make(std::int32_t evaluation) {
    ServerLogStoryEvaluateData data;
    data.CommonFill();
    data.evaluation = evaluation;
    return data;
}

// Extends the common object with the record's own field, the pattern that the ToJson methods below
// follow: a new member must be copied in Make and written here to be sent.
std::string ServerLogStoryEvaluateData::ToJson() const {
    Json object = Base(*this);
    object["evaluation"] = evaluation;
    return object.dump();
}

ServerLogChoiceResultData ServerLogChoiceResultData::Make() {
    ServerLogChoiceResultData data;
    data.CommonFill();
    data.time_limit = ServerLogContext::TimeLimit;
    data.remain_time = ServerLogContext::RemainTime;
    // The context's value counts only in a room; outside one the record says "1" whatever the
    // context holds.
    data.is_select = ServerLogContext::IsJoinedRoom() ? ServerLogContext::IsSelect : "1";
    data.select_id = ServerLogContext::SelectId;
    data.is_premium = ServerLogContext::IsPremium;
    data.player_ticket_use = ServerLogContext::PlayerTicketUse;
    data.player_ruby_use = ServerLogContext::PlayerRubyUse;
    return data;
}

std::string ServerLogChoiceResultData::ToJson() const {
    Json object = Base(*this);
    object["time_limit"] = time_limit;
    object["remain_time"] = remain_time;
    object["is_select"] = is_select;
    object["select_id"] = select_id;
    object["is_premium"] = is_premium;
    object["player_ticket_use"] = player_ticket_use;
    object["player_ruby_use"] = player_ruby_use;
    return object.dump();
}

ServerLogMajorityChoiceResultData ServerLogMajorityChoiceResultData::Make() {
    ServerLogMajorityChoiceResultData data;
    // Only the common block depends on the room. The choice's own figures below are copied in solo
    // play too.
    if (ServerLogContext::IsJoinedRoom()) data.CommonFill();
    data.is_premium = ServerLogContext::IsPremium;
    data.select_id = ServerLogContext::SelectId;
    data.target_time = ServerLogContext::TargetTime;
    data.remain_time = ServerLogContext::RemainTime;
    data.remain_life = ServerLogContext::RemainLife;
    data.is_time_limit = ServerLogContext::IsTimeLimit;
    data.is_flag_appeance = ServerLogContext::IsFlagAppearance;
    data.is_number_limit = ServerLogContext::IsNumberLimit;
    return data;
}

std::string ServerLogMajorityChoiceResultData::ToJson() const {
    Json object = Base(*this);
    object["is_premium"] = is_premium;
    object["select_id"] = select_id;
    object["target_time"] = target_time;
    object["remain_time"] = remain_time;
    object["remain_life"] = remain_life;
    object["is_time_limit"] = is_time_limit;
    // The key is sent with exactly this spelling, so renaming it changes the record that the
    // receiver gets.
    object["is_flag_appeance"] = is_flag_appeance;
    object["is_number_limit"] = is_number_limit;
    return object.dump();
}

ServerLogCodeResultData ServerLogCodeResultData::Make() {
    ServerLogCodeResultData data;
    data.CommonFill();
    data.is_cleared = ServerLogContext::IsCleared;
    data.player_answer = ServerLogContext::PlayerAnswer;
    // Outside a room the member's answer stays at its initial value, so a value left in the
    // context from earlier play is not sent.
    if (ServerLogContext::IsJoinedRoom()) data.member_player_answer = ServerLogContext::MemberPlayerAnswer;
    data.miss_num = ServerLogContext::MissNum;
    data.remain_time = ServerLogContext::RemainTime;
    data.is_hint1 = ServerLogContext::IsHint1;
    data.is_hint2 = ServerLogContext::IsHint2;
    data.is_hint3 = ServerLogContext::IsHint3;
    data.is_hint_type1 = ServerLogContext::IsHintType1;
    data.is_hint_type2 = ServerLogContext::IsHintType2;
    data.is_hint_type3 = ServerLogContext::IsHintType3;
    // A fixed 0 rather than a figure from the context, unlike the ruby use next to it.
    data.ticket_use = 0;
    data.ruby_use = ServerLogContext::RubyUse;
    data.answer = ServerLogContext::Answers;
    // The state is sent as its number, so the enumerators' values are part of the record's format
    // and must not be reordered.
    data.code_result_state = static_cast<std::int32_t>(ServerLogContext::CodeResultState);
    data.life_num = ServerLogContext::LifeNum;
    data.command_id = ServerLogContext::CommandId;
    return data;
}

std::string ServerLogCodeResultData::ToJson() const {
    Json object = Base(*this);
    object["is_cleared"] = is_cleared;
    object["player_answer"] = player_answer;
    object["member_player_answer"] = member_player_answer;
    object["miss_num"] = miss_num;
    object["remain_time"] = remain_time;
    object["is_hint1"] = is_hint1;
    object["is_hint2"] = is_hint2;
    object["is_hint3"] = is_hint3;
    object["is_hint_type1"] = is_hint_type1;
    object["is_hint_type2"] = is_hint_type2;
    object["is_hint_type3"] = is_hint_type3;
    object["ticket_use"] = ticket_use;
    object["ruby_use"] = ruby_use;
    object["answer"] = answer;
    object["code_result_state"] = code_result_state;
    object["life_num"] = life_num;
    object["command_id"] = command_id;
    return object.dump();
}

ServerLogQTEBarrageResultData ServerLogQTEBarrageResultData::Make() {
    ServerLogQTEBarrageResultData data;
    // Fills chapter, page and room by hand instead of through CommonFill, so is_auto keeps its
    // initial value and does not follow the paused state.
    data.chapter_id = ServerLogContext::GetChapterId().value_or("");
    data.page_id = ServerLogContext::GetPageId().value_or("");
    if (ServerLogContext::IsJoinedRoom()) RoomFill(data);
    data.is_cleared = ServerLogContext::QteIsCleared;
    data.tap_num = ServerLogContext::TapNum;
    data.member_tap_num = ServerLogContext::MemberTapNum;
    data.total_tap_num = ServerLogContext::TotalTapNum;
    data.required_tap_num = ServerLogContext::RequiredTapNum;
    // The QTE records read times of their own from the context, apart from the RemainTime that the
    // choice and code records use.
    data.limit_time = ServerLogContext::QteLimitTime;
    data.remain_time = ServerLogContext::QteRemainTime;
    return data;
}

std::string ServerLogQTEBarrageResultData::ToJson() const {
    Json object = Base(*this);
    object["is_cleared"] = is_cleared;
    object["tap_num"] = tap_num;
    object["member_tap_num"] = member_tap_num;
    object["total_tap_num"] = total_tap_num;
    object["required_tap_num"] = required_tap_num;
    object["limit_time"] = limit_time;
    object["remain_time"] = remain_time;
    return object.dump();
}

ServerLogQTEMagicResultData ServerLogQTEMagicResultData::Make() {
    ServerLogQTEMagicResultData data;
    // Filled by hand as in the barrage record, so is_auto does not follow the paused state here
    // either. The result and both times come from the same context fields as that record's; the
    // magic counts are its own.
    data.chapter_id = ServerLogContext::GetChapterId().value_or("");
    data.page_id = ServerLogContext::GetPageId().value_or("");
    if (ServerLogContext::IsJoinedRoom()) RoomFill(data);
    data.is_cleared = ServerLogContext::QteIsCleared;
    data.magic_num = ServerLogContext::MagicNum;
    data.required_magic_num = ServerLogContext::RequiredMagicNum;
    data.limit_time = ServerLogContext::QteLimitTime;
    data.remain_time = ServerLogContext::QteRemainTime;
    return data;
}

std::string ServerLogQTEMagicResultData::ToJson() const {
    Json object = Base(*this);
    object["is_cleared"] = is_cleared;
    object["magic_num"] = magic_num;
    object["required_magic_num"] = required_magic_num;
    object["limit_time"] = limit_time;
    object["remain_time"] = remain_time;
    return object.dump();
}

ServerLogQTEResultData ServerLogQTEResultData::Make() {
    ServerLogQTEResultData data;
    // Unlike the barrage and magic records, this one takes the full common block, is_auto
    // included.
    data.CommonFill();
    data.is_cleared = ServerLogContext::QteIsCleared;
    // Only a room has another member to report; in solo play the field keeps its initial value
    // although its key is still printed.
    if (ServerLogContext::IsJoinedRoom()) data.member_is_cleared = ServerLogContext::QteMemberIsCleared;
    data.remain_time = ServerLogContext::QteRemainTime;
    return data;
}

std::string ServerLogQTEResultData::ToJson() const {
    Json object = Base(*this);
    object["is_cleared"] = is_cleared;
    object["member_is_cleared"] = member_is_cleared;
    object["remain_time"] = remain_time;
    return object.dump();
}

ServerLogMenuSelectData ServerLogMenuSelectData::Make(MenuSelectKind kind) {
    ServerLogMenuSelectData data;
    data.CommonFill();
    // The kind goes out as its number, which ties the enumerators' values to the record's format.
    data.is_select = static_cast<std::int32_t>(kind);
    return data;
}

std::string ServerLogMenuSelectData::ToJson() const {
    Json object = Base(*this);
    object["is_select"] = is_select;
    return object.dump();
}

ServerLogMatchingBreakData ServerLogMatchingBreakData::Make(std::int32_t reasonId) {
    ServerLogMatchingBreakData data;
    // Without a group manager the common block stays as constructed, and just the chat use and the
    // reason are reported.
    if (ServerLogContext::HasGroupManager()) {
        data.chapter_id = ServerLogContext::GetChapterId().value_or("");
        data.page_id = ServerLogContext::GetPageId().value_or("");
        data.avatar_info = ServerLogContext::GetAvatarInfo();
        // The avatar is taken even when no room is joined, but the room id needs one, since a
        // matching can break off before the join.
        if (ServerLogContext::IsJoinedRoom()) data.room_id = ServerLogContext::GetRoomId();
    }
    data.chat_use = ServerLogContext::ChatUse;
    data.reason_id = reasonId;
    return data;
}

std::string ServerLogMatchingBreakData::ToJson() const {
    Json object = Base(*this);
    object["chat_use"] = chat_use;
    object["reason_id"] = reason_id;
    return object.dump();
}

std::optional<ServerLogMatchingFinishData> ServerLogMatchingFinishData::Make() {
    // No record outside a room, so the caller must test the result before printing it.
    if (!ServerLogContext::IsJoinedRoom()) return std::nullopt;
    ServerLogMatchingFinishData data;
    // The avatar and is_auto are not filled here, yet Base prints them with their initial values.
    data.room_id = ServerLogContext::GetRoomId();
    data.chapter_id = ServerLogContext::GetChapterId().value_or("");
    data.page_id = ServerLogContext::GetPageId().value_or("");
    data.chat_use = ServerLogContext::ChatUse;
    return data;
}

std::string ServerLogMatchingFinishData::ToJson() const {
    Json object = Base(*this);
    object["chat_use"] = chat_use;
    return object.dump();
}

ServerLogRubyUseData ServerLogRubyUseData::Make() {
    ServerLogRubyUseData data;
    data.CommonFill();
    // Spending reads UseSituation, while the two purchase records below read IsSituation; setting
    // one does not affect the other.
    data.is_situation = ServerLogContext::UseSituation;
    return data;
}

std::string ServerLogRubyUseData::ToJson() const {
    Json object = Base(*this);
    object["is_situation"] = is_situation;
    return object.dump();
}

ServerLogRubyPurchaseData ServerLogRubyPurchaseData::Make() {
    ServerLogRubyPurchaseData data;
    data.CommonFill();
    // Reduces the situation to two values: a balance that was too short gives 0, and anything else
    // gives 1, a situation not yet set included.
    data.is_situation = ServerLogContext::IsSituation == ServerLogContext::PurchaseSituationShort ? 0 : 1;
    return data;
}

std::string ServerLogRubyPurchaseData::ToJson() const {
    Json object = Base(*this);
    object["is_situation"] = is_situation;
    return object.dump();
}

ServerLogTicketPurchaseData ServerLogTicketPurchaseData::Make() {
    ServerLogTicketPurchaseData data;
    data.CommonFill();
    // Sends the context's number as it stands, so the same situation reads differently here than
    // in the ruby purchase record, which maps it to 0 or 1.
    data.is_situation = ServerLogContext::IsSituation;
    return data;
}

std::string ServerLogTicketPurchaseData::ToJson() const {
    Json object = Base(*this);
    object["is_situation"] = is_situation;
    return object.dump();
}

ServerLogScenarioChoiceData ServerLogScenarioChoiceData::Make(const std::string& packageName) {
    ServerLogScenarioChoiceData data;
    const StorySession* session = StorySession::Current();
    // 1 is solo play. Without a session the type is 2, the same as for group play. The common
    // block is not filled, as the choice is described by type and package alone.
    data.scenario_type = session && session->IsSoloPlay() ? 1 : 2;
    data.package_name = packageName;
    return data;
}

std::string ServerLogScenarioChoiceData::ToJson() const {
    Json object = Base(*this);
    object["scenario_type"] = scenario_type;
    object["package_name"] = package_name;
    return object.dump();
}

ServerLogVoiceChatSwitchData ServerLogVoiceChatSwitchData::Make(bool on) {
    ServerLogVoiceChatSwitchData data;
    data.CommonFill();
    // The state is sent as a word, not as a JSON boolean.
    data.state = on ? "on" : "off";
    return data;
}

std::string ServerLogVoiceChatSwitchData::ToJson() const {
    Json object = Base(*this);
    object["state"] = state;
    return object.dump();
}

ServerLogMatchingChatAppData ServerLogMatchingChatAppData::Make(std::int32_t chatToolId) {
    ServerLogMatchingChatAppData data;
    data.chat_tool_id = chatToolId;
    return data;
}

// Prints without the common block. The inner pair starts with a text, which makes the JSON library
// build an object here rather than an array.
std::string ServerLogMatchingChatAppData::ToJson() const { return Json{{"chat_tool_id", chat_tool_id}}.dump(); }

std::optional<ServerLogMatchingCreateRoomData> ServerLogMatchingCreateRoomData::Make() {
    // The room just created must already be joined when this is called, otherwise there is no
    // record.
    if (!ServerLogContext::IsJoinedRoom()) return std::nullopt;
    return ServerLogMatchingCreateRoomData{ServerLogContext::GetRoomId()};
}

std::string ServerLogMatchingCreateRoomData::ToJson() const { return Json{{"room_id", room_id}}.dump(); }

ServerLogMatchingRoomSearchData ServerLogMatchingRoomSearchData::Make(const std::string& roomId) {
    // Takes the id that the caller passes, not the context's room, so a search can be logged while
    // no room is joined.
    return ServerLogMatchingRoomSearchData{roomId};
}

std::string ServerLogMatchingRoomSearchData::ToJson() const { return Json{{"room_id", room_id}}.dump(); }

ServerLogStoryGameOverData ServerLogStoryGameOverData::Make() {
    ServerLogStoryGameOverData data;
    data.is_game_over = ServerLogContext::GetGameOverKind();
    data.is_recover = static_cast<std::int32_t>(ServerLogContext::RecoverKind);
    data.ticket_use = ServerLogContext::GameOverTicketUse;
    data.ruby_use = ServerLogContext::GameOverRubyUse;
    const bool self = ServerLogContext::SelfBranchFailed, partner = ServerLogContext::PartnerBranchFailed;
    // Who failed the branch, tested from both down to nobody: self and partner give "2", the
    // partner alone "1", self alone "0", neither "". The test for both must come first, or the
    // partner's test would catch that case.
    data.is_partner_failed = self && partner ? "2" : partner ? "1" : self ? "0" : "";
    return data;
}

std::string ServerLogStoryGameOverData::ToJson() const {
    // Starts from an empty object instead of Base, so the record carries no room, avatar or
    // chapter.
    Json object = Json::object();
    object["is_game_over"] = is_game_over;
    object["is_recover"] = is_recover;
    object["ticket_use"] = ticket_use;
    object["ruby_use"] = ruby_use;
    object["is_partner_failed"] = is_partner_failed;
    return object.dump();
}

ApiBatch ServerLoggingRequest::packed() const {
    ApiBatch batch;
    ApiCall call = batch.Call(ApiId);
    // Data goes in as one text value, so the JSON of a record travels as a string inside the call.
    call.Text("log_type", LogType).Int32("drama_id", DramaId).Int32("player_id", PlayerId).Text("data", Data);
    if (PartnerMatchingIdentifiers) {
        call.Texts("partner_matching_identifiers", *PartnerMatchingIdentifiers);
        // Sent only together with a partner list and only when true: without a list SendBoth has
        // no effect, and a false value leaves the key out.
        if (SendBoth) call.Bool("send_both", true);
    }
    return batch;
}

}  // namespace game
