/*
 * Builds the catalogue of dramas, manifests and resources and answers the story calls from it.
 * DemoCatalogue and AddPackedDrama fill a StandinCatalogue, and the handlers then read and change
 * the one in state.Catalogue. Chapter starts, progress and resets meet in its Saves, keyed by
 * drama, episode and slot in that order, so a later read of the saves shows what the earlier calls
 * left. Manifest and resource addresses are stored without a host, and the handlers put
 * StoreBaseUrl in front when they answer.
 */
#include "tools/standin/StandinStory.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tools/standin/CallFields.h"
#include "tools/standin/ObjectStore.h"
#include "tools/standin/StandinGroupEpisode.h"
#include "tools/standin/StandinHandlers.h"

namespace standin {

using platform::MakeError;
using platform::Result;
using platform::Value;
using platform::ValueArray;

namespace {

// The story an episode belongs to: the "story_id" of its record in the catalogue's drama (the
// game finds the episode's manifest entry at position story id - 1).
std::optional<std::int32_t> StoryOf(const StandinCatalogue& catalogue, std::int32_t drama,
                                    std::int32_t episode) {
    const Value* d = FindDrama(catalogue, drama);
    if (!d) return std::nullopt;
    const ValueArray* episodes = (*d)["episode_list"].GetArray();
    if (!episodes) return std::nullopt;
    for (const Value& e : *episodes)
        if (e.IsMap() && e["episode_id"].AsInt() == episode) {
            // A story id that is missing or outside the 32-bit range counts as no story, so the
            // cast below cannot change the number. The first record with the episode id decides;
            // later ones are not tried.
            const auto story = e["story_id"].GetInteger();
            if (!story || *story < INT32_MIN || *story > INT32_MAX) return std::nullopt;
            return static_cast<std::int32_t>(*story);
        }
    return std::nullopt;
}

// Builds a complete save, so a slot that is overwritten keeps nothing of its former save. The
// point is derived from the chapter: chapter 1 gives point 0 and chapter 3 gives point 2.
// SaveProgress replaces it with the point of its call.
Value NewSave(std::int32_t drama, std::int32_t episode, std::int32_t story, std::int32_t chapter,
              std::int32_t command, std::int32_t slot) {
    return Map({{"drama_id", Value(drama)},
                {"episode_id", Value(episode)},
                {"story_id", Value(story)},
                {"language_id", Value(std::int32_t{1})},
                {"chapter_id", Value(chapter)},
                {"command_id", Value(command)},
                {"save_slot", Value(slot)},
                {"point", Value(chapter - 1)},
                {"last_played_at", Value("")},
                {"serial", Value(std::int32_t{1})},
                {"version", Value("1")}});
}

// Reads each key's decimal text into its field; the first bad one is the error.
platform::Status ReadDecimals(const Value& call,
                              std::initializer_list<std::pair<const char*, std::int32_t*>> keys) {
    // Fields before the bad key are already written when the error returns, so callers must drop
    // their values on failure.
    for (const auto& [key, into] : keys) {
        auto n = DecimalText(call, key);
        if (!n) return n.Err();
        *into = *n;
    }
    return {};
}

// The numbers of a chapter start call: Drama, Episode and Slot form the key of the save, and
// Chapter is compared with the chapter saved there.
struct Opening {
    std::int32_t Drama, Episode, Chapter, Slot;
};

Result<Opening> ReadOpening(const Value& call) {
    Opening o{};
    if (auto st = ReadDecimals(call, {{"drama_id", &o.Drama},
                                      {"episode_id", &o.Episode},
                                      {"chapter_id", &o.Chapter},
                                      {"save_slot", &o.Slot}});
        !st)
        return st.Err();
    return o;
}

// Turns a missing story into a refusal that names the drama and episode. SaveProgress and StoryEnd
// call it just to learn that the episode exists and ignore the story it returns.
Result<std::int32_t> StoryOfCall(const Value& call, const StandinState& state, std::int32_t drama,
                                 std::int32_t episode) {
    const auto story = StoryOf(state.Catalogue, drama, episode);
    if (!story)
        return Bad(call, "drama " + std::to_string(drama) + " has no episode " + std::to_string(episode));
    return *story;
}

// Moves the slot's save to the chapter: a new chapter starts at command 1; reopening the
// saved chapter keeps its place, or, for a restart, sends it back to its start (command 0).
Result<Value> OpenChapter(const Value& call, StandinState& state, bool restart) {
    auto o = ReadOpening(call);
    if (!o) return o.Err();
    auto& saves = state.Catalogue.Saves;
    const auto key = std::make_tuple(o->Drama, o->Episode, o->Slot);
    auto it = saves.find(key);
    // The story is looked up only when a new save has to be built; a slot already at this chapter
    // needs no lookup. With a save at chapter 2, command 14, opening chapter 2 leaves 14,
    // restarting chapter 2 sets 0, and opening or restarting chapter 3 makes a new save at command
    // 1.
    if (it == saves.end() || it->second["chapter_id"].AsInt() != o->Chapter) {
        const auto story = StoryOfCall(call, state, o->Drama, o->Episode);
        if (!story) return story.Err();
        saves[key] = NewSave(o->Drama, o->Episode, *story, o->Chapter, 1, o->Slot);
    } else if (restart) {
        // Command 0 marks a restart that has not been handed out yet; SavesOfDrama turns it into 1
        // after answering it once.
        it->second.Set("command_id", Value(std::int32_t{0}));
    }
    return Value(true);
}

Result<Value> SavesOfDrama(const Value& call, StandinState& state) {
    auto drama = DecimalText(call, "drama_id");
    if (!drama) return drama.Err();
    // The episode is an optional filter: without "episode_id" the saves of the whole drama are
    // answered, but an unreadable one is an error and not a missing filter.
    std::optional<std::int32_t> episode;
    if (call.Find("episode_id")) {
        auto e = DecimalText(call, "episode_id");
        if (!e) return e.Err();
        episode = *e;
    }
    ValueArray out;
    // The loop binds by reference because reading also changes the stored save below.
    for (auto& [key, save] : state.Catalogue.Saves) {
        if (std::get<0>(key) != *drama || (episode && std::get<1>(key) != *episode)) continue;
        // The copy for the answer is taken before the save is changed, so this answer still shows
        // command 0 and the next one shows 1.
        out.push_back(save);
        // A restart is handed out once; afterwards the save stands at the chapter's start.
        if (save["command_id"].AsInt() == 0) save.Set("command_id", Value(std::int32_t{1}));
    }
    return Value(std::move(out));
}

// Answers an array of one save or an empty one; a drama without a save is no error.
Result<Value> DramaSavesOf(const Value& call, StandinState& state) {
    auto drama = DecimalText(call, "drama_id");
    if (!drama) return drama.Err();
    ValueArray out;
    if (auto it = state.Catalogue.DramaSaves.find(*drama); it != state.Catalogue.DramaSaves.end())
        out.push_back(it->second);
    return Value(std::move(out));
}

Result<Value> ResetSlot(const Value& call, StandinState& state) {
    std::int32_t drama = 0, episode = 0, slot = 0;
    if (auto st = ReadDecimals(call, {{"drama_id", &drama}, {"episode_id", &episode}, {"save_slot", &slot}});
        !st)
        return st.Err();
    // Erasing a key that is not there does nothing, so resetting an empty slot, or one of an
    // unknown drama, also answers true.
    state.Catalogue.Saves.erase(std::make_tuple(drama, episode, slot));
    return Value(true);
}

// "050004": the slot's save takes the place the player reached and the flags ("data", JSON
// text, empty for none).
Result<Value> SaveProgress(const Value& call, StandinState& state) {
    std::int32_t drama = 0, episode = 0, story = 0, point = 0, chapter = 0, command = 0, slot = 0;
    if (auto st = ReadDecimals(call, {{"drama_id", &drama},
                                      {"episode_id", &episode},
                                      {"story_id", &story},
                                      {"point", &point},
                                      {"chapter_id", &chapter},
                                      {"command_id", &command},
                                      {"save_slot", &slot}});
        !st)
        return st.Err();
    auto data = Text(call, "data");
    if (!data) return data.Err();
    // Only the syntax is tested, so a JSON number or array passes as well as an object. The text
    // is stored as it came, not parsed.
    if (!data->empty() && !nlohmann::json::accept(*data)) return Bad(call, "data must be JSON text");
    // The save takes the "story_id" of the call; the catalogue's story serves here only as proof
    // that the episode exists. The check precedes the write, so a refused call leaves the old save
    // in place.
    if (auto known = StoryOfCall(call, state, drama, episode); !known) return known.Err();
    Value save = NewSave(drama, episode, story, chapter, command, slot);
    save.Set("point", Value(point));
    save.Set("data", Value(*data));
    state.Catalogue.Saves[std::make_tuple(drama, episode, slot)] = std::move(save);
    return Value(true);
}

// "050017": the first end of a chapter grants the bonus (added to the user status, which a
// "050001" later in the batch answers); a later end of the same chapter grants none.
Result<Value> StoryEnd(const Value& call, StandinState& state) {
    std::int32_t drama = 0, episode = 0, chapter = 0;
    if (auto st =
            ReadDecimals(call, {{"drama_id", &drama}, {"episode_id", &episode}, {"chapter_id", &chapter}});
        !st)
        return st.Err();
    if (auto known = StoryOfCall(call, state, drama, episode); !known) return known.Err();
    StandinCatalogue& c = state.Catalogue;
    // The insert both asks and records: second is true only if the chapter was not in the set. The
    // key holds no slot, so ending the same chapter from another slot grants nothing more. An
    // unknown episode was refused above and leaves no mark.
    const bool first = c.EndedChapters.insert({drama, episode, chapter}).second;
    const std::int32_t tickets = first ? c.EndBonusTickets : 0;
    const std::int32_t rubies = first ? c.EndBonusRubies : 0;
    for (const auto& [key, add] : {std::pair{"ticket", tickets}, std::pair{"ruby", rubies}}) {
        // The count is changed in place through the pointer, and only if the status already holds
        // an integer under the key. Unlike AddToStatus in the shop, no missing count is created.
        // The answer below reports the bonus in either case.
        Value* count = state.UserStatus.Find(key);
        if (add != 0 && count && count->GetInteger())
            *count = Value(static_cast<std::int32_t>(*count->GetInteger() + add));
    }
    return Map({{"bonus", Map({{"ticket", Value(tickets)}, {"ruby", Value(rubies)}})}});
}

Result<Value> StartOver(const Value& call, StandinState& state) {
    // The partners and the player are checked for their form only; the drama and episode decide
    // what is removed.
    auto partners = Texts(call, "partner_matching_identifiers");
    if (!partners) return partners.Err();
    auto player = Integer(call, "player_id");
    if (!player) return player.Err();
    auto drama = DecimalText(call, "drama_id");
    if (!drama) return drama.Err();
    auto episode = DecimalText(call, "episode_id");
    if (!episode) return episode.Err();
    auto& saves = state.Catalogue.Saves;
    // Every slot of the episode goes, while other episodes of the drama keep their saves. The
    // iterator is taken from erase because the erased one is no longer valid.
    for (auto it = saves.begin(); it != saves.end();) {
        if (std::get<0>(it->first) == *drama && std::get<1>(it->first) == *episode)
            it = saves.erase(it);
        else
            ++it;
    }
    // The story starts again from the episode's beginning: a login before the next chapter
    // start resumes there, not where the last play ended.
    if (OwnScenarioSave(state, *drama)) MoveOwnScenarioSave(state, *drama, *episode, 1);
    return Value(true);
}

// "020008": the package group of the asked package. The solo demo and the group demo form one
// group, so that a program of either package is offered both and asks for the play mode; the
// packages of the other dramas beyond the first each form a group of their own. A package whose
// group would be empty (a server of the group demo alone) is given every listed one.
Result<Value> Packages(const Value& call, StandinState& state) {
    auto package = Text(call, "package_name");
    if (!package) return package.Err();
    const StandinCatalogue& c = state.Catalogue;
    // True for a package of the further dramas, except the group demo, which is left out because
    // it shares its group with the solo demo.
    auto another = [&](const std::string& name) {
        if (name == GroupDemoPackage) return false;
        return std::any_of(c.MoreDramas.begin(), c.MoreDramas.end(),
                           [&](const Value& d) { return d["package_name"].AsString() == name; });
    };
    // With the solo demo, the group demo and a further package X listed, asking for X answers X
    // alone, and asking for either demo answers both demos. A name the catalogue does not know is
    // treated like a demo.
    const bool ownGroup = another(*package);
    ValueArray group;
    for (const Value& entry : c.Packages) {
        const std::string name = entry["package_name"].AsString();
        if (ownGroup ? name == *package : !another(name)) group.push_back(entry);
    }
    if (group.empty()) return Value(ValueArray(c.Packages.begin(), c.Packages.end()));
    return Value(std::move(group));
}

Result<Value> Search(const Value& call, StandinState& state) {
    auto keyword = Text(call, "keyword");
    if (!keyword) return keyword.Err();
    ValueArray dramas;
    // Pointers avoid copying the records. The main drama comes first, so it also leads the answer
    // when several titles match.
    std::vector<const Value*> offered{&state.Catalogue.Drama};
    for (const Value& more : state.Catalogue.MoreDramas) offered.push_back(&more);
    for (const Value* d : offered) {
        // The match is a plain substring test that minds the case: "Demo" finds "Sorvane Demo",
        // "demo" does not. An empty keyword matches each title.
        if (!d->IsMap() || (*d)["title"].AsString().find(*keyword) == std::string::npos) continue;
        dramas.push_back(Map({{"drama_id", (*d)["drama_id"]},
                              {"title", (*d)["title"]},
                              {"comment", (*d)["comment"]},
                              {"new_flg", Value(std::int32_t{0})},
                              {"package_name", (*d)["package_name"]}}));
    }
    // The answer is an array whose single element is the list of dramas, so no match gives one
    // empty list inside it, not an empty answer.
    return Value(ValueArray{Value(std::move(dramas))});
}

Result<Value> Resources(const Value& call, StandinState& state) {
    auto hashes = Texts(call, "hash_list");
    if (!hashes) return hashes.Err();
    if (auto drama = Integer(call, "drama_id"); !drama) return drama.Err();
    if (auto package = Text(call, "package_name"); !package) return package.Err();
    ValueArray out;
    for (const std::string& hash : *hashes) {
        auto it = state.Catalogue.Resources.find(hash);
        // Unknown hashes are left out without an error, so the answer can be shorter than the
        // question and positions need not line up with it.
        if (it == state.Catalogue.Resources.end()) continue;
        // The record is copied before the base address goes in front of its path; changing the
        // stored one would add the base again with each call.
        ValueArray record = it->second;
        record[0] = Value(state.Catalogue.StoreBaseUrl + record[0].AsString());
        out.push_back(Value(std::move(record)));
    }
    return Value(std::move(out));
}

// Works on a copy for the same reason as Resources: the catalogue keeps the bare path, and the
// base address is added once per answer.
Value WithStoreBase(const Value& manifest, const std::string& base) {
    Value out = manifest;
    out.Set("url", Value(base + manifest["url"].AsString()));
    return out;
}

Result<Value> ArchivedManifests(const Value& call, StandinState& state) {
    auto drama = DecimalText(call, "drama_id");
    if (!drama) return drama.Err();
    auto serial = DecimalText(call, "serial");
    if (!serial) return serial.Err();
    ValueArray out;
    // Drama and serial must both match, while DramaDetail lists the manifests of a drama whatever
    // their serial.
    for (const Value& m : state.Catalogue.Manifests)
        if (m["drama_id"].AsInt() == *drama && m["serial"].AsInt() == *serial)
            out.push_back(WithStoreBase(m, state.Catalogue.StoreBaseUrl));
    return Value(std::move(out));
}

Result<Value> DramaDetail(const Value& call, StandinState& state) {
    auto drama = DecimalText(call, "drama_id");
    if (!drama) return drama.Err();
    const Value* d = FindDrama(state.Catalogue, *drama);
    if (!d) return Bad(call, "no drama " + std::to_string(*drama));
    Value out = *d;
    ValueArray manifests;
    for (const Value& m : state.Catalogue.Manifests)
        if (m["drama_id"].AsInt() == *drama)
            manifests.push_back(WithStoreBase(m, state.Catalogue.StoreBaseUrl));
    // Replaces the record's own "manifest_list" in the copy, so manifests added to the catalogue
    // later show up without touching the drama record.
    out.Set("manifest_list", Value(std::move(manifests)));
    return out;
}

}  // namespace

namespace {

// A drama record of one episode of two chapters.
Value DemoDramaRecord(std::int32_t dramaId, const char* title, const char* package) {
    // This one episode makes StoryOf answer story 1 for episode 1; another episode number is
    // refused by the calls that look the story up.
    Value episode = Map({{"episode_id", Value(std::int32_t{1})},
                         {"key", Value("ep1")},
                         {"title", Value("Episode 1")},
                         {"desc", Value("")},
                         {"story_id", Value(std::int32_t{1})},
                         {"episode_type", Value(std::int32_t{1})},
                         {"chapter_num", Value(std::int32_t{2})},
                         {"drama_id", Value(dramaId)}});
    return Map({{"drama_id", Value(dramaId)},
                {"version", Value("1")},
                {"serial", Value(std::int32_t{1})},
                {"title", Value(title)},
                {"package_name", Value(package)},
                {"comment", Value("")},
                {"desc", Value("")},
                {"drama_type_id", Value(std::int32_t{1})},
                {"sex", Value(std::int32_t{0})},
                {"episode_list", Value(ValueArray{std::move(episode)})},
                {"manifest_list", Value(ValueArray{})},
                {"chapter_lock_type", Value(std::int32_t{0})}});
}

}  // namespace

// Holds the solo demo alone, with no manifests, resources or saves. The group demo is not part of
// it; GroupDemoDrama gives that record separately.
StandinCatalogue DemoCatalogue() {
    StandinCatalogue c;
    c.Drama = DemoDramaRecord(DemoDramaId, "Sorvane Demo", DemoPackage);
    c.Packages.push_back(Map({{"package_name", Value(DemoPackage)}, {"is_solo", Value(true)}}));
    return c;
}

Value GroupDemoDrama() { return DemoDramaRecord(GroupDemoDramaId, "Sorvane Together", GroupDemoPackage); }

// Looks at the main drama first and then at the others in order, so the first holder of an id
// wins. The pointer leads into the catalogue and holds only while its dramas are unchanged; null
// means no such drama.
const Value* FindDrama(const StandinCatalogue& catalogue, std::int32_t dramaId) {
    auto is = [&](const Value& d) {
        const auto id = d["drama_id"].GetInteger();
        return d.IsMap() && id && *id == dramaId;
    };
    if (is(catalogue.Drama)) return &catalogue.Drama;
    for (const Value& d : catalogue.MoreDramas)
        if (is(d)) return &d;
    return nullptr;
}

// Same order and same pointer rule as FindDrama, with the package name as the key.
const Value* FindDramaOfPackage(const StandinCatalogue& catalogue, const std::string& package) {
    auto is = [&](const Value& d) { return d.IsMap() && d["package_name"].AsString() == package; };
    if (is(catalogue.Drama)) return &catalogue.Drama;
    for (const Value& d : catalogue.MoreDramas)
        if (is(d)) return &d;
    return nullptr;
}

// Reads the key from "<package>.key" in the folder. A missing file gives an empty text and no
// error, which AddPackedDrama takes as no key; a file that is there but cannot be read, or has the
// wrong length, is an error.
platform::Result<std::string> ReadManifestKey(const std::filesystem::path& keyFolder,
                                              const std::string& package) {
    const std::filesystem::path path = keyFolder / (package + ".key");
    // The overload with an error code reports trouble through ec and does not throw.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::string();
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    if (!file) return MakeError(platform::ErrorCode::Io, path.string() + " cannot be read");
    std::string key = text.str();
    // White space around the key is cut, so a line end after it does not count towards the length.
    // For "  abc" with a line end, first is 2 and the last kept position is 4, which gives 4 - 2 +
    // 1 = 3 characters.
    const auto first = key.find_first_not_of(" \t\r\n");
    key = first == std::string::npos ? std::string()
                                     : key.substr(first, key.find_last_not_of(" \t\r\n") - first + 1);
    // The length only: the key itself is never shown.
    if (key.size() != ManifestKeyBytes)
        return MakeError(platform::ErrorCode::Format, path.string() + " holds a key of " +
                                                          std::to_string(key.size()) + " bytes, not " +
                                                          std::to_string(ManifestKeyBytes));
    return key;
}

// Reads the package's digests.json and adds its manifest and assets to the catalogue under the
// drama id. Without a manifest key the manifest is offered as the plain file; with one it is also
// put into the object store together with the key.
platform::Status AddPackedDrama(StandinCatalogue& catalogue, const std::filesystem::path& storeFolder,
                                const std::string& package, std::int32_t dramaId, ObjectStore* store,
                                const std::string& manifestKey) {
    // Refused before any file is read: a key without a store, or of the wrong length, adds
    // nothing. An empty key needs no store, so null is allowed then.
    if (!manifestKey.empty() && (!store || manifestKey.size() != ManifestKeyBytes))
        return MakeError(
            platform::ErrorCode::InvalidArgument,
            "a manifest key needs the object store and " + std::to_string(ManifestKeyBytes) + " bytes");
    std::ifstream file(storeFolder / package / "digests.json");
    // A package that has no digests.json, or one that cannot be opened, is simply not packed: the
    // call succeeds and adds nothing.
    if (!file) return {};
    std::stringstream text;
    text << file.rdbuf();
    // The parse does not throw; broken JSON comes back as a discarded value, which is no object
    // and so ends in the same error as an array would.
    const auto doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!doc.is_object())
        return MakeError(platform::ErrorCode::Format, package + "/digests.json is no JSON object");
    const std::string prefix = "/store/" + package + "/";
    for (const auto& [name, entry] : doc.items()) {
        // The unsigned test also turns away negative and fractional sizes, so the read as a 64-bit
        // unsigned number below fits. Entries are tested before their name is looked at, so a bad
        // entry for an ignored file is an error too.
        if (!entry.is_object() || !entry.contains("md5") || !entry["md5"].is_string() ||
            !entry.contains("size") || !entry["size"].is_number_unsigned())
            return MakeError(platform::ErrorCode::Format, package + "/digests.json: a bad entry for " + name);
        const std::string md5 = entry["md5"].get<std::string>();
        // Rounds bytes up to whole units of 1024: 1 and 1024 bytes give 1, 1025 bytes give 2 and
        // an empty file gives 0.
        const auto kb = static_cast<std::int32_t>((entry["size"].get<std::uint64_t>() + 1023) / 1024);
        if (name == "manifest.xml") {
            std::string object = name;
            if (!manifestKey.empty()) {
                std::ifstream manifest(storeFolder / package / name, std::ios::binary);
                std::stringstream bytes;
                bytes << manifest.rdbuf();
                if (!manifest)
                    return MakeError(platform::ErrorCode::Io, package + "/" + name + " cannot be read");
                // The object name is built once and used twice, so the stored object and the "url"
                // below agree: package "p" is put as "p/manifests/<md5>" and addressed as
                // "/store/p/manifests/<md5>".
                object = "manifests/" + md5;
                store->Put(package + "/" + object, bytes.str(), manifestKey);
            }
            catalogue.Manifests.push_back(Map({{"url", Value(prefix + object)},
                                               {"hash", Value(md5)},
                                               {"version", Value("1")},
                                               {"key", Value(manifestKey)},
                                               {"serial", Value(std::int32_t{1})},
                                               {"drama_id", Value(dramaId)}}));
        } else if (name.rfind("assets/", 0) == 0) {
            // Keyed by md5 because Resources looks records up by hash. The path must stay at
            // position 0, where Resources adds the base address. Names other than the manifest and
            // those starting with "assets/" are skipped.
            catalogue.Resources[md5] =
                ValueArray{Value(prefix + name), Value(name), Value(md5), Value(""), Value(kb)};
        }
    }
    return {};
}

// Registers the story calls. Each handler gets only the call and the state, so what one call
// leaves for another goes through the state.
void AddStoryHandlers(StandinHandlers& handlers) {
    handlers.SetHandler("020008", Packages);
    handlers.SetHandler("020005", Search);
    handlers.SetHandler("020002", Resources);
    handlers.SetHandler("020007", ArchivedManifests);
    handlers.SetHandler("020001", DramaDetail);
    // "050008" and "050009" share OpenChapter; the lambdas supply the restart flag, for which the
    // handler's form has no place.
    handlers.SetHandler("050008",
                        [](const Value& call, StandinState& s) { return OpenChapter(call, s, false); });
    handlers.SetHandler("050009",
                        [](const Value& call, StandinState& s) { return OpenChapter(call, s, true); });
    handlers.SetHandler("050005", SavesOfDrama);
    handlers.SetHandler("050014", DramaSavesOf);
    handlers.SetHandler("050006", ResetSlot);
    handlers.SetHandler("050032", StartOver);
    handlers.SetHandler("050004", SaveProgress);
    handlers.SetHandler("050017", StoryEnd);
}

}  // namespace standin
