// The localised-text table of one language and its binary cache file: format version 1,
// the table's version text, language id and entry count, then one length-prefixed block per
// entry (format version 1, key, value). A file of another table version reads as an empty
// table without failing; a short file, a damaged entry, an entry of another version or a
// repeated key fails the whole read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/BinaryReader.h"
#include "data/BinaryWriter.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace game {

class FileIOManagerBase;

struct I18nMasterData {
    static constexpr std::int32_t FormatVersion = 1;

    std::string I18nKey;
    std::string I18nValue;

    // One entry's block content.
    void Write(BinaryWriter& writer) const;
    // Fails the reader ("unkown version") on an entry of another format version.
    bool Read(BinaryReader& reader);
    // A server entry [key, value, ...]: both texts, trimmed of white space at both ends.
    static platform::Result<I18nMasterData> Unpack(const platform::Value& array);
};

class I18nMaster {
public:
    static constexpr std::int32_t FormatVersion = 1;
    using Dict = platform::OrderedMap<std::string, I18nMasterData>;

    std::string Version;
    std::int32_t LanguageId = 0;

    // Entries by key (exact, case-sensitive), in the order the keys first arrived.
    Dict& I18nDict() { return m_dict; }
    const Dict& I18nDict() const { return m_dict; }

    // Adds the entry under its key; false, with the table unchanged, when the key is there.
    bool Add(I18nMasterData entry);
    // The value of the key, or null.
    const std::string* Find(std::string_view key) const;

    void Write(BinaryWriter& writer) const;
    // Replaces the table with the reader's. On failure the reader says why and the table is
    // left empty.
    bool Read(BinaryReader& reader);

    // <cacheRoot>/ms/lang/<packageName>/<languageId>; a package name that is not one plain
    // path name is refused.
    static platform::Result<std::string> CachePath(std::string_view cacheRoot, std::string_view packageName,
                                                   std::int32_t languageId);
    // Serialises the whole table in memory, then replaces the file in one atomic write; a
    // failure keeps the previous file.
    bool Save(FileIOManagerBase& files, const std::string& path) const;
    // Reads the file into a table of its own and installs it only when the whole file read;
    // otherwise this table is untouched and the failure is logged.
    bool Load(FileIOManagerBase& files, const std::string& path);

private:
    Dict m_dict;
};

}  // namespace game
