/*
 * Each handler here checks a call's fields, records the call in a list of `state.ChapterEnd`, and
 * then changes the state that later calls read: the scenario save, the user status, the room
 * confirmation's player data or the catalogue's drama saves. The checks come first, so a malformed
 * call changes nothing. Two sets give the once-only rules their memory: `Cleared` for the clear
 * bonus and `Paid` for the chapter ticket. The handlers for "050004" and "050031" wrap the ones
 * registered earlier and pass the call on to them.
 */
#include "tools/standin/StandinChapterEnd.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/standin/CallFields.h"
#include "tools/standin/StandinGroupEpisode.h"
#include "tools/standin/StandinHandlers.h"

namespace standin {

using platform::MakeError;
using platform::Result;
using platform::Value;
using platform::ValueArray;
using platform::ValueMap;

namespace {

// An optional JSON text: absent, or a text that is empty or JSON.
platform::Status JsonText(const Value& call, const char* key) {
    const Value* v = call.Find(key);
    if (!v) return {};
    const std::string* text = v->GetString();
    // The empty text needs its own test because accept() returns false for it; it is not a JSON
    // document.
    if (!text || (!text->empty() && !nlohmann::json::accept(*text)))
        return Bad(call, std::string(key) + " must be JSON text");
    return {};
}

// The "[]" the client sends for the lists of other acts and chapter branches.
platform::Status EmptyListText(const Value& call, const char* key) {
    const std::string* text = call[key].GetString();
    // The comparison is with the exact text, so "[ ]" is refused although it is the same JSON.
    if (!text || *text != "[]") return Bad(call, std::string(key) + " must be the text []");
    return {};
}

const std::string& OwnMatchingIdentifier(const StandinState& state) {
    // The function returns a reference, so the fallback must outlive the call; a local string
    // would leave the caller with a dangling one.
    static const std::string none;
    const std::string* id = state.UserStatus["matching_identifier"].GetString();
    return id ? *id : none;
}

// Adds to a count of the user status; a status without the count gets it.
void AddToStatus(StandinState& state, const char* key, std::int32_t add) {
    // Without a map there is nowhere to hold a count, so nothing is changed.
    if (!state.UserStatus.IsMap()) return;
    // A missing count reads as 0, so a first grant of 10 stores 10. The ticket cost of a chapter
    // start comes through here as a negative add.
    const auto now = state.UserStatus[key].GetInteger();
    state.UserStatus.Set(key, Value(static_cast<std::int32_t>(now.value_or(0) + add)));
}

// The episode's chapter count in the catalogue's drama; none for an episode it does not list.
std::optional<std::int32_t> ChapterCount(const StandinState& state, std::int32_t drama, std::int32_t episode) {
    const Value* d = FindDrama(state.Catalogue, drama);
    if (!d) return std::nullopt;
    const ValueArray* episodes = (*d)["episode_list"].GetArray();
    if (!episodes) return std::nullopt;
    for (const Value& e : *episodes)
        if (e.IsMap() && e["episode_id"].AsInt() == episode) {
            // The first entry with the episode's id decides. A count that is missing, negative or
            // too large for an int32 gives the same result as an unknown episode, and Clear then
            // refuses the call.
            const auto n = e["chapter_num"].GetInteger();
            if (!n || *n < 0 || *n > INT32_MAX) return std::nullopt;
            return static_cast<std::int32_t>(*n);
        }
    return std::nullopt;
}

// The numbers of one save, collected in full before any is written, so that a bad field cannot
// leave the player's save half moved.
struct Place {
    std::int32_t Drama = 0, Command = 0, SyncCommand = 0, Episode = 0, Chapter = 0, Serial = 0;
};

// The "050020" map of a save or an event end; the player's own scenario save takes its place
// and chapter flags.
Result<Value> Save(const Value& call, StandinState& state) {
    // The partners and the player id are checked for their form only; the save that moves is
    // always the player's own.
    if (auto partners = Texts(call, "partner_matching_identifiers"); !partners) return partners.Err();
    if (auto player = Integer(call, "player_id"); !player) return player.Err();
    Place p;
    // Each key is paired with the field it fills, and the first key that does not read as a
    // decimal text ends the call with its error.
    for (const auto& [key, into] : {std::pair<const char*, std::int32_t*>{"drama_id", &p.Drama},
                                    {"command_id", &p.Command},
                                    {"sync_command_id", &p.SyncCommand},
                                    {"episode_id", &p.Episode},
                                    {"chapter_id", &p.Chapter},
                                    {"serial", &p.Serial}}) {
        auto n = DecimalText(call, key);
        if (!n) return n.Err();
        *into = *n;
    }
    if (auto st = JsonText(call, "chapter_flags"); !st) return st.Err();
    if (auto st = EmptyListText(call, "another_act_scenario_ids"); !st) return st.Err();
    Keep(state.ChapterEnd.Saves, call);
    // Null means that the player has no save in this drama yet; one is then added with empty
    // character fields, and the place is filled in below as for an existing save.
    Value* own = OwnScenarioSave(state, p.Drama);
    if (!own) {
        state.GroupEpisodes.ScenarioSaves[p.Drama].push_back(
            Map({{"matching_identifier", Value(OwnMatchingIdentifier(state))},
                 {"chara_name", Value("")},
                 {"chara_resource_id", Value("")}}));
        // The pointer is taken after the push so that it points at the stored entry. Adding
        // another save to the list may move the entries, so do not keep it across a further push.
        own = &state.GroupEpisodes.ScenarioSaves[p.Drama].back();
    }
    own->Set("episode_id", Value(p.Episode));
    own->Set("chapter_id", Value(p.Chapter));
    own->Set("command_id", Value(p.Command));
    own->Set("sync_command_id", Value(p.SyncCommand));
    own->Set("serial", Value(p.Serial));
    // A call without the key leaves the earlier flags in place, while an empty text replaces them.
    if (const Value* flags = call.Find("chapter_flags")) own->Set("chapter_flags", *flags);
    return Value(true);
}

// "050022": the host's end flags become the player's ending state's.
Result<Value> SaveEndFlags(const Value& call, StandinState& state) {
    if (auto partners = Texts(call, "partner_matching_identifiers"); !partners) return partners.Err();
    if (auto player = Integer(call, "player_id"); !player) return player.Err();
    if (auto drama = DecimalText(call, "drama_id"); !drama) return drama.Err();
    if (auto st = JsonText(call, "end_flags"); !st) return st.Err();
    if (auto st = EmptyListText(call, "chapter_branch_ids"); !st) return st.Err();
    Keep(state.ChapterEnd.Saves, call);
    // The flags are stored only when the call carries them and the room confirmation already has
    // player data; the call is recorded and answered with true either way.
    if (const Value* flags = call.Find("end_flags"); flags && state.RoomConfirm["player_data"].IsMap()) {
        Value player = state.RoomConfirm["player_data"];
        player.Set("end_flags", *flags);
        state.RoomConfirm.Set("player_data", std::move(player));
    }
    return Value(true);
}

// "050035": the event end is only checked and recorded. The player's place moves with a "050020"
// call, not here.
Result<Value> EventEnd(const Value& call, StandinState& state) {
    if (auto partners = Texts(call, "partner_matching_identifiers"); !partners) return partners.Err();
    if (auto player = Integer(call, "player_id"); !player) return player.Err();
    if (auto drama = DecimalText(call, "drama_id"); !drama) return drama.Err();
    const std::string* act = call["is_another_act"].GetString();
    if (!act || (*act != "0" && *act != "1")) return Bad(call, "is_another_act must be \"0\" or \"1\"");
    Keep(state.ChapterEnd.EventEnds, call);
    return Value(true);
}

// One entry per player, in the order given. An empty player list gives an empty bonus list, which
// is how a repeated clear answers that nothing was granted.
Value BonusList(const std::vector<std::string>& players, std::int32_t group, std::int32_t num) {
    ValueArray list;
    for (const std::string& player : players) {
        ValueMap entry;
        entry.Set("matching_identifier", Value(player));
        entry.Set("asset_group_id", Value(group));
        entry.Set("asset_num", Value(num));
        list.push_back(Value(std::move(entry)));
    }
    return Value(std::move(list));
}

// "050030": the first clear of a chapter grants every player of the call a clear bonus and
// offers a video bonus, the own clear bonus added to the user status; a later clear of the
// same chapter grants nothing. The episode's last chapter names its ending.
Result<Value> Clear(const Value& call, StandinState& state) {
    std::int32_t drama = 0, episode = 0, chapter = 0;
    for (const auto& [key, into] : {std::pair<const char*, std::int32_t*>{"drama_id", &drama},
                                    {"episode_id", &episode},
                                    {"chapter_id", &chapter}}) {
        auto n = DecimalText(call, key);
        if (!n) return n.Err();
        *into = *n;
    }
    // The player id comes as decimal text here, not as an integer as in the saves, and is used
    // below to look up the pair in GroupPlayers.
    auto playerId = DecimalText(call, "player_id");
    if (!playerId) return playerId.Err();
    auto partners = Texts(call, "partner_matching_identifier");
    if (!partners) return partners.Err();
    if (!call["analytics_datas"].IsString() || !nlohmann::json::accept(call["analytics_datas"].AsString()))
        return Bad(call, "analytics_datas must be a JSON text");
    const auto chapters = ChapterCount(state, drama, episode);
    if (!chapters) return Bad(call, "drama " + std::to_string(drama) + " has no episode " + std::to_string(episode));
    StandinChapterEnd& end = state.ChapterEnd;
    // A refusal comes after the checks and before any record. A malformed call therefore does not
    // use one up, and a refused clear still earns its bonus when sent again: with RefuseClears at
    // 1, the first valid clear fails and the second is granted.
    if (end.RefuseClears > 0) {
        --end.RefuseClears;
        return MakeError(platform::ErrorCode::State, "the clear is not accepted now");
    }
    Keep(end.Clears, call);
    std::vector<std::string> players;
    // insert() reports true only for a chapter not yet in the set, so this one step both tests for
    // the first clear and marks it.
    if (end.Cleared.insert({drama, episode, chapter}).second) {
        // The own identifier goes in first because the loop compares each partner with front(),
        // which keeps the player from being listed twice.
        players.push_back(OwnMatchingIdentifier(state));
        for (const std::string& partner : *partners)
            if (partner != players.front()) players.push_back(partner);
        // Only the rubies are added here; the video bonus is merely listed in the answer, and its
        // tickets come with "050021".
        AddToStatus(state, "ruby", end.ClearBonusRubies);
    }
    std::int32_t ending = 0;
    // With three chapters in the catalogue, chapter 2 leaves the ending at 0 and chapter 3 looks
    // it up. 0 stands for no ending and skips the updates below. This does not depend on the first
    // clear, so repeating the last chapter names the ending again.
    if (chapter >= *chapters) {
        const auto it = end.Endings.find({drama, episode});
        if (it != end.Endings.end()) ending = it->second;
    }
    // The pair that played to the ending goes to the title at its next room confirmation.
    if (const auto pair = state.GroupPlayers.find(*playerId);
        ending != 0 && pair != state.GroupPlayers.end() && pair->second.Has(OwnMatchingIdentifier(state)))
        pair->second.ClearedDramas.insert(drama);
    if (ending != 0 && state.RoomConfirm["player_data"].IsMap()) {
        Value player = state.RoomConfirm["player_data"];
        ValueArray open = player["open_ending_ids"].IsArray() ? player["open_ending_ids"].AsArray() : ValueArray{};
        bool known = false;
        // With ending 1 reached, an empty list becomes [1] and is_ending_new is 1; a list that
        // already holds 1 stays as it is and is_ending_new is 0.
        for (const Value& id : open) known = known || id.AsInt() == ending;
        if (!known) open.push_back(Value(ending));
        player.Set("open_ending_ids", Value(std::move(open)));
        player.Set("is_clear", Value(std::int32_t{1}));
        player.Set("is_ending_new", Value(std::int32_t{known ? 0 : 1}));
        state.RoomConfirm.Set("player_data", std::move(player));
    }
    return Map({{"clear_bonuses", BonusList(players, RubyAssetGroup, end.ClearBonusRubies)},
                {"video_bonuses", BonusList(players, TicketAssetGroup, end.VideoBonusTickets)},
                {"clear_ending_info", Map({{"ending_id", Value(ending)}})}});
}

// "050018" and "050021": the bonus of a watched video, in tickets.
Result<Value> Bonus(const Value& call, StandinState& state, bool inChapter) {
    // Only the in-chapter form must name its place; the place is checked but does not affect the
    // number of tickets.
    if (inChapter)
        for (const char* key : {"drama_id", "episode_id", "chapter_id"})
            if (auto n = DecimalText(call, key); !n) return n.Err();
    if (auto player = Integer(call, "player_id"); !player) return player.Err();
    if (call.Find("partner_matching_identifiers"))
        if (auto partners = Texts(call, "partner_matching_identifiers"); !partners) return partners.Err();
    if (!call["analytics_datas"].IsString() || !nlohmann::json::accept(call["analytics_datas"].AsString()))
        return Bad(call, "analytics_datas must be a JSON text");
    Keep(state.ChapterEnd.Bonuses, call);
    const std::int32_t tickets = inChapter ? state.ChapterEnd.VideoBonusTickets : state.ChapterEnd.AdBonusTickets;
    AddToStatus(state, "ticket", tickets);
    return Map({{"asset_group_id", Value(TicketAssetGroup)}, {"asset_num", Value(tickets)}});
}

// "050015": the drama save takes the nickname.
Result<Value> DramaSave(const Value& call, StandinState& state) {
    auto drama = DecimalText(call, "drama_id");
    if (!drama) return drama.Err();
    const std::string* nickname = call["nickname"].GetString();
    if (!nickname) return Bad(call, "nickname must be a string");
    Keep(state.ChapterEnd.Uploads, call);
    // The lookup creates an entry for a drama without one. Such an entry is no map yet and gets
    // its id and version next; an existing save keeps its other fields and changes only its
    // nickname.
    Value& save = state.Catalogue.DramaSaves[*drama];
    if (!save.IsMap()) save = Map({{"drama_id", Value(*drama)}, {"version", Value("1")}});
    save.Set("nickname", Value(*nickname));
    return Value(true);
}

// "011006": the sound settings, two float texts.
Result<Value> SoundSettings(const Value& call, StandinState& state) {
    for (const char* key : {"drama_id", "episode_id", "chapter_id"})
        if (auto n = DecimalText(call, key); !n) return n.Err();
    for (const char* key : {"systemvol", "appvol"}) {
        const std::string* text = call[key].GetString();
        // The order matters: parse() throws on invalid text, so accept() has to pass first. The
        // text 0.5 is taken, while true is valid JSON but refused as no number.
        if (!text || text->empty() || !nlohmann::json::accept(*text) ||
            !nlohmann::json::parse(*text).is_number())
            return Bad(call, std::string(key) + " must be a number's text");
    }
    Keep(state.ChapterEnd.Uploads, call);
    state.ChapterEnd.SoundSettings = call;
    return Value(true);
}

}  // namespace

void AddChapterEndHandlers(StandinHandlers& handlers) {
    handlers.SetHandler("050020", Save);
    handlers.SetHandler("050022", SaveEndFlags);
    handlers.SetHandler("050035", EventEnd);
    handlers.SetHandler("050030", Clear);
    handlers.SetHandler("050018", [](const Value& call, StandinState& s) { return Bonus(call, s, false); });
    handlers.SetHandler("050021", [](const Value& call, StandinState& s) { return Bonus(call, s, true); });
    handlers.SetHandler("050015", DramaSave);
    handlers.SetHandler("011006", SoundSettings);
    // The story save upload is kept with the others.
    handlers.SetHandler("050004", [save = handlers.Handler("050004")](const Value& call,
                                                                      StandinState& s) -> Result<Value> {
        if (!save) return Bad(call, "no story saves");
        auto answer = save(call, s);
        // Only an upload that the wrapped handler accepted is recorded.
        if (answer) Keep(s.ChapterEnd.Uploads, call);
        return answer;
    });
    // A fresh start of a chapter after the first takes its ticket, once; without the tickets the
    // start is refused.
    handlers.SetHandler("050031", [start = handlers.Handler("050031")](const Value& call,
                                                                       StandinState& s) -> Result<Value> {
        if (!start) return Bad(call, "no chapter starts");
        auto drama = DecimalText(call, "drama_id");
        auto episode = DecimalText(call, "episode_id");
        auto chapter = DecimalText(call, "chapter_id");
        // Chapter 1, a chapter already paid for and a call whose place does not read all skip the
        // charge; the wrapped handler then judges the call by itself.
        if (drama && episode && chapter && *chapter > 1 && !s.ChapterEnd.Paid.count({*drama, *episode, *chapter})) {
            const std::int32_t cost = s.ChapterEnd.ChapterTicketCost;
            // At a cost of 1, a player with no tickets is refused before the start runs, and a
            // player with one is left with 0.
            if (s.UserStatus["ticket"].GetInteger().value_or(0) < cost)
                return Bad(call, "too few tickets for chapter " + std::to_string(*chapter));
            // The start runs before the ticket is taken, so a start that fails costs nothing and
            // is not marked as paid.
            auto answer = start(call, s);
            if (!answer) return answer;
            AddToStatus(s, "ticket", -cost);
            // The mark makes a later start of the same chapter free until the "012001" reset
            // empties the set.
            s.ChapterEnd.Paid.insert({*drama, *episode, *chapter});
            return answer;
        }
        return start(call, s);
    });
}

}  // namespace standin
