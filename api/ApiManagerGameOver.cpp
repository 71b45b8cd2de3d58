// ApiManager's game-over calls: the prices of recovering, the paid continue and skip with their
// server-log records and the user status, and the episode's restart.
#include "api/ApiManager.h"
#include "api/GameOverRecords.h"
#include "api/ServerLogger.h"
#include "api/UserStatusRecords.h"
#include "base/ServerLogContext.h"

namespace game {

using platform::Status;
using platform::formats::MsgPackView;
using platform::log::Log;

// The unpacked prices go straight to onSuccess and are not stored here. An identity without a
// partner list is refused before any state changes, so a continue or skip remembered from earlier
// survives a refused call.
void ApiManager::RequestGameOverEntry(const GroupScenarioIdentity& identity, std::int32_t dramaId,
                                      std::function<void(const GameOverEntryResponse&)> onSuccess,
                                      std::function<void()> onFailure) {
    if (!identity.PartnerMatchingIdentifiers) {
        Log::Warning("The game-over prices of drama {} are not asked for: the identity has no partner list",
                     dramaId);
        // The failure is queued, not called, so the caller's callback does not run inside this
        // call. An empty callback is not queued.
        if (onFailure) m_deferredFailures.push_back(std::move(onFailure));
        return;
    }
    // Asking for the prices ends the earlier attempt: the next continue or skip packs a fresh
    // batch even if choice, drama, player and partners are the same as before.
    m_pendingRecover.reset();
    GameOverEntryRequest request;
    request.GroupScenarioIdentity = identity;
    request.drama_id = dramaId;
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
            auto response = GameOverEntryResponse::Unpack(answer);
            if (!response) return response.Err();
            if (onSuccess) onSuccess(*response);
            return {};
        },
        std::move(onFailure));
}

void ApiManager::RequestGameOverContinue(const GroupScenarioIdentity& identity, std::int32_t dramaId,
                                         std::function<void()> onSuccess, std::function<void()> onFailure) {
    RequestGameOverRecover(false, identity, dramaId, std::move(onSuccess), std::move(onFailure));
}

void ApiManager::RequestGameOverSkip(const GroupScenarioIdentity& identity, std::int32_t dramaId,
                                     std::function<void()> onSuccess, std::function<void()> onFailure) {
    RequestGameOverRecover(true, identity, dramaId, std::move(onSuccess), std::move(onFailure));
}

// Sends the paid continue or skip and remembers its packed batch until an answer has been applied.
// A failed call leaves the batch in m_pendingRecover, so repeating the same choice sends that
// batch again instead of packing a second one.
void ApiManager::RequestGameOverRecover(bool skip, const GroupScenarioIdentity& identity, std::int32_t dramaId,
                                        std::function<void()> onSuccess, std::function<void()> onFailure) {
    // Set before any packing and on a retry too: a skip is situation 4, a continue 3.
    ServerLogContext::UseSituation = skip ? 4 : 3;
    ServerLogContext::RecoverKind = skip ? GameOverRecoverKind::Skip : GameOverRecoverKind::Continue;
    // All four values must match. After a failed continue in drama 12, another continue there by
    // the same player and partners is a retry, while a skip in drama 12 packs its own batch and
    // replaces the remembered one.
    const bool retry = m_pendingRecover && m_pendingRecover->Skip == skip && m_pendingRecover->DramaId == dramaId &&
                       m_pendingRecover->PlayerId == identity.PlayerId &&
                       m_pendingRecover->Partners == identity.PartnerMatchingIdentifiers;
    if (!retry) {
        PendingRecover pending;
        pending.Skip = skip;
        pending.DramaId = dramaId;
        pending.PlayerId = identity.PlayerId;
        pending.Partners = identity.PartnerMatchingIdentifiers;
        // Generic because the two request types differ but take the same fields and pack to the
        // same batch type.
        auto pack = [&](auto request) {
            request.GroupScenarioIdentity = identity;
            request.drama_id = dramaId;
            return request.packed();
        };
        pending.Batch = skip ? pack(GameOverSkipRequest{}) : pack(GameOverContinueRequest{});
        m_pendingRecover = std::move(pending);
    } else {
        Log::Info("The game-over {} is sent again as it was first packed", skip ? "skip" : "continue");
    }
    // A retry gets a new serial too, so only the latest sending can clear the remembered batch. If
    // 7 was sent and then 8, a late answer to 7 leaves the batch of 8 in place.
    const std::uint64_t serial = m_pendingRecover->Serial = ++m_recoverSerial;
    SendRequest(
        m_pendingRecover->Batch,
        [this, serial, onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
            if (auto st = UserStatusResponse::Check(answer); !st) return st;
            if (auto st = UserStatusResponse::Unpack(answer); !st) return st;
            // Cleared before onSuccess runs, so a continue or skip started from that callback is
            // packed anew and not taken for a retry.
            if (m_pendingRecover && m_pendingRecover->Serial == serial) m_pendingRecover.reset();
            if (onSuccess) onSuccess();
            ServerLogger::LogStoryChapterRestart(false);
            return {};
        },
        std::move(onFailure));
}

void ApiManager::RequestGameOverRestart(const GroupScenarioIdentity& identity, std::int32_t dramaId,
                                        std::int32_t episodeId, std::function<void()> onSuccess,
                                        std::function<void()> onFailure) {
    if (!identity.PartnerMatchingIdentifiers) {
        Log::Warning("The restart of episode {} of drama {} is not sent: the identity has no partner list",
                     episodeId, dramaId);
        if (onFailure) m_deferredFailures.push_back(std::move(onFailure));
        return;
    }
    // A restart makes the remembered continue or skip obsolete; a later one must be packed for the
    // new run.
    m_pendingRecover.reset();
    GameOverRestartRequest request;
    request.GroupScenarioIdentity = identity;
    request.drama_id = dramaId;
    request.episode_id = episodeId;
    SendRequest(request.packed(), AnswerIgnored(std::move(onSuccess)), std::move(onFailure));
}

}  // namespace game
