// The stand-in server's users. With StandinState::UsersByLogin (the program's way) a user is the
// login name of a token grant (the form's "username"): the game sends its device's id, kept in
// the preferences of its data folder, so a program with a data folder of its own is a user of its
// own. Without it every login is the one seeded user. Each user has its own part of the
// state (StandinUser: the status with its balances and identity, whether it is known, the
// tutorial, the questionnaires answered, the story and drama saves, the player data, the owned
// products, the cleared and paid chapters); what the server offers, the records of the calls and
// the players' scenario saves (each the own one of a matching identifier) are shared.
//
// The first login name holds the part in StandinState's own fields, the seeded one, so that a
// server with one user behaves as before; every later name starts from the seed with an
// identity of its own (user id, identifier, matching identifier and player id). A batch runs
// with its token's user in play: that user's part is put in StandinState's fields and the
// others are in StandinState::Users, by login name, until the batch ends.
//
// The group room confirmation from a room's creator whose partner is another user of the server
// pairs the two under one group player id; a call naming that player id is taken only from
// those two users.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace standin {

struct StandinState;

using ChapterKey = std::tuple<std::int32_t, std::int32_t, std::int32_t>;  // drama, episode, chapter

// One user's part of the state; see SwapUser for where each lives in StandinState.
struct StandinUser {
    int IsInit = 1;
    platform::Value UserStatus;
    platform::Value RoomConfirm;
    platform::Value LoginBonus;
    std::map<ChapterKey, platform::Value> Saves;  // (drama, episode, slot)
    std::map<std::int32_t, platform::Value> DramaSaves;
    std::set<ChapterKey> EndedChapters;
    std::map<std::int32_t, std::int32_t> OwnedProducts;
    std::set<int> AnsweredQuestionnaires;
    std::set<ChapterKey> ClearedChapters;
    std::set<ChapterKey> PaidChapters;
    std::map<std::string, std::int64_t> TimeStamps;
    platform::Value DebugStartUserStatus;
    platform::Value DebugStartFinishedTutorial;
};

// The two members of a group player, by matching identifier, and the dramas the pair played to
// an ending (its room confirmation then leads to the title).
struct GroupPlayer {
    std::string Creator;
    std::string Partner;
    std::set<std::int32_t> ClearedDramas;
    bool Has(const std::string& matchingIdentifier) const {
        return !matchingIdentifier.empty() && (matchingIdentifier == Creator || matchingIdentifier == Partner);
    }
};

// A server keeps at most this many users; a grant to a further login name is refused.
inline constexpr std::size_t MaxUsers = 256;

// Exchanges the user's part with the one in the state's fields.
void SwapUser(StandinState& state, StandinUser& user);
// A copy of the part in the state's fields.
StandinUser CopyUser(const StandinState& state);

// The login name of a bearer token the server granted (without "Bearer "); the first user's for
// a granted token that names none. None for a token never granted.
std::optional<std::string> LoginOfToken(const StandinState& state, const std::string& token);
// Whether the server has room for the login name: it is a user already, or fewer than MaxUsers
// are.
bool HasRoomFor(const StandinState& state, const std::string& login);
// Makes the login name a user (the first one takes the state's own part; a later one starts from
// the seed with an identity of its own) and gives its "is_init".
int EnsureUser(StandinState& state, const std::string& login);
// Runs f with the user in play; false (f not run) when the server has no such user. The first
// user is in play when no name was granted yet.
bool WithUserInPlay(StandinState& state, const std::string& login, const std::function<void()>& f);

// The part of the user with this matching identifier among those not in play; none when no
// other user has it.
StandinUser* OtherUserByMatchingIdentifier(StandinState& state, const std::string& matchingIdentifier);

// The group player id of the user in play and the other user with the partner's matching
// identifier: the pair's id when they were paired before; else the creator's own player id when
// it is no pair's yet, or a new one. Both users' player data take the id. None when no other
// user of the server has that matching identifier.
std::optional<std::int32_t> PairWithPartner(StandinState& state, const std::string& partnerMatchingIdentifier);

// The group player of the user in play and that partner, or null when they are no pair.
GroupPlayer* PairOf(StandinState& state, const std::string& partnerMatchingIdentifier);

// A call naming a group player id (an integer or decimal "player_id") of a pair that the user in
// play is not one of is refused.
platform::Status CheckGroupPlayer(const platform::Value& call, const StandinState& state);

}  // namespace standin
