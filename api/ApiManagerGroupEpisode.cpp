// ApiManager's group room and episode calls: the group room confirmation; the start, one batch
// that brings everything a chapter start needs (products, the drama record, the user status,
// the player's ending state, both players' scenario saves and the schedule), and the server log
// of the start; the check-point save, the event begin and end (and the runner's sender of
// them) and the clear with its bonuses.
#include "api/ApiManager.h"
#include "api/CatalogueRecords.h"
#include "api/GroupEpisodeRecords.h"
#include "api/LocalProductRecords.h"
#include "api/RoomRecords.h"
#include "api/ServerLogger.h"
#include "api/StorySession.h"
#include "api/UserStatusRecords.h"
#include "base/EditorInteractManager.h"
#include "data/DeviceInfoUtil.h"
#include "data/GroupRoomState.h"
#include "data/MasterDataManager.h"
#include "data/PlayerEndingSaveData.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::Status;
using platform::formats::MsgPackView;
using platform::log::Log;

namespace {

// Keys of two entries in the start answer. The check and the applying step both look them up here,
// so they read the same entries.
constexpr const char* kPlayerDataId = "010009";
constexpr const char* kScenarioSavesId = "050019";

// Everything of the answer that can be read without applying it.
Status CheckStartAnswer(MsgPackView answer) {
    // Only reads, so the start can refuse a bad answer while the stored data is still untouched.
    // The first error found is returned.
    if (auto st = LocalProductListResponse::Check(answer); !st) return st;
    if (auto drama = DramaDetailResponse::Unpack(answer); !drama) return drama.Err();
    if (auto st = UserStatusResponse::Check(answer); !st) return st;
    // A missing player entry passes; only one that is present and unreadable fails the check.
    if (const auto player = answer.Find(kPlayerDataId))
        if (auto record = PlayerEndingSaveData::Unpack(*player); !record) return record.Err();
    // The entry may be absent, but if present it must be a list. Each element is read: with three
    // saves of which the second is bad, the check stops there and returns that record's error code
    // with the entry named in the message. An empty list passes.
    if (const auto saves = answer.Find(kScenarioSavesId)) {
        if (!saves->IsArray())
            return MakeError(ErrorCode::Format, "the \"050019\" entry is no list of scenario saves");
        for (MsgPackView entry : saves->Items())
            if (auto record = IndividualScenarioSaveData::Unpack(entry); !record)
                return MakeError(record.Err().Code, "a \"050019\" scenario save: " + record.Message());
    }
    return {};
}

}  // namespace

// Sends the start and spreads its one answer over the master data and the user data. The handler
// works in a fixed order: check, find the managers, apply entry by entry, call onSuccess, write
// the start log. An error at a step returns at once, so neither the callback nor the log runs for
// a start that did not go through.
void ApiManager::RequestGroupEpisodeStart(std::int32_t dramaId, std::int32_t episodeId,
                                          std::int32_t chapterId, std::int32_t endingId,
                                          std::optional<GroupScenarioIdentity> identity, bool isResume,
                                          std::function<void()> onSuccess, std::function<void()> onFailure) {
    GroupEpisodeStartRequest request;
    request.DramaId = dramaId;
    request.EpisodeId = episodeId;
    request.ChapterId = chapterId;
    request.EndingId = endingId;
    request.groupScenarioIdentity = std::move(identity);
    request.IsResume = isResume;
    ApiHeadersPtr headers = EpisodeStartHeaders();
    SendRequest(
        request.packed(),
        [this, onSuccess = std::move(onSuccess)](platform::formats::MsgPackView answer) -> Status {
            // Must stay ahead of the Unpack calls below, which change stored data. Without it, a
            // bad scenario save at the end of the answer would be noticed only after the products
            // and the drama had been replaced.
            if (auto st = CheckStartAnswer(answer); !st) return st;
            MasterDataManager* master = MasterDataManager::Instance();
            UserDataManager* users = UserDataManager::Instance();
            // Both managers are looked up before the first entry is applied, so a missing one
            // leaves nothing half changed.
            if (!master || !users)
                return MakeError(ErrorCode::State, "no master or user data manager for the episode start");
            if (auto st = LocalProductListResponse::Unpack(answer); !st) return st;
            // The drama entry is read a second time because the check keeps no result. An answer
            // without a drama record leaves the stored master data of the drama as it is.
            if (auto drama = DramaDetailResponse::Unpack(answer); drama && drama->drama)
                master->SetDramaMasterData(std::move(*drama->drama));
            if (auto st = UserStatusResponse::Unpack(answer); !st) return st;
            if (const auto player = answer.Find(kPlayerDataId))
                if (auto st = users->ResponseUserPlayerData(*player); !st) return st;
            if (const auto saves = answer.Find(kScenarioSavesId)) {
                // The list is the players' saves of this drama: a record it lacks is not kept
                // from an earlier start, which may have been of another drama.
                users->UserScenarioSaveDataIndividual.reset();
                // Both saves are dropped even if the list is empty, so afterwards an empty list
                // means that neither player has one. An answer without the entry does not come
                // here and keeps the saves as they were.
                users->PartnerUserScenarioSaveDataIndividual.reset();
                if (auto st = users->ResponseUserScenarioSaveDataIndividual(*saves); !st) return st;
            }
            // Takes the whole answer, not a single entry, and is the last step that can fail.
            if (auto st = users->ResponseEpisodeSchedule(answer); !st) return st;
            // The callback runs before the start log is written, so whatever it changes is already
            // in place when the log is made.
            if (onSuccess) onSuccess();
            LogStoryChapterStart();
            return {};
        },
        std::move(onFailure), std::move(headers));
}

// The request is built from the save at the time of the call, so later changes to the save do not
// reach this check point. Nothing is read from the answer.
void ApiManager::RequestGroupEpisodeSave(const GroupScenarioIdentity& identity, GroupEventType type,
                                         const UserSaveData& save, std::function<void()> onSuccess,
                                         std::function<void()> onFailure) {
    const GroupEpisodeSaveRequest request = GroupEpisodeSaveRequest::From(save, type, identity);
    ApiBatch batch = request.packed();
    // An empty batch is how packed() reports a kind it cannot pack. It has to be caught here,
    // since sending it would report success for a check point that was never saved.
    if (batch.Empty()) {
        Log::Error("The check point of kind {} is not saved: no such kind", static_cast<std::int32_t>(type));
        if (onFailure) m_deferredFailures.push_back(std::move(onFailure));
        return;
    }
    SendRequest(std::move(batch), AnswerIgnored(std::move(onSuccess)), std::move(onFailure),
                EpisodeStartHeaders());
}

// Sends both players' app version and system type for the room and gives the unpacked answer to
// onSuccess. No manager is changed, so acting on the result is up to the caller.
void ApiManager::RequestRoomConfirm(const GroupScenarioIdentity& identity, std::int32_t dramaId,
                                    const std::string& appVersion, const std::string& osType,
                                    const std::string& partnerAppVersion, const std::string& partnerOsType,
                                    std::function<void(const RoomConfirmResponse&)> onSuccess,
                                    std::function<void()> onFailure) {
    // Tested before the request is filled, so no confirmation is packed without a partner list.
    if (!identity.PartnerMatchingIdentifiers) {
        Log::Warning("The group room confirmation of drama {} is not sent: the identity has no partner list",
                     dramaId);
        if (onFailure) m_deferredFailures.push_back(std::move(onFailure));
        return;
    }
    RoomConfirmRequest request;
    request.GroupScenarioIdentity = identity;
    request.drama_id = dramaId;
    request.app_version = appVersion;
    request.os_type = osType;
    request.partner_app_version = partnerAppVersion;
    request.partner_os_type = partnerOsType;
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
            auto response = RoomConfirmResponse::Unpack(answer);
            if (!response) return response.Err();
            if (onSuccess) onSuccess(*response);
            return {};
        },
        std::move(onFailure));
}

// Begins an event for the group, with the request built from the save. Unlike the event end, it
// can be refused before sending and its answer is unpacked.
void ApiManager::RequestGroupEpisodeEventBegin(const GroupScenarioIdentity& identity, const UserSaveData& save,
                                               bool isAnotherAct, const std::string& eventType,
                                               std::function<void()> onSuccess, std::function<void()> onFailure) {
    const auto request = GroupEpisodeEventBeginRequest::From(save, isAnotherAct, eventType, identity);
    // Refusal() gives the reason as text, and an empty text means the request can be sent. The
    // reason goes only to the log; the caller just gets its failure callback, queued for later.
    if (const std::string refusal = request.Refusal(); !refusal.empty()) {
        Log::Warning("The group event begin is not sent: {}", refusal);
        if (onFailure) m_deferredFailures.push_back(std::move(onFailure));
        return;
    }
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
            // The response is unpacked without a result for the caller, so onSuccess takes no
            // argument and runs only after the unpacking has succeeded.
            if (auto st = GroupEpisodeEventBeginResponse::Unpack(answer); !st) return st;
            if (onSuccess) onSuccess();
            return {};
        },
        std::move(onFailure), EpisodeStartHeaders());
}

// Gathers the identity and the save from the current session and passes them to the begin or end
// call. The outcome comes back through done, which is called without a test for empty, so callers
// must pass a real function. A refusal here calls done(false) before returning, while one inside
// RequestGroupEpisodeEventBegin is queued, so callers must cope with both timings.
void ApiManager::SendGroupEpisodeEvent(bool begin, bool isAnotherAct, const std::string& eventType,
                                       std::function<void(bool ok)> done) {
    const char* what = begin ? "begin" : "end";
    auto refuse = [&](const char* why) {
        Log::Warning("The group event {} ({}) is not sent: {}", what, eventType, why);
        done(false);
    };
    const StorySession* session = StorySession::Current();
    const GroupRoomState* room = GroupRoomState::Current();
    // The null tests come first because the calls after them use the pointers. A solo session is
    // refused even when a room is connected.
    if (!session || session->IsSoloPlay() || !room || !room->IsConnected())
        return refuse("no group game is being played");
    const auto& identity = session->PlayerIdentity();
    if (!identity || !identity->PartnerMatchingIdentifiers) return refuse("there is no player identity");
    const UserSaveData* save = session->LoadedSave();
    if (!save) return refuse("no save is loaded");
    // Only a begin carries the event type. For an end it appears in the log texts alone, so an
    // empty one is accepted.
    if (begin && eventType.empty()) return refuse("it names no event type");
    ApiManager* api = ApiManager::Instance();
    if (!api) return refuse("there is no server client");
    // Each callback holds its own copy of done, because either of them may be the one that runs.
    auto succeeded = [done] { done(true); };
    auto failed = [done] { done(false); };
    if (begin)
        api->RequestGroupEpisodeEventBegin(*identity, *save, isAnotherAct, eventType, std::move(succeeded),
                                           std::move(failed));
    else
        api->RequestGroupEpisodeEventEnd(*identity, *save, isAnotherAct, std::move(succeeded), std::move(failed));
}

// The request takes no event type and has no refusal test, so it is packed and sent directly. The
// answer's content is not read.
void ApiManager::RequestGroupEpisodeEventEnd(const GroupScenarioIdentity& identity, const UserSaveData& save,
                                             bool isAnotherAct, std::function<void()> onSuccess,
                                             std::function<void()> onFailure) {
    SendRequest(GroupEpisodeEventEndRequest::From(save, isAnotherAct, identity).packed(),
                AnswerIgnored(std::move(onSuccess)), std::move(onFailure), EpisodeStartHeaders());
}

// Reports the chapter as cleared and hands the bonuses and the ending to onSuccess by reference.
// The record lives only while the answer is handled, so a callback that needs it later must copy
// it.
void ApiManager::RequestGroupEpisodeClear(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                          const GroupScenarioIdentity& identity,
                                          std::function<void(const GroupEpisodeClearResponse&)> onSuccess,
                                          std::function<void()> onFailure) {
    GroupEpisodeClearRequest request;
    request.drama_id = dramaId;
    request.episode_id = episodeId;
    request.chapter_id = chapterId;
    request.groupScenarioIdentity = identity;
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
            // The result has two layers: the outer one fails if the answer cannot be read, the
            // inner one is empty if the record is absent. Both must be tested before the double
            // dereference below.
            auto response = GroupEpisodeClearResponse::Unpack(answer);
            if (!response) return response.Err();
            // The callers read the bonuses and the ending as they stand: without the record
            // there is nothing to read, and the chapter end must not go on as if there were.
            if (!*response)
                return MakeError(ErrorCode::Format, "the clear answer carries no \"050030\"");
            if (onSuccess) onSuccess(**response);
            return {};
        },
        std::move(onFailure), EpisodeStartHeaders());
}

void ApiManager::RequestServerLogging(const ServerLoggingRequest& request, std::function<void()> onSuccess,
                                      std::function<void()> onFailure) {
    // This call builds its own headers and does not use EpisodeStartHeaders() as the episode calls
    // do.
    auto headers = std::make_shared<ApiHeaders>();
    headers->Set("X-ignoreError", "1");
    SendRequest(request.packed(), AnswerIgnored(std::move(onSuccess)), std::move(onFailure),
                std::move(headers));
}

// Passes nothing on, so ServerLogger has to find what it reports in the current state. That is why
// the start calls it last, after the answer has been applied.
void ApiManager::LogStoryChapterStart() { ServerLogger::LogStoryChapterStart(); }

}  // namespace game
