// The stand-in server's logins and what they bring: the account "010001" (login bonus and
// player flags), the analytics user id "050036", the push token "010012" (kept redacted), the
// package's drama record "020001" asked by package name, the advert switches "020009",
// cross-promotion "010004", the server constants "010006" (an empty answer when the client
// holds their version already), the mini-game status "013003", the language list "070001",
// invite texts "010005" and the rewarded-video bonus "010007"; and the two mini-game calls,
// the start "013001" and the advert bonus "013002", whose points are added to the user status.
// The answers are seeded from "login.json".
#pragma once

#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace standin {

class StandinHandlers;

struct StandinLogin {
    platform::Value LoginBonus;       // the "010001" answer
    std::string AnalyticsUserId;      // answered under "050036" as "analytics_user_id"
    platform::Value AdConfig;         // "020009"; the demo's networks are off, as a desktop has none
    platform::Value AdUrls;           // "010004"
    platform::Value Constants;        // "010006": texts by key, with "constants_version"
    platform::Value Invite;           // "010005"
    platform::Value VideoBonus;       // "010007"
    platform::Value MiniGameStatus;   // "013003"
    platform::Value MiniGameStart;    // "013001": "point", "prize", "ad", "adnetwork"
    platform::Value MiniGameAdBonus;  // "013002": "point"

    std::vector<std::string> Accounts;     // the account ids of the "010001" calls
    std::vector<platform::Value> PushTokens;  // the "010012" maps, the token "<redacted>" (nil stays nil)
};

// The demo's answers, as seed/login.json holds them but for the house ads: one here, without a
// picture; the seed's three name pictures of the seed's store (seed/store, served under /store/).
StandinLogin DemoLogin();

// Replaces the answers with those of a seed object; every key is optional, but one present
// must hold a map ("analytics_user_id" a text), else nothing changes and the error names it.
platform::Status SeedLogin(StandinLogin& login, const platform::Value& seed);

void AddLoginHandlers(StandinHandlers& handlers);

}  // namespace standin
