// ApiManager's bonus calls of a watched rewarded video: the video bonus of the game screen and
// the menu, and the ticket bonus of the advert offered inside a chapter; and the two mini-game
// calls, the start and the advert bonus.
#include "api/ApiManager.h"
#include "api/BonusRecords.h"
#include "api/UserStatusRecords.h"
#include "base/ServerLogContext.h"

namespace game {

using platform::Status;
using platform::formats::MsgPackView;

// Sends the two rewarded-video bonus calls and the two mini-game calls, and turns their answers
// into plain values for the caller. The video calls first write the shared
// ServerLogContext::IsSituation and then fill the player fields from one BonusIdentity; BonusGrant
// reads both of their answers. The mini-game calls share one handler template that differs only in
// the response and record types. Where a user status is applied here, it is checked first and
// applied before the caller is told, so a callback already sees the new state.
void ApiManager::RequestVideoBonus(std::function<void(std::int32_t, std::int32_t)> onSuccess,
                                   std::function<void()> onFailure) {
    ServerLogContext::IsSituation = ServerLogContext::PurchaseSituationVideoBonus;
    // The identity is taken once, so the player and partner fields sent together come from the
    // same reading.
    const BonusIdentity identity = BonusIdentity::Current();
    VideoBonusRequest request;
    request.PlayerId = identity.PlayerId;
    request.PartnerMatchingIdentifiers = identity.PartnerMatchingIdentifiers;
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
            // The reader serves both video bonuses; the request's own ApiId tells it which entry
            // of the answer to read.
            auto grant = BonusGrant::Unpack(answer, VideoBonusRequest::ApiId);
            if (!grant) return grant.Err();
            // The user status comes with a grant only.
            if (grant->Present) {
                // Check runs before Unpack so that a bad status returns its error without being
                // applied.
                if (auto st = UserStatusResponse::Check(answer); !st) return st;
                if (auto st = UserStatusResponse::Unpack(answer); !st) return st;
            }
            // This also runs when no grant is present, with the two values as the reader left
            // them. A grant of 5 from group 3 arrives as onSuccess(3, 5), after the status is
            // applied.
            if (onSuccess) onSuccess(grant->AssetGroupId, grant->AssetNum);
            return {};
        },
        std::move(onFailure));
}

// The chapter is named by drama, episode and chapter id together. Unlike the video bonus, the
// answer is read for the grant alone, and the request goes out with the episode start headers.
void ApiManager::RequestScenarioTicketBonusAdRequest(
    std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
    std::function<void(std::int32_t assetGroupId, std::int32_t assetNum)> onSuccess,
    std::function<void()> onFailure) {
    // This is static state shared with the other video bonus: the latest call's value stands, and
    // nothing here resets it when the answer comes.
    ServerLogContext::IsSituation = ServerLogContext::PurchaseSituationTicketBonusAd;
    const BonusIdentity identity = BonusIdentity::Current();
    ScenarioTicketBonusAdRequest request;
    request.DramaId = dramaId;
    request.EpisodeId = episodeId;
    request.ChapterId = chapterId;
    request.PlayerId = identity.PlayerId;
    request.PartnerMatchingIdentifiers = identity.PartnerMatchingIdentifiers;
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
            auto grant = BonusGrant::Unpack(answer, ScenarioTicketBonusAdRequest::ApiId);
            if (!grant) return grant.Err();
            if (onSuccess) onSuccess(grant->AssetGroupId, grant->AssetNum);
            return {};
        },
        std::move(onFailure), EpisodeStartHeaders());
}

namespace {

// The mini-game calls' answer: the user status, then the record; no record ends in onFailure.
template <class Response, class Record>
ApiSuccessHandler MiniGameAnswer(std::function<void(const Record&)> onSuccess, std::function<void()> onFailure) {
    return [onSuccess = std::move(onSuccess), onFailure = std::move(onFailure)](MsgPackView answer) -> Status {
        if (auto st = UserStatusResponse::Check(answer); !st) return st;
        // The record is read between the status check and its application, so an unreadable record
        // leaves the user status as it was.
        auto record = Response::Unpack(answer);
        if (!record) return record.Err();
        if (auto st = UserStatusResponse::Unpack(answer); !st) return st;
        if (!onSuccess) return {};
        // There are two layers here: the outer result says the answer could be read, the inner one
        // whether it held a record. The first star opens the result, the second the record.
        if (*record) {
            onSuccess(**record);
        } else if (onFailure) {
            // The answer itself was readable, so the handler still returns an empty Status after
            // this call.
            onFailure();
        }
        return {};
    };
}

}  // namespace

void ApiManager::RequestMiniGameStart(std::function<void(const RewardPointRecord&)> onSuccess,
                                      std::function<void()> onFailure) {
    // Here onFailure is copied twice, not moved: the answer handler needs it for a missing record
    // and SendRequest for a failed call. The order in which arguments are evaluated is not fixed,
    // so a move in one could empty the other. The record type is deduced from onSuccess.
    SendRequest(MiniGameStartRequest().packed(),
                MiniGameAnswer<MiniGameStartResponse>(std::move(onSuccess), onFailure), onFailure);
}

// Works as RequestMiniGameStart does, with PointRecord as the record handed to the caller.
void ApiManager::RequestMiniGameAdBonus(std::function<void(const PointRecord&)> onSuccess,
                                        std::function<void()> onFailure) {
    SendRequest(MiniGameAdBonusRequest().packed(),
                MiniGameAnswer<MiniGameAdBonusResponse>(std::move(onSuccess), onFailure), onFailure);
}

}  // namespace game
