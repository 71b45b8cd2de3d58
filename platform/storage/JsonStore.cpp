#include "platform/storage/JsonStore.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/log/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

namespace platform::storage {

namespace fs = std::filesystem;
using formats::Json;
using formats::JsonValue;
using log::Log;

namespace {

// Tightens a file or folder to `mode` when group or others have any access.
void Tighten(const fs::path& p, unsigned mode, const std::string& label) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return;
    unsigned current = st.st_mode & 0777;
    if ((current & 077) == 0) return;
    if (::chmod(p.c_str(), static_cast<mode_t>(mode)) == 0)
        Log::Warning("{}: {} was open to other users (mode {:04o}); tightened to {:04o}", label, p.string(),
                     current, mode);
    else
        Log::Warning("{}: {} is open to other users (mode {:04o}) and could not be tightened", label,
                     p.string(), current);
}

}  // namespace

JsonStore::JsonStore(Options options) : m_options(std::move(options)) {}

fs::path JsonStore::FilePath() const { return Paths::PersistentDataPath() / m_options.FileName; }

const JsonValue& JsonStore::Data() {
    EnsureLoaded();
    return m_data;
}

JsonValue& JsonStore::MutableData() {
    EnsureLoaded();
    return m_data;
}

void JsonStore::Reset() {
    m_data = JsonValue::object();
    m_loadedFrom.clear();
    m_loaded = false;
    m_dirty = false;
}

void JsonStore::EnsureLoaded() {
    fs::path file = FilePath();
    if (m_loaded && file == m_loadedFrom) return;
    Load(file);
}

void JsonStore::Load(const fs::path& file) {
    m_data = JsonValue::object();
    m_loadedFrom = file;
    m_loaded = true;
    m_dirty = false;
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    if (m_options.Private) {
        Tighten(file.parent_path(), 0700, m_options.Label);
        Tighten(file, 0600, m_options.Label);
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("{}: cannot read {}; starting empty", m_options.Label, file.string());
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = Json::Parse(text.str());
    if (!parsed || !parsed->is_object()) {
        // The parser's message quotes the text it stopped at; a private store's text is secret.
        std::string why = parsed              ? std::string("not an object")
                          : m_options.Private ? std::string("malformed JSON")
                                              : parsed.Message();
        Log::Error("{}: {} is corrupt ({}); starting empty and leaving the file until the next change",
                   m_options.Label, file.string(), why);
        return;
    }
    m_data = std::move(*parsed);
}

bool JsonStore::PrepareFolder(const fs::path& dir, bool creating) {
    std::error_code ec;
    if (creating) {
        fs::create_directories(dir, ec);
        if (ec) {
            Log::Error("{}: cannot create {}: {}", m_options.Label, dir.string(), ec.message());
            return false;
        }
        if (m_options.Private) fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
        return true;
    }
    if (m_options.Private) Tighten(dir, 0700, m_options.Label);
    return true;
}

bool JsonStore::Save() {
    EnsureLoaded();
    if (!m_dirty) return true;
    fs::path dir = m_loadedFrom.parent_path();
    std::error_code ec;
    if (!PrepareFolder(dir, !fs::exists(dir, ec))) return false;
    AtomicOptions options;
    options.Mode = m_options.Private ? 0600 : m_options.FileMode;
    auto st = AtomicFile::Write(m_loadedFrom, Json::Dump(m_data), options);
    if (!st) {
        Log::Error("{}: could not save: {}", m_options.Label, st.Message());
        return false;
    }
    m_dirty = false;
    return true;
}

bool JsonStore::Changed() {
    EnsureLoaded();
    m_dirty = true;
    return Save();
}

}  // namespace platform::storage
