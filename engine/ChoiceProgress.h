// ChoiceProgress: the progress of the choice, cipher and character-branch blocks a chapter has
// open. The runner keeps it and the group playback records the agreed pick in it; the in-game
// UI manager carries it (GameUIManager inherits it), so the fields keep their names there for
// the desktop player and the tests. The runner reaches it through StoryScreen.
#pragma once

#include <map>
#include <vector>

namespace game {

struct ChoiceProgress {
    // A choice page or a QTE is open (IsEnableEventUI); a QTE is open (IsEnableQTE).
    bool IsEnableEventUI = false;
    bool IsEnableQTE = false;
    // Group play: the pick of the open choice counts as this player's (the playback controller
    // sets it once the players agree).
    bool IsSelectedChoice = false;
    // The open choice blocks, by the id of their end.
    std::map<int, bool> IsProccessingChoiceDict;
    bool IsProccessingCryptograph = false;
    // The lives left in the open block.
    int CurrentLife = 0;
    // The jump targets picked so far in the open choice.
    std::vector<int> SelectedChoiceCommandIdList;
    // The open conditions that branch on the player's character, by the id of their end.
    std::vector<int> IsProccessingCharacterBranchList;
    bool IsProccessingCharacterBranch() const { return !IsProccessingCharacterBranchList.empty(); }
    int EventPenaltyNum = 0;
};

}  // namespace game
