/*
 * Opens the archive once in the constructor and serves lookups from it, a null m_archive marking a
 * failed open, after which every lookup answers none.
 */
#include "data/ZipResourceProvider.h"

#include <utility>

#include "platform/formats/Zip.h"
#include "platform/log/Log.h"

namespace game {

using platform::formats::ZipArchive;
using platform::log::Log;

ZipResourceProvider::ZipResourceProvider(const std::filesystem::path& archivePath) {
    auto archive = ZipArchive::OpenFile(archivePath);
    if (!archive) {
        Log::Error("zip resources {}: {}", archivePath.string(), archive.Message());
        return;
    }
    if (archive->SkippedEntries() > 0)
        Log::Warning("zip resources {}: {} entries with unsafe names are ignored", archivePath.string(),
                     archive->SkippedEntries());
    m_archive = std::make_unique<ZipArchive>(std::move(*archive));
}

// Defined here, where ZipArchive is a complete type, because the unique_ptr member has to delete
// it.
ZipResourceProvider::~ZipResourceProvider() = default;

std::optional<ResourceBytes> ZipResourceProvider::LoadResourceBytes(std::string_view name) {
    if (name.empty() || !m_archive || !IsSafeName(name)) return std::nullopt;
    const platform::formats::ZipEntry* entry = m_archive->Find(name, true);
    // A name that is not there is no error and stays silent; an entry that exists but cannot be
    // read is logged.
    if (!entry) return std::nullopt;
    auto bytes = m_archive->Read(*entry);
    if (!bytes) {
        Log::Error("zip resource {}: {}", name, bytes.Message());
        return std::nullopt;
    }
    return Unpack(std::move(*bytes), name);
}

}  // namespace game
