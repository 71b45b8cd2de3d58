// RealtimePlayer: one player of the joined realtime room as this device sees it, the local one
// included. The local player's setters store a value and clear its send flag; the room layer
// raises the value as an event on its next send tick (only while the room is full) and sets the
// flag again. The partner's values arrive on the partner's RealtimePlayer. A few kinds (the
// chapter-end bonus, the flags, the chapter purchase news) are raised at once by their senders
// and acted on when they arrive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/ScenarioFlagSet.h"
#include "groupplay/QTEStates.h"
#include "groupplay/SyncProperty.h"

namespace platform {
class Value;
}

namespace game {

struct ClearBonusEntry;
struct VideoBonusEntry;
class RealtimeSession;

// Event codes of the values a player raises.
enum class RealtimeEventCode : std::uint8_t {
    ChoiceCommandId = 3,
    ChoiceStartCommandId = 4,
    ChoiceJudgeResult = 5,
    // Where the player's playback is (PlayerPlayState).
    State = 1,
    // The checkpoints of the chapter end the player has passed (GameEndState bits).
    GameEndState = 6,
    // Raised at once: the bonuses and the ending id of the receiver's chapter clear.
    ChapterEndBonus = 9,
    // Raised at once: the sender's end-flag and chapter-flag assignments.
    Flag = 10,
    // Raised at once: 1 when the sender has every chapter unlocked, else 0.
    ChapterPurchesData = 16,
    // Raised at once: 1 when the sender's chapter purchase succeeded, else 0.
    ChapterPurchesEndData = 17,
    // Where the player's timing QTE stands (QTEState).
    QTEState = 12,
    // The player's QTE outcome (QTEResultState).
    QTEResult = 13,
    // The rapid-tap values in one event: the tap count, the shared phase and the outcome.
    QTETapData = 14,
    // Where the player's magic QTE stands (QTEMagicState).
    QTEMagicState = 15,
};

// Kinds raised by their senders at once rather than on the send tick.
constexpr bool IsAtOnceEvent(RealtimeEventCode code) {
    return code == RealtimeEventCode::ChapterEndBonus || code == RealtimeEventCode::Flag ||
           code == RealtimeEventCode::ChapterPurchesData || code == RealtimeEventCode::ChapterPurchesEndData;
}

// The checkpoints of a chapter end, as bits of a player's GameEndState.
enum class GameEndState : std::int32_t {
    None = 0,
    Ready = 1,
    Saved = 2,
    SendClearAPI = 4,
    SelectedScenario = 8,
};
constexpr std::int32_t GameEndStateAll = 1 | 2 | 4 | 8;

// A player's progress through a shared choice.
enum class ChoiceJudgeResult : std::uint8_t {
    None = 0,
    NotMatch = 1,
    Match = 2,
    ReadyExecute = 3,
    Abort = 4,
    Start = 5
};

// Where a player's playback of the chapter is.
enum class PlayerPlayState : std::uint8_t { Setup = 0, Ready = 1, Playing = 2, End = 3 };

// The player's shared properties: the realtime service keeps them and reports every write to
// every player of the room, the writer included.
struct RealtimePlayerProperties {
    // "ci": the script command the player's runner is at (the saved one before it runs).
    SyncProperty<int> CommandId{"ci", -1};
    // "ls": the last command synchronised with the partner, from the player's save.
    SyncProperty<int> LatestSyncPoint{"ls", -1};
    // "cmci": the option id of the player's last agreed choice outside the story.
    SyncProperty<int> ChoiceMatchCommandId{"cmci", 0};
    // "cs": the last event of the player's cipher page (0..CryptographStateLast); a value
    // outside that range is dropped at receive and logged.
    SyncProperty<int> CryptographState{"cs", 0};
    // "cid": the code the player's cipher page last entered, at most CryptographInputDataMax
    // characters; a longer one is dropped at receive and logged.
    SyncProperty<std::string> CryptographInputData{"cid", std::string()};

    static constexpr int CryptographStateLast = 8;
    static constexpr std::size_t CryptographInputDataMax = 64;
};

class RealtimePlayer {
public:
    RealtimePlayer() = default;
    RealtimePlayer(int actorId, bool isLocal) : ActorId(actorId), IsLocal(isLocal) {}

    int ActorId = 0;
    bool IsLocal = false;
    // The player's name in the room: its matching identifier.
    std::string NickName;
    // The room state: false while the player is away from the room.
    bool IsActive = true;

    // The command id of the choice the player stands at; 0 outside a choice.
    int ChoiceStartCommandId() const { return m_choiceStartCommandId; }
    // The player's picked option (its command id); 0 = not picked.
    int ChoiceCommandId() const { return m_choiceCommandId; }
    game::ChoiceJudgeResult ChoiceJudgeResult() const { return m_choiceJudgeResult; }

    void SetChoiceStartCommandId(int id) { Publish(m_choiceStartCommandId, id, m_sentChoiceStartCommandId); }
    void SetChoiceCommandId(int id) { Publish(m_choiceCommandId, id, m_sentChoiceCommandId); }
    void SetChoiceJudgeResult(game::ChoiceJudgeResult r) {
        Publish(m_choiceJudgeResult, r, m_sentChoiceJudgeResult);
    }
    bool IsSendChoiceStartCommandId() const { return m_sentChoiceStartCommandId; }
    bool IsSendChoiceCommandId() const { return m_sentChoiceCommandId; }
    bool IsSendChoiceJudgeResult() const { return m_sentChoiceJudgeResult; }

    // Room layer use: the values still to raise, marked sent once raised; a partner's value as
    // its event delivered it.
    bool& SentFlag(RealtimeEventCode code) {
        switch (code) {
            case RealtimeEventCode::ChoiceCommandId: return m_sentChoiceCommandId;
            case RealtimeEventCode::ChoiceStartCommandId: return m_sentChoiceStartCommandId;
            case RealtimeEventCode::ChoiceJudgeResult: break;
            case RealtimeEventCode::State: return m_sentState;
            case RealtimeEventCode::GameEndState: return m_sentGameEndState;
            case RealtimeEventCode::QTEState: return m_sentQTEState;
            case RealtimeEventCode::QTEResult: return m_sentQTEResult;
            case RealtimeEventCode::QTETapData: return m_sentQTETapData;
            case RealtimeEventCode::QTEMagicState: return m_sentQTEMagicState;
            // Raised at once: nothing waits for the send tick.
            case RealtimeEventCode::ChapterEndBonus:
            case RealtimeEventCode::Flag:
            case RealtimeEventCode::ChapterPurchesData:
            case RealtimeEventCode::ChapterPurchesEndData: m_nothingToSend = true; return m_nothingToSend;
        }
        return m_sentChoiceJudgeResult;
    }
    int EventValue(RealtimeEventCode code) const {
        switch (code) {
            case RealtimeEventCode::ChoiceCommandId: return m_choiceCommandId;
            case RealtimeEventCode::ChoiceStartCommandId: return m_choiceStartCommandId;
            case RealtimeEventCode::ChoiceJudgeResult: break;
            case RealtimeEventCode::State: return static_cast<int>(m_state);
            case RealtimeEventCode::GameEndState: return m_gameEndState;
            case RealtimeEventCode::QTEState: return static_cast<int>(m_qteState);
            case RealtimeEventCode::QTEResult: return static_cast<int>(m_qteResult);
            case RealtimeEventCode::QTEMagicState: return static_cast<int>(m_qteMagicState);
            // Carried as a payload of three values (TapDataPayload).
            case RealtimeEventCode::QTETapData:
            case RealtimeEventCode::ChapterEndBonus:
            case RealtimeEventCode::Flag:
            case RealtimeEventCode::ChapterPurchesData:
            case RealtimeEventCode::ChapterPurchesEndData: return 0;
        }
        return static_cast<int>(m_choiceJudgeResult);
    }
    // False, keeping the old value, for a value the code does not know: a judge result, a play
    // state, a QTE state, a magic QTE state or a QTE result outside its list, a negative choice start id, a chapter-end state with a bit
    // it does not know; and for the kinds raised at once, which DispatchEvent takes.
    bool ReceiveEvent(RealtimeEventCode code, int value) {
        switch (code) {
            case RealtimeEventCode::ChoiceCommandId: m_choiceCommandId = value; return true;
            case RealtimeEventCode::ChoiceStartCommandId:
                if (value < 0) return false;
                m_choiceStartCommandId = value;
                return true;
            case RealtimeEventCode::ChoiceJudgeResult:
                if (value < 0 || value > static_cast<int>(game::ChoiceJudgeResult::Start)) return false;
                m_choiceJudgeResult = static_cast<game::ChoiceJudgeResult>(value);
                return true;
            case RealtimeEventCode::State:
                if (value < 0 || value > static_cast<int>(PlayerPlayState::End)) return false;
                m_state = static_cast<PlayerPlayState>(value);
                return true;
            case RealtimeEventCode::GameEndState:
                if (value < 0 || (value & ~GameEndStateAll) != 0) return false;
                m_gameEndState = value;
                return true;
            case RealtimeEventCode::QTEState:
                if (value < 0 || value > QTEStateLast) return false;
                m_qteState = static_cast<game::QTEState>(value);
                return true;
            case RealtimeEventCode::QTEResult:
                if (value < 0 || value > QTEResultStateLast) return false;
                m_qteResult = static_cast<QTEResultState>(value);
                return true;
            case RealtimeEventCode::QTEMagicState:
                if (value < 0 || value > QTEMagicStateLast) return false;
                m_qteMagicState = static_cast<game::QTEMagicState>(value);
                return true;
            case RealtimeEventCode::QTETapData:
            case RealtimeEventCode::ChapterEndBonus:
            case RealtimeEventCode::Flag:
            case RealtimeEventCode::ChapterPurchesData:
            case RealtimeEventCode::ChapterPurchesEndData: return false;
        }
        return false;
    }

private:
    template <class T>
    static void Publish(T& field, T value, bool& sent) {
        field = value;
        sent = false;
    }

    int m_choiceStartCommandId = 0;
    int m_choiceCommandId = 0;
    game::ChoiceJudgeResult m_choiceJudgeResult = game::ChoiceJudgeResult::None;
    // A player starts with nothing to send.
    bool m_sentChoiceStartCommandId = true;
    bool m_sentChoiceCommandId = true;
    bool m_sentChoiceJudgeResult = true;

    // ---- Playback state and shared properties ----
public:
    RealtimePlayerProperties Properties;

    PlayerPlayState State() const { return m_state; }
    void SetState(PlayerPlayState state) { Publish(m_state, state, m_sentState); }
    bool IsSendState() const { return m_sentState; }

    // The chapter-end checkpoints passed (GameEndState bits).
    std::int32_t GameEndState() const { return m_gameEndState; }
    bool HasGameEndState(game::GameEndState bit) const {
        return (m_gameEndState & static_cast<std::int32_t>(bit)) != 0;
    }
    void SetGameEndState(std::int32_t bits) { Publish(m_gameEndState, bits, m_sentGameEndState); }
    bool IsSendGameEndState() const { return m_sentGameEndState; }

private:
    PlayerPlayState m_state = PlayerPlayState::Setup;
    bool m_sentState = true;
    std::int32_t m_gameEndState = 0;
    bool m_sentGameEndState = true;
    bool m_nothingToSend = true;

    // ---- Quick-time events ----
public:
    game::QTEState QTEState() const { return m_qteState; }
    QTEResultState QTEResult() const { return m_qteResult; }
    // The QTE outcome is in: Success or Failed.
    bool HasQTEResult() const {
        return m_qteResult == QTEResultState::Success || m_qteResult == QTEResultState::Failed;
    }
    void SetQTEState(game::QTEState state) { Publish(m_qteState, state, m_sentQTEState); }
    void SetQTEResult(QTEResultState result) { Publish(m_qteResult, result, m_sentQTEResult); }
    bool IsSendQTEState() const { return m_sentQTEState; }
    bool IsSendQTEResult() const { return m_sentQTEResult; }
    game::QTEMagicState QTEMagicState() const { return m_qteMagicState; }
    void SetQTEMagicState(game::QTEMagicState state) { Publish(m_qteMagicState, state, m_sentQTEMagicState); }
    bool IsSendQTEMagicState() const { return m_sentQTEMagicState; }

    // The rapid-tap values; each setter marks all three for sending in one event.
    std::int32_t QTEBarrageCount() const { return m_qteBarrageCount; }
    game::QTESyncState QTESyncState() const { return m_qteSyncState; }
    QTEResultState QTEBarrageResult() const { return m_qteBarrageResult; }
    void SetQTEBarrageCount(std::int32_t count) { Publish(m_qteBarrageCount, count, m_sentQTETapData); }
    void SetQTESyncState(game::QTESyncState state) { Publish(m_qteSyncState, state, m_sentQTETapData); }
    void SetQTEBarrageResult(QTEResultState result) { Publish(m_qteBarrageResult, result, m_sentQTETapData); }
    bool IsSendQTETapData() const { return m_sentQTETapData; }

    // Room layer use: the rapid-tap event's payload (1: tap count, 2: shared phase, 3: outcome),
    // and taking the partner's. False, changing nothing, for a payload of the wrong shape, a
    // shared phase outside 0..13 or an outcome outside 0..3.
    platform::Value TapDataPayload() const;
    bool ReceiveTapData(const platform::Value& payload);

private:
    game::QTEState m_qteState = game::QTEState::None;
    QTEResultState m_qteResult = QTEResultState::None;
    bool m_sentQTEState = true;
    bool m_sentQTEResult = true;
    game::QTEMagicState m_qteMagicState = game::QTEMagicState::None;
    bool m_sentQTEMagicState = true;
    std::int32_t m_qteBarrageCount = 0;
    game::QTESyncState m_qteSyncState = game::QTESyncState::None;
    QTEResultState m_qteBarrageResult = QTEResultState::None;
    bool m_sentQTETapData = true;

    // ---- The kinds raised at once ----
public:
    // The flags this player's device published: end flags and chapter flags.
    ScenarioFlagSet EndFlags;
    ScenarioFlagSet ChapterFlags;
    // Executes each assignment ("name=value") on the matching set; either list may be absent.
    // An assignment that is not one is logged and skipped.
    void AddFlags(const std::vector<std::string>* endFlags, const std::vector<std::string>* chapterFlags);

    // Each raises its event to the room's other player through the client and returns whether
    // the client took it (only inside a room). Amounts and ids travel as 32-bit integers; a
    // negative one is not sent.
    // Event 9: the bonuses and the ending id of the receiver's chapter clear; the receiver
    // stores them as its chapter-clear information.
    bool SendGameEndBonusEvent(RealtimeSession& client, const ClearBonusEntry& clearBonus,
                               const VideoBonusEntry& videoBonus, std::int32_t endingId);
    // Event 10: the sender's flag assignments; the receiver adds them to its copy of the sender.
    bool SendFlagEvent(RealtimeSession& client, const std::vector<std::string>& endFlags,
                       const std::vector<std::string>& chapterFlags);
    // Event 16: whether the sender has every chapter unlocked.
    bool SendChapterPurchaseEvent(RealtimeSession& client, bool flag);
    // Event 17: whether the sender's chapter purchase succeeded.
    bool SendChapterPurchaseEndEvent(RealtimeSession& client, bool flag);

    // Room layer use: acts on an at-once event this player (the room's other player) raised and
    // the receiver's session delivered. False, changing nothing, for a payload of the wrong
    // shape or a value out of range.
    bool DispatchEvent(RealtimeEventCode code, const platform::Value& payload, RealtimeSession& receiver);

private:
    bool ReceiveGameEndBonus(const platform::Value& payload);
};

}  // namespace game
