/*
 * Keeps the scenario saves of group episodes and answers the calls that start them, confirm the
 * room, begin events and log. Saves are held per drama, each naming its player by matching
 * identifier; the player's own is found through the user status, and starts and avatar choices
 * both create it through MoveOwnScenarioSave. The room confirmation later reads the avatars in
 * those saves to decide whether a pair may resume. Handlers check the call's fields first, so a
 * malformed call is neither recorded nor counted. Registration wraps the earlier "010008" and
 * "020001" handlers, which must therefore be set beforehand.
 */
#include "tools/standin/StandinGroupEpisode.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "tools/standin/CallFields.h"
#include "tools/standin/StandinHandlers.h"

namespace standin {

using platform::MakeError;
using platform::Result;
using platform::Value;
using platform::ValueArray;

namespace {

// The identity keys are optional, but of their kinds when present.
platform::Status CheckIdentity(const Value& call) {
    if (call.Find("player_id"))
        if (auto player = DecimalText(call, "player_id"); !player) return player.Err();
    if (const Value* partners = call.Find("partner_matching_identifiers")) {
        if (!partners->IsArray()) return Bad(call, "partner_matching_identifiers must be a string array");
        for (const Value& p : partners->AsArray())
            if (!p.IsString()) return Bad(call, "partner_matching_identifiers must be a string array");
    }
    return {};
}

// "050031" and "050033": the player's own save moves to the start of the chapter (chapter 1
// for an ending start); a player without one gets a new record.
Result<Value> Start(const Value& call, StandinState& state, bool ending) {
    auto drama = DecimalText(call, "drama_id");
    if (!drama) return drama.Err();
    auto episode = DecimalText(call, "episode_id");
    if (!episode) return episode.Err();
    // An ending start must still carry a readable ending_id, though its value does not reach the
    // save: ending_id "3" starts at chapter 1, chapter_id "3" at chapter 3.
    auto chapter = DecimalText(call, ending ? "ending_id" : "chapter_id");
    if (!chapter) return chapter.Err();
    if (auto st = CheckIdentity(call); !st) return st.Err();
    if (!call["analytics_datas"].IsString()) return Bad(call, "analytics_datas must be a JSON text");
    Keep(state.GroupEpisodes.Starts, call);
    MoveOwnScenarioSave(state, *drama, *episode, ending ? std::int32_t{1} : *chapter);
    return Value(true);
}

Result<Value> ScenarioSaves(const Value& call, StandinState& state) {
    auto drama = DecimalText(call, "drama_id");
    if (!drama) return drama.Err();
    if (auto st = CheckIdentity(call); !st) return st.Err();
    // Each well-formed call uses up one pending refusal, so a count of 2 fails the next two calls
    // and lets the third through.
    if (state.GroupEpisodes.RefuseStarts > 0) {
        --state.GroupEpisodes.RefuseStarts;
        return MakeError(platform::ErrorCode::State, "the scenario saves are not available");
    }
    const auto& saves = state.GroupEpisodes.ScenarioSaves[*drama];
    return Value(ValueArray(saves.begin(), saves.end()));
}

Result<Value> PlayerData(const Value& call, StandinState& state) {
    if (auto drama = DecimalText(call, "drama_id"); !drama) return drama.Err();
    if (const Value* partner = call.Find("partner_matching_identifier"); partner && !partner->IsString())
        return Bad(call, "partner_matching_identifier must be a string");
    const Value& player = state.RoomConfirm["player_data"];
    return player.IsMap() ? player : Value(platform::ValueMap{});
}

Result<Value> ServerLog(const Value& call, StandinState& state) {
    if (!call["log_type"].IsString() || !call["data"].IsString() || !call["drama_id"].IsInteger() ||
        !call["player_id"].IsInteger())
        return Bad(call, "log_type and data must be texts, drama_id and player_id integers");
    Keep(state.GroupEpisodes.Logs, call);
    return Value(true);
}

// The error answer of the group "010008": the out-of-date side (1 this device, 2 the partner's,
// 3 both; 0 none) and whether the partner is the player.
Value RoomConfirmError(std::int32_t versionTarget, bool sameUser) {
    // The two errors are independent and may share one answer; an error that does not hold leaves
    // its key out.
    platform::ValueMap error;
    if (versionTarget != 0) error.Set("version_check", Map({{"error_type", Value(versionTarget)}}));
    if (sameUser)
        error.Set("same_user", Map({{"title_i18n_key", Value("ROOM_SAME_USER_TITLE")},
                                    {"desc_i18n_key", Value("ROOM_SAME_USER_DESC")}}));
    return Map({{"error", Value(std::move(error))}});
}

// Whether the scenario save of the drama of that matching identifier names a chosen avatar.
bool ChoseAvatar(const StandinState& state, std::int32_t drama, const std::string& matchingIdentifier) {
    // A missing save, a resource id that is no text and an empty one all mean no choice. Records
    // made by MoveOwnScenarioSave begin with an empty chara_resource_id, so having started the
    // episode is not enough.
    const Value* save = ScenarioSaveOf(state, drama, matchingIdentifier);
    const std::string* resource = save ? (*save)["chara_resource_id"].GetString() : nullptr;
    return resource && !resource->empty();
}

// Where the room confirmation sends the players. In the answer Title shows as is_clear 1, Resume
// as is_exist_scenario_save_data true, and Avatar as neither.
enum class Road { Avatar, Resume, Title };

// The player's record under the pair's group player id, with the flags of the road.
Value RoadAnswer(StandinState& state, const std::vector<std::string>& partners, std::int32_t drama,
                 std::optional<Road> scripted) {
    // A partner who is another user of the server is paired with the creator.
    GroupPlayer* pair = nullptr;
    for (const std::string& partner : partners)
        if (PairWithPartner(state, partner)) {
            pair = PairOf(state, partner);
            break;
        }
    Road road = Road::Avatar;
    if (scripted) {
        road = *scripted;
    } else if (pair ? pair->ClearedDramas.count(drama) > 0
                    : state.RoomConfirm["player_data"]["is_clear"].AsInt() > 0) {
        // A pair's record is its own: the creator's solo clears do not send the pair to the title.
        road = Road::Title;
    } else {
        const std::string own = state.UserStatus["matching_identifier"].AsString();
        // Resuming needs an avatar chosen by the player and by every partner in this drama; one
        // missing choice leaves them all on the avatar road. The check for an empty list keeps the
        // player's own avatar from passing as a complete group.
        bool saved = !partners.empty() && ChoseAvatar(state, drama, own);
        for (const std::string& partner : partners) saved = saved && ChoseAvatar(state, drama, partner);
        if (saved) road = Road::Resume;
    }
    Value answer = state.RoomConfirm.IsMap() ? state.RoomConfirm : Value(platform::ValueMap{});
    // Without a pair the player's own record answers as it stands, as the solo form's does.
    if (pair || scripted) {
        Value player = answer["player_data"].IsMap() ? answer["player_data"] : Value(platform::ValueMap{});
        // The road overwrites the flag, so a creator whose own record says is_clear 1 still
        // answers 0 for a pair that has not cleared the drama.
        player.Set("is_clear", Value(std::int32_t{road == Road::Title ? 1 : 0}));
        answer.Set("player_data", std::move(player));
    }
    answer.Set("is_exist_scenario_save_data", Value(road == Road::Resume));
    return answer;
}

// The group "010008": a scripted answer when a test queued one; else both devices' versions
// against the minimum and the partner against the player, and with neither error the pair's
// road (see StandinGroupEpisodes::RoomConfirmScripts).
Result<Value> GroupRoomConfirm(const Value& call, StandinState& state) {
    auto partners = Texts(call, "partner_matching_identifiers");
    if (!partners) return partners.Err();
    if (auto player = Integer(call, "player_id"); !player) return player.Err();
    auto drama = DecimalText(call, "drama_id");
    if (!drama) return drama.Err();
    std::string versions[2];
    for (const char* key : {"os_type", "partner_os_type"})
        if (auto text = Text(call, key); !text) return text.Err();
    int i = 0;
    for (const char* key : {"app_version", "partner_app_version"}) {
        auto text = Text(call, key);
        if (!text) return text.Err();
        // Comparing with "0" serves purely as a format check: "1.2" gives a result, "1.x" gives
        // none.
        if (!CompareVersions(*text, "0")) return Bad(call, std::string(key) + " must be numbers joined by \".\"");
        versions[i++] = *text;
    }
    // Recorded before the scripts are read, so scripted refusals are kept as well.
    Keep(state.GroupEpisodes.RoomConfirms, call);
    auto& scripts = state.GroupEpisodes.RoomConfirmScripts;
    if (!scripts.empty()) {
        // Taken off the queue before it is answered, so each script serves one call, a refusal
        // included, and a retry gets the next script or the real checks.
        const RoomConfirmScript script = scripts.front();
        scripts.pop_front();
        switch (script) {
            case RoomConfirmScript::Avatar: return RoadAnswer(state, *partners, *drama, Road::Avatar);
            case RoomConfirmScript::Resume: return RoadAnswer(state, *partners, *drama, Road::Resume);
            case RoomConfirmScript::Title: return RoadAnswer(state, *partners, *drama, Road::Title);
            case RoomConfirmScript::VersionSelf: return RoomConfirmError(1, false);
            case RoomConfirmScript::VersionPartner: return RoomConfirmError(2, false);
            case RoomConfirmScript::VersionBoth: return RoomConfirmError(3, false);
            case RoomConfirmScript::SameUser: return RoomConfirmError(0, true);
            case RoomConfirmScript::Refuse:
                return MakeError(platform::ErrorCode::State, "the room confirmation is refused");
        }
    }
    const std::string& minimum = state.GroupEpisodes.MinimumAppVersion;
    // An empty minimum turns the version check off, and a minimum that cannot be read compares as
    // equal, so it holds nobody back. With minimum "1.10", a player on "1.9" and a partner on
    // "1.10.0" compare as -1 and 0, which makes the target 1.
    const bool selfOld = !minimum.empty() && CompareVersions(versions[0], minimum).value_or(0) < 0;
    const bool partnerOld = !minimum.empty() && CompareVersions(versions[1], minimum).value_or(0) < 0;
    const std::string own = state.UserStatus["matching_identifier"].AsString();
    bool sameUser = false;
    // A user whose own identifier is empty does not count as the same user, even when the call
    // names an empty partner.
    for (const std::string& partner : *partners) sameUser = sameUser || (!own.empty() && partner == own);
    // Pairing happens inside RoadAnswer, so a confirmation that ends in an error pairs nobody.
    if (!selfOld && !partnerOld && !sameUser) return RoadAnswer(state, *partners, *drama, std::nullopt);
    const std::int32_t target = selfOld && partnerOld ? 3 : selfOld ? 1 : partnerOld ? 2 : 0;
    return RoomConfirmError(target, sameUser);
}

// "050034": the pair's count of this event's begins so far is its penalty count.
Result<Value> EventBegin(const Value& call, StandinState& state) {
    if (auto partners = Texts(call, "partner_matching_identifiers"); !partners) return partners.Err();
    auto player = Integer(call, "player_id");
    if (!player) return player.Err();
    auto drama = DecimalText(call, "drama_id");
    if (!drama) return drama.Err();
    auto another = Text(call, "is_another_act");
    if (!another) return another.Err();
    if (*another != "0" && *another != "1") return Bad(call, "is_another_act must be \"0\" or \"1\"");
    auto type = Text(call, "event_type");
    if (!type) return type.Err();
    if (type->empty()) return Bad(call, "event_type must not be empty");
    auto& episodes = state.GroupEpisodes;
    if (episodes.RefuseEventBegins > 0) {
        --episodes.RefuseEventBegins;
        return MakeError(platform::ErrorCode::State, "the event begin is refused");
    }
    Keep(episodes.EventBegins, call);
    // Begins are counted by drama, player and event type; the partners and is_another_act do not
    // enter the key. A new key starts at 0, so three begins answer 0, 1 and 2, and the count stops
    // at INT32_MAX instead of overflowing.
    std::int32_t& count = episodes.Penalties[{*drama, *player, *type}];
    const std::int32_t before = count;
    if (count < INT32_MAX) ++count;
    return Map({{"penalty_num", Value(before)}});
}

}  // namespace

// An empty identifier finds nothing, so records written without one are not taken for somebody's
// save. The pointer leads into the state and holds only until the drama's list of saves changes.
const Value* ScenarioSaveOf(const StandinState& state, std::int32_t drama,
                            const std::string& matchingIdentifier) {
    const auto saves = state.GroupEpisodes.ScenarioSaves.find(drama);
    if (matchingIdentifier.empty() || saves == state.GroupEpisodes.ScenarioSaves.end()) return nullptr;
    for (const Value& save : saves->second)
        if (save["matching_identifier"].AsString() == matchingIdentifier) return &save;
    return nullptr;
}

void ChooseOwnAvatar(StandinState& state, std::int32_t drama, const std::string& name,
                     const std::string& resource) {
    Value* own = OwnScenarioSave(state, drama);
    // A player who has not started yet gets a save at the episode's first line, as a start
    // would make it, so that a pair who chose and left resumes from there.
    if (!own) own = &MoveOwnScenarioSave(state, drama, 1, 1);
    if (!own->Find("chapter_flags")) own->Set("chapter_flags", Value(""));
    own->Set("chara_name", Value(name));
    own->Set("chara_resource_id", Value(resource));
}

// Unlike in ScenarioSaveOf, an empty own identifier is not turned away, so such a user still finds
// the record MoveOwnScenarioSave made with "". A drama without saves gets an empty list from the
// lookup.
Value* OwnScenarioSave(StandinState& state, std::int32_t drama) {
    const std::string own = state.UserStatus["matching_identifier"].AsString();
    for (Value& save : state.GroupEpisodes.ScenarioSaves[drama])
        if (save["matching_identifier"].AsString() == own) return &save;
    return nullptr;
}

// Finds or creates the save, then sets its position to the first command of the chapter. Name,
// avatar, flags and serial of an existing save survive the move. The reference leads into the
// drama's list, so use it before saves are added or removed.
Value& MoveOwnScenarioSave(StandinState& state, std::int32_t drama, std::int32_t episode, std::int32_t chapter) {
    Value* own = OwnScenarioSave(state, drama);
    if (!own) {
        platform::ValueMap fresh;
        const Value& id = state.UserStatus["matching_identifier"];
        fresh.Set("matching_identifier", id.IsString() ? id : Value(""));
        fresh.Set("chara_name", Value(""));
        fresh.Set("chara_resource_id", Value(""));
        state.GroupEpisodes.ScenarioSaves[drama].push_back(Value(std::move(fresh)));
        own = &state.GroupEpisodes.ScenarioSaves[drama].back();
    }
    own->Set("episode_id", Value(episode));
    own->Set("story_id", Value(episode));
    own->Set("chapter_id", Value(chapter));
    own->Set("command_id", Value(std::int32_t{1}));
    own->Set("sync_command_id", Value(std::int32_t{1}));
    if (!own->Find("serial")) own->Set("serial", Value(std::int32_t{1}));
    return *own;
}

// Gives -1, 0 or 1, or no value when either text is not numbers joined by dots. Parts are compared
// as numbers from the left, so "1.10" is above "1.9".
std::optional<int> CompareVersions(const std::string& a, const std::string& b) {
    auto parts = [](const std::string& text) -> std::optional<std::vector<std::int64_t>> {
        std::vector<std::int64_t> out;
        std::int64_t n = 0;
        bool digit = false;
        // The added dot closes the last number through the same branch as the others, and makes
        // "", "1." and "1..2" fail, since each then has a dot with no digit before it.
        for (char c : text + ".") {
            if (c == '.') {
                if (!digit) return std::nullopt;
                out.push_back(n);
                n = 0;
                digit = false;
            } else if (c >= '0' && c <= '9' && n < 100000000) {
                // The limit on n is tested before the digit is added, so a part can reach
                // 999999999 but take no further digit, which keeps it from overflowing.
                n = n * 10 + (c - '0');
                digit = true;
            } else {
                return std::nullopt;
            }
        }
        return out;
    };
    const auto x = parts(a), y = parts(b);
    if (!x || !y) return std::nullopt;
    for (std::size_t i = 0; i < std::max(x->size(), y->size()); ++i) {
        // A missing part counts as 0, which makes "1.2" equal to "1.2.0".
        const std::int64_t p = i < x->size() ? (*x)[i] : 0, q = i < y->size() ? (*y)[i] : 0;
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

// Each wrapper captures the handler registered so far before SetHandler replaces it, so it
// forwards to that one and not to itself.
void AddGroupEpisodeHandlers(StandinHandlers& handlers) {
    // The solo and group forms share the id; only the group form names the partners.
    handlers.SetHandler(
        "010008", [solo = handlers.Handler("010008")](const Value& call, StandinState& s) -> Result<Value> {
            if (call.Find("partner_matching_identifiers") || call.Find("player_id"))
                return GroupRoomConfirm(call, s);
            if (!solo) return Bad(call, "no solo room confirmation");
            return solo(call, s);
        });
    handlers.SetHandler("050034", EventBegin);
    handlers.SetHandler("050031", [](const Value& call, StandinState& s) { return Start(call, s, false); });
    handlers.SetHandler("050033", [](const Value& call, StandinState& s) { return Start(call, s, true); });
    handlers.SetHandler("050019", ScenarioSaves);
    handlers.SetHandler("010009", PlayerData);
    handlers.SetHandler("011008", ServerLog);
    // The start batch names the drama by its package.
    handlers.SetHandler(
        "020001", [byId = handlers.Handler("020001")](const Value& call, StandinState& s) -> Result<Value> {
            if (call.Find("drama_id") || !byId) {
                if (!byId) return Bad(call, "no drama records");
                return byId(call, s);
            }
            const std::string* package = call["package_name"].GetString();
            if (!package) return Bad(call, "package_name must be a string");
            const Value* drama = FindDramaOfPackage(s.Catalogue, *package);
            if (!drama) return Bad(call, "no drama of the package " + *package);
            // The earlier handler is given the id as decimal text, say "5" for drama 5, in a copy
            // that keeps the package name.
            Value byDrama = call;
            byDrama.Set("drama_id", Value(std::to_string((*drama)["drama_id"].AsInt())));
            return byId(byDrama, s);
        });
}

}  // namespace standin
