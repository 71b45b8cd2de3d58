// The template tables' built-in paths: the folder each table puts in front of its names, the
// rows outside the folders, and the spellings stored content relies on.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui/PrefabTables.h"

namespace {

using game::AnnouncePrefabTable;
using game::EngineV1PrefabTable;
using game::GameUIPrefabTable;
using game::ModalPrefabTable;
using game::PagePrefabTable;

// Pins the built-in paths as literal text, read once through the named accessors and once by key.
// Accessors and Find read the same static tables, so the expectations hold as long as no override
// has been set in this process. A path cannot be worked out from its key: MODAL_LOADING stands for
// "ModalWaitingCommon". Renaming a template or adding a row therefore means changing this file as
// well.
TEST(PrefabTables, AccessorsGiveBuiltInPaths) {
    const struct {
        const char* key;
        // Holds the accessor itself, so the path is read inside the loop and not while the array
        // is built.
        std::function<std::string()> read;
        const char* path;
    } cases[] = {
        {"MODAL_MESSAGE", ModalPrefabTable::MODAL_MESSAGE, "Prefabs/Modals/ModalMessage"},
        {"MODAL_LOADING", ModalPrefabTable::MODAL_LOADING, "Prefabs/Modals/ModalWaitingCommon"},
        {"MODAL_TICKET_BONUS_AD", ModalPrefabTable::MODAL_TICKET_BONUS_AD,
         "Prefabs/Modals/ModalTicketBounusAd"},
        {"MODAL_COMMON_MENU_SETTING", ModalPrefabTable::MODAL_COMMON_MENU_SETTING,
         "Prefabs/Modals/ModalCommonMenuSettingUI"},
        {"MODAL_DEBUG_MENU", ModalPrefabTable::MODAL_DEBUG_MENU, "Prefabs/Modals/DebugMenuModal"},
        {"CHARACTER_PAGE", PagePrefabTable::CHARACTER_PAGE, "Prefabs/Modals/CharacterPage"},
        {"ANNOUNCE_PRESENT", AnnouncePrefabTable::ANNOUNCE_PRESENT, "Prefabs/Announcements/AnnouncePresent"},
        {"FADE_SCREEN_UI", GameUIPrefabTable::FADE_SCREEN_UI, "Prefabs/Game/FadeScreenUI"},
        {"QUESTION_UI_CHOICE", EngineV1PrefabTable::QUESTION_UI_CHOICE,
         "Prefabs/Game/EngineV1/QuestionChoice"},
        {"GAME_TEXT_SCROLLER_TALK_ITEM_UI", EngineV1PrefabTable::GAME_TEXT_SCROLLER_TALK_ITEM_UI,
         "Prefabs/Game/EngineV1/GameTextScrollerTalkItemUI"},
        {"INDIVIDUAL_CNF_FILE", EngineV1PrefabTable::INDIVIDUAL_CNF_FILE, "Individual/config"},
    };
    // The key only labels a failure here; the lookup goes through the accessor.
    for (const auto& c : cases) EXPECT_EQ(c.read(), c.path) << c.key;
}

TEST(PrefabTables, UnreadRowsTakePartInTheTables) {
    const struct {
        // A reference, so the lookup runs on the shared table and not on a copy.
        game::PrefabPathTable& table;
        const char* key;
        const char* path;
    } cases[] = {
        {EngineV1PrefabTable::Table(), "SHOP_COIN_ITEM", "Prefabs/Items/ShopCoinItem"},
        {EngineV1PrefabTable::Table(), "SHOP_EXCHANGE_COIN_ITEM", "Prefabs/Items/ExchangeCoinItem"},
        {EngineV1PrefabTable::Table(), "INDIVIDUAL_MAIN_MENU", "Prefabs/Game/EngineV1/MainMenuUI"},
        {ModalPrefabTable::Table(), "MODAL_NEXT_CHAPTER_TITLE", "Prefabs/Modals/NewChapterTitle"},
        {GameUIPrefabTable::Table(), "CHARACTER_PACK_NODE", "Prefabs/Game/CharacterPackNode"},
        {PagePrefabTable::Table(), "LANGUAGE_PAGE", "Prefabs/Modals/LanguagePage"},
    };
    for (const auto& c : cases) {
        const std::string* path = c.table.Find(c.key);
        // Find gives null for an unknown key, so the test must stop here before the pointer is
        // read.
        ASSERT_NE(path, nullptr) << c.key;
        EXPECT_EQ(*path, c.path) << c.key;
    }
    // The sizes catch a row added or lost that the samples above would miss.
    EXPECT_EQ(ModalPrefabTable::Table().Size(), 26u);
    EXPECT_EQ(EngineV1PrefabTable::Table().Size(), 21u);
    EXPECT_EQ(GameUIPrefabTable::Table().Size(), 10u);
}

}  // namespace
