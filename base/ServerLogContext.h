// ServerLogContext: the figures that server-log records carry, set by the runner, the story
// pages and group play as a chapter plays. Plain static data of the main thread that lives for
// the whole run and is never saved; the resets below clear the parts a new choice, a new game
// or a finished game-over request start again.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/ChoiceAnswerType.h"
#include "platform/core/StaticRegistry.h"

namespace game {

// Why the story last ended in game over.
enum class GameOverCause : int {
    None = 0,
    ChoiceTimeUp = 1,
    MajorityChoiceTimeUp = 2,
    MajorityChoiceTimeUpLife0 = 3,
    CodeResultFailed = 4,
    CodeResultTimeUp = 5
};

// How the player came back from a game over: "is_recover" of the game-over record.
enum class GameOverRecoverKind : int { None = 0, Continue = 1, Skip = 2 };

// The currency of a shop purchase or of a game-over recovery.
enum class CurrencyKind : std::int32_t { None = 0, Ruby = 1, Ticket = 2 };

// How a cipher ended: "code_result_state" of the code result.
enum class CodeResultState : std::int32_t {
    None = 0,
    Success = 1,
    Fail_LifeZero = 11,
    Fail_LifeInfinite = 12,
    Fail_LifeLeft = 13,
    TimeUp = 21
};

// An avatar as the server-log records write it; an absent text is written "".
struct ServerLogAvatarInfo {
    std::optional<std::string> character;
    std::optional<std::string> look;
    std::optional<std::string> name;
};

class ServerLogContext {
public:
    // True while automatic advance is suspended: "is_auto" 0, else 1.
    static inline bool PausedAutoMode = false;

    // Where the shop was last opened from, for the purchase records' "is_situation".
    static constexpr int PurchaseSituationShort = 11;          // the balance did not cover a price
    static constexpr int PurchaseSituationOpened = 12;         // the player opened it
    static constexpr int PurchaseSituationEnding = 5;          // an ending purchase
    static constexpr int PurchaseSituationTicketBonusAd = 21;  // the ticket bonus of an advert
    static constexpr int PurchaseSituationVideoBonus = 22;     // the video bonus
    static inline int IsSituation = 0;

    // Where currency was last spent: 1 a premium choice, 2 a hint, 3 a game over; the ruby-use
    // record's "is_situation". Set by the buyer before each in-story purchase.
    static inline int UseSituation = 0;
    // The currency of the last shop purchase, which picks the record its completion carries;
    // and the currency a game over is recovered with.
    static inline CurrencyKind Purches = CurrencyKind::None;
    static inline CurrencyKind UseType = CurrencyKind::None;
    // The invite-friend page's chat use: "chat_use" of the matching records.
    static inline int ChatUse = 0;
    // A chapter restart is to be logged at the next game initialisation.
    static inline bool RestartLogPending = false;

    // Whole seconds left on the event countdown, set as it is shown.
    static inline int RemainTime = 0;
    // Lives left and lives lost in the current choice or puzzle, set by the lives row.
    static inline int RemainLife = 0;
    static inline int MissNum = 0;

    // The chosen option: its id, "1" when it was a premium option (bought or owned), else
    // "0"; and the tickets and rubies paid for it.
    static inline std::string SelectId;
    static inline std::string IsPremium;
    static inline int PlayerTicketUse = 0;
    static inline int PlayerRubyUse = 0;

    // The open choice: how this device answers it, its countdown ("1" figures: TimeLimit 1 and
    // TargetTime the seconds when it has one), whether this player's pick went to the partner
    // ("1") or was the partner's ("0"), and the marks the runner sets at its start: a time
    // limit, an option shown by a flag, a life count.
    static inline game::ChoiceAnswerType ChoiceAnswerType = game::ChoiceAnswerType::Group;
    static inline int TimeLimit = 0;
    static inline int TargetTime = 0;
    static inline std::string IsSelect;
    static inline int IsTimeLimit = 0;
    static inline int IsFlagAppearance = 0;
    static inline int IsNumberLimit = 0;
    // An option was executed: a choice event is due. A cipher ended: a code event is due.
    static inline bool ChoiceLogPending = false;
    static inline bool CodeLogPending = false;

    // The cipher: its result "1"/"0", the own and the partner's answers, every answer entered,
    // the hints shown (1) and their kinds, the rubies spent on hints, how it ended, its lives
    // and its command.
    static inline std::string IsCleared;
    static inline std::string PlayerAnswer;
    static inline std::string MemberPlayerAnswer;
    static inline std::vector<std::string> Answers;
    static inline int IsHint1 = 0, IsHint2 = 0, IsHint3 = 0;
    static inline int IsHintType1 = 0, IsHintType2 = 0, IsHintType3 = 0;
    static inline int RubyUse = 0;
    static inline game::CodeResultState CodeResultState = game::CodeResultState::None;
    static inline int LifeNum = 0;
    static inline int CommandId = 0;

    // The quick-time events: cleared "1"/"0" (own and partner's), the seconds left and the
    // limit as text, and the tap and magic figures.
    static inline std::string QteIsCleared;
    static inline std::string QteMemberIsCleared;
    static inline std::string QteRemainTime;
    static inline std::string QteLimitTime;
    static inline int RequiredTapNum = 0, TapNum = 0, MemberTapNum = 0, TotalTapNum = 0;
    static inline int RequiredMagicNum = 0, MagicNum = 0;

    // The game over: set by the story pages that end the story in game over, reset at game
    // start, on the chapter-clear screen, at matching finish and after the game-over requests;
    // how it was recovered and what it cost; whether the own or a partner's flags mark a
    // failed character branch.
    static inline game::GameOverCause GameOverCause = game::GameOverCause::None;
    static inline GameOverRecoverKind RecoverKind = GameOverRecoverKind::None;
    static inline int GameOverTicketUse = 0;
    static inline int GameOverRubyUse = 0;
    static inline bool SelfBranchFailed = false;
    static inline bool PartnerBranchFailed = false;

    // What the getters below read of the running game; the server client installs them when
    // the program loads. Unset, the getters answer as if there were no game.
    struct GameQueries {
        // The name of the room joined ("" outside a room); none without a group-play manager.
        std::function<std::optional<std::string>()> roomName;
        // The chapter and command of the loaded save, else of the player's own group save.
        std::function<std::optional<std::pair<std::int32_t, std::int32_t>>()> place;
        // The player's own group save's avatar; all absent without that save.
        std::function<ServerLogAvatarInfo()> avatar;
        // The game manager's server identity: the player id and the partners.
        std::function<std::int32_t()> playerId;
        std::function<std::optional<std::vector<std::string>>()> partners;
    };
    static void SetGameQueries(GameQueries queries);

    // A group-play manager exists / it has joined a room.
    static bool HasGroupManager();
    static bool IsJoinedRoom();
    // The room id of the joined room's name; "_NONE_" without a group-play manager.
    static std::string GetRoomId();
    // The chapter id / command id as decimal text; absent without a save.
    static std::optional<std::string> GetChapterId();
    static std::optional<std::string> GetPageId();
    static ServerLogAvatarInfo GetAvatarInfo();
    // 0 without an identity; the partner list is absent without one.
    static std::int32_t GetPlayerId();
    static std::optional<std::vector<std::string>> GetPartnerMatchingIdentifiers();

    // The game-over record's "is_game_over": "5"/"4" for a cipher's time-up or failure first;
    // then by the choice's answer type: Solo and SoloNoSync "1" for a time-up; Group "2" for a
    // time-up, else "3" for no lives left; empty text (absent) otherwise.
    static std::string GetGameOverKind();

    static void ResetGameOverCause() { GameOverCause = game::GameOverCause::None; }
    static void ResetGameOverState() {
        GameOverCause = game::GameOverCause::None;
        SelfBranchFailed = false;
        PartnerBranchFailed = false;
    }

    // Before each choice: its figures start again.
    static void ResetChoiceLog() {
        TimeLimit = 0;
        IsPremium = "0";
        RubyUse = 0;
        ChoiceLogPending = false;
        CodeLogPending = false;
        PlayerTicketUse = 0;
        PlayerRubyUse = 0;
        TargetTime = 0;
        RemainLife = 0;
        MissNum = 0;
        Answers.clear();
    }

    // Every figure back to its start; the game queries stay.
    static void Reset();

private:
    static GameQueries& Queries();
};

}  // namespace game
