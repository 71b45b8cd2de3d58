// ApiManager's ending calls: the ending list of a drama, the opening of an ending with rubies
// and its user status, and the list seen with the player record it brings back.
#include "api/ApiManager.h"
#include "api/EndingRecords.h"
#include "api/RoomRecords.h"
#include "api/UserStatusRecords.h"
#include "base/ServerLogContext.h"
#include "data/UserDataManager.h"

namespace game {

using platform::Status;
using platform::formats::MsgPackView;
using platform::log::Log;

namespace {

// The scenario save's fields that the ending calls send.
void CopySentFields(const UserScenarioSaveData& from, UserScenarioSaveData& to) {
    to.DramaID = from.DramaID;
    to.PartnerMatchingIdentifier = from.PartnerMatchingIdentifier;
}

}  // namespace

void ApiManager::RequestGetEndingList(std::int32_t playerId, const UserScenarioSaveData& save,
                                      std::function<void(const std::optional<EndingListResponse>&)> onSuccess,
                                      std::function<void()> onFailure) {
    GetEndingListRequest request;
    request.PlayerId = playerId;
    CopySentFields(save, request.ScenarioChara);
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
            auto response = EndingListResponse::Unpack(answer);
            if (!response) return response.Err();
            if (onSuccess) onSuccess(*response);
            return {};
        },
        std::move(onFailure));
}

void ApiManager::RequestOpenEnding(std::int32_t endingId, std::int32_t playerId,
                                   const UserScenarioSaveData& save, std::function<void()> onSuccess,
                                   std::function<void()> onFailure) {
    // The ruby-use record packed below names this purchase, not the paid action before it.
    ServerLogContext::IsSituation = ServerLogContext::PurchaseSituationEnding;
    ServerLogContext::UseSituation = OpenEndingRequest::UseSituation;
    OpenEndingRequest request;
    request.Endingid = endingId;
    request.Playerid = playerId;
    CopySentFields(save, request.ScenarioChara);
    SendRequest(request.packed(), StatusApplied(std::move(onSuccess)), std::move(onFailure));
}

void ApiManager::RequestDisplayedEndingList(const GroupScenarioIdentity& identity, std::int32_t dramaId,
                                            std::function<void()> onSuccess,
                                            std::function<void()> onFailure) {
    if (!identity.PartnerMatchingIdentifiers) {
        Log::Warning("The ending list of drama {} is not reported as seen: the identity has no partner list",
                     dramaId);
        if (onFailure) m_deferredFailures.push_back(std::move(onFailure));
        return;
    }
    DisplayedEndingListRequest request;
    request.drama_id = dramaId;
    request.group_scenario_identity = identity;
    SendRequest(
        request.packed(),
        PlayerDataApplied(std::move(onSuccess)),
        std::move(onFailure));
}

}  // namespace game
