/*
 * Answers the ending calls over one shared player record and wraps the player-data call that reads
 * it. Opening an ending pays from the user status, adds the id to the record and raises its
 * new-ending mark; the list-seen call lowers the mark, and "010009" answers the result. The three
 * ending handlers finish their checks before they change anything, so a refused call leaves
 * balance and record as they were. Registration needs the earlier "010009" handler in place,
 * because it captures it.
 */
#include "tools/standin/StandinEndings.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/standin/CallFields.h"
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinStory.h"

namespace standin {

using platform::Result;
using platform::Value;
using platform::ValueArray;

namespace {

// The drama named by the call's decimal text "drama_id", with its endings.
Result<const std::vector<StandinEnding>*> ListOf(const Value& call, const StandinState& state,
                                                 std::int32_t& drama) {
    auto id = DecimalText(call, "drama_id");
    if (!id) return id.Err();
    drama = *id;
    // Looked up with find, so asking for an unknown drama does not add an empty list. The returned
    // pointer leads into state.Endings.Lists and holds only while that entry stands.
    const auto it = state.Endings.Lists.find(drama);
    if (it == state.Endings.Lists.end()) return Bad(call, "no endings of drama " + std::to_string(drama));
    return &it->second;
}

// The partner and player the "050023" and "050025" maps name.
platform::Status CheckPair(const Value& call) {
    // Both fields are checked for their form only. Neither picks a record, since the state keeps a
    // single player record.
    if (auto partner = Text(call, "partner_matching_identifier"); !partner) return partner.Err();
    if (auto player = DecimalText(call, "player_id"); !player) return player.Err();
    return {};
}

// The player's record, made a map when it is none.
Value PlayerRecord(const StandinState& state) {
    const Value& player = state.RoomConfirm["player_data"];
    return player.IsMap() ? player : Value(platform::ValueMap{});
}

void SetPlayerRecord(StandinState& state, Value player) {
    // A confirmation that is no map is replaced first, so that Set has a map to write into; an
    // existing map keeps its other keys.
    if (!state.RoomConfirm.IsMap()) state.RoomConfirm = Value(platform::ValueMap{});
    state.RoomConfirm.Set("player_data", std::move(player));
}

Result<Value> EndingList(const Value& call, StandinState& state) {
    if (auto st = CheckPair(call); !st) return st.Err();
    std::int32_t drama = 0;
    auto list = ListOf(call, state, drama);
    if (!list) return list.Err();
    Keep(state.Endings.ListRequests, call);
    ValueArray endings;
    for (const StandinEnding& e : **list)
        endings.push_back(Map({{"ending_id", Value(e.EndingId)},
                               {"title_key", Value(e.TitleKey)},
                               {"detail_key", Value(e.DetailKey)},
                               {"ending_type", Value(e.EndingType)},
                               {"priority", Value(e.Priority)},
                               {"open_ruby_num", Value(e.OpenRubyNum)}}));
    return Map({{"endings", Value(std::move(endings))}});
}

// The price comes from the rubies of the user status; the ending joins the player's open
// endings as a new one.
Result<Value> OpenEnding(const Value& call, StandinState& state) {
    if (auto st = CheckPair(call); !st) return st.Err();
    auto endingId = DecimalText(call, "ending_id");
    if (!endingId) return endingId.Err();
    auto record = Text(call, "analytics_datas");
    if (!record) return record.Err();
    // With exceptions turned off, parse gives a discarded value for malformed text, and
    // is_object() is false for it, so broken JSON and valid non-objects such as "[1]" are refused
    // alike.
    if (!nlohmann::json::parse(*record, nullptr, false).is_object())
        return Bad(call, "analytics_datas must be a JSON object");
    std::int32_t drama = 0;
    auto list = ListOf(call, state, drama);
    if (!list) return list.Err();
    const auto ending = std::find_if((*list)->begin(), (*list)->end(),
                                     [&](const StandinEnding& e) { return e.EndingId == *endingId; });
    if (ending == (*list)->end())
        return Bad(call, "no ending " + std::to_string(*endingId) + " in drama " + std::to_string(drama));
    Value player = PlayerRecord(state);
    ValueArray open =
        player["open_ending_ids"].IsArray() ? player["open_ending_ids"].AsArray() : ValueArray{};
    // An id already in the list is refused before the balance is looked at, so a repeated call
    // does not charge twice.
    for (const Value& id : open)
        if (id.GetInteger() == std::optional<std::int64_t>(*endingId))
            return Bad(call, "ending " + std::to_string(*endingId) + " is open already");
    Value* balance = state.UserStatus.IsMap() ? state.UserStatus.Find("ruby") : nullptr;
    // A status without an integer "ruby" counts as a short balance. With 35 rubies, demo ending 1
    // at 30 leaves 5; ending 2 at 20 is then refused and the 5 stay.
    const auto held = balance ? balance->GetInteger() : std::nullopt;
    if (!held || *held < ending->OpenRubyNum) return Bad(call, "not enough ruby");
    *balance = Value(static_cast<std::int32_t>(*held - ending->OpenRubyNum));
    open.push_back(Value(*endingId));
    player.Set("open_ending_ids", Value(std::move(open)));
    player.Set("is_ending_new", Value(std::int32_t{1}));
    SetPlayerRecord(state, std::move(player));
    Keep(state.Endings.Opens, call);
    return Value(true);
}

// The drama id must be readable but selects nothing: the mark belongs to the whole record, so it
// is cleared whichever drama is named. A player without a record gets one that holds just the
// mark.
Result<Value> DisplayedEndingList(const Value& call, StandinState& state) {
    if (auto partners = Texts(call, "partner_matching_identifiers"); !partners) return partners.Err();
    if (auto player = Integer(call, "player_id"); !player) return player.Err();
    if (auto drama = DecimalText(call, "drama_id"); !drama) return drama.Err();
    Keep(state.Endings.Displayed, call);
    Value player = PlayerRecord(state);
    player.Set("is_ending_new", Value(std::int32_t{0}));
    SetPlayerRecord(state, std::move(player));
    return Value(true);
}

}  // namespace

StandinEndings DemoEndings() {
    StandinEndings endings;
    endings.Lists[DemoDramaId] = {
        {1, 1, 1, 30, "ENDING_TITLE_1", "ENDING_DETAIL_1"},
        {2, 2, 2, 20, "ENDING_TITLE_2", "ENDING_DETAIL_2"},
        {3, 2, 3, 20, "ENDING_TITLE_3", "ENDING_DETAIL_3"},
    };
    return endings;
}

// Handler("010009") is read before SetHandler puts the wrapper in its place, so the lambda calls
// the earlier handler and not itself.
void AddEndingHandlers(StandinHandlers& handlers) {
    handlers.SetHandler("050023", EndingList);
    handlers.SetHandler("050025", OpenEnding);
    handlers.SetHandler("050024", DisplayedEndingList);
    // The list-seen batch's "010009" alone names the drama as an integer, with the partner list
    // and the player; it answers the same player record as the other forms.
    handlers.SetHandler(
        "010009",
        [playerData = handlers.Handler("010009")](const Value& call, StandinState& s) -> Result<Value> {
            if (!playerData) return Bad(call, "no player records");
            if (!call["drama_id"].IsInteger()) return playerData(call, s);
            if (auto partners = Texts(call, "partner_matching_identifiers"); !partners) return partners.Err();
            if (auto player = Integer(call, "player_id"); !player) return player.Err();
            auto drama = Integer(call, "drama_id");
            if (!drama) return drama.Err();
            // The earlier handler reads the drama as decimal text, so the integer form is
            // rewritten on a copy: 7 becomes "7" and the other keys go along unchanged.
            Value byText = call;
            byText.Set("drama_id", Value(std::to_string(*drama)));
            return playerData(byText, s);
        });
}

}  // namespace standin
