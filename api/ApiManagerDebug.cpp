// ApiManager's developer operations (developer builds only): the user and asset resets, the
// asset grant, the package list, the chapter jump, the ending opens and the questionnaire
// reset. Each packs its fixed calls; on success the user status or the player's records are
// applied before the caller hears of it.
#include "api/ApiManager.h"

#if SORVANE_DEVELOPER_BUILD

#include "api/DebugRecords.h"
#include "api/UserStatusRecords.h"
#include "data/IndividualScenarioSaveData.h"
#include "data/PlayerEndingSaveData.h"
#include "data/UserDataManager.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::Status;
using platform::formats::MsgPackView;

namespace {

// Sends the developer requests and picks for each the handler that fits its answer. The resets
// that bring nothing back use AnswerIgnored, the asset calls use StatusApplied, and the chapter
// jump and ending opens use PlayerApplied, which passes the answer to ApplyPlayerAnswer. That
// function works in two passes, first parsing the records as a test and then giving the raw
// entries to UserDataManager, so the caller's callback runs only after both passes succeed. The
// two ids here name the answer entries it looks for.
constexpr const char* kPlayerDataId = "010009";
constexpr const char* kScenarioSavesId = "050019";

// The player data and, with `withSaves`, the players' scenario saves of the answer: both are
// read first, so a bad entry applies neither; then each present one goes to the user data.
Status ApplyPlayerAnswer(MsgPackView answer, bool withSaves) {
    const auto player = answer.Find(kPlayerDataId);
    // The parsed record is dropped; only its error matters. The manager is given the raw entry
    // further down.
    if (player)
        if (auto record = PlayerEndingSaveData::Unpack(*player); !record) return record.Err();
    // With withSaves false the entry is not even looked up, so a malformed one cannot fail an
    // ending open.
    const auto saves = withSaves ? answer.Find(kScenarioSavesId) : std::nullopt;
    if (saves) {
        if (!saves->IsArray())
            return MakeError(ErrorCode::Format, "the \"050019\" entry is no list of scenario saves");
        // One bad save rejects the whole answer. If the third of three cannot be parsed, the first
        // two are not applied either, nor is the player data. The error keeps its code and gains a
        // prefix naming the list.
        for (MsgPackView entry : saves->Items())
            if (auto record = IndividualScenarioSaveData::Unpack(entry); !record)
                return MakeError(record.Err().Code, "a \"050019\" scenario save: " + record.Message());
    }
    // An answer with neither entry counts as success, and it is settled before the manager is
    // needed.
    if (!player && !saves) return {};
    UserDataManager* users = UserDataManager::Instance();
    if (!users) return MakeError(ErrorCode::State, "no user data manager for the player's records");
    // Both entries have passed the test by now. The player data goes first, and an error from it
    // returns before the saves are handed over.
    if (player)
        if (auto st = users->ResponseUserPlayerData(*player); !st) return st;
    if (saves)
        if (auto st = users->ResponseUserScenarioSaveDataIndividual(*saves); !st) return st;
    return {};
}

// Builds the answer handler for calls that change the player's records. The flag and the callback
// are held by the handler itself, so it can run after the requesting method has returned. An error
// from applying the records skips onSuccess.
ApiSuccessHandler PlayerApplied(bool withSaves, std::function<void()> onSuccess) {
    return [withSaves, onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
        if (auto st = ApplyPlayerAnswer(answer, withSaves); !st) return st;
        if (onSuccess) onSuccess();
        return {};
    };
}

}  // namespace

void ApiManager::RequestDebugInit(std::function<void()> onSuccess, std::function<void()> onFailure) {
    ApiIdListRequest request;
    // The reset has no request type of its own: the id in the list is the whole order.
    request.ApiIdList = {"012001"};
    SendRequest(request.packed(), AnswerIgnored(std::move(onSuccess)), std::move(onFailure));
}

void ApiManager::RequestDebugAssetInit(std::function<void()> onSuccess, std::function<void()> onFailure) {
    ApiIdListRequest request;
    // The user status is asked for along with the reset, because StatusApplied handles the answer
    // and the player's assets have just changed.
    request.ApiIdList = {"012002", UserStatusResponse::ApiId};
    SendRequest(request.packed(), StatusApplied(std::move(onSuccess)), std::move(onFailure));
}

// Takes the asset and the amount as given, with no range check here. The status is applied before
// onSuccess, so the caller can read the new holdings then.
void ApiManager::RequestDebugAssetGrant(std::int32_t assetId, std::int32_t assetNum, std::function<void()> onSuccess,
                                        std::function<void()> onFailure) {
    DebugAssetGrantRequest request;
    request.asset_id = assetId;
    request.asset_num = assetNum;
    SendRequest(request.packed(), StatusApplied(std::move(onSuccess)), std::move(onFailure));
}

void ApiManager::RequestDebugPackageList(std::function<void(const std::vector<std::string>&)> onSuccess,
                                         std::function<void()> onFailure) {
    ApiIdListRequest request;
    request.ApiIdList = {DebugPackageListResponse::ApiId};
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
            // The outer result fails on an unreadable answer; the inner one tells whether the list
            // was there. The test below is for presence, not for length.
            auto names = DebugPackageListResponse::Unpack(answer);
            if (!names) return names.Err();
            // An answer without the list is no answer to hand on: neither callback runs.
            if (*names && onSuccess) onSuccess(**names);
            return {};
        },
        std::move(onFailure));
}

// A jump changes where the player stands in the story, so this is the one call that passes true
// and takes in the scenario saves with the player data.
void ApiManager::RequestDebugChapterJump(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                         const GroupScenarioIdentity& identity, std::function<void()> onSuccess,
                                         std::function<void()> onFailure) {
    DebugChapterJumpRequest request;
    request.DramaId = dramaId;
    request.EpisodeId = episodeId;
    request.ChapterId = chapterId;
    request.groupScenarioIdentity = identity;
    SendRequest(request.packed(), PlayerApplied(true, std::move(onSuccess)), std::move(onFailure));
}

// Sends the whole list of endings in one request. Passing false means that only the player data is
// applied and the scenario saves held locally stay as they are.
void ApiManager::RequestDebugEndingOpen(std::int32_t dramaId, const std::vector<std::int32_t>& endingIds,
                                        const GroupScenarioIdentity& identity, std::function<void()> onSuccess,
                                        std::function<void()> onFailure) {
    DebugEndingOpenRequest request;
    request.DramaId = dramaId;
    request.EndingIdList = endingIds;
    request.groupScenarioIdentity = identity;
    SendRequest(request.packed(), PlayerApplied(false, std::move(onSuccess)), std::move(onFailure));
}

// Differs from RequestDebugEndingOpen only in the request type sent; the answer takes the same
// path, without scenario saves. The title jump itself is not made here, so a caller that wants it
// must act in onSuccess.
void ApiManager::RequestDebugTrueEndingOnlyOpenAndPrepareJumpTitle(std::int32_t dramaId,
                                                                   const std::vector<std::int32_t>& endingIds,
                                                                   const GroupScenarioIdentity& identity,
                                                                   std::function<void()> onSuccess,
                                                                   std::function<void()> onFailure) {
    DebugTrueEndingOpenRequest request;
    request.DramaId = dramaId;
    request.EndingIdList = endingIds;
    request.groupScenarioIdentity = identity;
    SendRequest(request.packed(), PlayerApplied(false, std::move(onSuccess)), std::move(onFailure));
}

// Clears one drama's questionnaire on the server. The answer is not read, so no local data is
// changed here.
void ApiManager::RequestClearQuestionnaire(std::int32_t dramaId, std::function<void()> onSuccess,
                                           std::function<void()> onFailure) {
    ClearQuestionnaireRequest request;
    request.drama_id = dramaId;
    SendRequest(request.packed(), AnswerIgnored(std::move(onSuccess)), std::move(onFailure));
}

}  // namespace game

#endif  // SORVANE_DEVELOPER_BUILD
