#include "platform/storage/JsonStore.h"

#include <sys/stat.h>

#include <fmt/format.h>

#include <system_error>

#include "platform/log/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Disk.h"
#include "platform/storage/Paths.h"

namespace platform::storage {

namespace fs = std::filesystem;
using formats::Json;
using formats::JsonValue;
using log::Log;

namespace {

constexpr std::uint64_t kMaxFileBytes = 16u << 20;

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
    m_corrupt = false;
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
    m_corrupt = false;
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    if (m_options.Private) {
        Tighten(file.parent_path(), 0700, m_options.Label);
        Tighten(file, 0600, m_options.Label);
    }
    // Only a regular file of a sane size: a pipe or device in its place must not block the
    // start-up. What cannot be read is kept like a corrupt file, never written over.
    auto bytes = Disk::ReadRegularFile(file, kMaxFileBytes);
    if (!bytes) {
        Log::Error("{}: cannot read {} ({}); starting empty", m_options.Label, file.string(), bytes.Message());
        m_corrupt = true;
        return;
    }
    auto parsed = Json::Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!parsed || !parsed->is_object()) {
        // The parser's message quotes the text it stopped at; a private store's text is secret.
        std::string why = parsed              ? std::string("not an object")
                          : m_options.Private ? std::string("malformed JSON")
                                              : parsed.Message();
        Log::Error("{}: {} is corrupt ({}); starting empty and leaving the file until the next change",
                   m_options.Label, file.string(), why);
        m_corrupt = true;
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
        // A folder the program makes holds the player's data: owner only, so that a private
        // store written beside a plain one later finds nothing to tighten.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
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
    if (m_corrupt && !KeepCorruptFile()) return false;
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

bool JsonStore::KeepCorruptFile() {
    // The unreadable file may still hold what the player set; it moves aside rather than
    // being overwritten, under the first free name "<file>.corrupt", "<file>.corrupt.1", ...
    std::error_code ec;
    for (int i = 0; i < 1000; ++i) {
        fs::path kept = m_loadedFrom;
        kept += i == 0 ? std::string(".corrupt") : fmt::format(".corrupt.{}", i);
        if (fs::exists(kept, ec) || ec) continue;
        fs::rename(m_loadedFrom, kept, ec);
        if (ec) {
            std::error_code gone;
            if (!fs::exists(m_loadedFrom, gone) && !gone) break;  // already gone: nothing to keep
            Log::Error("{}: cannot keep the corrupt {} as {}: {}; not saving over it", m_options.Label,
                       m_loadedFrom.string(), kept.string(), ec.message());
            return false;
        }
        Log::Warning("{}: kept the corrupt {} as {}", m_options.Label, m_loadedFrom.string(), kept.string());
        break;
    }
    m_corrupt = false;
    return true;
}

bool JsonStore::Changed() {
    EnsureLoaded();
    m_dirty = true;
    return Save();
}

}  // namespace platform::storage
