/*
 * Fills a modal's list with debug rows built by the debug_settings helpers and later takes down
 * exactly those rows. Init empties the list, ExecuteAfterOneFrame fills it, and Resume does both.
 * LoadItems only appends, so a list that already holds rows must go through ClearItems first or
 * they would appear twice. The Add methods hand each object they get to Keep, and itemObjects is
 * the record ClearItems works from.
 */
#include "devtools/GameSettingUI.h"

#include "devtools/DebugManager.h"
#include "devtools/DebugSettingItems.h"
#include "engine/RunningStory.h"
#include "platform/log/Log.h"
#include "platform/scene/World.h"

namespace game {

void GameSettingUI::Describe(platform::scene::Schema<GameSettingUI>& s) {
    s.Ref("m_Content", &GameSettingUI::m_Content);
}

void GameSettingUI::Init() {
    TRUIModal::Init();
    ClearItems();
    if (RunningStory* story = RunningStory::Current()) story->AutoStop();
}

void GameSettingUI::ExecuteAfterOneFrame() {
    TRUIModal::ExecuteAfterOneFrame();
    LoadItems();
}

void GameSettingUI::Resume() {
    TRUIModal::Resume();
    ClearItems();
    LoadItems();
}

void GameSettingUI::Keep(platform::scene::GameObject* made) {
    // A null from a helper leaves no entry.
    if (made) itemObjects.emplace_back(made);
}

void GameSettingUI::AddSettingItem(const std::string& title, UIAction action, const std::string& path) {
    if (m_Content) Keep(debug_settings::AddSettingItem(*m_Content, path, title, std::move(action)));
}

void GameSettingUI::AddSettingItemToggle(const std::string& title, bool initial,
                                         std::function<void(bool)> onChange, const std::string& path) {
    if (m_Content)
        Keep(debug_settings::AddSettingItemToggle(*m_Content, path, title, initial, std::move(onChange)));
}

void GameSettingUI::AddLineItem() {
    if (m_Content) Keep(debug_settings::AddLineItem(*m_Content));
}

void GameSettingUI::LoadItems() {
    if (!DebugManager::IsDebugBuild()) {
        platform::log::Log::Info("GameSettingUI: not a debug build; no debug actions are listed");
        return;
    }
    if (!m_Content) {
        platform::log::Log::Error("GameSettingUI: the template sets no list (m_Content)");
        return;
    }
    // The actions run later, on a press, so they hold a Ref and test it; a bare this could dangle
    // once the modal is gone.
    platform::Ref<GameSettingUI> self(this);
    AddSettingItem(
        "AUTO",
        [self] {
            if (self) debug_settings::Auto(*self);
        },
        debug_settings::SettingItemPath);
    AddLineItem();
    AddSettingItem(
        "CHAPTER CHANGE", [] { debug_settings::ChapterChange(); }, debug_settings::SettingItemPath);
    AddLineItem();
    AddSettingItem(
        "JUMP TO",
        [self] {
            if (self) debug_settings::JumpTo(*self);
        },
        debug_settings::SettingItemPath);
    AddLineItem();
    // The switch takes its starting state from the value read here, and a rebuild through Resume
    // reads it again.
    AddSettingItemToggle(
        "SHOW DEBUG INFO", debug_settings::ShowDebugInfo(),
        [](bool on) { debug_settings::SetShowDebugInfo(on); }, debug_settings::SettingItemTogglePath);
    AddLineItem();
}

void GameSettingUI::ClearItems() {
    for (auto& item : itemObjects) {
        if (!item) continue;
        // Out of the list at once, so the rows built next stack from the top.
        item->SetActive(false);
        item->GetTransform().SetParent(nullptr, false);
        platform::scene::Destroy(*item);
    }
    // With the entries dropped, a second call finds nothing to destroy.
    itemObjects.clear();
}

}  // namespace game
