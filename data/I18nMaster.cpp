/*
 * Moves the localised texts of one language between server arrays, an in-memory table and a binary
 * cache file. Save hands Write to the file manager, and Load runs Read on a fresh table before
 * installing it. Table and entry each carry their own format version, checked before anything
 * behind it is read, so each Write and its Read must keep the same field order. Parsed values go
 * into locals first and reach the object only once its whole input has passed.
 */
#include "data/I18nMaster.h"

#include <utility>

#include <fmt/format.h>

#include "base/FileUtil.h"
#include "data/BinaryBlock.h"
#include "data/FileIOManager.h"
#include "platform/core/Text.h"
#include "platform/log/Log.h"

namespace game {

// I18nMasterData

void I18nMasterData::Write(BinaryWriter& writer) const {
    writer.WriteInt32(FormatVersion);
    writer.WriteString(I18nKey);
    writer.WriteString(I18nValue);
}

bool I18nMasterData::Read(BinaryReader& reader) {
    std::int32_t version = 0;
    if (!reader.ReadInt32(version)) return false;
    if (version != FormatVersion) return reader.Fail("unkown version");
    std::string key;
    std::string value;
    // Both texts land in locals, so an entry cut off after its key leaves this object's own key
    // and value as they were.
    if (!reader.ReadString(key) || !reader.ReadString(value)) return false;
    I18nKey = std::move(key);
    I18nValue = std::move(value);
    return true;
}

platform::Result<I18nMasterData> I18nMasterData::Unpack(const platform::Value& array) {
    const platform::ValueArray* items = array.GetArray();
    if (!items)
        return platform::MakeError(
            platform::ErrorCode::Format,
            fmt::format("I18nMasterData: expected an array, got {}", array.KindName()));
    // Items past the second are ignored, so ["title ", " Hello", 5] gives the key "title" with the
    // value "Hello".
    if (items->size() < 2)
        return platform::MakeError(platform::ErrorCode::Format,
                                   fmt::format("I18nMasterData: expected 2 items, got {}", items->size()));
    const std::string* key = (*items)[0].GetString();
    const std::string* value = (*items)[1].GetString();
    if (!key || !value)
        return platform::MakeError(platform::ErrorCode::Format,
                                   fmt::format("I18nMasterData: expected two texts, got {} and {}",
                                               (*items)[0].KindName(), (*items)[1].KindName()));
    I18nMasterData entry;
    entry.I18nKey = std::string(platform::Text::Trim(*key));
    entry.I18nValue = std::string(platform::Text::Trim(*value));
    return entry;
}

// I18nMaster

bool I18nMaster::Add(I18nMasterData entry) {
    if (m_dict.Contains(entry.I18nKey)) return false;
    // The key is needed twice, as the map's key and inside the record, so it is copied out before
    // the entry is moved away.
    std::string key = entry.I18nKey;
    m_dict.Insert(std::move(key), std::move(entry));
    return true;
}

const std::string* I18nMaster::Find(std::string_view key) const {
    // The returned pointer leads into the table's own entry, so it must not be kept across a Read
    // or Load, which replace the entries.
    const I18nMasterData* entry = m_dict.Find(std::string(key));
    return entry ? &entry->I18nValue : nullptr;
}

void I18nMaster::Write(BinaryWriter& writer) const {
    writer.WriteInt32(FormatVersion);
    writer.WriteString(Version);
    writer.WriteInt32(LanguageId);
    writer.WriteInt32(static_cast<std::int32_t>(m_dict.Size()));
    for (const auto& item : m_dict) {
        const I18nMasterData& entry = item.second;
        BinaryBlock::WriteBlock(writer, [&entry](BinaryWriter& w) { entry.Write(w); });
    }
}

bool I18nMaster::Read(BinaryReader& reader) {
    // Clearing comes before the first read, so every early return below, a foreign format
    // included, leaves an empty table and no stale texts.
    Version.clear();
    LanguageId = 0;
    m_dict.Clear();

    std::int32_t format = 0;
    if (!reader.ReadInt32(format)) return false;
    // A table of another format is no table yet: nothing of it is read, and it is no failure.
    if (format != FormatVersion) return true;

    std::string version;
    std::int32_t languageId = 0;
    std::int32_t count = 0;
    if (!reader.ReadString(version) || !reader.ReadInt32(languageId) || !reader.ReadInt32(count))
        return false;
    // A count of 0 is valid and yields an empty table that still has its version and language;
    // only a negative one is refused.
    if (count < 0) return reader.Fail(fmt::format("negative entry count {}", count));

    Dict dict;
    for (std::int32_t i = 0; i < count; ++i) {
        I18nMasterData entry;
        // Starts false so that an entry counts as read only when the callback ran and said so.
        bool entryOk = false;
        std::string entryError;
        BinaryBlock::ReadBlock(reader, [&](BinaryReader& inner) {
            entryOk = entry.Read(inner);
            // The reason is copied out because the inner reader is not at hand after the call; it
            // is raised again below on the outer reader, with the entry's index.
            if (!entryOk) entryError = inner.Error();
        });
        // The outer reader comes first: if it has failed itself, it already holds the reason, and
        // the entry's own result no longer matters.
        if (!reader.Ok()) break;
        if (!entryOk) {
            reader.Fail(fmt::format("entry {}: {}", i, entryError));
            break;
        }
        if (dict.Contains(entry.I18nKey)) {
            // The key comes straight from the file and may hold broken UTF-8, so it is cleaned
            // before it goes into the message.
            reader.Fail(fmt::format("entry {}: the key \"{}\" is repeated", i,
                                    platform::Text::SanitizeUtf8(entry.I18nKey)));
            break;
        }
        std::string key = entry.I18nKey;
        dict.Insert(std::move(key), std::move(entry));
    }
    if (!reader.Ok()) return false;

    Version = std::move(version);
    LanguageId = languageId;
    m_dict = std::move(dict);
    return true;
}

platform::Result<std::string> I18nMaster::CachePath(std::string_view cacheRoot, std::string_view packageName,
                                                    std::int32_t languageId) {
    const std::string file = std::to_string(languageId);
    return FileUtil::CombineUnderRoot(cacheRoot, {"ms", "lang", packageName, file});
}

bool I18nMaster::Save(FileIOManagerBase& files, const std::string& path) const {
    const bool ok = files.WriteBinary(path, [this](BinaryWriter& w) { Write(w); });
    if (!ok) platform::log::Log::Warning("Localised texts of language {} not saved to {}", LanguageId, path);
    return ok;
}

bool I18nMaster::Load(FileIOManagerBase& files, const std::string& path) {
    // A file of another table format reads without failure, so Load then returns true and this
    // table becomes empty, with no version and language 0.
    I18nMaster loaded;
    std::string error;
    const bool ok = files.ReadBinary(path, [&loaded, &error](BinaryReader& r) {
        const bool read = loaded.Read(r);
        if (!read) error = r.Error();
        return read;
    });
    if (!ok) {
        platform::log::Log::Warning("Localised texts at {} unreadable{}{}", path, error.empty() ? "" : ": ",
                                    error);
        return false;
    }
    *this = std::move(loaded);
    return true;
}

}  // namespace game
