#include "tools/standin/StandinPersist.h"

#include <fstream>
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
bool FinishedTutorial(const StandinState& state) {
    return state.Login.LoginBonus["is_finish_tutorial"].AsInt() > 0;
}

void SetFinishedTutorial(StandinState& state, bool finished) {
    if (!state.Login.LoginBonus.IsMap()) state.Login.LoginBonus = Value(ValueMap{});
    state.Login.LoginBonus.Set("is_finish_tutorial", Value(std::int32_t{finished ? 1 : 0}));
}

// A 32-bit integer under the key of an entry; `where` names the entry in the error.
Result<std::int32_t> Int32(const Value& entry, const char* key, const std::string& where) {
    const auto n = entry[key].GetInteger();
    if (!n || *n < INT32_MIN || *n > INT32_MAX)
        return Broken(where + ": \"" + key + "\" is no 32-bit integer");
    return static_cast<std::int32_t>(*n);
}

// The list under the key, each entry a map; an absent key gives none.
Result<std::optional<ValueArray>> MapList(const Value& doc, const char* key) {
    const Value* list = doc.Find(key);
    if (!list) return std::optional<ValueArray>();
    if (!list->IsArray()) return Broken(std::string("\"") + key + "\" is no list");
    for (const Value& entry : list->AsArray())
        if (!entry.IsMap()) return Broken(std::string("\"") + key + "\" holds an entry that is no object");
    return std::optional<ValueArray>(list->AsArray());
}

}  // namespace

Result<std::string> KeptStateText(const StandinState& state) {
    Json doc = Json::object();
    doc["version"] = KeptStateVersion;
    doc["is_init"] = state.IsInit;
    doc["finished_tutorial"] = FinishedTutorial(state);
    doc["answered_questionnaires"] = Json(state.Questionnaires.Answered);

    ValueArray dramaSaves;
    for (const auto& [drama, save] : state.Catalogue.DramaSaves)
        dramaSaves.push_back(Map({{"drama_id", Value(drama)}, {"save", save}}));
    ValueArray storySaves;
    for (const auto& [key, save] : state.Catalogue.Saves) {
        const auto& [drama, episode, slot] = key;
        storySaves.push_back(Map({{"drama_id", Value(drama)},
                                  {"episode_id", Value(episode)},
                                  {"save_slot", Value(slot)},
                                  {"save", save}}));
    }
    ValueArray scenarioSaves;
    for (const auto& [drama, saves] : state.GroupEpisodes.ScenarioSaves)
        scenarioSaves.push_back(Map({{"drama_id", Value(drama)}, {"saves", Value(saves)}}));
    const std::pair<const char*, Value> lists[] = {{"drama_saves", Value(std::move(dramaSaves))},
                                                   {"story_saves", Value(std::move(storySaves))},
                                                   {"scenario_saves", Value(std::move(scenarioSaves))},
                                                   {"player_data", state.RoomConfirm["player_data"]}};
    for (const auto& [key, value] : lists) {
        if (value.IsNil()) continue;
        auto json = ToJson(value);
        if (!json) return Broken(std::string(key) + ": " + json.Message());
        doc[key] = std::move(*json);
    }
    return doc.dump(1);
}

platform::Status RestoreKeptState(StandinState& state, const std::string& text) {
    bool ok = false;
    const Value doc = StandinHandlers::FromJson(text, ok);
    if (!ok || !doc.IsMap()) return Broken("no JSON object");
    if (doc["version"].GetInteger() != std::optional<std::int64_t>(KeptStateVersion))
        return Broken("\"version\" is not " + std::to_string(KeptStateVersion));

    // Read into copies first: a key of the wrong form leaves the whole state as it was.
    int isInit = state.IsInit;
    if (doc.Find("is_init")) {
        auto n = Int32(doc, "is_init", "the state");
        if (!n) return n.Err();
        isInit = *n;
    }
    std::optional<bool> finished;
    if (const Value* flag = doc.Find("finished_tutorial")) {
        finished = flag->GetBool();
        if (!finished) return Broken("\"finished_tutorial\" is no boolean");
    }
    auto answered = state.Questionnaires.Answered;
    if (const Value* list = doc.Find("answered_questionnaires")) {
        if (!list->IsArray()) return Broken("\"answered_questionnaires\" is no list");
        answered.clear();
        for (const Value& id : list->AsArray()) {
            const auto n = id.GetInteger();
            if (!n || *n < INT32_MIN || *n > INT32_MAX)
                return Broken("\"answered_questionnaires\" holds an id that is no 32-bit integer");
            answered.insert(static_cast<int>(*n));
        }
    }
    auto dramaSaves = state.Catalogue.DramaSaves;
    auto storySaves = state.Catalogue.Saves;
    auto scenarioSaves = state.GroupEpisodes.ScenarioSaves;
    if (auto list = MapList(doc, "drama_saves"); !list) {
        return list.Err();
    } else if (*list) {
        dramaSaves.clear();
        for (const Value& entry : **list) {
            auto drama = Int32(entry, "drama_id", "a drama save");
            if (!drama) return drama.Err();
            if (!entry["save"].IsMap()) return Broken("a drama save's \"save\" is no object");
            dramaSaves[*drama] = entry["save"];
        }
    }
    if (auto list = MapList(doc, "story_saves"); !list) {
        return list.Err();
    } else if (*list) {
        storySaves.clear();
        for (const Value& entry : **list) {
            std::int32_t key[3] = {};
            const char* names[3] = {"drama_id", "episode_id", "save_slot"};
            for (int i = 0; i < 3; ++i) {
                auto n = Int32(entry, names[i], "a story save");
                if (!n) return n.Err();
                key[i] = *n;
            }
            if (!entry["save"].IsMap()) return Broken("a story save's \"save\" is no object");
            storySaves[std::make_tuple(key[0], key[1], key[2])] = entry["save"];
        }
    }
    if (auto list = MapList(doc, "scenario_saves"); !list) {
        return list.Err();
    } else if (*list) {
        scenarioSaves.clear();
        for (const Value& entry : **list) {
            auto drama = Int32(entry, "drama_id", "a scenario save list");
            if (!drama) return drama.Err();
            auto saves = MapList(entry, "saves");
            if (!saves) return Broken("a scenario save list's " + saves.Message());
            if (!*saves) return Broken("a scenario save list has no \"saves\"");
            scenarioSaves[*drama] = std::move(**saves);
        }
    }
    const Value* playerData = doc.Find("player_data");
    if (playerData && !playerData->IsMap()) return Broken("\"player_data\" is no object");

    state.IsInit = isInit;
    if (finished) SetFinishedTutorial(state, *finished);
    state.Questionnaires.Answered = std::move(answered);
    state.Catalogue.DramaSaves = std::move(dramaSaves);
    state.Catalogue.Saves = std::move(storySaves);
    state.GroupEpisodes.ScenarioSaves = std::move(scenarioSaves);
    if (playerData) {
        if (!state.RoomConfirm.IsMap()) state.RoomConfirm = Value(ValueMap{});
        state.RoomConfirm.Set("player_data", *playerData);
    }
    return {};
}

platform::Status ReadStateFile(const std::filesystem::path& file, StandinState& state) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return MakeError(platform::ErrorCode::Io, file.string() + " cannot be read: " + ec.message());
    if (size > KeptStateMaxBytes)
        return Broken(file.string() + " holds " + std::to_string(size) +
                      " bytes, more than a state file may");
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) return MakeError(platform::ErrorCode::Io, file.string() + " cannot be read");
    if (auto st = RestoreKeptState(state, text.str()); !st)
        return Broken(file.string() + ": " + st.Message());
    return {};
}

platform::Status WriteStateFile(const std::filesystem::path& file, const std::string& text) {
    return platform::storage::AtomicFile::Write(file, std::string_view(text));
}

}  // namespace standin
