// StandaloneConfigAsset: the configuration of the standalone build variant, a built-in
// resource ("Individual/config"). The game manager loads it on first use; the UI managers take
// its default resolution as their canvases' reference resolution.
#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "platform/core/Result.h"
#include "platform/formats/Json.h"

namespace game {

struct StandaloneConfigAsset {
    static constexpr const char* ResourcePath = "Individual/config";

    std::string applicationIdentifier = "com.tavrel.sorvane";
    std::string resourcesType;
    int firstEpisodeId = 0;
    std::string desktopStoreId;
    bool isPortrait = true;
    glm::vec2 defaultResolution{1980.0f, 1020.0f};  // width, height

    PF_JSON_FIELDS(applicationIdentifier, resourcesType, firstEpisodeId, desktopStoreId, isPortrait,
                   defaultResolution)

    const std::string& ApplicationIdentifier() const { return applicationIdentifier; }
    static std::string MenuMusic() { return "Custom/bgmMainMenu"; }
    static std::string IntroMovie() { return "Custom/introMovie"; }

    // The asset from the built-in resources; the error (also logged) when missing or unreadable.
    static platform::Result<StandaloneConfigAsset> Load();
};

}  // namespace game
