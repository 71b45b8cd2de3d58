/*
 * Builds the batches of a group episode's life, from start through saves and events to the clear,
 * and reads the answers to the event begin and the clear. Save and event requests are first filled
 * from a UserSaveData by a From function, then packed() writes their calls; the check-point save
 * and the event end share TakeSavePlace and AddSaveCall, so the save goes out in one form from
 * both. A request that may not be sent packs to an empty batch, not to an error. Answers are read
 * into a response that is dropped when a field is malformed.
 */
#include "api/GroupEpisodeRecords.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "api/AnswerFields.h"
#include "api/StorySession.h"
#include "base/ServerLogContext.h"
#include "data/DeviceInfoUtil.h"
#include "data/GroupRoomState.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "platform/log/Log.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::Status;
using platform::formats::MsgPackView;

namespace {

// "[]": the lists of other acts and chapter branches, always empty.
constexpr const char* kEmptyList = "[]";

// Decides whether a save is followed by the host's call. A new host type has to be listed here, or
// its save would go out alone.
bool IsHostType(GroupEventType type) {
    return type == GroupEventType::SyncCommandHost || type == GroupEventType::ScenarioEndHost ||
           type == GroupEventType::GameOverHost;
}

// An enum can hold a number that none of its names has, so the number itself is tested: 0 to 5
// pass, -1 and 6 do not. A type numbered 6 would pack to nothing until the bound is raised.
bool IsKnownType(GroupEventType type) {
    const auto n = static_cast<std::int32_t>(type);
    return n >= 0 && n <= 5;
}

// The "050020" map of a save or an event end.
void AddSaveCall(ApiBatch& batch, const GroupScenarioIdentity& identity, std::int32_t dramaId,
                 std::int32_t commandId, std::int32_t syncCommandId, std::int32_t episodeId,
                 std::int32_t chapterId, std::int32_t serial, const std::optional<ScenarioFlagSet>& chapterFlags) {
    // Both callers get the same field forms: the player id as an integer, the story position and
    // the serial as decimal text.
    ApiCall call = batch.Call(GroupEpisodeSaveRequest::ApiId);
    call.Texts("partner_matching_identifiers", identity.PartnerMatchingIdentifiers)
        .Int32("player_id", identity.PlayerId)
        .DecimalText("drama_id", dramaId)
        .DecimalText("command_id", commandId)
        .DecimalText("sync_command_id", syncCommandId)
        .DecimalText("episode_id", episodeId)
        .DecimalText("chapter_id", chapterId)
        .DecimalText("serial", serial);
    // Without flags the key is left out altogether, while the list after it is sent in every case.
    if (chapterFlags) call.Text("chapter_flags", chapterFlags->ToJson());
    call.Text("another_act_scenario_ids", kEmptyList);
}

// The field readers, each error text opening "the clear answer's ".
constexpr AnswerFields kClear{"the clear answer's "};

// One bonus list: each element a map with the asset group and count (required) and the
// player's matching identifier (nil or missing reads as none).
template <class Entry>
Status ReadBonuses(MsgPackView list, std::vector<Entry>& out) {
    // Works for any entry type that offers Key, MatchingIdentifier, AssetGroupId and AssetNum; Key
    // also names the list in the error texts. Entries are appended to out, which is not cleared
    // first.
    if (!list.IsArray()) return kClear.WrongKind(Entry::Key, list, "a list");
    for (MsgPackView item : list.Items()) {
        if (!item.IsMap()) return kClear.WrongKind(Entry::Key, item, "a list of maps");
        Entry entry;
        // Nil is tested before the text is read, so that nil counts as no identifier and does not
        // end in the wrong-kind error.
        if (const auto id = item.Find("matching_identifier"); id && !id->IsNil()) {
            const auto text = id->GetString();
            if (!text) return kClear.WrongKind("matching_identifier", *id, "a text");
            entry.MatchingIdentifier = std::string(*text);
        }
        const auto group = item.Find("asset_group_id");
        const auto num = item.Find("asset_num");
        // Both values are checked for presence before either is read, as the reads below
        // dereference them. One entry without a count fails the whole list, even after valid ones.
        if (!group || !num)
            return MakeError(ErrorCode::Format,
                             std::string("a \"") + Entry::Key + "\" entry lacks its asset group or count");
        if (auto st = kClear.ReadInt32("asset_group_id", *group, entry.AssetGroupId); !st) return st;
        if (auto st = kClear.ReadInt32("asset_num", *num, entry.AssetNum); !st) return st;
        out.push_back(std::move(entry));
    }
    return {};
}

// With two entries for one player the earlier in the list wins. No match gives a
// default-constructed entry, so a lookup cannot fail. The result is a copy and stays valid when
// the list is gone.
template <class Entry>
Entry FirstOf(const std::vector<Entry>& list, const std::string& matchingIdentifier) {
    for (const Entry& entry : list)
        if (entry.MatchingIdentifier == matchingIdentifier) return entry;
    return {};
}

// Without an identity neither key is written. The player id is decimal text here, where
// AddSaveCall sends an integer.
void AddIdentity(ApiCall& call, const std::optional<GroupScenarioIdentity>& identity) {
    if (!identity) return;
    call.DecimalText("player_id", identity->PlayerId)
        .Texts("partner_matching_identifiers", identity->PartnerMatchingIdentifiers);
}

// The save's place in the story, its serial and chapter flags, and the identity it is sent
// under: what the check-point save and the event end both send of a save.
template <class Request>
void TakeSavePlace(Request& request, const UserSaveData& save, const GroupScenarioIdentity& identity) {
    // A template because it relies just on the two request types having fields of the same names.
    // The ids are copied at this moment, so a later move of the save to another chapter does not
    // show in the request.
    request.DramaId = save.DramaId;
    request.EpisodeId = save.EpisodeId;
    request.ChapterId = save.ChapterId;
    request.CommandId = save.CommandId;
    request.SyncCommandId = save.SyncCommandId;
    request.Serial = save.Serial;
    request.ChapterFlags = save.ChapterFlags.Clone();
    request.Identity = identity;
}

}  // namespace

ApiBatch GroupEpisodeStartRequest::packed() const {
    ApiBatch batch;
    const auto& identity = groupScenarioIdentity;
    // There are three cases. An ending id other than 0 takes the ending call, even on a resume;
    // with ending id 0 a fresh start takes the fresh call; a resume with ending id 0 sends neither
    // and begins with "020001".
    if (EndingId != 0 || !IsResume) {
        ApiCall first = batch.Call(EndingId != 0 ? EndingApiId : FreshApiId);
        first.DecimalText("drama_id", DramaId).DecimalText("episode_id", EpisodeId);
        // The ending call names its ending where the fresh call names its chapter; the drama and
        // episode are common to both.
        if (EndingId != 0)
            first.DecimalText("ending_id", EndingId);
        else
            first.DecimalText("chapter_id", ChapterId);
        AddIdentity(first, identity);
        // The log record belongs to this first call, so a plain resume sends none.
        first.Text("analytics_datas", ServerLogCommonGroupData::Make().ToJson());
    }
    // From here on the five calls are the same for a start, an ending and a resume.
    batch.Call("020001").Text("package_name", DeviceInfoUtil::GetPackageName());
    batch.Call("050001");
    ApiCall products = batch.Call("080001");
    products.DecimalText("drama_id", DramaId).DecimalText("episode_id", EpisodeId);
    AddIdentity(products, identity);
    ApiCall player = batch.Call("010009");
    // This call takes one partner's text and no player id, so AddIdentity does not fit it. Without
    // an identity it carries the drama id alone.
    if (identity) player.Text("partner_matching_identifier", identity->GetPartnerMatchingIdentifier());
    player.DecimalText("drama_id", DramaId);
    ApiCall saves = batch.Call("050019");
    saves.DecimalText("drama_id", DramaId);
    AddIdentity(saves, identity);
    return batch;
}

GroupEpisodeSaveRequest GroupEpisodeSaveRequest::From(const UserSaveData& save, GroupEventType type,
                                                      const GroupScenarioIdentity& identity) {
    GroupEpisodeSaveRequest request;
    request.SaveType = type;
    TakeSavePlace(request, save, identity);
    // The end flags are taken here and not in TakeSavePlace, because the event end does not send
    // them.
    request.EndFlags = save.EndFlags.Clone();
    return request;
}

ApiBatch GroupEpisodeSaveRequest::packed() const {
    ApiBatch batch;
    // An unknown type gives a batch without calls, so neither the save nor the host's part goes
    // out.
    if (!IsKnownType(SaveType)) return batch;
    AddSaveCall(batch, Identity, DramaId, CommandId, SyncCommandId, EpisodeId, ChapterId, Serial, ChapterFlags);
    // A ScenarioEndHost save therefore makes two calls, and a known type that is not a host's
    // makes one. The end flags travel in the second, so they stay unsent for the other types.
    if (IsHostType(SaveType)) {
        ApiCall host = batch.Call(HostApiId);
        host.Texts("partner_matching_identifiers", Identity.PartnerMatchingIdentifiers)
            .Int32("player_id", Identity.PlayerId)
            .DecimalText("drama_id", DramaId);
        if (EndFlags) host.Text("end_flags", EndFlags->ToJson());
        host.Text("chapter_branch_ids", kEmptyList);
    }
    return batch;
}

GroupEpisodeEventBeginRequest GroupEpisodeEventBeginRequest::From(const UserSaveData& save, bool isAnotherAct,
                                                                  const std::string& eventType,
                                                                  const GroupScenarioIdentity& identity) {
    GroupEpisodeEventBeginRequest request;
    request.DramaId = save.DramaId;
    request.IsAnotherAct = isAnotherAct ? 1 : 0;
    request.EventType = eventType;
    request.Identity = identity;
    return request;
}

// An empty text means the request may be sent; otherwise it is the first reason found. An empty
// partner list passes, since just an absent one is refused.
std::string GroupEpisodeEventBeginRequest::Refusal() const {
    if (EventType.empty()) return "it names no event type";
    if (!Identity.PartnerMatchingIdentifiers) return "its identity has no partner list";
    return {};
}

ApiBatch GroupEpisodeEventBeginRequest::packed() const {
    ApiBatch batch;
    // The same check guards the batch, so a caller that did not ask for the refusal still sends
    // nothing.
    if (!Refusal().empty()) return batch;
    batch.Call(ApiId)
        .Texts("partner_matching_identifiers", Identity.PartnerMatchingIdentifiers)
        .Int32("player_id", Identity.PlayerId)
        .DecimalText("drama_id", DramaId)
        .Text("is_another_act", IsAnotherAct != 0 ? "1" : "0")
        .Text("event_type", EventType);
    return batch;
}

Status GroupEpisodeEventBeginResponse::Unpack(MsgPackView answer) {
    const auto entry = answer.Find(GroupEpisodeEventBeginRequest::ApiId);
    // An answer without the entry, or without the count further down, is a success, and the sink
    // is not called.
    if (!entry) return {};
    if (!entry->IsMap())
        return MakeError(ErrorCode::Format,
                         std::string("the event begin answer is ") + entry->KindName() + ", not a map");
    const auto value = entry->Find("penalty_num");
    if (!value) return {};
    const auto n = value->GetInteger();
    // The value must be an integer that fits 32 bits before it is cast for the sink; anything else
    // returns an error and the sink hears nothing.
    if (!n || *n < std::numeric_limits<std::int32_t>::min() || *n > std::numeric_limits<std::int32_t>::max())
        return MakeError(ErrorCode::Format, std::string("the event begin answer's \"penalty_num\" is ") +
                                                value->KindName() + ", not a 32-bit integer");
    // The count is handed on and not stored in the response, so a sink has to be set before Unpack
    // runs. Without one the count is just logged and the result is still a success.
    if (PenaltyNumSink)
        PenaltyNumSink(static_cast<std::int32_t>(*n));
    else
        platform::log::Log::Info("The event's penalty count {} has no in-game UI to go to", *n);
    return {};
}

GroupEpisodeEventEndRequest GroupEpisodeEventEndRequest::From(const UserSaveData& save, bool isAnotherAct,
                                                              const GroupScenarioIdentity& identity) {
    GroupEpisodeEventEndRequest request;
    TakeSavePlace(request, save, identity);
    request.IsAnotherAct = isAnotherAct ? 1 : 0;
    return request;
}

ApiBatch GroupEpisodeEventEndRequest::packed() const {
    ApiBatch batch;
    // The save is written ahead of the event's end, with no save type to choose it. The identity
    // and drama id are repeated below because the second call has its own map.
    AddSaveCall(batch, Identity, DramaId, CommandId, SyncCommandId, EpisodeId, ChapterId, Serial, ChapterFlags);
    batch.Call(ApiId)
        .Texts("partner_matching_identifiers", Identity.PartnerMatchingIdentifiers)
        .Int32("player_id", Identity.PlayerId)
        .DecimalText("drama_id", DramaId)
        .Text("is_another_act", IsAnotherAct != 0 ? "1" : "0");
    return batch;
}

ApiBatch GroupEpisodeClearRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId)
        .DecimalText("drama_id", drama_id)
        .DecimalText("episode_id", episode_id)
        .DecimalText("chapter_id", chapter_id)
        .DecimalText("player_id", groupScenarioIdentity.PlayerId)
        .Texts("partner_matching_identifier", groupScenarioIdentity.PartnerMatchingIdentifiers)
        .Text("analytics_datas", ServerLogStoryEndData::Make().ToJson());
    return batch;
}

platform::Result<std::optional<GroupEpisodeClearResponse>> GroupEpisodeClearResponse::Unpack(
    MsgPackView answer) {
    const auto entry = answer.Find(GroupEpisodeClearRequest::ApiId);
    if (!entry) return std::optional<GroupEpisodeClearResponse>();
    GroupEpisodeClearResponse response;
    // Parser fills the local response step by step. If it fails, that half-filled response is
    // dropped and the caller gets the error alone.
    if (auto st = response.Parser(*entry); !st) return st.Err();
    return std::optional<GroupEpisodeClearResponse>(std::move(response));
}

Status GroupEpisodeClearResponse::Parser(MsgPackView value) {
    // A value that is no map counts as a clear without bonuses: the lists stay empty and the
    // ending keeps its default.
    if (!value.IsMap()) return {};
    // A missing list is accepted, but one that is present must be well formed, or the reading
    // stops before the parts after it.
    if (const auto list = value.Find(ClearBonusEntry::Key))
        if (auto st = ReadBonuses(*list, ClearBonuses); !st) return st;
    if (const auto list = value.Find(VideoBonusEntry::Key))
        if (auto st = ReadBonuses(*list, VideoBonuses); !st) return st;
    // The ending is treated more leniently than the lists: a value that is no map is ignored. An
    // "ending_id" inside a map must still read as a 32-bit integer.
    if (const auto ending = value.Find(ClearEndingInfo::Key); ending && ending->IsMap())
        if (const auto id = ending->Find("ending_id"))
            if (auto st = kClear.ReadInt32("ending_id", *id, ClearEnding.EndingId); !st) return st;
    return {};
}

// A player without a bonus gets a default entry, not an error.
ClearBonusEntry GroupEpisodeClearResponse::ClearBonusOf(const std::string& matchingIdentifier) const {
    return FirstOf(ClearBonuses, matchingIdentifier);
}

VideoBonusEntry GroupEpisodeClearResponse::VideoBonusOf(const std::string& matchingIdentifier) const {
    return FirstOf(VideoBonuses, matchingIdentifier);
}

}  // namespace game
