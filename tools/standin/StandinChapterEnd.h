// The stand-in server's side of a chapter's end: the check-point saves ("050020", "050022" for
// a host's kind) and the event end ("050020", "050035") move the player's scenario save; the
// clear ("050030") answers one clear bonus (rubies) and one video bonus (tickets) per player,
// keyed by matching identifier, adds the own clear bonus to the user status once per chapter
// and names the episode's ending at its last chapter; a fresh start ("050031") of a chapter
// after the first takes the chapter's ticket once; the uploads ("050004", "050015", "011006")
// store the saves and the sound settings; the bonus calls ("050018", "050021") grant tickets.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/Value.h"

namespace standin {

class StandinHandlers;

inline constexpr std::int32_t RubyAssetGroup = 2;
inline constexpr std::int32_t TicketAssetGroup = 3;

struct StandinChapterEnd {
    std::int32_t ClearBonusRubies = 10;  // each player's clear bonus, once per chapter
    std::int32_t VideoBonusTickets = 1;  // offered at the clear, granted by "050021"
    std::int32_t AdBonusTickets = 1;     // granted by "050018"
    std::int32_t ChapterTicketCost = 1;  // taken by a fresh start of a chapter after the first
    // (drama, episode) -> the ending its last chapter reaches; the demo episode's is 1.
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> Endings{{{1, 1}, 1}};
    // The next this many clears are refused.
    int RefuseClears = 0;

    std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>> Cleared;  // drama, episode, chapter
    std::set<std::tuple<std::int32_t, std::int32_t, std::int32_t>> Paid;     // chapters whose ticket went
    platform::Value SoundSettings;  // the last "011006" map

    std::vector<platform::Value> Saves;      // the "050020" and "050022" maps received
    std::vector<platform::Value> EventEnds;  // the "050035" maps
    std::vector<platform::Value> Clears;     // the "050030" maps
    std::vector<platform::Value> Uploads;    // the "050004", "050015" and "011006" maps
    std::vector<platform::Value> Bonuses;    // the "050018" and "050021" maps
};

// Registers the handlers; run after the story and group episode handlers, whose "050004" and
// "050031" it extends.
void AddChapterEndHandlers(StandinHandlers& handlers);

}  // namespace standin
