// JsonStore: one JSON object kept in a file of the persistent folder, read on first use and
// rewritten through AtomicFile on every change. Backs Preferences and SecureStore. A corrupt
// file is logged and read as empty; the next change moves it aside as "<file>.corrupt" (logged
// once) before writing the new one, so nothing the file held is lost.
#pragma once

#include <filesystem>
#include <string>

#include "platform/formats/Json.h"

namespace platform::storage {

class JsonStore {
public:
    struct Options {
        std::string FileName;  // inside Paths::PersistentDataPath()
        std::string Label;     // log prefix ("Preferences")
        unsigned FileMode = 0644;
        bool Private = false;  // file 0600 in a 0700 folder; wider modes found are tightened
    };

    explicit JsonStore(Options options);

    // The object, loaded for the current persistent folder (a changed folder reloads).
    const formats::JsonValue& Data();
    formats::JsonValue& MutableData();

    // Writes when something changed since the last good write; true when the file matches.
    bool Save();
    // Marks the data changed and saves.
    bool Changed();
    // Forgets the data; the next access reads the file again.
    void Reset();

    std::filesystem::path FilePath() const;

private:
    void EnsureLoaded();
    void Load(const std::filesystem::path& file);
    bool PrepareFolder(const std::filesystem::path& dir, bool creating);
    bool KeepCorruptFile();

    Options m_options;
    formats::JsonValue m_data = formats::JsonValue::object();
    std::filesystem::path m_loadedFrom;
    bool m_loaded = false;
    bool m_dirty = false;
    bool m_corrupt = false;  // the loaded file did not parse and is still in place
};

}  // namespace platform::storage
