/*
 * Quotes the prices of recovering from a game over, takes them, and resets an episode's progress.
 * The quote and the payment read the same per-drama table, and one function serves both paid
 * calls, told apart by a flag given at registration. A payment does not need an earlier quote, and
 * the restart costs nothing. Each call is checked before it changes saves or balance, so a refusal
 * leaves both alone.
 */
#include "tools/standin/StandinGameOver.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "tools/standin/CallFields.h"
#include "tools/standin/StandinHandlers.h"

namespace standin {

using platform::Result;
using platform::Value;

namespace {

// The player and partners every game-over call names: the list optional only where the client
// may leave it out.
platform::Status CheckIdentity(const Value& call, bool partnersRequired) {
    // A list that is present is checked even where it is optional, so one of the wrong form fails
    // the call and is not passed over.
    if (partnersRequired || call.Find("partner_matching_identifiers"))
        if (auto partners = Texts(call, "partner_matching_identifiers"); !partners) return partners.Err();
    if (auto player = Integer(call, "player_id"); !player) return player.Err();
    return {};
}

Result<GameOverPrices> PricesOf(const Value& call, const StandinState& state) {
    auto drama = DecimalText(call, "drama_id");
    if (!drama) return drama.Err();
    const auto it = state.GameOver.Prices.find(*drama);
    if (it == state.GameOver.Prices.end()) return Bad(call, "no game-over prices for drama " + std::to_string(*drama));
    return it->second;
}

// Only quotes: the asset group ids tell which balance Recover would draw on, and no balance is
// read here, so a player who cannot pay gets the same answer.
Result<Value> Entry(const Value& call, StandinState& state) {
    if (auto st = CheckIdentity(call, true); !st) return st.Err();
    auto prices = PricesOf(call, state);
    if (!prices) return prices.Err();
    Keep(state.GameOver.Entries, call);
    return Map({{"continue_asset_group_id", Value(prices->ContinueAssetGroupId)},
                {"continue_asset_num", Value(prices->ContinueAssetNum)},
                {"skip_asset_group_id", Value(prices->SkipAssetGroupId)},
                {"skip_asset_num", Value(prices->SkipAssetNum)}});
}

// The price is taken from the rubies or tickets of the user status; a shorter balance, or a
// currency the status does not hold, refuses the call and takes nothing.
Result<Value> Recover(const Value& call, StandinState& state, bool skip) {
    if (auto st = CheckIdentity(call, false); !st) return st.Err();
    for (const char* key : {"analytics_datas", "analytics_datas_story_game_over"})
        if (auto text = Text(call, key); !text) return text.Err();
    auto prices = PricesOf(call, state);
    if (!prices) return prices.Err();
    // With the demo prices a continue takes 10 from "ruby" and a skip takes 1 from "ticket"; a
    // table row with another group is refused below.
    const std::int32_t group = skip ? prices->SkipAssetGroupId : prices->ContinueAssetGroupId;
    const std::int32_t price = skip ? prices->SkipAssetNum : prices->ContinueAssetNum;
    const char* balanceKey = group == RubyAssetGroup ? "ruby" : group == TicketAssetGroup ? "ticket" : nullptr;
    if (!balanceKey) return Bad(call, "the price's asset group " + std::to_string(group) + " is no currency");
    Value* balance = state.UserStatus.IsMap() ? state.UserStatus.Find(balanceKey) : nullptr;
    const auto held = balance ? balance->GetInteger() : std::nullopt;
    // A balance equal to the price is enough: 10 rubies against 10 leave 0, while 9 are refused.
    if (!held || *held < price) return Bad(call, std::string("not enough ") + balanceKey);
    *balance = Value(static_cast<std::int32_t>(*held - price));
    Keep(state.GameOver.Recovers, call);
    return Value(true);
}

// The episode's per-slot saves go, and the pair's scenario saves in it go back to its start.
Result<Value> Restart(const Value& call, StandinState& state) {
    auto partners = Texts(call, "partner_matching_identifiers");
    if (!partners) return partners.Err();
    if (auto player = Integer(call, "player_id"); !player) return player.Err();
    auto drama = DecimalText(call, "drama_id");
    if (!drama) return drama.Err();
    auto episode = Integer(call, "episode_id");
    if (!episode) return episode.Err();
    Keep(state.GameOver.Restarts, call);
    auto& saves = state.Catalogue.Saves;
    // The key begins with drama and episode; whatever follows is not compared, so the whole
    // episode goes. The loop header has no increment because erase already returns the next entry.
    for (auto it = saves.begin(); it != saves.end();)
        it = std::get<0>(it->first) == *drama && std::get<1>(it->first) == *episode ? saves.erase(it) : std::next(it);
    // The player's own identifier comes from the user status, not from the call's player_id, since
    // the saves are told apart by matching identifier.
    std::vector<std::string> pair = *partners;
    pair.push_back(state.UserStatus["matching_identifier"].AsString());
    for (Value& save : state.GroupEpisodes.ScenarioSaves[*drama]) {
        if (save["episode_id"].AsInt() != *episode) continue;
        if (std::find(pair.begin(), pair.end(), save["matching_identifier"].AsString()) == pair.end()) continue;
        // Only the position goes back: a save at chapter 4, command 57 returns to 1 and 1, while
        // its episode, name and avatar stay.
        save.Set("chapter_id", Value(std::int32_t{1}));
        save.Set("command_id", Value(std::int32_t{1}));
        save.Set("sync_command_id", Value(std::int32_t{1}));
    }
    return Value(true);
}

}  // namespace

StandinGameOver DemoGameOver() {
    StandinGameOver over;
    over.Prices[DemoDramaId] = {RubyAssetGroup, 10, TicketAssetGroup, 1};
    return over;
}

void AddGameOverHandlers(StandinHandlers& handlers) {
    handlers.SetHandler("050026", Entry);
    handlers.SetHandler("050027", [](const Value& call, StandinState& s) { return Recover(call, s, false); });
    handlers.SetHandler("050028", [](const Value& call, StandinState& s) { return Recover(call, s, true); });
    handlers.SetHandler("050029", Restart);
}

}  // namespace standin
