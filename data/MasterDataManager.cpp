/*
 * Turns server answers into lookup tables held in memory and answers questions from them. Each
 * binary answer passes through a reader function shared by a Response operation, which fills the
 * live tables, and a Check operation, which fills throwaway containers, so both stop at the same
 * error; localised texts and the JSON language list have no Check. Constants and localised texts
 * also go to cache files, which LoadConstants and LoadI18nMaster read back. Text lookup starts
 * from the user's language, goes to the installed table for it and, only where no table is
 * installed, to the tables built into the program. LoadLocalI18n can succeed only after a language
 * list has been applied, because it compares versions with that list.
 */
#include "data/MasterDataManager.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "base/EditorInteractManager.h"
#include "base/FileUtil.h"
#include "data/DeviceInfoUtil.h"
#include "data/FileIOManager.h"
#include "data/UserDataManager.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Text.h"
#include "platform/formats/Json.h"
#include "platform/formats/RecordTable.h"
#include "platform/log/Log.h"
#include "platform/loop/Application.h"
#include "platform/storage/Resources.h"

namespace game {

namespace {

using platform::ErrorCode;
using platform::MakeError;
using platform::Status;
using platform::Text;
using platform::Value;
using platform::formats::JsonValue;
using platform::formats::WireTraits;
using Log = platform::log::Log;

// The device languages the language window can preselect; any other leaves no wish.
constexpr std::array<std::string_view, 7> PreselectableIsoNames{"en", "fr", "de", "ja", "pt", "es", "ru"};

// Puts the place in front of an inner error's message, as in "languages[2]: ..." for the third
// element. The result carries the Format code whatever code the inner error had.
Status FieldError(std::string_view where, const Status& st) {
    return MakeError(ErrorCode::Format, fmt::format("{}: {}", where, st.Message()));
}

Status KindError(std::string_view where, std::string_view expected, const Value& v) {
    return MakeError(ErrorCode::Format,
                     fmt::format("{}: expected {}, got {}", where, expected, v.KindName()));
}

// A member of a token-answer language as text: strings as they are, numbers and flags in their
// JSON spelling, a missing or null member empty. Objects and arrays have no text form.
bool JsonTextForm(const JsonValue& object, const char* key, std::string& out) {
    // An absent member counts as empty text rather than an error, so an incomplete language object
    // is still accepted as long as its id parses.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        out.clear();
        return true;
    }
    // Strings are copied out before the dump below, which would wrap them in quotes: "7" has to
    // come out as the bare digit, just as the number 7 does.
    if (it->is_string()) {
        out = it->get<std::string>();
        return true;
    }
    // On this refusal the output text is left untouched, so the caller must not use it.
    if (it->is_structured()) return false;
    out = platform::formats::Json::Dump(*it);
    return true;
}

}  // namespace

void MasterDataManager::Awake() {
    // A surplus instance has to stop here, before it reads the cache file for tables that are
    // about to go away with it.
    if (DestroyIfNotInstance()) return;
    ShopProductResponseData.reset();
    DramaSearchResponseData.reset();
    LoadConstants();
}

// Constants

std::string MasterDataManager::ConstantsPath() {
    std::string path =
        FileUtil::CombinePath({FileIOManagerBase::TemporaryCachePath(), MasterDataFolder, ConstantsFileName});
    // A folder that cannot be created is only logged. The path is returned all the same, and the
    // read or write that follows meets the failure and reports it in its own way.
    if (auto st = FileUtil::CreateParentDirectory(path); !st)
        Log::Warning("Master data folder for {} not created: {}", path, st.Message());
    return path;
}

void MasterDataManager::LoadConstants() {
    if (EditorInteractManager::IsInEditorMode()) return;
    FileIOManagerBase io;
    const std::string path = ConstantsPath();
    // No file is the normal state before the first save, so it passes without a log line.
    if (!io.Exists(path)) return;
    auto bytes = io.FileReadAllBytes(path);
    if (!bytes) {
        Log::Warning("Constants at {} not read: {}", path, bytes.Message());
        return;
    }
    // The view borrows the bytes just read, so they have to stay alive until the parse is done.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    auto parsed = platform::formats::Json::Parse(text);
    if (!parsed || !parsed->is_object()) {
        Log::Warning("Constants at {} are no JSON object; ignored until the next constants answer", path);
        return;
    }
    // The file is read into a separate map and moved into place only after its last pair has
    // passed. One value that is no text therefore leaves the constants in use exactly as they
    // were, not half replaced.
    ConstantMap loaded;
    for (const auto& [key, value] : parsed->items()) {
        if (!value.is_string()) {
            Log::Warning(
                "Constants at {}: \"{}\" is no text; the file is ignored until the next constants answer",
                path, Text::Printable(key));
            return;
        }
        loaded.Set(key, value.get<std::string>());
    }
    m_constants = std::move(loaded);
}

namespace {

// The readers behind the Response operations and their checks: each adds what it reads to the
// given containers until the first error, so a Response keeps what was read before it.

Status ReadConstants(const platform::ValueMap& pairs, MasterDataManager::ConstantMap& into) {
    // Works in answer order and returns at the first bad pair. With a good pair, a bad one and
    // another good one, only the first reaches the target map, and the error names the key of the
    // second.
    for (const auto& [key, value] : pairs) {
        if (!key.IsString())
            return MakeError(ErrorCode::Format,
                             fmt::format("constants: the key {} is no text", key.ToString()));
        std::string text;
        if (auto st = WireTraits<std::string>::Set(text, value); !st)
            return FieldError(fmt::format("constants[\"{}\"]", Text::Printable(key.String())), st);
        into.Set(key.String(), std::move(text));
    }
    return {};
}

Status ReadLanguages(const platform::ValueArray& items, std::vector<LanguageData>& into) {
    // The index goes into the error text, counted from zero, so "languages[0]" is the first
    // element of the answer.
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto language = LanguageData::Unpack(items[i]);
        if (!language) return FieldError(fmt::format("languages[{}]", i), language.Err());
        into.push_back(std::move(*language));
    }
    return {};
}

// The drama list's groups and dramas, each drama handed to `store` as it is read.
template <class Store>
Status ReadDramaList(const platform::ValueMap& pairs, std::vector<DramaGroupData>& groupsInto, Store&& store) {
    // Walks the pairs in the order they arrive, so groups and dramas may come in either order.
    // Keys other than the two known ones are skipped, and an answer with neither key is a success
    // that reads nothing.
    for (const auto& [key, value] : pairs) {
        if (!key.IsString()) continue;
        // One flag serves both lists: once the next line has let the pair through, a false value
        // can only mean "dmd_list".
        const bool groups = key.String() == "drama_group";
        if (!groups && key.String() != "dmd_list") continue;
        const platform::ValueArray* items = value.GetArray();
        if (!items) return KindError(key.String(), "an array", value);
        for (std::size_t i = 0; i < items->size(); ++i) {
            const std::string where = fmt::format("{}[{}]", key.String(), i);
            if (groups) {
                auto group = DramaGroupData::Unpack((*items)[i]);
                if (!group) return FieldError(where, group.Err());
                groupsInto.push_back(std::move(*group));
            } else {
                auto drama = DramaMasterData::Unpack((*items)[i]);
                if (!drama) return FieldError(where, drama.Err());
                store(std::move(*drama));
            }
        }
    }
    return {};
}

}  // namespace

Status MasterDataManager::ResponseConstantList(const Value& reply) {
    const platform::ValueMap* pairs = reply.GetMap();
    if (!pairs || pairs->Empty()) return {};
    // The old constants go before the new ones are read, so an error midway leaves just the new
    // pairs read so far and no old ones. A caller that cannot accept this runs CheckConstantList
    // on the same answer first.
    m_constants.Clear();
    if (auto st = ReadConstants(*pairs, m_constants); !st) return st;
    // Without the version key the new constants serve this run only; the cache file keeps its
    // earlier content, and that is what LoadConstants finds at the next start.
    if (!m_constants.Contains(ConstantsVersionKey) || EditorInteractManager::IsInEditorMode()) return {};
    return SaveConstants();
}

Status MasterDataManager::CheckConstantList(const Value& reply) {
    const platform::ValueMap* pairs = reply.GetMap();
    if (!pairs) return {};
    // Receives the pairs in place of the live constants and is dropped on return; only the status
    // matters.
    ConstantMap read;
    return ReadConstants(*pairs, read);
}

Status MasterDataManager::SaveConstants() const {
    JsonValue object = JsonValue::object();
    // Every value is written as a JSON string, numbers included, which is the form LoadConstants
    // insists on. A value written in another form would make it ignore the whole file.
    for (const auto& [key, value] : m_constants) object[key] = value;
    const std::string text = platform::formats::Json::Dump(object);
    const std::string path = ConstantsPath();
    FileIOManagerBase io;
    // The write takes bytes, so the text is viewed as such without a copy; it must outlive the
    // call below.
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    if (!io.Write(path, std::span<const std::uint8_t>(data, text.size())))
        return MakeError(ErrorCode::Io,
                         fmt::format("constants not saved to {}; the previous file is kept", path));
    return {};
}

std::int32_t MasterDataManager::GetIntConstant(std::string_view key, std::int32_t defaultValue) const {
    const std::string* text = m_constants.Find(std::string(key));
    // Absent and unparsable texts end in the same default, so a caller cannot tell the two apart.
    // The text is parsed again on each call; nothing is cached.
    return text ? Text::ParseInt(*text).value_or(defaultValue) : defaultValue;
}

double MasterDataManager::GetDoubleConstant(std::string_view key, double defaultValue) const {
    const std::string* text = m_constants.Find(std::string(key));
    return text ? Text::ParseDouble(*text).value_or(defaultValue) : defaultValue;
}

std::string MasterDataManager::GetStringConstant(std::string_view key, std::string defaultValue) const {
    const std::string* text = m_constants.Find(std::string(key));
    // Unlike the number getters, this one accepts whatever is stored: a constant present with an
    // empty text gives that empty text, not the default.
    return text ? *text : std::move(defaultValue);
}

// Languages

Status MasterDataManager::ResponseLanguageList(const Value& list) {
    const platform::ValueArray* items = list.GetArray();
    if (!items) return KindError("languages", "an array", list);
    // Cleared only after the kind check, so a wrong kind keeps the old list. Pointers handed out
    // earlier by GetLanguage, CurrentLanguage and GetDefaultLanguage point into this vector and
    // must not be used after this.
    m_languages.clear();
    return ReadLanguages(*items, m_languages);
}

Status MasterDataManager::CheckLanguageList(const Value& list) {
    const platform::ValueArray* items = list.GetArray();
    if (!items) return KindError("languages", "an array", list);
    std::vector<LanguageData> read;
    return ReadLanguages(*items, read);
}

Status MasterDataManager::ResponseLanguageList(const JsonValue& list) {
    if (!list.is_array())
        return MakeError(ErrorCode::Format,
                         fmt::format("languages: expected an array, got {}", list.type_name()));
    // As in the other form, the old list is given up before the elements are read, so a bad
    // element at index 2 leaves the new elements 0 and 1.
    m_languages.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonValue& item = list[i];
        if (!item.is_object())
            return MakeError(ErrorCode::Format,
                             fmt::format("languages[{}]: expected an object, got {}", i, item.type_name()));
        std::string id;
        LanguageData language;
        if (!JsonTextForm(item, "id", id) || !JsonTextForm(item, "title", language.Title) ||
            !JsonTextForm(item, "version", language.Version) || !JsonTextForm(item, "iso", language.isoName))
            return MakeError(ErrorCode::Format, fmt::format("languages[{}]: a member has no text form", i));
        // Going through the text form lets the id arrive as 3 or as "3"; both become the text 3
        // and then the same number.
        const auto number = Text::ParseInt(id);
        if (!number)
            return MakeError(
                ErrorCode::Format,
                fmt::format("languages[{}]: the id \"{}\" is no 32-bit number", i, Text::Printable(id)));
        language.LanguageId = *number;
        m_languages.push_back(std::move(language));
    }
    return {};
}

const LanguageData* MasterDataManager::GetLanguage(std::int32_t languageId) const {
    const auto it = std::find_if(m_languages.begin(), m_languages.end(),
                                 [languageId](const LanguageData& l) { return l.LanguageId == languageId; });
    return it == m_languages.end() ? nullptr : &*it;
}

const LanguageData* MasterDataManager::CurrentLanguage() const {
    // Two cases give null here: no user data manager, and a user language that the list does not
    // hold.
    const auto id = UserLanguageId();
    return id ? GetLanguage(*id) : nullptr;
}

const LanguageData* MasterDataManager::GetDefaultLanguage() const {
    if (const LanguageData* current = CurrentLanguage()) return current;
    std::string wanted;
    // No user data manager and a stored language of 0 both count as no choice made. If the user
    // has chosen, say, language 5 and the list lacks it, the device language is not consulted.
    if (UserLanguageId().value_or(0) == 0) {
        // The allowed names are lower case and compared exactly, so "FR" has to become "fr" first.
        // The same lower-case form is then compared with the listed iso names, which are not
        // converted.
        const std::string device = Text::ToLowerAscii(platform::loop::Application::SystemLanguage());
        if (std::find(PreselectableIsoNames.begin(), PreselectableIsoNames.end(), device) !=
            PreselectableIsoNames.end())
            wanted = device;
    }
    const auto it = std::find_if(m_languages.begin(), m_languages.end(),
                                 [&wanted](const LanguageData& l) { return l.isoName == wanted; });
    if (it != m_languages.end()) return &*it;
    return m_languages.empty() ? nullptr : &m_languages.front();
}

// Localised texts

std::string MasterDataManager::I18N(std::string_view key) const {
    // Without a user there is no user language: a server table installed for some language
    // is not the user's, so only the built-in texts answer.
    const auto id = UserLanguageId();
    return id ? I18N(key, *id) : BuiltInText(key, BuiltInLanguageId);
}

std::string MasterDataManager::I18N(std::string_view key, std::int32_t languageId) const {
    const I18nMaster* table = GetI18nMaster(languageId);
    // The built-in texts answer only while no table is installed for the language. Once one is, a
    // key it lacks comes back as the key, even if a built-in table has a text for it.
    if (!table) return BuiltInText(key, languageId);
    const std::string* text = table->Find(key);
    return text ? *text : std::string(key);
}

namespace {

// The built-in tables by language, read on first use; none where the resource is missing or
// unreadable (logged once).
std::unordered_map<std::int32_t, std::optional<I18nMaster>>& BuiltInTables() {
    // Declared before the registration below, whose function clears it. The comma expression makes
    // that registration run once, together with the first use of the tables.
    static std::unordered_map<std::int32_t, std::optional<I18nMaster>> tables;
    static const bool reset = (platform::StaticRegistry::Add([] { tables.clear(); }), true);
    (void)reset;
    return tables;
}

const I18nMaster* BuiltInTable(std::int32_t languageId) {
    auto& tables = BuiltInTables();
    auto it = tables.find(languageId);
    // The outcome is stored even when it is a failure: an empty optional marks a language without
    // a usable table, so later lookups neither probe the resource again nor repeat the warning.
    if (it == tables.end()) {
        std::optional<I18nMaster> table;
        const std::string path = fmt::format("I18n/lang_{}.bytes", languageId);
        if (platform::storage::Resources::Exists(path)) {
            auto bytes = platform::storage::Resources::LoadBytes(path);
            I18nMaster read;
            // A failed load gives the reader an empty span, so that a reader exists for the
            // warning below to ask for its error. The read itself is attempted only when the bytes
            // are there, and a partly read table is thrown away with the local variable.
            BinaryReader reader(bytes ? std::span<const std::uint8_t>(*bytes) : std::span<const std::uint8_t>());
            if (bytes && read.Read(reader))
                table = std::move(read);
            else
                Log::Warning("Built-in localised texts {} unreadable{}{}", path, reader.Error().empty() ? "" : ": ",
                             reader.Error());
        }
        it = tables.emplace(languageId, std::move(table)).first;
    }
    // The pointer leads into a map node, so adding tables for further languages does not move it;
    // clearing the tables ends its life.
    return it->second ? &*it->second : nullptr;
}

}  // namespace

std::string MasterDataManager::BuiltInText(std::string_view key, std::int32_t languageId) {
    // The first table that exists decides. For language 3, an existing table that lacks the key
    // returns the key at once, without a look into BuiltInLanguageId; that one is tried only when
    // language 3 has no usable table.
    for (std::int32_t id : {languageId, BuiltInLanguageId}) {
        if (const I18nMaster* table = BuiltInTable(id)) {
            if (const std::string* text = table->Find(key)) return *text;
            return std::string(key);
        }
    }
    return std::string(key);
}

bool MasterDataManager::ExistI18NKey(std::string_view key) const {
    const auto id = UserLanguageId();
    // Asks installed tables only. A key known just to the built-in texts gives false here,
    // although I18N would still show its text.
    const I18nMaster* table = id ? GetI18nMaster(*id) : nullptr;
    return table && table->Find(key);
}

platform::Result<std::string> MasterDataManager::ToI18nMasterPath(std::int32_t languageId) {
    return I18nMaster::CachePath(FileIOManagerBase::TemporaryCachePath(), DeviceInfoUtil::GetPackageName(),
                                 languageId);
}

bool MasterDataManager::LoadI18nMaster(std::int32_t languageId) {
    // Before a language or a package is chosen there is no cached table to look for.
    if (languageId <= 0 || DeviceInfoUtil::GetPackageName().empty()) return false;
    auto path = ToI18nMasterPath(languageId);
    if (!path) {
        Log::Warning("Localised texts of language {}: no cache path: {}", languageId, path.Message());
        return false;
    }
    FileIOManagerBase io;
    if (!io.Exists(*path)) return false;
    I18nMaster table;
    if (!table.Load(io, *path)) return false;
    // A table already installed for the language is overwritten in place, so pointers to texts
    // found in the old one must not be kept across a load.
    m_i18n.insert_or_assign(languageId, std::move(table));
    return true;
}

bool MasterDataManager::LoadLocalI18n(std::int32_t languageId) {
    if (!LoadI18nMaster(languageId)) return false;
    const LanguageData* language = GetLanguage(languageId);
    // The entry is sure to exist, because LoadI18nMaster has just installed it under this id.
    // Versions are compared as texts for equality, not as older or newer: cached "12" against
    // listed "13" gives false, and so does the reverse.
    return language && language->Version == m_i18n.at(languageId).Version;
}

Status MasterDataManager::ResponseI18NList(const Value& reply) {
    if (!reply.IsMap()) return KindError("i18n", "a map", reply);
    const Value* languageId = reply.Find("language_id");
    const Value* version = reply.Find("version");
    const Value* entries = reply.Find("i18n");
    if (!languageId || !version || !entries) return {};

    // Everything is gathered in this local table, so each error return below leaves both the
    // installed table and its cache file as they were.
    I18nMaster table;
    if (auto st = WireTraits<std::int32_t>::Set(table.LanguageId, *languageId); !st)
        return FieldError("i18n.language_id", st);
    if (auto st = WireTraits<std::string>::Set(table.Version, *version); !st)
        return FieldError("i18n.version", st);
    const platform::ValueArray* items = entries->GetArray();
    if (!items) return KindError("i18n.i18n", "an array", *entries);
    for (std::size_t i = 0; i < items->size(); ++i) {
        auto entry = I18nMasterData::Unpack((*items)[i]);
        if (!entry) return FieldError(fmt::format("i18n.i18n[{}]", i), entry.Err());
        // The key is copied out first because the whole entry, its key included, is moved into the
        // table on the next line.
        std::string key = entry->I18nKey;
        table.I18nDict().Set(std::move(key), std::move(*entry));
    }
    // The table serves this run even when its cache file cannot be written.
    SaveI18nMaster(table);
    // The id is copied so that the map key does not refer into a table that is being moved from.
    // For the same reason the save has to come before this installation, while the table still
    // holds its texts.
    const std::int32_t id = table.LanguageId;
    m_i18n.insert_or_assign(id, std::move(table));
    return {};
}

const I18nMaster* MasterDataManager::GetI18nMaster(std::int32_t languageId) const {
    const auto it = m_i18n.find(languageId);
    return it == m_i18n.end() ? nullptr : &it->second;
}

bool MasterDataManager::SaveI18nMaster(const I18nMaster& table) {
    auto path = ToI18nMasterPath(table.LanguageId);
    if (!path) {
        Log::Warning("Localised texts of language {} not saved: {}", table.LanguageId, path.Message());
        return false;
    }
    FileIOManagerBase io;
    return table.Save(io, *path);
}

// Dramas and episodes

Status MasterDataManager::ResponseDramaList(const Value& reply) {
    const platform::ValueMap* pairs = reply.GetMap();
    if (!pairs) return KindError("drama list", "a map", reply);
    // Only the home-screen groups start afresh; the dramas are added to or replaced one by one. A
    // map without "drama_group" therefore leaves no groups at all.
    m_topDramas.clear();
    return ReadDramaList(*pairs, m_topDramas, [this](DramaMasterData drama) { SetDramaMasterData(std::move(drama)); });
}

Status MasterDataManager::CheckDramaList(const Value& reply) {
    const platform::ValueMap* pairs = reply.GetMap();
    if (!pairs) return KindError("drama list", "a map", reply);
    std::vector<DramaGroupData> groups;
    // Dramas are unpacked in full, so their errors show, and then dropped by the empty store
    // function.
    return ReadDramaList(*pairs, groups, [](DramaMasterData) {});
}

void MasterDataManager::SetDramaMasterData(DramaMasterData drama) {
    // Must run before the drama is moved away below. Each episode is copied, so it exists twice:
    // in its drama's list and in the episode table. A later change to one copy, for instance
    // through the non-const GetDramaMasterData, does not reach the other.
    for (const EpisodeMasterData& episode : drama.EpisodeList) SetEpisodeMasterData(episode);
    const std::int32_t id = drama.DramaId;
    m_dramas.Set(id, std::move(drama));
}

void MasterDataManager::SetEpisodeMasterData(EpisodeMasterData episode) {
    // Read before the move on the next line; the episode's own field is not to be relied on
    // afterwards.
    const std::int32_t id = episode.EpisodeId;
    m_episodes.insert_or_assign(id, std::move(episode));
}

DramaMasterData* MasterDataManager::GetDramaMasterData(std::int32_t dramaId) {
    return m_dramas.Find(dramaId);
}

const DramaMasterData* MasterDataManager::GetDramaMasterData(std::int32_t dramaId) const {
    return m_dramas.Find(dramaId);
}

const DramaMasterData* MasterDataManager::CurrentDrama() {
    const MasterDataManager* master = Instance();
    return master ? master->GetDramaMasterData(DeviceInfoUtil::GetPackageName()) : nullptr;
}

const DramaMasterData* MasterDataManager::GetDramaMasterData(std::string_view packageName) const {
    // The table is keyed by drama id, so a package name takes a walk through the stored dramas.
    for (const auto& entry : m_dramas)
        if (entry.second.PackageName == packageName) return &entry.second;
    return nullptr;
}

const EpisodeMasterData* MasterDataManager::GetEpisodeMasterData(std::int32_t episodeId) const {
    const auto it = m_episodes.find(episodeId);
    return it == m_episodes.end() ? nullptr : &it->second;
}

void MasterDataManager::PutTopToSorvane(std::int32_t dramaId) {
    for (DramaGroupData& group : m_topDramas) {
        // The walk goes on after a match, so several groups with this name are all updated.
        if (group.Name != SorvaneTitleGroup) continue;
        auto& banners = group.BannerList;
        const auto it =
            std::find_if(banners.begin(), banners.end(), [dramaId](const DramaGroupData::Banner& b) {
                // A banner is a map of named numbers; one without a "drama_id" never matches and
                // only shifts back.
                const auto field = b.find("drama_id");
                return field != b.end() && field->second == dramaId;
            });
        // A drama without a banner gets one whether or not it is in the drama table; no lookup is
        // made here.
        if (it == banners.end()) {
            banners.insert(
                banners.begin(),
                DramaGroupData::Banner{
                    {"drama_id", dramaId}, {"episode_id", 0}, {"thumbnail_type_id", PutTopThumbnailType}});
        } else {
            // Moves one banner forward and keeps the order of the rest: with dramas 7, 9, 5 and a
            // call for 5 the result is 5, 7, 9. A banner already in front stays there.
            std::rotate(banners.begin(), it, it + 1);
        }
    }
}

// Local products

const LocalProductData* MasterDataManager::GetLocalProduct(std::int32_t episodeId,
                                                           std::string_view key) const {
    for (const auto& entry : m_localProducts) {
        const LocalProductData& product = entry.second;
        // Both parts have to match, since the same key may appear under different episodes.
        if (product.EpisodeId == episodeId && product.Key == key) return &product;
    }
    return nullptr;
}

bool MasterDataManager::IsPurchasedProduct(std::int32_t episodeId, std::string_view key) const {
    const LocalProductData* product = GetLocalProduct(episodeId, key);
    const UserDataManager* user = UserDataManager::Instance();
    // The episode and key lead to the product, and its ID to the user's count. An unknown product
    // or an absent user data manager reads as not purchased, so false does not prove that the user
    // lacks it.
    return product && user && user->GetLocalProductNum(product->ID) > 0;
}

std::optional<std::int32_t> MasterDataManager::UserLanguageId() {
    UserDataManager* user = UserDataManager::Instance();
    if (!user) return std::nullopt;
    // A language of 0 is passed on as a value, distinct from none. I18N then looks for a table of
    // language 0, whereas with none it goes straight to the built-in texts of BuiltInLanguageId.
    return user->UserStatus().Lang;
}

}  // namespace game
