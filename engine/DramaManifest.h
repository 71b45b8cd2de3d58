// DramaManifest and its records: the drama's episodes, chapters, assets and characters as
// read from its manifest XML. The game manager stores one in CommandEngine::Manifest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

namespace platform::formats {
class XmlNode;
}

namespace game {

struct ManifestEngineInfo {
    std::optional<std::string> Version;
};

struct ManifestSize {
    float Width = 0;
    float Height = 0;
    bool Available = false;
};

struct ManifestAsset {
    std::optional<std::string> Hash;  // content hash; also the stored file's name
    std::optional<std::string> Path;  // the name scripts and providers use
};

// One chapter of an episode (element "chapter").
struct ManifestScene {
    std::int32_t Id = 0;
    std::optional<std::string> Name;
    std::optional<std::string> Hash;
    std::optional<std::string> Path;    // script file; found through FindAsset
    std::optional<std::string> Canvas;  // canvas description path
    std::vector<ManifestAsset> Assets;
};

// One episode of the drama (element "episode").
struct ManifestChapter {
    std::int32_t Id = 0;
    std::optional<std::string> Name;
    std::vector<ManifestScene> Chapters;
};

// A character of the drama (element "character").
struct ManifestEntry {
    std::optional<std::string> Id;
    std::optional<std::string> Name;
    std::int32_t AvatarIndex = 0;
};

class DramaManifest {
public:
    std::optional<std::string> Name;
    std::optional<std::string> Package;
    std::optional<std::string> Version;
    std::optional<std::string> Lang;
    std::optional<ManifestEngineInfo> Engine;
    std::optional<ManifestSize> Landscape;
    std::optional<ManifestSize> Portrait;
    std::optional<ManifestSize> Resolution;
    std::vector<ManifestChapter> Episodes;
    std::vector<ManifestEntry> Characters;

    // Every asset of the drama once per path, in the order paths were first met; a later
    // record of a path replaces the earlier one in its place. Built on first use.
    const std::vector<ManifestAsset>& GetAllAssets();
    // The first asset of GetAllAssets with exactly this path, or null.
    const ManifestAsset* FindAsset(std::string_view path);

    // Reads the XML document; none (with the reason logged) when it is malformed or its root
    // is not "manifest".
    static std::optional<DramaManifest> FromXml(std::string_view text);
    static platform::Result<DramaManifest> FromXmlNode(const platform::formats::XmlNode& root);

private:
    std::optional<std::vector<ManifestAsset>> AssetCache;
};

}  // namespace game
