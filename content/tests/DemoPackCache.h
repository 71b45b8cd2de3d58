// A packed demo drama (the solo demo unless another package is named), as the build's content
// step makes it, put in the test's cache the way a download leaves it, with its manifest loaded.
#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "app/testing/GameTestEngine.h"

namespace content_test {

inline const std::filesystem::path kPacks = SORVANE_CONTENT_PACKS_DIR;
inline constexpr const char* kPackage = "net.sorvane.demo";
inline constexpr const char* kGroupPackage = "net.sorvane.groupdemo";

class DemoPackTest : public game::testing::GameTestEngine {
protected:
    // Copies the drama's packs into the test's cache folder (app/assets/<package>) and loads its
    // manifest.
    void InstallDemoPack(const char* package = kPackage) {
        namespace fs = std::filesystem;
        const fs::path folder = kPacks / package;
        ASSERT_TRUE(fs::is_regular_file(folder / "manifest.xml")) << "content_packs has not run";
        const fs::path assets = Dirs().Cache() / "app" / "assets" / package;
        fs::create_directories(assets);
        for (const auto& entry : fs::directory_iterator(folder / "assets"))
            fs::copy_file(entry.path(), assets / entry.path().filename());
        ASSERT_TRUE(LoadManifestFile(folder / "manifest.xml"));
    }
};

}  // namespace content_test
