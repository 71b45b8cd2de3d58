// Test support for the UI tests: the demo language's localised texts installed as the game
// installs a cached table (the built-in table file copied to the cache path and loaded from
// there), with the user on that language.
#pragma once

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/GameManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/storage/Resources.h"

namespace ui_test {

inline constexpr std::int32_t DemoLanguage = 1;
inline constexpr const char* DemoTextsPath = "I18n/lang_1.bytes";

// Needs the game manager (for the package name) and creates the data managers.
inline bool InstallDemoTexts(platform::scene::GameObject& host) {
    auto& user = host.AddComponent<game::UserDataManager>();
    user.UserStatus().Lang = DemoLanguage;
    auto& master = host.AddComponent<game::MasterDataManager>();
    auto bytes = platform::storage::Resources::LoadBytes(DemoTextsPath);
    auto path = game::MasterDataManager::ToI18nMasterPath(DemoLanguage);
    if (!bytes || !path) {
        ADD_FAILURE() << "the demo texts or their cache path are missing";
        return false;
    }
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
    std::ofstream(*path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    return master.LoadI18nMaster(DemoLanguage);
}

}  // namespace ui_test
