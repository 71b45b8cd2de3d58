// What the server grants for a cleared chapter: one clear bonus and one video bonus per
// player, each keyed by the player's matching identifier, and the ending the chapter reached.
// The group clear answer carries lists of them; the user data keeps the player's own until the
// chapter-clear screen has shown them.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct ClearBonusEntry {
    std::string MatchingIdentifier;  // the player the entry is for; empty for none
    std::int32_t AssetGroupId = 0;
    std::int32_t AssetNum = 0;
    static constexpr const char* Key = "clear_bonuses";
    bool Granted() const { return !MatchingIdentifier.empty(); }
};

struct VideoBonusEntry {
    std::string MatchingIdentifier;
    std::int32_t AssetGroupId = 0;
    std::int32_t AssetNum = 0;
    static constexpr const char* Key = "video_bonuses";
    bool Granted() const { return !MatchingIdentifier.empty(); }
};

struct ClearEndingInfo {
    std::int32_t EndingId = 0;  // 0: no ending
    static constexpr const char* Key = "clear_ending_info";
};

}  // namespace game
