/*
 * Writes the kept part of the server state as JSON text and reads it back. KeptStateText puts one
 * user's part on the top level of the document and further users under "users". PutUser and
 * TakeUser are the matching halves for a user's part, so a key changed in one must change in the
 * other. RestoreKeptState checks the whole document against copies and touches the state only
 * after the last check has passed. ReadStateFile and WriteStateFile join this to a file.
 */
#include "tools/standin/StandinPersist.h"

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/storage/AtomicFile.h"
#include "tools/standin/CallFields.h"
#include "tools/standin/StandinHandlers.h"

namespace standin {

using platform::MakeError;
using platform::Result;
using platform::Value;
using platform::ValueArray;
using platform::ValueMap;

namespace {

using Json = nlohmann::ordered_json;

platform::Error Broken(const std::string& what) { return MakeError(platform::ErrorCode::Format, what); }

// JSON has no form for bytes, nor for a map key that is a number: those are refused rather than
// written as something that reads back different.
Result<Json> ToJson(const Value& v) {
    // Recurses through lists and maps. The first value without a JSON form, at whatever depth,
    // ends the whole conversion with its error, so no partly converted value is returned.
    if (v.IsNil()) return Json(nullptr);
    if (auto b = v.GetBool()) return Json(*b);
    if (auto i = v.GetInteger()) return Json(*i);
    if (auto d = v.GetDouble()) return Json(*d);
    if (const auto* s = v.GetString()) return Json(*s);
    if (const auto* a = v.GetArray()) {
        Json out = Json::array();
        for (const Value& e : *a) {
            auto item = ToJson(e);
            if (!item) return item.Err();
            out.push_back(std::move(*item));
        }
        return out;
    }
    if (const auto* m = v.GetMap()) {
        Json out = Json::object();
        for (const auto& [k, e] : *m) {
            if (!k.IsString()) return Broken("a map key " + k.ToString() + " is a number");
            auto item = ToJson(e);
            if (!item) return item.Err();
            out[k.String()] = std::move(*item);
        }
        return out;
    }
    return Broken(std::string("a value of kind ") + v.KindName() + " has no JSON form");
}

// The tutorial flag lives in the "010001" answer (answering questionnaire 1 sets it).
bool FinishedTutorial(const StandinUser& user) { return user.LoginBonus["is_finish_tutorial"].AsInt() > 0; }

void SetFinishedTutorial(StandinUser& user, bool finished) {
    // A login bonus that is no map is replaced by an empty one before the flag is set; a map keeps
    // its other keys.
    if (!user.LoginBonus.IsMap()) user.LoginBonus = Value(ValueMap{});
    user.LoginBonus.Set("is_finish_tutorial", Value(std::int32_t{finished ? 1 : 0}));
}

// A 32-bit integer under the key of an entry; `where` names the entry in the error.
Result<std::int32_t> Int32(const Value& entry, const char* key, const std::string& where) {
    // The range is checked on the wide number before the cast, so 2147483648 is refused and not
    // wrapped into a negative id.
    const auto n = entry[key].GetInteger();
    if (!n || *n < INT32_MIN || *n > INT32_MAX)
        return Broken(where + ": \"" + key + "\" is no 32-bit integer");
    return static_cast<std::int32_t>(*n);
}

// The list under the key, each entry a map; an absent key gives none.
Result<std::optional<ValueArray>> MapList(const Value& doc, const char* key) {
    const Value* list = doc.Find(key);
    // Absent and empty differ for the callers: without "drama_saves" the user's saves stay, while
    // an empty list clears them. The Result carries the error and the optional inside it the
    // absence, hence the double dereference at the callers.
    if (!list) return std::optional<ValueArray>();
    if (!list->IsArray()) return Broken(std::string("\"") + key + "\" is no list");
    for (const Value& entry : list->AsArray())
        if (!entry.IsMap()) return Broken(std::string("\"") + key + "\" holds an entry that is no object");
    return std::optional<ValueArray>(list->AsArray());
}

// The kept part of a user into the object: whether it is known, the tutorial, the
// questionnaires, its drama and story saves and its player data.
platform::Status PutUser(const StandinUser& user, Json& doc) {
    // Writes straight into the given object, which is the document itself for one user and an
    // entry of "users" for the others. On an error the object is left half filled, and the callers
    // give it up.
    doc["is_init"] = user.IsInit;
    doc["finished_tutorial"] = FinishedTutorial(user);
    doc["answered_questionnaires"] = Json(user.AnsweredQuestionnaires);
    // Saves are keyed by numbers in the state, and ToJson refuses number keys, so each save
    // becomes a list entry that names its key parts as fields.
    ValueArray dramaSaves;
    for (const auto& [drama, save] : user.DramaSaves)
        dramaSaves.push_back(Map({{"drama_id", Value(drama)}, {"save", save}}));
    ValueArray storySaves;
    for (const auto& [key, save] : user.Saves) {
        const auto& [drama, episode, slot] = key;
        storySaves.push_back(Map({{"drama_id", Value(drama)},
                                  {"episode_id", Value(episode)},
                                  {"save_slot", Value(slot)},
                                  {"save", save}}));
    }
    const std::pair<const char*, Value> lists[] = {{"drama_saves", Value(std::move(dramaSaves))},
                                                   {"story_saves", Value(std::move(storySaves))},
                                                   {"player_data", user.RoomConfirm["player_data"]}};
    for (const auto& [key, value] : lists) {
        // Nil player data is left out, since a written null would be refused by TakeUser, which
        // wants an object there. The two save lists are written even when empty, so that reading
        // them back clears the saves.
        if (value.IsNil()) continue;
        auto json = ToJson(value);
        if (!json) return Broken(std::string(key) + ": " + json.Message());
        doc[key] = std::move(*json);
    }
    return {};
}

// Takes a user's kept part from the object into the user (a copy: on an error the caller drops
// it). Every key is optional.
platform::Status TakeUser(const Value& doc, StandinUser& user) {
    if (doc.Find("is_init")) {
        auto n = Int32(doc, "is_init", "the state");
        if (!n) return n.Err();
        user.IsInit = *n;
    }
    if (const Value* flag = doc.Find("finished_tutorial")) {
        const auto finished = flag->GetBool();
        if (!finished) return Broken("\"finished_tutorial\" is no boolean");
        SetFinishedTutorial(user, *finished);
    }
    if (const Value* list = doc.Find("answered_questionnaires")) {
        if (!list->IsArray()) return Broken("\"answered_questionnaires\" is no list");
        user.AnsweredQuestionnaires.clear();
        for (const Value& id : list->AsArray()) {
            const auto n = id.GetInteger();
            if (!n || *n < INT32_MIN || *n > INT32_MAX)
                return Broken("\"answered_questionnaires\" holds an id that is no 32-bit integer");
            user.AnsweredQuestionnaires.insert(static_cast<int>(*n));
        }
    }
    if (auto list = MapList(doc, "drama_saves"); !list) {
        return list.Err();
    } else if (*list) {
        user.DramaSaves.clear();
        for (const Value& entry : **list) {
            auto drama = Int32(entry, "drama_id", "a drama save");
            if (!drama) return drama.Err();
            if (!entry["save"].IsMap()) return Broken("a drama save's \"save\" is no object");
            // Indexing overwrites, so of two entries for one drama the later one stays.
            user.DramaSaves[*drama] = entry["save"];
        }
    }
    if (auto list = MapList(doc, "story_saves"); !list) {
        return list.Err();
    } else if (*list) {
        user.Saves.clear();
        for (const Value& entry : **list) {
            std::int32_t key[3] = {};
            const char* names[3] = {"drama_id", "episode_id", "save_slot"};
            for (int i = 0; i < 3; ++i) {
                auto n = Int32(entry, names[i], "a story save");
                if (!n) return n.Err();
                key[i] = *n;
            }
            if (!entry["save"].IsMap()) return Broken("a story save's \"save\" is no object");
            user.Saves[std::make_tuple(key[0], key[1], key[2])] = entry["save"];
        }
    }
    if (const Value* playerData = doc.Find("player_data")) {
        if (!playerData->IsMap()) return Broken("\"player_data\" is no object");
        if (!user.RoomConfirm.IsMap()) user.RoomConfirm = Value(ValueMap{});
        // Only "player_data" is replaced; the other keys of RoomConfirm stay as the copied user
        // had them.
        user.RoomConfirm.Set("player_data", *playerData);
    }
    return {};
}

// The identity the server gave a user who is not the first: its user id and identifiers.
constexpr const char* kIdentityKeys[] = {"user_id", "identifier", "matching_identifier"};

// Another user's entry: its login name, identity and kept part, over the seed's part.
Result<std::pair<std::string, StandinUser>> TakeOtherUser(const Value& entry, const StandinUser& seed) {
    const std::string* login = entry["login"].GetString();
    if (!login || login->empty()) return Broken("a user's \"login\" is no name");
    const std::string where = "user " + *login + ": ";
    const Value& identity = entry["identity"];
    const std::string* matching = identity["matching_identifier"].GetString();
    // The user id and the matching identifier are required. "identifier" may be absent, as
    // KeptStateText leaves out an identity key that the user status lacks, but it must be a text
    // when present.
    if (!identity.IsMap() || !matching || matching->empty() || !identity["user_id"].IsInteger() ||
        (identity.Find("identifier") && !identity["identifier"].IsString()))
        return Broken(where + "\"identity\" needs a user id and a matching identifier");
    // Starting from the seed's user gives each optional key that the entry lacks the seed's value.
    StandinUser user = seed;
    if (!user.UserStatus.IsMap()) user.UserStatus = Value(ValueMap{});
    for (const char* key : kIdentityKeys)
        if (const Value* v = identity.Find(key)) user.UserStatus.Set(key, *v);
    if (auto st = TakeUser(entry, user); !st) return Broken(where + st.Message());
    // These two come last: taken before TakeUser, the tutorial flag would be the seed's and not
    // the restored one.
    user.DebugStartUserStatus = user.UserStatus;
    user.DebugStartFinishedTutorial = user.LoginBonus["is_finish_tutorial"];
    return std::pair{*login, std::move(user)};
}

}  // namespace

Result<std::string> KeptStateText(const StandinState& state) {
    Json doc = Json::object();
    doc["version"] = KeptStateVersion;
    if (auto st = PutUser(CopyUser(state), doc); !st) return st.Err();
    ValueArray scenarioSaves;
    for (const auto& [drama, saves] : state.GroupEpisodes.ScenarioSaves)
        scenarioSaves.push_back(Map({{"drama_id", Value(drama)}, {"saves", Value(saves)}}));
    auto json = ToJson(Value(std::move(scenarioSaves)));
    if (!json) return Broken("scenario_saves: " + json.Message());
    doc["scenario_saves"] = std::move(*json);
    // With one user any login name takes the part above next time, as before there were users.
    if (state.Users.empty()) return doc.dump(1);
    // From here on there are other users, so the document must name the login that the top-level
    // part belongs to; RestoreKeptState refuses "users" without it.
    doc["login"] = state.FirstLogin;
    Json users = Json::array();
    for (const auto& [login, user] : state.Users) {
        Json entry = Json::object();
        entry["login"] = login;
        Json identity = Json::object();
        for (const char* key : kIdentityKeys)
            if (const Value* v = user.UserStatus.Find(key)) {
                auto id = ToJson(*v);
                if (!id) return Broken("user " + login + ": " + id.Message());
                identity[key] = std::move(*id);
            }
        entry["identity"] = std::move(identity);
        if (auto st = PutUser(user, entry); !st) return Broken("user " + login + ": " + st.Message());
        users.push_back(std::move(entry));
    }
    doc["users"] = std::move(users);
    if (!state.GroupPlayers.empty()) {
        Json pairs = Json::array();
        for (const auto& [id, pair] : state.GroupPlayers) {
            Json entry = {{"player_id", id}, {"creator", pair.Creator}, {"partner", pair.Partner}};
            // An empty set is left out; RestoreKeptState starts each pair with no cleared dramas,
            // so it reads back the same.
            if (!pair.ClearedDramas.empty()) entry["cleared_dramas"] = pair.ClearedDramas;
            pairs.push_back(std::move(entry));
        }
        doc["group_players"] = std::move(pairs);
    }
    return doc.dump(1);
}

platform::Status RestoreKeptState(StandinState& state, const std::string& text) {
    bool ok = false;
    const Value doc = StandinHandlers::FromJson(text, ok);
    if (!ok || !doc.IsMap()) return Broken("no JSON object");
    // Both sides are optionals, so a version that is no integer compares unequal and is refused
    // like a wrong number.
    if (doc["version"].GetInteger() != std::optional<std::int64_t>(KeptStateVersion))
        return Broken("\"version\" is not " + std::to_string(KeptStateVersion));

    // Read into copies first: a key of the wrong form leaves the whole state as it was.
    StandinUser first = CopyUser(state);
    if (auto st = TakeUser(doc, first); !st) return st;
    auto scenarioSaves = state.GroupEpisodes.ScenarioSaves;
    if (auto list = MapList(doc, "scenario_saves"); !list) {
        return list.Err();
    } else if (*list) {
        scenarioSaves.clear();
        for (const Value& entry : **list) {
            auto drama = Int32(entry, "drama_id", "a scenario save list");
            if (!drama) return drama.Err();
            auto saves = MapList(entry, "saves");
            if (!saves) return Broken("a scenario save list's " + saves.Message());
            // Unlike the lists on the top level, "saves" is required within an entry: a drama
            // listed without it is an error and not an empty list.
            if (!*saves) return Broken("a scenario save list has no \"saves\"");
            scenarioSaves[*drama] = std::move(**saves);
        }
    }
    std::optional<std::string> login;
    if (const Value* name = doc.Find("login")) {
        if (!name->IsString() || name->AsString().empty()) return Broken("\"login\" is no name");
        login = name->AsString();
        // A state that already has a first user accepts only that same name here, while a state
        // without one takes the document's. A document without "login" skips this check.
        if (!state.FirstLogin.empty() && state.FirstLogin != *login)
            return Broken("the first user is " + *login + ", not " + state.FirstLogin);
    }
    std::optional<std::map<std::string, StandinUser>> users;
    if (auto list = MapList(doc, "users"); !list) {
        return list.Err();
    } else if (*list) {
        if (!login) return Broken("\"users\" without the first user's \"login\"");
        users.emplace();
        for (const Value& entry : **list) {
            // Each other user is built over the seed's user and not over the first user's part
            // read above, so no save of the first user ends up with another.
            auto user = TakeOtherUser(entry, state.SeedUser);
            if (!user) return user.Err();
            // The first user's part is on the top level, so its name may not return in this list.
            // A repeated user is refused, where a repeated drama save just overwrites the earlier
            // one.
            if (user->first == *login || users->count(user->first))
                return Broken("user " + user->first + " is listed twice");
            users->emplace(std::move(*user));
        }
    }

    std::optional<std::map<std::int32_t, GroupPlayer>> pairs;
    if (auto list = MapList(doc, "group_players"); !list) {
        return list.Err();
    } else if (*list) {
        pairs.emplace();
        for (const Value& entry : **list) {
            auto id = Int32(entry, "player_id", "a group player");
            if (!id) return id.Err();
            const std::string* creator = entry["creator"].GetString();
            const std::string* partner = entry["partner"].GetString();
            if (*id < 1 || !creator || !partner || creator->empty() || partner->empty())
                return Broken("a group player needs a player id above 0, its creator and its partner");
            GroupPlayer pair{*creator, *partner, {}};
            if (const Value* cleared = entry.Find("cleared_dramas")) {
                bool ids = cleared->IsArray();
                for (const Value& drama : ids ? cleared->AsArray() : ValueArray{}) {
                    const auto n = drama.GetInteger();
                    // Once false, the flag stays false: [3, 0, 5] inserts 3, fails at 0, skips 5
                    // and ends in the error below, which drops the half-filled pair. A value that
                    // is no list runs over an empty array and ends there too.
                    ids = ids && n && *n >= 1 && *n <= INT32_MAX;
                    if (ids) pair.ClearedDramas.insert(static_cast<std::int32_t>(*n));
                }
                if (!ids) return Broken("a group player's \"cleared_dramas\" must list drama ids above 0");
            }
            (*pairs)[*id] = std::move(pair);
        }
    }

    // All checks are done by now and nothing below returns an error, so the parts of the state
    // change together. The login, the users and the pairs are replaced only if the document had
    // them.
    SwapUser(state, first);
    state.GroupEpisodes.ScenarioSaves = std::move(scenarioSaves);
    if (login) state.FirstLogin = state.InPlay = *login;
    if (users) state.Users = std::move(*users);
    if (pairs) state.GroupPlayers = std::move(*pairs);
    return {};
}

platform::Status ReadStateFile(const std::filesystem::path& file, StandinState& state) {
    std::error_code ec;
    // A missing file is no error: the state stays as it is, as on a first run.
    if (!std::filesystem::exists(file, ec)) return {};
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return MakeError(platform::ErrorCode::Io, file.string() + " cannot be read: " + ec.message());
    // The size is checked before the file is read, so one that is too large is not loaded into
    // memory.
    if (size > KeptStateMaxBytes)
        return Broken(file.string() + " holds " + std::to_string(size) +
                      " bytes, more than a state file may");
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that did not open is caught here too, because the failed open leaves its mark on the
    // stream.
    if (!in) return MakeError(platform::ErrorCode::Io, file.string() + " cannot be read");
    if (auto st = RestoreKeptState(state, text.str()); !st)
        return Broken(file.string() + ": " + st.Message());
    return {};
}

// Takes the finished text and not the state, so an error from KeptStateText comes up before the
// file is touched.
platform::Status WriteStateFile(const std::filesystem::path& file, const std::string& text) {
    return platform::storage::AtomicFile::Write(file, std::string_view(text));
}

}  // namespace standin
