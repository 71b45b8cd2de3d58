#include "tools/standin/StandinGroupEpisode.h"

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

Value* OwnSave(StandinState& state, std::int32_t drama) {
    const std::string own = state.UserStatus["matching_identifier"].AsString();
    for (Value& save : state.GroupEpisodes.ScenarioSaves[drama])
        if (save["matching_identifier"].AsString() == own) return &save;
    return nullptr;
}

// "050031" and "050033": the player's own save moves to the start of the chapter (chapter 1
// for an ending start); a player without one gets a new record.
Result<Value> Start(const Value& call, StandinState& state, bool ending) {
    auto drama = DecimalText(call, "drama_id");
    if (!drama) return drama.Err();
    auto episode = DecimalText(call, "episode_id");
    if (!episode) return episode.Err();
    auto chapter = DecimalText(call, ending ? "ending_id" : "chapter_id");
    if (!chapter) return chapter.Err();
    if (auto st = CheckIdentity(call); !st) return st.Err();
    if (!call["analytics_datas"].IsString()) return Bad(call, "analytics_datas must be a JSON text");
    Keep(state.GroupEpisodes.Starts, call);
    Value* own = OwnSave(state, *drama);
    if (!own) {
        platform::ValueMap fresh;
        fresh.Set("matching_identifier", state.UserStatus["matching_identifier"].IsString()
                                             ? state.UserStatus["matching_identifier"]
                                             : Value(""));
        fresh.Set("chara_name", Value(""));
        fresh.Set("chara_resource_id", Value(""));
        state.GroupEpisodes.ScenarioSaves[*drama].push_back(Value(std::move(fresh)));
        own = &state.GroupEpisodes.ScenarioSaves[*drama].back();
    }
    own->Set("episode_id", Value(*episode));
    own->Set("story_id", Value(*episode));
    own->Set("chapter_id", Value(ending ? std::int32_t{1} : *chapter));
    own->Set("command_id", Value(std::int32_t{1}));
    own->Set("sync_command_id", Value(std::int32_t{1}));
    if (!own->Find("serial")) own->Set("serial", Value(std::int32_t{1}));
    return Value(true);
}

Result<Value> ScenarioSaves(const Value& call, StandinState& state) {
    auto drama = DecimalText(call, "drama_id");
    if (!drama) return drama.Err();
    if (auto st = CheckIdentity(call); !st) return st.Err();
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

}  // namespace

void AddGroupEpisodeHandlers(StandinHandlers& handlers) {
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
            const Value& drama = s.Catalogue.Drama;
            if (!drama.IsMap() || drama["package_name"].AsString() != *package)
                return Bad(call, "no drama of the package " + *package);
            Value byDrama = call;
            byDrama.Set("drama_id", Value(std::to_string(drama["drama_id"].AsInt())));
            return byId(byDrama, s);
        });
}

}  // namespace standin
