// ScenarioRef: one chapter and what starting it costs, copied by value. The chapter end fills
// the chapter just played and the chapters that may follow; the chapter-clear screen reads them.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct ScenarioRef {
    std::int32_t EpisodeId = 0;
    std::string EpisodeName;  // the episode entry's name in the chapter manifest
    std::int32_t ChapterId = 0;
    std::string ChapterName;  // the chapter entry's name in the chapter manifest
    std::int32_t CostAssetGroupId = 0;  // 2 rubies, 3 tickets
    std::int32_t CostAssetNum = 0;

    friend bool operator==(const ScenarioRef&, const ScenarioRef&) = default;
};

// Tickets the next chapter costs.
constexpr std::int32_t CHAPTER_TICKET_COST = 1;

}  // namespace game
