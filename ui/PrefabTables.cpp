/*
 * Holds the built-in template paths by role key and hands them out, with overrides once
 * PrefabManager has written them. Each Table() fills its own static table on the first call and
 * returns a reference to it, which is how RemapPrefabNamesFields can change entries in place. The
 * named accessors go through Read on every call and keep no copy, so they follow a remap without
 * further work. Because overrides are matched by a path's last part, a template name that occurs
 * in two remapped tables would be redirected in both.
 */
#include "ui/PrefabTables.h"

#include <initializer_list>
#include <optional>

#include "platform/core/StaticRegistry.h"

namespace game {

namespace {

// Nothing is put between folder and name, so the folder must end in a slash: "Prefabs/Modals/" and
// "ModalList" give "Prefabs/Modals/ModalList". Rows are added in the order written, which is also
// the order the table is walked in.
PrefabPathTable InFolder(const char* folder,
                         std::initializer_list<std::pair<const char*, const char*>> rows) {
    PrefabPathTable table;
    for (const auto& [key, name] : rows) table.Set(key, std::string(folder) + name);
    return table;
}

// A key that is not in the table gives an empty string and no error. The compiler does not check
// the key strings, so a key renamed in a table must be renamed in its accessor too.
std::string Read(const PrefabPathTable& table, const char* key) {
    const std::string* path = table.Find(key);
    return path ? *path : std::string();
}

// Unset until the matching Table() is first called. After that they hold the remapped paths as
// well, so filling one again would lose its overrides.
std::optional<PrefabPathTable> s_announce, s_gameUI, s_engineV1, s_modal, s_page;

// Remapped tables go back to their built-in paths, so each test starts from them.
PF_STATIC_RESET(PrefabTables_Reset, [] {
    // Destroys the table itself, so a reference obtained from Table() must not be kept across a
    // reset. The next Table() call builds it afresh.
    s_announce.reset();
    s_gameUI.reset();
    s_engineV1.reset();
    s_modal.reset();
    s_page.reset();
});

}  // namespace

// PrefabManager::ConfigurePrefabs leaves this table out, so a list entry named "AnnouncePresent"
// does not change the path.
PrefabPathTable& AnnouncePrefabTable::Table() {
    if (!s_announce) s_announce = InFolder(Folder, {{"ANNOUNCE_PRESENT", "AnnouncePresent"}});
    return *s_announce;
}
std::string AnnouncePrefabTable::ANNOUNCE_PRESENT() { return Read(Table(), "ANNOUNCE_PRESENT"); }

// Rows such as "POPUP_UI" have no accessor of their own and are reached through the table by key.
// They are remapped like the others, since the remap walks the table and knows nothing of the
// accessors.
PrefabPathTable& GameUIPrefabTable::Table() {
    if (!s_gameUI)
        s_gameUI = InFolder(Folder, {{"CHAPTER_START_UI", "ChapterStartUI"},
                                     {"CHAPTER_END_UI", "ChapterEndUI"},
                                     {"LOADING_UI", "LoadingUI"},
                                     {"FADE_SCREEN_UI", "FadeScreenUI"},
                                     {"POPUP_UI", "PopupUI"},
                                     {"NAME_INPUT_UI", "NameInputUI"},
                                     {"JUMP_COMMAND_INPUT_UI", "JumpCommandInputUI"},
                                     {"BACKGROUND_NODE", "BackgroundNode"},
                                     {"CHARACTER_NODE", "CharacterNode"},
                                     {"CHARACTER_PACK_NODE", "CharacterPackNode"}});
    return *s_gameUI;
}
// Gives "Prefabs/Game/LoadingUI" until a list entry named "LoadingUI" under a configured folder
// replaces it. The string is a copy, so a caller that keeps it will not see a later remap.
std::string GameUIPrefabTable::LOADING_UI() { return Read(Table(), "LOADING_UI"); }
std::string GameUIPrefabTable::FADE_SCREEN_UI() { return Read(Table(), "FADE_SCREEN_UI"); }

// A template name does not always follow from its key: "QUESTION_UI_CHOICE" leads to
// "QuestionChoice" and "INDIVIDUAL_MAIN_MENU" to "MainMenuUI". An override has to carry the
// template name, because the key plays no part in the match.
PrefabPathTable& EngineV1PrefabTable::Table() {
    if (!s_engineV1) {
        s_engineV1 =
            InFolder(Folder, {{"CHARACTER_MODEL", "CharacterModel"},
                              {"GAME_HISTORY_UI", "GameHistoryUI"},
                              {"GAME_TEXT_UI", "GameTextUI"},
                              {"GAME_HEADER_UI", "GameHeaderUI"},
                              {"GAME_CLEAR_UI", "GameClearUI"},
                              {"CHAPTER_PURCHASE_UI", "ChapterPurchaseUI"},
                              {"GAME_EVENT_TIMER", "GameEventTimer"},
                              {"GAME_TEXT_SCROLLER_UI", "GameTextScrollerUI"},
                              {"GAME_TEXT_SCROLLER_TALK_ITEM_UI", "GameTextScrollerTalkItemUI"},
                              {"GAME_TEXT_SCROLLER_NARRATION_ITEM_UI", "GameTextScrollerNarrationItemUI"},
                              {"GAME_UI", "GameUI"},
                              {"IN_GAME_DEBUG_UI", "InGameDebugUI"},
                              {"IN_GAME_SETTINGS_DEBUG_UI", "InGameSettingsDebugUI"},
                              {"QUESTION_UI", "QuestionUI"},
                              {"QUESTION_UI_CHOICE", "QuestionChoice"},
                              {"PREMIUM_UI_CHOICE", "PremiumChoice"},
                              {"INDIVIDUAL_MAIN_MENU", "MainMenuUI"},
                              {"SPLASH_SCREEN", "SplashScreen"}});
        // These three paths lie outside Folder, so they are set in full; passed as rows to
        // InFolder they would get "Prefabs/Game/EngineV1/" in front. They are set inside the
        // first-use block because setting them on each call would undo their overrides.
        s_engineV1->Set("INDIVIDUAL_CNF_FILE", "Individual/config");
        // Remapped by "ShopCoinItem", the last part alone; the "Items" folder is not compared.
        s_engineV1->Set("SHOP_COIN_ITEM", "Prefabs/Items/ShopCoinItem");
        s_engineV1->Set("SHOP_EXCHANGE_COIN_ITEM", "Prefabs/Items/ExchangeCoinItem");
    }
    return *s_engineV1;
}
std::string EngineV1PrefabTable::GAME_HEADER_UI() { return Read(Table(), "GAME_HEADER_UI"); }
std::string EngineV1PrefabTable::GAME_CLEAR_UI() { return Read(Table(), "GAME_CLEAR_UI"); }
std::string EngineV1PrefabTable::CHAPTER_PURCHASE_UI() { return Read(Table(), "CHAPTER_PURCHASE_UI"); }
std::string EngineV1PrefabTable::GAME_EVENT_TIMER() { return Read(Table(), "GAME_EVENT_TIMER"); }
std::string EngineV1PrefabTable::GAME_TEXT_SCROLLER_UI() { return Read(Table(), "GAME_TEXT_SCROLLER_UI"); }
// The talk and narration items are templates of their own beside "GAME_TEXT_SCROLLER_UI", so
// overriding the scroller leaves both items as they were.
std::string EngineV1PrefabTable::GAME_TEXT_SCROLLER_TALK_ITEM_UI() {
    return Read(Table(), "GAME_TEXT_SCROLLER_TALK_ITEM_UI");
}
std::string EngineV1PrefabTable::GAME_TEXT_SCROLLER_NARRATION_ITEM_UI() {
    return Read(Table(), "GAME_TEXT_SCROLLER_NARRATION_ITEM_UI");
}
std::string EngineV1PrefabTable::IN_GAME_DEBUG_UI() { return Read(Table(), "IN_GAME_DEBUG_UI"); }
std::string EngineV1PrefabTable::IN_GAME_SETTINGS_DEBUG_UI() {
    return Read(Table(), "IN_GAME_SETTINGS_DEBUG_UI");
}
std::string EngineV1PrefabTable::QUESTION_UI() { return Read(Table(), "QUESTION_UI"); }
std::string EngineV1PrefabTable::QUESTION_UI_CHOICE() { return Read(Table(), "QUESTION_UI_CHOICE"); }
std::string EngineV1PrefabTable::PREMIUM_UI_CHOICE() { return Read(Table(), "PREMIUM_UI_CHOICE"); }
std::string EngineV1PrefabTable::SPLASH_SCREEN() { return Read(Table(), "SPLASH_SCREEN"); }
// Its first part is neither "Custom" nor "Prefabs", so PrefabManager::LoadPrefab would look for
// "Prefabs/Individual/config". It can still be overridden, by a list entry whose name is "config".
std::string EngineV1PrefabTable::INDIVIDUAL_CNF_FILE() { return Read(Table(), "INDIVIDUAL_CNF_FILE"); }

// The names on the right are looked up exactly as spelled, both as resource paths and as override
// names, so changing one here means renaming the template and its overrides with it. Several
// differ from their keys, as "MODAL_NEXT_CHAPTER_TITLE" with "NewChapterTitle".
PrefabPathTable& ModalPrefabTable::Table() {
    if (!s_modal)
        s_modal = InFolder(Folder, {{"MODAL_MESSAGE", "ModalMessage"},
                                    {"MODAL_LOADING", "ModalWaitingCommon"},
                                    {"MODAL_WAITING_SCENARIO", "ModalWaitingForSync"},
                                    {"MODAL_INPUT", "ModalInput"},
                                    {"MODAL_SEND_HEART", "ModalSendHeart"},
                                    {"MODAL_HEART_PRIZE", "ModalHeartPrize"},
                                    {"MODAL_ASSET_SHOP", "ModalAssetShop"},
                                    {"MODAL_PRESENT", "ModalPresent"},
                                    {"MODAL_CHAPTER_LIST", "ModalChapterList"},
                                    {"MODAL_LANGUAGE", "ModalLanguage"},
                                    {"MODAL_REVIEW", "ModalReview"},
                                    {"MODAL_EPISODE_SELECT", "ModalEpisodeSelect"},
                                    {"MODAL_TICKET_BONUS_AD", "ModalTicketBounusAd"},
                                    {"MODAL_LIST", "ModalList"},
                                    {"MODAL_PARTNER_FAILED", "ModalPartnerFailed"},
                                    {"MODAL_NEXT_CHAPTER_TITLE", "NewChapterTitle"},
                                    {"MODAL_LOADING_TYPE2", "ModalLoadingType2"},
                                    {"MODAL_ENDING_LIST", "ModalEndingList"},
                                    {"MODAL_COMMON_MENU", "ModalCommonMenu"},
                                    {"MODAL_COMMON_MENU_SETTING", "ModalCommonMenuSettingUI"},
                                    {"MODAL_INFORMATION", "ModalInformation"},
                                    {"MODAL_BALLOON_HELP", "ModalBalloonHelp"},
                                    {"MODAL_REVIEW_STORE", "ModalReviewStore"},
                                    {"MODAL_WEBVIEW", "ModalWebView"},
                                    {"MODAL_GETTICKET", "ModalGetTicket"},
                                    {"MODAL_DEBUG_MENU", "DebugMenuModal"}});
    return *s_modal;
}
std::string ModalPrefabTable::MODAL_MESSAGE() { return Read(Table(), "MODAL_MESSAGE"); }
// Leads to "ModalWaitingCommon"; "MODAL_LOADING_TYPE2" is a separate template, so an override of
// one does not reach the other.
std::string ModalPrefabTable::MODAL_LOADING() { return Read(Table(), "MODAL_LOADING"); }
std::string ModalPrefabTable::MODAL_WAITING_SCENARIO() { return Read(Table(), "MODAL_WAITING_SCENARIO"); }
std::string ModalPrefabTable::MODAL_INPUT() { return Read(Table(), "MODAL_INPUT"); }
std::string ModalPrefabTable::MODAL_HEART_PRIZE() { return Read(Table(), "MODAL_HEART_PRIZE"); }
std::string ModalPrefabTable::MODAL_ASSET_SHOP() { return Read(Table(), "MODAL_ASSET_SHOP"); }
std::string ModalPrefabTable::MODAL_PRESENT() { return Read(Table(), "MODAL_PRESENT"); }
std::string ModalPrefabTable::MODAL_CHAPTER_LIST() { return Read(Table(), "MODAL_CHAPTER_LIST"); }
std::string ModalPrefabTable::MODAL_LANGUAGE() { return Read(Table(), "MODAL_LANGUAGE"); }
std::string ModalPrefabTable::MODAL_REVIEW() { return Read(Table(), "MODAL_REVIEW"); }
std::string ModalPrefabTable::MODAL_TICKET_BONUS_AD() { return Read(Table(), "MODAL_TICKET_BONUS_AD"); }
std::string ModalPrefabTable::MODAL_LIST() { return Read(Table(), "MODAL_LIST"); }
std::string ModalPrefabTable::MODAL_PARTNER_FAILED() { return Read(Table(), "MODAL_PARTNER_FAILED"); }
std::string ModalPrefabTable::MODAL_LOADING_TYPE2() { return Read(Table(), "MODAL_LOADING_TYPE2"); }
std::string ModalPrefabTable::MODAL_ENDING_LIST() { return Read(Table(), "MODAL_ENDING_LIST"); }
std::string ModalPrefabTable::MODAL_COMMON_MENU() { return Read(Table(), "MODAL_COMMON_MENU"); }
std::string ModalPrefabTable::MODAL_COMMON_MENU_SETTING() {
    return Read(Table(), "MODAL_COMMON_MENU_SETTING");
}
std::string ModalPrefabTable::MODAL_INFORMATION() { return Read(Table(), "MODAL_INFORMATION"); }
std::string ModalPrefabTable::MODAL_BALLOON_HELP() { return Read(Table(), "MODAL_BALLOON_HELP"); }
std::string ModalPrefabTable::MODAL_REVIEW_STORE() { return Read(Table(), "MODAL_REVIEW_STORE"); }
std::string ModalPrefabTable::MODAL_WEBVIEW() { return Read(Table(), "MODAL_WEBVIEW"); }
std::string ModalPrefabTable::MODAL_GETTICKET() { return Read(Table(), "MODAL_GETTICKET"); }
// The name here is "DebugMenuModal", with the word at the end, and an override must be named the
// same way.
std::string ModalPrefabTable::MODAL_DEBUG_MENU() { return Read(Table(), "MODAL_DEBUG_MENU"); }

// Shares its folder with ModalPrefabTable but is a separate table with its own keys, so
// ConfigurePrefabs has to remap it separately.
PrefabPathTable& PagePrefabTable::Table() {
    if (!s_page)
        s_page = InFolder(Folder, {{"CHARACTER_PAGE", "CharacterPage"}, {"LANGUAGE_PAGE", "LanguagePage"}});
    return *s_page;
}
std::string PagePrefabTable::CHARACTER_PAGE() { return Read(Table(), "CHARACTER_PAGE"); }

}  // namespace game
