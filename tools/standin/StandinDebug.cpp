#include "tools/standin/StandinDebug.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "tools/standin/CallFields.h"
#include "tools/standin/StandinGroupEpisode.h"
#include "tools/standin/StandinHandlers.h"

namespace standin {

using platform::Result;
using platform::Value;
using platform::ValueArray;

namespace {

// The status keys of the assets the resets and the grant change.
constexpr const char* kAssetKeys[] = {"ruby", "ticket", "point"};

const char* AssetKey(std::int32_t assetId) {
    switch (assetId) {
        case RubyAssetId: return "ruby";
        case TicketAssetId: return "ticket";
        case PointAssetId: return "point";
        default: return nullptr;
    }
}

// The partners every developer call names (a string array, empty for a solo player).
platform::Status CheckPartners(const Value& call) {
    if (auto partners = Texts(call, "partner_matching_identifiers"); !partners) return partners.Err();
    return {};
}

Result<std::vector<std::int32_t>> EndingIds(const Value& call) {
    const ValueArray* list = call["ending_ids"].GetArray();
    if (!list) return Bad(call, "ending_ids must be an integer array");
    std::vector<std::int32_t> ids;
    for (const Value& v : *list) {
        const auto n = v.GetInteger();
        if (!n || *n < INT32_MIN || *n > INT32_MAX) return Bad(call, "ending_ids must be an integer array");
        ids.push_back(static_cast<std::int32_t>(*n));
    }
    return ids;
}

// Every id is an ending of the drama's list (StandinState::Endings).
platform::Status CheckEndingsOf(const Value& call, const StandinState& state, std::int32_t drama,
                                const std::vector<std::int32_t>& ids) {
    const auto list = state.Endings.Lists.find(drama);
    if (list == state.Endings.Lists.end()) return Bad(call, "drama " + std::to_string(drama) + " has no endings");
    for (std::int32_t id : ids) {
        const auto same = [id](const StandinEnding& ending) { return ending.EndingId == id; };
        if (std::none_of(list->second.begin(), list->second.end(), same))
            return Bad(call, "drama " + std::to_string(drama) + " has no ending " + std::to_string(id));
    }
    return {};
}

// The player data "010009" answers, made a map when it is none.
Value& PlayerData(StandinState& state) {
    Value* player = state.RoomConfirm.IsMap() ? state.RoomConfirm.Find("player_data") : nullptr;
    if (!player || !player->IsMap()) {
        if (!state.RoomConfirm.IsMap()) state.RoomConfirm = Value::Map();
        state.RoomConfirm.Set("player_data", Value::Map());
        player = state.RoomConfirm.Find("player_data");
    }
    return *player;
}

void SetOpenEndings(StandinState& state, ValueArray ids) {
    PlayerData(state).Set("open_ending_ids", Value(std::move(ids)));
}

// "012001": the user as the server first knew them.
Result<Value> ResetUser(const Value&, StandinState& state) {
    state.UserStatus = state.Debug.StartUserStatus;
    state.IsInit = 1;
    state.GroupEpisodes.ScenarioSaves.clear();
    state.GroupEpisodes.Penalties.clear();
    state.Catalogue.Saves.clear();
    state.Catalogue.DramaSaves.clear();
    state.Catalogue.EndedChapters.clear();
    state.ChapterEnd.Cleared.clear();
    state.ChapterEnd.Paid.clear();
    state.Account.TimeStamps.clear();
    state.Account.Subscriptions.clear();
    Value& player = PlayerData(state);
    player.Set("end_flags", Value(""));
    player.Set("chapter_flags", Value(""));
    player.Set("is_clear", Value(std::int32_t{0}));
    player.Set("is_ending_new", Value(std::int32_t{0}));
    SetOpenEndings(state, {});
    state.Questionnaires.Answered.clear();
    if (state.Login.LoginBonus.IsMap() && !state.Debug.StartFinishedTutorial.IsNil())
        state.Login.LoginBonus.Set("is_finish_tutorial", state.Debug.StartFinishedTutorial);
    return Value(true);
}

// "012002": the assets as they were at the start (0 when the start had none); answers the
// balances.
Result<Value> ResetAssets(const Value&, StandinState& state) {
    platform::ValueMap balances;
    for (const char* key : kAssetKeys) {
        const Value* start = state.Debug.StartUserStatus.Find(key);
        const std::int32_t balance = start ? start->AsInt() : 0;
        state.UserStatus.Set(key, Value(balance));
        balances.Set(key, Value(balance));
    }
    return Value(std::move(balances));
}

// "012003": the amount is added to the asset's balance, which stays a non-negative int32.
Result<Value> GrantAsset(const Value& call, StandinState& state) {
    auto asset = DecimalText(call, "asset_id");
    if (!asset) return asset.Err();
    auto amount = DecimalText(call, "asset_num");
    if (!amount) return amount.Err();
    const char* key = AssetKey(*asset);
    if (!key) return Bad(call, "asset " + std::to_string(*asset) + " is not one the server grants");
    const std::int64_t balance = state.UserStatus[key].AsInt64() + *amount;
    if (balance < 0 || balance > INT32_MAX)
        return Bad(call, std::string("the ") + key + " balance would leave 0 to " + std::to_string(INT32_MAX));
    state.UserStatus.Set(key, Value(static_cast<std::int32_t>(balance)));
    return Value(true);
}

// "012004": the names of the catalogue's packages.
Result<Value> PackageList(const Value&, StandinState& state) {
    ValueArray names;
    for (const Value& package : state.Catalogue.Packages)
        if (const std::string* name = package["package_name"].GetString()) names.push_back(Value(*name));
    return Value(std::move(names));
}

// "012005": the player's scenario save of the drama moves to the chapter's start.
Result<Value> ChapterJump(const Value& call, StandinState& state) {
    std::int32_t place[3];
    int i = 0;
    for (const char* key : {"drama_id", "episode_id", "chapter_id"}) {
        auto n = DecimalText(call, key);
        if (!n) return n.Err();
        place[i++] = *n;
    }
    if (auto player = DecimalText(call, "player_id"); !player) return player.Err();
    if (auto st = CheckPartners(call); !st) return st.Err();
    if (place[1] < 1 || place[2] < 1) return Bad(call, "the episode and chapter start at 1");
    MoveOwnScenarioSave(state, place[0], place[1], place[2]);
    return Value(true);
}

// "012006": the drama's opened endings are closed.
Result<Value> CloseEndings(const Value& call, StandinState& state) {
    if (auto drama = DecimalText(call, "drama_id"); !drama) return drama.Err();
    if (auto st = CheckPartners(call); !st) return st.Err();
    SetOpenEndings(state, {});
    return Value(true);
}

// "012007": the endings are opened (each once, in the order first opened). The plain form names
// the player; the true-ending form leaves the key out.
Result<Value> OpenEndings(const Value& call, StandinState& state) {
    auto drama = DecimalText(call, "drama_id");
    if (!drama) return drama.Err();
    if (call.Find("player_id"))
        if (auto player = DecimalText(call, "player_id"); !player) return player.Err();
    if (auto st = CheckPartners(call); !st) return st.Err();
    auto ids = EndingIds(call);
    if (!ids) return ids.Err();
    if (auto st = CheckEndingsOf(call, state, *drama, *ids); !st) return st.Err();
    const Value* opened = PlayerData(state).Find("open_ending_ids");
    ValueArray list = opened && opened->IsArray() ? opened->AsArray() : ValueArray{};
    for (std::int32_t id : *ids) {
        const auto same = [id](const Value& v) { return v.GetInteger() == std::optional<std::int64_t>(id); };
        if (std::none_of(list.begin(), list.end(), same)) list.push_back(Value(id));
    }
    SetOpenEndings(state, std::move(list));
    return Value(true);
}

// "012008": the drama is ready for the title: its story counts as cleared and the player's save
// is back at the first chapter.
Result<Value> PrepareTitle(const Value& call, StandinState& state) {
    auto drama = DecimalText(call, "drama_id");
    if (!drama) return drama.Err();
    if (auto st = CheckPartners(call); !st) return st.Err();
    PlayerData(state).Set("is_clear", Value(std::int32_t{1}));
    for (const Value& partner : call["partner_matching_identifiers"].AsArray())
        if (GroupPlayer* pair = PairOf(state, partner.AsString())) pair->ClearedDramas.insert(*drama);
    MoveOwnScenarioSave(state, *drama, 1, 1);
    return Value(true);
}

// "012009": the questionnaire answers are cleared, so the questionnaires are asked again (the
// stand-in's questionnaires all belong to its one drama).
Result<Value> ClearQuestionnaires(const Value& call, StandinState& state) {
    if (auto drama = DecimalText(call, "drama_id"); !drama) return drama.Err();
    state.Questionnaires.Answered.clear();
    return Value(true);
}

// A refusal on any server but a developer one; the call is recorded when answered.
StandinHandlers::CallHandler DeveloperOnly(StandinHandlers::CallHandler handler) {
    return [handler = std::move(handler)](const Value& call, StandinState& state) -> Result<Value> {
        if (!state.Debug.Developer) return Bad(call, "developer operations are answered only by a developer server");
        auto answer = handler(call, state);
        if (answer) Keep(state.Debug.Calls, call);
        return answer;
    };
}

}  // namespace

void StandinHandlers::SetDeveloper(bool on) {
    m_state.Debug.Developer = on;
    if (!on) return;
    m_state.Debug.StartUserStatus = m_state.UserStatus;
    m_state.Debug.StartFinishedTutorial = m_state.Login.LoginBonus["is_finish_tutorial"];
}

void AddDebugHandlers(StandinHandlers& handlers) {
    handlers.SetHandler("012001", DeveloperOnly(ResetUser));
    handlers.SetHandler("012002", DeveloperOnly(ResetAssets));
    handlers.SetHandler("012003", DeveloperOnly(GrantAsset));
    handlers.SetHandler("012004", DeveloperOnly(PackageList));
    handlers.SetHandler("012005", DeveloperOnly(ChapterJump));
    handlers.SetHandler("012006", DeveloperOnly(CloseEndings));
    handlers.SetHandler("012007", DeveloperOnly(OpenEndings));
    handlers.SetHandler("012008", DeveloperOnly(PrepareTitle));
    handlers.SetHandler("012009", DeveloperOnly(ClearQuestionnaires));
    // The chapter jump's "010009" names the partners as a list and the drama as text, without
    // the player; it answers the same player record.
    handlers.SetHandler(
        "010009", [playerData = handlers.Handler("010009")](const Value& call, StandinState& s) -> Result<Value> {
            if (!playerData) return Bad(call, "no player records");
            if (!call.Find("partner_matching_identifiers") || call.Find("player_id") || !call["drama_id"].IsString())
                return playerData(call, s);
            if (auto st = CheckPartners(call); !st) return st.Err();
            Value withoutPartners = call;
            withoutPartners.GetMap()->Erase("partner_matching_identifiers");
            return playerData(withoutPartners, s);
        });
}

}  // namespace standin
