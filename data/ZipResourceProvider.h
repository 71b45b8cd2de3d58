// ZipResourceProvider: reads resources from the entries of one zip archive, which the
// authoring tool's start command names. A name matches the first entry stored under the
// same name, ASCII letters compared without case; entries and names that are not safe
// relative paths never match. Entries that are packs give their unpacked data.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "data/ResourceProvider.h"

namespace platform::formats {
class ZipArchive;
}

namespace game {

class ZipResourceProvider : public ResourceProvider {
public:
    // Opens the archive; a failure is logged and leaves the provider closed.
    explicit ZipResourceProvider(const std::filesystem::path& archivePath);
    ~ZipResourceProvider() override;

    bool IsOpen() const { return m_archive != nullptr; }

    std::optional<ResourceBytes> LoadResourceBytes(std::string_view name) override;

private:
    std::unique_ptr<platform::formats::ZipArchive> m_archive;
};

}  // namespace game
