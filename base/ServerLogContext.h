// ServerLogContext: the figures that server-log records carry, set by the runner and the
// story pages as a chapter plays.
#pragma once

#include <string>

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

class ServerLogContext {
public:
    // True while automatic advance is suspended.
    static inline bool PausedAutoMode = false;
    // The option id the last "choice" metric named; choice-result records carry it.
    static inline std::string SelectId;

    // Why the shop was last opened, for the purchase records.
    static constexpr int PurchaseSituationShort = 11;   // the balance did not cover a price
    static constexpr int PurchaseSituationOpened = 12;  // the player opened it
    static constexpr int PurchaseSituationTicketBonusAd = 21;  // the ticket bonus of an advert
    static constexpr int PurchaseSituationVideoBonus = 22;     // the video bonus
    static inline int PurchaseSituation = 0;

    // Where currency was last spent: 1 a premium choice, 2 a hint; the ruby-use record's
    // "is_situation". Set by the buyer before each in-story purchase.
    static inline int UseSituation = 0;
    // Whole seconds left on the event countdown, set as it is shown.
    static inline int RemainTime = 0;
    // Lives left and lives lost in the current choice or puzzle, set by the lives row.
    static inline int RemainLife = 0;
    static inline int MissNum = 0;

    // The chosen option's figures: "1" when it was a premium option (bought or owned), else
    // "0"; and the tickets and rubies paid for it.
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
    // An option was executed: a choice event is due.
    static inline bool ChoiceLogPending = false;
    // Set by the story pages that end the story in game over; reset at game start and on the
    // chapter-clear screen.
    static inline game::GameOverCause GameOverCause = game::GameOverCause::None;

    static void ResetGameOverCause() { GameOverCause = game::GameOverCause::None; }

    // Before each choice: its figures start again.
    static void ResetChoiceLog() {
        TimeLimit = 0;
        TargetTime = 0;
        IsPremium = "0";
        ChoiceLogPending = false;
        PlayerTicketUse = 0;
        PlayerRubyUse = 0;
        RemainLife = 0;
        MissNum = 0;
    }

    static void Reset() {
        PausedAutoMode = false;
        SelectId.clear();
        PurchaseSituation = 0;
        UseSituation = 0;
        RemainTime = 0;
        RemainLife = 0;
        MissNum = 0;
        IsPremium.clear();
        PlayerTicketUse = 0;
        PlayerRubyUse = 0;
        ChoiceAnswerType = game::ChoiceAnswerType::Group;
        TimeLimit = 0;
        TargetTime = 0;
        IsSelect.clear();
        IsTimeLimit = 0;
        IsFlagAppearance = 0;
        IsNumberLimit = 0;
        ChoiceLogPending = false;
        GameOverCause = game::GameOverCause::None;
    }
};

}  // namespace game
