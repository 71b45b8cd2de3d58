/*
 * Keeps the parts of several users apart while the rest of the server works on one set of state
 * fields. One list of field pairs drives both the swap and the copy of a part, and a change of
 * user is a swap between those fields and an entry of the users map. So the user in play has no
 * entry in that map, and each search over users has to look at the state's own fields as well. New
 * identities and group pairs are numbered above the ids already held, and pairing writes the
 * shared player id into both users' room confirmations.
 */
#include "tools/standin/StandinUsers.h"

#include <algorithm>
#include <string>
#include <utility>

#include "tools/standin/CallFields.h"
#include "tools/standin/StandinHandlers.h"

namespace standin {

using platform::Value;
using platform::ValueMap;

namespace {

// Runs f on each field of a user's part and where the state keeps it.
template <class State, class F>
void UserFields(State& state, StandinUser& user, F&& f) {
    // SwapUser and CopyUser both go through this list, so a field added to StandinUser must be
    // paired here too; left out, it would be neither exchanged nor copied and would stay with
    // whoever is in play.
    f(state.IsInit, user.IsInit);
    f(state.UserStatus, user.UserStatus);
    f(state.RoomConfirm, user.RoomConfirm);
    f(state.Login.LoginBonus, user.LoginBonus);
    f(state.Catalogue.Saves, user.Saves);
    f(state.Catalogue.DramaSaves, user.DramaSaves);
    f(state.Catalogue.EndedChapters, user.EndedChapters);
    f(state.Products.Owned, user.OwnedProducts);
    f(state.Questionnaires.Answered, user.AnsweredQuestionnaires);
    f(state.ChapterEnd.Cleared, user.ClearedChapters);
    f(state.ChapterEnd.Paid, user.PaidChapters);
    f(state.Account.TimeStamps, user.TimeStamps);
    f(state.Debug.StartUserStatus, user.DebugStartUserStatus);
    f(state.Debug.StartFinishedTutorial, user.DebugStartFinishedTutorial);
}

const std::string& MatchingIdentifierOf(const Value& userStatus) {
    // The result is a reference, so a status without the string needs an empty one that outlives
    // the call.
    static const std::string none;
    const std::string* id = userStatus["matching_identifier"].GetString();
    return id ? *id : none;
}

std::int64_t PlayerIdOf(const Value& roomConfirm) { return roomConfirm["player_data"]["player_id"].AsInt64(); }

// The room confirmation's player data takes the player id (a confirmation without player data
// gets it).
void SetPlayerId(Value& roomConfirm, std::int32_t id) {
    if (!roomConfirm.IsMap()) roomConfirm = Value(ValueMap{});
    // Starts from the existing player data, so its other fields survive the new id.
    Value player = roomConfirm["player_data"].IsMap() ? roomConfirm["player_data"] : Value(ValueMap{});
    player.Set("player_id", Value(id));
    roomConfirm.Set("player_data", std::move(player));
}

// Above every player id of a user and every group player's.
std::int32_t NextPlayerId(const StandinState& state) {
    // Three places hold player ids: the state's fields for the user in play, the seed, and the
    // waiting users. The pairs' keys are ordered, so the last one is their highest. With 4, 1 and
    // 6 there and a pair under 9, the result is 10.
    std::int64_t top = std::max(PlayerIdOf(state.RoomConfirm), PlayerIdOf(state.SeedUser.RoomConfirm));
    for (const auto& [login, user] : state.Users) top = std::max(top, PlayerIdOf(user.RoomConfirm));
    if (!state.GroupPlayers.empty()) top = std::max<std::int64_t>(top, state.GroupPlayers.rbegin()->first);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(top + 1, 1, INT32_MAX));
}

// Looks at the user in play, the waiting users and the account's own user table, whose keys are
// matching identifiers.
bool MatchingIdentifierTaken(const StandinState& state, const std::string& id) {
    if (MatchingIdentifierOf(state.UserStatus) == id) return true;
    for (const auto& [login, user] : state.Users)
        if (MatchingIdentifierOf(user.UserStatus) == id) return true;
    return state.Account.Users.count(id) > 0;
}

// A new user: the seed's part with a user id above every other one's, identifiers made from
// the seed's and that id, and a player id of its own.
StandinUser NewUser(const StandinState& state) {
    StandinUser user = state.SeedUser;
    if (!user.UserStatus.IsMap()) user.UserStatus = Value(ValueMap{});
    std::int64_t top = std::max(state.UserStatus["user_id"].AsInt64(), user.UserStatus["user_id"].AsInt64());
    for (const auto& [login, other] : state.Users) top = std::max(top, other.UserStatus["user_id"].AsInt64());
    for (const auto& [id, other] : state.Account.Users) top = std::max(top, other["user_id"].AsInt64());
    auto userId = static_cast<std::int32_t>(std::clamp<std::int64_t>(top + 1, 1, INT32_MAX));
    const std::string base = MatchingIdentifierOf(user.UserStatus).empty() ? std::string("standin-match")
                                                                            : MatchingIdentifierOf(user.UserStatus);
    std::string matching = base + "-" + std::to_string(userId);
    // With a highest user id of 7 and the seed identifier "abc" the new user gets 8 and "abc-8";
    // if that is taken, "abc-8-2" is tried, then "abc-8-3".
    for (int n = 2; MatchingIdentifierTaken(state, matching); ++n)
        matching = base + "-" + std::to_string(userId) + "-" + std::to_string(n);
    user.UserStatus.Set("user_id", Value(userId));
    user.UserStatus.Set("matching_identifier", Value(matching));
    if (const std::string* identifier = user.UserStatus["identifier"].GetString())
        user.UserStatus.Set("identifier", Value(*identifier + "-" + std::to_string(userId)));
    SetPlayerId(user.RoomConfirm, NextPlayerId(state));
    // Taken after the new ids are set, so this start status carries the user's own identity and
    // not the seed's.
    user.DebugStartUserStatus = user.UserStatus;
    user.DebugStartFinishedTutorial = user.LoginBonus["is_finish_tutorial"];
    return user;
}

// The user's part goes into the state's fields and the one there into the entry, renamed for
// the user it belongs to.
void Exchange(StandinState& state, const std::string& into) {
    // The name must be a key of Users, as an empty node has no mapped part. Extracting the node
    // lets its key be changed without copying the part. The key takes the old InPlay before InPlay
    // is overwritten, or the outgoing user's name would be lost.
    auto node = state.Users.extract(into);
    SwapUser(state, node.mapped());
    node.key() = state.InPlay;
    state.Users.insert(std::move(node));
    state.InPlay = into;
}

}  // namespace

void SwapUser(StandinState& state, StandinUser& user) {
    UserFields(state, user, [](auto& inState, auto& inUser) {
        using std::swap;
        swap(inState, inUser);
    });
}

StandinUser CopyUser(const StandinState& state) {
    StandinUser user;
    UserFields(state, user, [](const auto& inState, auto& inUser) { inUser = inState; });
    return user;
}

std::optional<std::string> LoginOfToken(const StandinState& state, const std::string& token) {
    if (!state.IssuedTokens.count(token)) return std::nullopt;
    const auto it = state.TokenLogins.find(token);
    // A granted token with no login recorded belongs to the first user.
    return it == state.TokenLogins.end() ? state.FirstLogin : it->second;
}

bool HasRoomFor(const StandinState& state, const std::string& login) {
    // The user in play is not in Users, hence the + 1: with 254 waiting there are 255 users and
    // one more fits, with 255 waiting none does.
    return state.FirstLogin.empty() || login == state.InPlay || state.Users.count(login) > 0 ||
           state.Users.size() + 1 < MaxUsers;
}

int EnsureUser(StandinState& state, const std::string& login) {
    // The first name claims the seeded fields as they stand, with no call of NewUser. The limit on
    // users is not checked here but in HasRoomFor.
    if (state.FirstLogin.empty()) state.FirstLogin = state.InPlay = login;
    if (login == state.InPlay) return state.IsInit;
    auto it = state.Users.find(login);
    if (it == state.Users.end()) it = state.Users.emplace(login, NewUser(state)).first;
    return it->second.IsInit;
}

bool WithUserInPlay(StandinState& state, const std::string& login, const std::function<void()>& f) {
    if (login.empty() || login == state.InPlay) {
        f();
        return true;
    }
    if (!state.Users.count(login)) return false;
    // A copy, since Exchange overwrites InPlay and the guard below still needs the old name.
    const std::string before = state.InPlay;
    Exchange(state, login);
    // The destructor puts the earlier user back even when f throws.
    struct Back {
        StandinState& State;
        const std::string& Before;
        ~Back() { Exchange(State, Before); }
    } back{state, before};
    f();
    return true;
}

StandinUser* OtherUserByMatchingIdentifier(StandinState& state, const std::string& matchingIdentifier) {
    if (matchingIdentifier.empty()) return nullptr;
    // The pointer returned leads into a map entry; once Exchange swaps that entry, it holds
    // another user's part.
    for (auto& [login, user] : state.Users)
        if (MatchingIdentifierOf(user.UserStatus) == matchingIdentifier) return &user;
    return nullptr;
}

std::optional<std::int32_t> PairWithPartner(StandinState& state, const std::string& partnerMatchingIdentifier) {
    const std::string own = MatchingIdentifierOf(state.UserStatus);
    StandinUser* partner = OtherUserByMatchingIdentifier(state, partnerMatchingIdentifier);
    if (!partner || own.empty() || own == partnerMatchingIdentifier) return std::nullopt;
    std::optional<std::int32_t> id;
    // Has ignores who created the pair, so either member finds the same one.
    for (const auto& [playerId, pair] : state.GroupPlayers)
        if (pair.Has(own) && pair.Has(partnerMatchingIdentifier)) id = playerId;
    if (!id) {
        const std::int64_t ownId = PlayerIdOf(state.RoomConfirm);
        // A creator with player id 5 gives the pair 5 while no pair has that key; if 5 is already
        // a pair's, say with an earlier partner, NextPlayerId supplies another.
        id = ownId >= 1 && ownId <= INT32_MAX && !state.GroupPlayers.count(static_cast<std::int32_t>(ownId))
                 ? static_cast<std::int32_t>(ownId)
                 : NextPlayerId(state);
        state.GroupPlayers[*id] = GroupPlayer{own, partnerMatchingIdentifier, {}};
    }
    // Done for a known pair too, so a user who has since been paired with someone else returns to
    // this pair's id.
    SetPlayerId(state.RoomConfirm, *id);
    SetPlayerId(partner->RoomConfirm, *id);
    return id;
}

GroupPlayer* PairOf(StandinState& state, const std::string& partnerMatchingIdentifier) {
    const std::string& own = MatchingIdentifierOf(state.UserStatus);
    if (own.empty() || own == partnerMatchingIdentifier) return nullptr;
    for (auto& [playerId, pair] : state.GroupPlayers)
        if (pair.Has(own) && pair.Has(partnerMatchingIdentifier)) return &pair;
    return nullptr;
}

platform::Status CheckGroupPlayer(const Value& call, const StandinState& state) {
    const Value* named = call.Find("player_id");
    // Calls without a player id pass, and so does every call while there are no pairs.
    if (!named || state.GroupPlayers.empty()) return {};
    std::optional<std::int64_t> id = named->GetInteger();
    if (!id && named->IsString())
        if (auto text = DecimalText(call, "player_id")) id = *text;
    // Checked before the cast below, which would otherwise turn 4294967301 into 5 and match the
    // wrong pair.
    if (!id || *id < INT32_MIN || *id > INT32_MAX) return {};
    const auto pair = state.GroupPlayers.find(static_cast<std::int32_t>(*id));
    // An id that is no pair's passes; a pair's id needs the user in play to be a member, which an
    // empty matching identifier never is.
    if (pair == state.GroupPlayers.end() || pair->second.Has(MatchingIdentifierOf(state.UserStatus))) return {};
    return Bad(call, "player " + std::to_string(*id) + " is the group player of two other users");
}

}  // namespace standin
