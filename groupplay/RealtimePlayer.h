// RealtimePlayer: one player of the joined realtime room as this device sees it, the local one
// included, keyed in its room by nickname. Its identity and shared properties come from the
// service; its event-borne states travel as group-play events. The local player's entry is the
// outbox: a setter stores a value and clears its sent flag, and SendPendingStates (every 100 ms
// while the room is full) raises one event per unsent kind, in code order. The partner's entry is
// the inbox: DispatchEvent stores what the partner raised. Kinds 9, 10, 16 and 17 are raised at
// once by their callers and acted on when they arrive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/IntervalTimer.h"
#include "data/ScenarioFlagSet.h"
#include "groupplay/QTEStates.h"
#include "groupplay/RealtimeProperties.h"
#include "platform/core/Value.h"

namespace platform::realtime {
struct PlayerInfo;
}

namespace game {

struct ClearBonusEntry;
struct VideoBonusEntry;
class RealtimeClient;
class RealtimeSession;

enum class RealtimeEventCode : std::uint8_t {
    None = 0,
    State = 1,
    SyncCommandState = 2,
    ChoiceCommandId = 3,
    ChoiceStartCommandId = 4,
    ChoiceJudgeResult = 5,
    GameEndState = 6,
    MatcingSceneState = 7,
    PresentAsset = 8,
    ChapterEndBonus = 9,
    Flag = 10,
    AppVersion = 11,
    QTEState = 12,
    QTEResult = 13,
    QTETapData = 14,
    QTEMagicState = 15,
    ChapterPurchesData = 16,
    ChapterPurchesEndData = 17,
};
constexpr int RealtimeEventCodeLast = 17;

// Kinds raised by their senders at once rather than in the batch.
constexpr bool IsAtOnceEvent(RealtimeEventCode code) {
    return code == RealtimeEventCode::ChapterEndBonus || code == RealtimeEventCode::Flag ||
           code == RealtimeEventCode::ChapterPurchesData || code == RealtimeEventCode::ChapterPurchesEndData;
}

enum class PlayerRoomState { Inactive = 0, Active = 1 };
enum class PlayerPlayState : std::uint8_t { Setup = 0, Ready = 1, Playing = 2, End = 3 };
enum class SyncCommandState : std::uint8_t { None = 0, Syncing = 1, Synced = 2 };
enum class ChoiceJudgeResult : std::uint8_t { None = 0, NotMatch = 1, Match = 2, ReadyExecute = 3, Abort = 4, Start = 5 };
// Bits.
enum class GameEndState : std::int32_t { None = 0, Ready = 1, Saved = 2, SendClearAPI = 4, SelectedScenario = 8 };
constexpr std::int32_t GameEndStateAll = 1 | 2 | 4 | 8;
enum class MatchingSceneState : std::uint8_t {
    None = 0, SyncStart = 1, GotoAvatar = 2, GotoTitle = 3, GotoRestartEpisode = 4,
    VersionErrorSelf = 5, VersionErrorPartner = 6, VersionErrorAll = 7
};

class RealtimePlayer {
public:
    RealtimePlayer();
    RealtimePlayer(const RealtimePlayer&) = delete;
    RealtimePlayer& operator=(const RealtimePlayer&) = delete;

    // ---- Identity (from the service) ----
    int ActorNumber = 0;
    std::string UserId;
    std::string NickName;
    bool IsLocal = false;
    PlayerRoomState RoomState = PlayerRoomState::Active;
    bool IsActive() const { return RoomState == PlayerRoomState::Active; }
    // Reset and filled again from the service player's custom properties on every report.
    RealtimePlayerProperties PlayerProperties;

    // Identity, a fresh property set from its custom properties, and the room state.
    void UpdateFromServicePlayer(const platform::realtime::PlayerInfo& player);
    // Stores each entry of the string-keyed changes into PlayerProperties.
    void UpdateProperties(const platform::Value& changes);

    // ---- Event-borne states ----
    IntervalTimer SendTimer{100};

    PlayerPlayState State() const;
    game::SyncCommandState SyncCommandState() const;
    int ChoiceStartCommandId() const;
    int ChoiceCommandId() const;
    game::ChoiceJudgeResult ChoiceJudgeResult() const;
    game::MatchingSceneState MatchingSceneState() const;
    std::int32_t GameEndState() const;
    bool HasGameEndState(game::GameEndState bit) const;
    int PresentAssetGroupId() const;
    int PresentAssetNum() const;
    // Absent until set or received.
    const std::optional<std::string>& AppVersion() const;
    const std::optional<std::string>& OSType() const;
    game::QTEState QTEState() const;
    game::QTESyncState QTESyncState() const;
    std::int32_t QTEBarrageCount() const;
    QTEResultState QTEBarrageResult() const;
    game::QTEMagicState QTEMagicState() const;
    QTEResultState QTEResult() const;
    // QTEResult is Success or Failed.
    bool HasQTEResult() const;

    void SetState(PlayerPlayState state);
    void SetSyncCommandState(game::SyncCommandState state);
    void SetChoiceCommandId(int id);
    void SetChoiceStartCommandId(int id);
    void SetChoiceJudgeResult(game::ChoiceJudgeResult result);
    void SetGameEndState(std::int32_t bits);
    void SetMatchingSceneState(game::MatchingSceneState state);
    void SetPresentAsset(int assetGroupId, int amount);
    void SetAppVersion(const std::string& version, const std::string& osType);
    void SetQTEState(game::QTEState state);
    void SetQTEResult(QTEResultState result);
    void SetQTESyncState(game::QTESyncState state);
    void SetQTEBarrageCount(std::int32_t count);
    void SetQTEBarrageResult(QTEResultState result);
    void SetQTEMagicState(game::QTEMagicState state);

    bool IsSendState() const;
    bool IsSendSyncCommandState() const;
    bool IsSendChoiceStartCommandId() const;
    bool IsSendChoiceCommandId() const;
    bool IsSendChoiceJudgeResult() const;
    bool IsSendMatcingSceneState() const;
    bool IsSendGameEndState() const;
    bool IsSendPresentAsset() const;
    bool IsSendAppVersion() const;
    bool IsSendQTEState() const;
    bool IsSendQTEBarrageState() const;
    bool IsSendQTEMagicState() const;
    bool IsSendQTEResult() const;

    // The flags this player's device published.
    ScenarioFlagSet EndFlags;
    ScenarioFlagSet ChapterFlags;
    // Each assignment must be a name of letters, digits and "_", "=" and a finite decimal
    // number; it is set directly. Anything else is dropped and logged. Either list may be absent.
    void AddFlags(const std::vector<std::string>* endFlags, const std::vector<std::string>* chapterFlags);
    // The local player's outgoing flag assignments, oldest first: each waits until an event 10
    // carrying it was accepted, so one set while the partner is away goes once the room is full
    // again. A newer assignment of the same name replaces the queued one (its place moves to the
    // end). Only assignments AddFlags takes are queued; false when one was refused (logged).
    bool QueueFlags(const std::vector<std::string>* endFlags, const std::vector<std::string>* chapterFlags);
    const std::vector<std::string>& QueuedEndFlags() const { return m_queuedEndFlags; }
    const std::vector<std::string>& QueuedChapterFlags() const { return m_queuedChapterFlags; }
    bool HasQueuedFlags() const { return !m_queuedEndFlags.empty() || !m_queuedChapterFlags.empty(); }
    // Raises one event 10 with every queued assignment and empties the queues when the client
    // accepts it; true when nothing is left queued.
    bool SendQueuedFlags(RealtimeClient& client);

    // The batch: every 100 ms the pending properties, the queued flags, then each unsent kind in
    // code order.
    void SendPendingStates(RealtimeClient& client);
    // The non-zero kinds of the resend list go again with the next batch.
    void MarkStatesForResend();
    // An event this player raised, as the receiving device's session delivers it (byte keys).
    // Unknown codes, missing keys, values of the wrong kind and enumeration values outside their
    // table change nothing (logged).
    void DispatchEvent(std::uint8_t code, const platform::Value& payload, RealtimeSession& receiver);

    // Each builds its payload and returns RealtimeClient::RaiseEvent's result.
    bool SendStateEvent(RealtimeClient& client);
    bool SendSyncCommandStateEvent(RealtimeClient& client);
    bool SendChoiceCommandIdEvent(RealtimeClient& client);
    bool SendChoiceStartCommandIdEvent(RealtimeClient& client);
    bool SendChoiceJudgeResultEvent(RealtimeClient& client);
    bool SendGameEndStateEvent(RealtimeClient& client);
    bool SendMatchingSceneStateEvent(RealtimeClient& client);
    bool SendPresentAssetEvent(RealtimeClient& client);
    bool SendAppVersionEvent(RealtimeClient& client);
    bool SendQTEStateEvent(RealtimeClient& client);
    bool SendQTEResultEvent(RealtimeClient& client);
    bool SendQTETapDataEvent(RealtimeClient& client);
    bool SendQTEMagicStateEvent(RealtimeClient& client);
    // At once. Event 9: the bonuses and the ending id of the receiver's chapter clear.
    bool SendGameEndBonusEvent(RealtimeClient& client, const ClearBonusEntry& clearBonus,
                               const VideoBonusEntry& videoBonus, std::int32_t endingId);
    // Event 10: the sender's flag assignments.
    bool SendFlagEvent(RealtimeClient& client, const std::vector<std::string>& endFlags,
                       const std::vector<std::string>& chapterFlags);
    // Event 16: whether the sender has every chapter unlocked.
    bool SendChapterPurchaseEvent(RealtimeClient& client, bool flag);
    // Event 17: whether the sender's chapter purchase succeeded.
    bool SendChapterPurchaseEndEvent(RealtimeClient& client, bool flag);

private:
    // Receipt of the kinds that change this entry; false (nothing changed) when the payload does
    // not carry a valid value.
    bool ReceiveValue(RealtimeEventCode code, const platform::Value& payload);
    bool ReceivePresent(const platform::Value& payload, RealtimeSession& receiver);
    bool ReceiveGameEndBonus(const platform::Value& payload);

    PlayerPlayState m_state = PlayerPlayState::Setup;
    game::SyncCommandState m_syncCommandState = game::SyncCommandState::None;
    int m_choiceStartCommandId = 0;
    int m_choiceCommandId = 0;
    game::ChoiceJudgeResult m_choiceJudgeResult = game::ChoiceJudgeResult::None;
    game::MatchingSceneState m_matchingSceneState = game::MatchingSceneState::None;
    std::int32_t m_gameEndState = 0;
    int m_presentAssetGroupId = 0;
    int m_presentAssetNum = 0;
    std::optional<std::string> m_appVersion;
    std::optional<std::string> m_osType;
    game::QTEState m_qteState = game::QTEState::None;
    game::QTESyncState m_qteSyncState = game::QTESyncState::None;
    std::int32_t m_qteBarrageCount = 0;
    QTEResultState m_qteBarrageResult = QTEResultState::None;
    game::QTEMagicState m_qteMagicState = game::QTEMagicState::None;
    QTEResultState m_qteResult = QTEResultState::None;

    // The sent flags: false while the current value waits for the batch.
    bool m_isSendState = false;
    bool m_isSendSyncCommandState = false;
    bool m_isSendChoiceStartCommandId = false;
    bool m_isSendChoiceCommandId = false;
    bool m_isSendChoiceJudgeResult = false;
    bool m_isSendMatchingSceneState = false;
    bool m_isSendGameEndState = false;
    bool m_isSendPresentAsset = true;
    bool m_isSendAppVersion = false;
    bool m_isSendQTEState = false;
    bool m_isSendQTEBarrageState = false;
    bool m_isSendQTEMagicState = false;
    bool m_isSendQTEResult = false;

    std::vector<std::string> m_queuedEndFlags;
    std::vector<std::string> m_queuedChapterFlags;
};

}  // namespace game
