// ContentBundleMount: the loaded content bundles of the process. Mounting a bundle's zip bytes
// makes each of its entries a resource found by its path (Resources' in-memory entries) until
// the bundle is unmounted. The desktop and fake content-bundle packages load through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/services/IContentBundles.h"

namespace platform::services {

class ContentBundleMount {
public:
    // Entries of one bundle at most, and the bundle's unpacked bytes at most.
    static constexpr std::size_t MaxEntries = 4096;
    static constexpr std::uint64_t MaxUnpackedBytes = std::uint64_t{256} << 20;

    // Fails (nothing mounted) when a bundle of that name is mounted, the bytes are no zip
    // archive, an entry cannot be read, a bound is passed, or an entry's path belongs to another
    // mounted bundle.
    static Result<ContentBundle> Mount(const std::string& name, std::vector<std::uint8_t> bytes);
    // False when none of that name is mounted. With unloadLoadedObjects the asset caches drop
    // what nobody holds (Resources::UnloadUnusedAssets).
    static bool Unmount(const std::string& name, bool unloadLoadedObjects);
    static std::optional<ContentBundle> Find(const std::string& name);
};

}  // namespace platform::services
