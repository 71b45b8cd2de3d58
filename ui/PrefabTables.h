// The UI template tables: each maps a fixed role key ("MODAL_MESSAGE") to the resource path of
// its template, so code asks for a role and not for a path. The tables are filled on first use;
// PrefabManager::ConfigurePrefabs points entries at override copies in the content at start-up,
// and every later read through the accessors sees the override.
#pragma once

#include <string>

#include "platform/core/OrderedMap.h"

namespace game {

// Key -> template path, walked in the order the keys were first added.
using PrefabPathTable = platform::OrderedMap<std::string, std::string>;

class AnnouncePrefabTable {
public:
    static constexpr const char* Folder = "Prefabs/Announcements/";
    // Never remapped.
    static PrefabPathTable& Table();

    static std::string ANNOUNCE_PRESENT();
};

class GameUIPrefabTable {
public:
    static constexpr const char* Folder = "Prefabs/Game/";
    static PrefabPathTable& Table();

    static std::string LOADING_UI();
    static std::string FADE_SCREEN_UI();
};

class EngineV1PrefabTable {
public:
    static constexpr const char* Folder = "Prefabs/Game/EngineV1/";
    static PrefabPathTable& Table();

    static std::string GAME_HEADER_UI();
    static std::string GAME_CLEAR_UI();
    static std::string CHAPTER_PURCHASE_UI();
    static std::string GAME_EVENT_TIMER();
    static std::string GAME_TEXT_SCROLLER_UI();
    static std::string GAME_TEXT_SCROLLER_TALK_ITEM_UI();
    static std::string GAME_TEXT_SCROLLER_NARRATION_ITEM_UI();
    static std::string IN_GAME_DEBUG_UI();
    static std::string IN_GAME_SETTINGS_DEBUG_UI();
    static std::string QUESTION_UI();
    static std::string QUESTION_UI_CHOICE();
    static std::string PREMIUM_UI_CHOICE();
    static std::string SPLASH_SCREEN();
    // The build configuration asset, outside the template folders.
    static std::string INDIVIDUAL_CNF_FILE();
};

class ModalPrefabTable {
public:
    static constexpr const char* Folder = "Prefabs/Modals/";
    static PrefabPathTable& Table();

    static std::string MODAL_MESSAGE();
    static std::string MODAL_LOADING();
    static std::string MODAL_WAITING_SCENARIO();
    static std::string MODAL_INPUT();
    static std::string MODAL_HEART_PRIZE();
    static std::string MODAL_ASSET_SHOP();
    static std::string MODAL_PRESENT();
    static std::string MODAL_CHAPTER_LIST();
    static std::string MODAL_LANGUAGE();
    static std::string MODAL_REVIEW();
    static std::string MODAL_TICKET_BONUS_AD();
    static std::string MODAL_LIST();
    static std::string MODAL_PARTNER_FAILED();
    static std::string MODAL_LOADING_TYPE2();
    static std::string MODAL_ENDING_LIST();
    static std::string MODAL_COMMON_MENU();
    static std::string MODAL_COMMON_MENU_SETTING();
    static std::string MODAL_INFORMATION();
    static std::string MODAL_BALLOON_HELP();
    static std::string MODAL_REVIEW_STORE();
    static std::string MODAL_WEBVIEW();
    static std::string MODAL_GETTICKET();
    // The developer's debug menu (developer builds).
    static std::string MODAL_DEBUG_MENU();
};

// Page windows whose templates live in the modal folder.
class PagePrefabTable {
public:
    static constexpr const char* Folder = "Prefabs/Modals/";
    static PrefabPathTable& Table();

    static std::string CHARACTER_PAGE();
};

}  // namespace game
