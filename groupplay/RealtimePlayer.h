// RealtimePlayer: one player of the joined realtime room as this device sees it, the local one
// included. The local player's setters store a value and clear its send flag; the room layer
// raises the value as an event on its next send tick (only while the room is full) and sets the
// flag again. The partner's values arrive on the partner's RealtimePlayer.
#pragma once

#include <cstdint>

#include "groupplay/SyncProperty.h"

namespace game {

// Event codes of the values a player raises.
enum class RealtimeEventCode : std::uint8_t {
    ChoiceCommandId = 3,
    ChoiceStartCommandId = 4,
    ChoiceJudgeResult = 5,
    // Where the player's playback is (PlayerPlayState).
    State = 1
};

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
};

class RealtimePlayer {
public:
    RealtimePlayer() = default;
    RealtimePlayer(int actorId, bool isLocal) : ActorId(actorId), IsLocal(isLocal) {}

    int ActorId = 0;
    bool IsLocal = false;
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
        }
        return m_sentChoiceJudgeResult;
    }
    int EventValue(RealtimeEventCode code) const {
        switch (code) {
            case RealtimeEventCode::ChoiceCommandId: return m_choiceCommandId;
            case RealtimeEventCode::ChoiceStartCommandId: return m_choiceStartCommandId;
            case RealtimeEventCode::ChoiceJudgeResult: break;
            case RealtimeEventCode::State: return static_cast<int>(m_state);
        }
        return static_cast<int>(m_choiceJudgeResult);
    }
    // False, keeping the old value, for a value the code does not know: a judge result or a
    // play state outside its list, a negative choice start id.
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

private:
    PlayerPlayState m_state = PlayerPlayState::Setup;
    bool m_sentState = true;
};

}  // namespace game
