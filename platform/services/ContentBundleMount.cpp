/*
 * Keeps a process-wide table of mounted bundles by name and feeds their files to Resources as
 * virtual entries. Mount works in two passes: the first checks and unpacks everything into memory,
 * the second publishes it, so a refusal leaves both the table and Resources as they were. The
 * record lists each published path, which is what Unmount later uses to withdraw them. The table
 * has no lock, so callers must not overlap their calls.
 */
#include "platform/services/ContentBundleMount.h"

#include <map>
#include <utility>

#include "platform/core/StaticRegistry.h"
#include "platform/formats/Zip.h"
#include "platform/storage/Resources.h"

namespace platform::services {
namespace {

std::map<std::string, ContentBundle>& Mounted() {
    // Built on first use, so it does not depend on the order in which static objects are set up.
    static std::map<std::string, ContentBundle> mounted;
    return mounted;
}

// The resources' own reset drops the entries; the records go with them.
PF_STATIC_RESET(ContentBundleMount_Reset, [] { Mounted().clear(); });

constexpr std::string_view kScenePrefix = "Scenes/";
constexpr std::string_view kSceneSuffix = ".scene.json";

}  // namespace

Result<ContentBundle> ContentBundleMount::Mount(const std::string& name, std::vector<std::uint8_t> bytes) {
    if (Mounted().count(name))
        return MakeError(ErrorCode::State, "the bundle " + name + " is already loaded");
    auto archive = formats::ZipArchive::OpenMemory(std::move(bytes));
    if (!archive)
        return MakeError(ErrorCode::Format, "the bundle " + name + " is no archive: " + archive.Message());
    const auto& entries = archive->Entries();
    if (entries.size() > MaxEntries)
        return MakeError(ErrorCode::Limit, "the bundle " + name + " holds more than " +
                                               std::to_string(MaxEntries) + " entries");
    // Everything is read and checked before the first entry is added.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    std::uint64_t total = 0;
    for (const formats::ZipEntry& entry : entries) {
        for (const auto& [other, bundle] : Mounted())
            for (const std::string& asset : bundle.Assets)
                if (asset == entry.Name)
                    return MakeError(ErrorCode::State, "the bundle " + name + " holds " + entry.Name +
                                                           ", which the loaded bundle " + other + " holds");
        // The entry's stated size is counted before it is read: after 200 MiB, an entry of 100 MiB
        // makes 300, over the bound of 256, and is refused without being unpacked.
        total += entry.Size;
        if (total > MaxUnpackedBytes)
            return MakeError(ErrorCode::Limit, "the bundle " + name + " unpacks to more than " +
                                                   std::to_string(MaxUnpackedBytes) + " bytes");
        auto read = archive->Read(entry);
        if (!read)
            return MakeError(ErrorCode::Format,
                             "the bundle " + name + ": " + entry.Name + ": " + read.Message());
        files.emplace_back(entry.Name, std::move(*read));
    }
    ContentBundle bundle;
    bundle.Name = name;
    for (auto& [path, data] : files) {
        const std::string_view view(path);
        // "Scenes/Town.scene.json" has 22 characters, more than 7 + 11, and gives the scene
        // "Town"; an empty name fails the length test, and a path with a further folder is an
        // asset only.
        if (view.size() > kScenePrefix.size() + kSceneSuffix.size() && view.starts_with(kScenePrefix) &&
            view.ends_with(kSceneSuffix) && view.find('/', kScenePrefix.size()) == std::string_view::npos)
            bundle.Scenes.emplace_back(
                view.substr(kScenePrefix.size(), view.size() - kScenePrefix.size() - kSceneSuffix.size()));
        storage::Resources::AddVirtual(path, std::move(data));
        // Moved last, because view points into path and AddVirtual needs it as well.
        bundle.Assets.push_back(std::move(path));
    }
    Mounted()[name] = bundle;
    return bundle;
}

bool ContentBundleMount::Unmount(const std::string& name, bool unloadLoadedObjects) {
    auto it = Mounted().find(name);
    if (it == Mounted().end()) return false;
    // The paths are read from the record, so it is erased only after this loop.
    for (const std::string& asset : it->second.Assets) storage::Resources::RemoveVirtual(asset);
    Mounted().erase(it);
    if (unloadLoadedObjects) storage::Resources::UnloadUnusedAssets();
    return true;
}

std::optional<ContentBundle> ContentBundleMount::Find(const std::string& name) {
    auto it = Mounted().find(name);
    if (it == Mounted().end()) return std::nullopt;
    // A copy, which stays valid after the bundle is unmounted.
    return it->second;
}

}  // namespace platform::services
