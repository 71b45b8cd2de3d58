// ApiManager's story progress calls: the three chapter openings, whose answers bring the
// server's saves into the local save files, the slot reset, the start over and the story end
// with its chapter bonus, and the two batches that carry only the pending analytics.
#include "api/ApiManager.h"
#include "api/StoryProgressRecords.h"
#include "api/StorySession.h"
#include "api/UserStatusRecords.h"
#include "base/EditorInteractManager.h"
#include "data/DeviceInfoUtil.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"

namespace game {

using platform::MakeError;
using platform::Status;
using platform::formats::MsgPackView;

namespace {

// The user status, the server's saves and, for the episode start, the schedule. Everything is
// checked that can be before the first record is applied.
ApiSuccessHandler OpeningAnswer(std::function<void()> onSuccess, bool withSchedule) {
    // The handler shared by the three chapter openings goes over the answer twice. The saves and
    // the user status are first only tested; then the status, the saves and, if wanted, the
    // schedule are applied in that order. The first error ends the handler, and onSuccess runs
    // only when nothing failed.
    return [onSuccess = std::move(onSuccess), withSchedule](platform::formats::MsgPackView answer) -> Status {
        const auto saves = answer.Find("050005");
        // A missing list is an error, but an empty one is accepted: the loop below then has
        // nothing to test.
        if (!saves || !saves->IsArray())
            return MakeError(platform::ErrorCode::Format,
                             "the chapter answer has no \"050005\" list of saves");
        // A trial read: the unpacked saves are thrown away, and ResponseSaveData later gets the
        // whole answer again. With three saves of which the third is unreadable, the handler stops
        // here and the first two are not applied either.
        for (MsgPackView entry : saves->Items())
            if (auto save = UserSaveData::Unpack(entry); !save)
                return MakeError(save.Err().Code, "the chapter answer's saves: " + save.Message());
        if (auto checked = UserStatusResponse::Check(answer); !checked) return checked;
        // Looked up before the status is applied, so a missing session fails before anything has
        // changed.
        StorySession* game = StorySession::Current();
        if (!game) return MakeError(platform::ErrorCode::State, "no game manager for the server's saves");
        if (auto st = UserStatusResponse::Unpack(answer); !st) return st;
        if (auto st = game->ResponseSaveData(answer); !st) return st;
        if (withSchedule) {
            UserDataManager* users = UserDataManager::Instance();
            if (!users) return MakeError(platform::ErrorCode::State, "no user data manager for the schedule");
            if (auto st = users->ResponseEpisodeSchedule(answer); !st) return st;
        }
        if (onSuccess) onSuccess();
        return {};
    };
}

// Request can be any record with these four fields. The type chosen by the caller alone decides
// which API call the chapter and slot are sent with.
template <class Request>
Request Opening(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId, std::int32_t saveSlot) {
    Request request;
    request.DramaId = dramaId;
    request.EpisodeId = episodeId;
    request.ChapterId = chapterId;
    request.SaveSlot = saveSlot;
    return request;
}

}  // namespace

// Builds a new set on each call, so one request's headers can be handed over without being shared
// with another request.
ApiHeadersPtr ApiManager::EpisodeStartHeaders() {
    auto headers = std::make_shared<ApiHeaders>();
    headers->Set("X-appVersion", DeviceInfoUtil::GetAppVersion());
    headers->Set("X-osType", DeviceInfoUtil::GetOsType());
    headers->Set("X-referrer", DeviceInfoUtil::GetReferrer());
    headers->Set("X-versionCheck", "1");
    headers->Set("X-packagename", DeviceInfoUtil::GetPackageName());
    return headers;
}

void ApiManager::RequestEpisodeStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                     std::int32_t saveSlot, std::function<void()> onSuccess,
                                     std::function<void()> onFailure) {
    ApiHeadersPtr headers = EpisodeStartHeaders();
    SendRequest(Opening<EpisodeStartRequest>(dramaId, episodeId, chapterId, saveSlot).packed(),
                OpeningAnswer(std::move(onSuccess), true), std::move(onFailure), std::move(headers));
}

// Passes fewer headers than the episode start, without referrer and package name, and its handler
// does not read a schedule from the answer.
void ApiManager::RequestUserStoryOpen(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                      std::int32_t saveSlot, std::function<void()> onSuccess,
                                      std::function<void()> onFailure) {
    auto headers = std::make_shared<ApiHeaders>();
    headers->Set("X-appVersion", DeviceInfoUtil::GetAppVersion());
    headers->Set("X-osType", DeviceInfoUtil::GetOsType());
    headers->Set("X-versionCheck", "1");
    SendRequest(Opening<UserStoryOpenRequest>(dramaId, episodeId, chapterId, saveSlot).packed(),
                OpeningAnswer(std::move(onSuccess), false), std::move(onFailure), std::move(headers));
}

// Differs from the story open in the request type and in passing no headers; the answer is handled
// in the same way.
void ApiManager::RequestUserStoryRestart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                         std::int32_t saveSlot, std::function<void()> onSuccess,
                                         std::function<void()> onFailure) {
    SendRequest(Opening<UserStoryRestartRequest>(dramaId, episodeId, chapterId, saveSlot).packed(),
                OpeningAnswer(std::move(onSuccess), false), std::move(onFailure));
}

// The local files are deleted from the answer handler and not when the request is sent, so the
// save stays on the device until the server has answered.
void ApiManager::RequestUserStoryReset(const UserSaveData& save, std::function<void()> onSuccess,
                                       std::function<void()> onFailure) {
    UserStoryResetRequest request;
    request.SaveData = &save;
    // Copied now because the handler may run after the caller's save is gone. It captures these
    // three numbers and not the reference, while packed() runs before this method returns, when
    // the pointer in the request is still valid.
    const std::int32_t dramaId = save.DramaId, episodeId = save.EpisodeId, slot = save.SaveSlot;
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess), dramaId, episodeId, slot](MsgPackView) -> Status {
            // The content of the answer is not looked at; its arrival is enough to delete. Without
            // a session nothing is deleted and onSuccess is not called.
            StorySession* game = StorySession::Current();
            if (!game)
                return MakeError(platform::ErrorCode::State, "no game manager to delete the reset save");
            game->DeleteBackupData(dramaId, episodeId, slot);
            game->DeleteSaveData(dramaId, episodeId, slot);
            if (onSuccess) onSuccess();
            return {};
        },
        std::move(onFailure));
}

void ApiManager::RequestStartOver(const GroupScenarioIdentity& identity, std::int32_t dramaId,
                                  std::int32_t episodeId, std::function<void()> onSuccess,
                                  std::function<void()> onFailure) {
    StartOverRequest request;
    request.drama_id = dramaId;
    request.episode_id = episodeId;
    // The identity is copied whole, so an absent partner list stays absent and does not turn into
    // an empty one.
    request.group_scenario_identity = identity;
    SendRequest(request.packed(), AnswerIgnored(std::move(onSuccess)), std::move(onFailure));
}

void ApiManager::RequestStoryEnd(const UserSaveData& save, std::function<void()> onSuccess,
                                 std::function<void()> onFailure) {
    StoryEndRequest request;
    request.SaveData = &save;
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](platform::formats::MsgPackView answer) -> Status {
            // Used only at the end but tested first: without the manager neither the bonus nor the
            // status is taken.
            UserDataManager* users = UserDataManager::Instance();
            if (!users)
                return MakeError(platform::ErrorCode::State, "no user data manager for the story end");
            // The bonus is taken whole or not at all, so the user status is checked before it.
            if (auto checked = UserStatusResponse::Check(answer); !checked) return checked;
            // The bonus is read before the status is applied, so an error in it leaves the user
            // status as it was.
            if (auto st = StoryEndResponse::Unpack(answer); !st) return st;
            if (auto st = UserStatusResponse::Unpack(answer); !st) return st;
            if (users->HasEpisodeBonus()) {
                // When there is a bonus, onSuccess is handed to the announcement and not called
                // here. Without one it is called directly below.
                users->AnnounceEpisodeBonus(onSuccess);
            } else if (onSuccess) {
                onSuccess();
            }
            return {};
        },
        std::move(onFailure));
}

void ApiManager::RequestUserChoice(const UserChoiceRequest& request, std::function<void()> onSuccess,
                                   std::function<void()> onFailure) {
    // In editor mode nothing is sent and neither callback runs, so a caller must not wait for one
    // there.
    if (EditorInteractManager::IsInEditorMode()) return;
    auto headers = std::make_shared<ApiHeaders>();
    // The same header that a quiet purchase completion carries. onFailure is still passed on along
    // with it.
    headers->Set("X-ignoreError", "1");
    SendRequest(request.packed(), AnswerIgnored(std::move(onSuccess)), std::move(onFailure),
                std::move(headers));
}

// Unlike the user choice, a survey is also sent in editor mode, and it goes out without
// X-ignoreError.
void ApiManager::RequestSurvey(const SurveyRequest& request, std::function<void()> onSuccess,
                               std::function<void()> onFailure) {
    SendRequest(request.packed(), AnswerIgnored(std::move(onSuccess)), std::move(onFailure));
}

}  // namespace game
