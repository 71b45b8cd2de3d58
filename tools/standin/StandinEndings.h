// The stand-in server's endings: the ending list it keeps per drama ("050023"), the opening of
// an ending ("050025"), which takes the ending's price from the user status's rubies, refuses a
// short balance or an ending already open without taking anything, and adds the ending to the
// player's record; and the list seen ("050024"), which clears the record's new-ending mark.
// The player's record is the room confirmation's "player_data" (StandinState::RoomConfirm),
// which the "010009" answer and the chapter end share; "010009" is also read in the form the
// list-seen batch sends (the drama as an integer, with the partner list and the player).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Value.h"

namespace standin {

class StandinHandlers;

struct StandinEnding {
    std::int32_t EndingId = 0;
    std::int32_t EndingType = 0;  // 1 a true ending
    std::int32_t Priority = 0;
    std::int32_t OpenRubyNum = 0;  // the ruby price of opening it
    std::string TitleKey;
    std::string DetailKey;
};

struct StandinEndings {
    // Drama -> its endings, in the order the list answers them; a drama without a list is refused.
    std::map<std::int32_t, std::vector<StandinEnding>> Lists;
    std::vector<platform::Value> ListRequests;  // the "050023" maps received
    std::vector<platform::Value> Opens;         // the "050025" maps of the endings opened
    std::vector<platform::Value> Displayed;     // the "050024" maps received
};

// The demo drama's three endings: the true ending 1 (the one its episode reaches) and two
// others, each with a ruby price.
StandinEndings DemoEndings();

// Registers the handlers; run after the group episode handlers, whose "010009" it extends.
void AddEndingHandlers(StandinHandlers& handlers);

}  // namespace standin
