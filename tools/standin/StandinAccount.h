// The stand-in server's account and device calls: the e-mail address "050012" (a plausible
// address is taken into the user status, one without "@" refused with a message), the time
// stamps of the user events "050010", the push-event subscriptions "090001", presents of rubies
// or tickets to a partner "060007" (moved from the user status to the partner's user), the
// voice-chat token of a channel "050037" (random, one per channel name) and the store page
// address "010003".
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Value.h"

namespace standin {

class StandinHandlers;

inline constexpr const char* EmailRefusedMessage = "The e-mail address is not valid.";

struct StandinAccount {
    // The other players' users by matching identifier, each a user-status map ("ruby",
    // "ticket"), for partners who are no users of the server (a present to one who is reaches
    // that user's status). A player of a drama's scenario saves (StandinGroupEpisodes) who has none yet
    // gets one with nothing when a present reaches it.
    std::map<std::string, platform::Value> Users;
    // Event key ("last_login", "last_ticket_consumed", "last_local_purchase",
    // "last_remote_purchase") -> Unix time of its last "050010".
    std::map<std::string, std::int64_t> TimeStamps;
    // Subscription key -> the device tokens registered for it.
    std::map<std::string, std::set<std::string>> Subscriptions;
    std::vector<platform::Value> Presents;  // the "060007" maps that moved currency
    // Channel name -> its voice-chat token, made on the channel's first ask.
    std::map<std::string, std::string> VoiceTokens;
    // The store page is this address followed by the package name asked for.
    std::string StoreUrlPrefix = "https://store.standin.invalid/app/";
};

// One partner, "standin-partner", holding no rubies and no tickets.
StandinAccount DemoAccount();

// Whether the text reads as an e-mail address: one "@" with text before it, a domain after it
// with a dot inside, and no spaces.
bool PlausibleEmail(const std::string& address);

void AddAccountHandlers(StandinHandlers& handlers);

}  // namespace standin
