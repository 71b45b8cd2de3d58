/*
 * Opens a modal of debug actions on the current UI and fills its list through the debug_settings
 * helpers. Show refuses outside a debug build and otherwise asks ModalFacade for the modal. Init
 * finds the list and the close button by child name and empties the list, ExecuteAfterOneFrame
 * adds the rows, and Resume clears and adds them again. No record of the rows is kept, so clearing
 * works on the list's children as a whole.
 */
#include "devtools/InGameSettingsDebugUI.h"

#include "base/SceneHelpers.h"
#include "devtools/DebugManager.h"
#include "devtools/DebugSettingItems.h"
#include "engine/RunningStory.h"
#include "platform/log/Log.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"

namespace game {

using platform::log::Log;

void InGameSettingsDebugUI::Describe(platform::scene::Schema<InGameSettingsDebugUI>& s) {
    s.Method("Close", &InGameSettingsDebugUI::Close);
    // Remap searches for these same two names, so the template and the look-up must change
    // together.
    s.RequiresChild(ContentName);
    s.RequiresChild(CloseButtonName);
}

// Returns null outside a debug build or when ModalFacade gives no modal, so callers have to test
// the result.
InGameSettingsDebugUI* InGameSettingsDebugUI::Show() {
    // The debug actions jump, auto-play and switch chapters freely: never in a release build.
    if (!DebugManager::IsDebugBuild()) {
        Log::Warning("InGameSettingsDebugUI: not a debug build; the debug settings do not open");
        return nullptr;
    }
    auto* modal = ModalFacade::ShowOnCurrentUI<InGameSettingsDebugUI>(
        EngineV1PrefabTable::IN_GAME_SETTINGS_DEBUG_UI(), nullptr, nullptr, true);
    if (!modal) Log::Error("InGameSettingsDebugUI: no UI could open the debug settings");
    return modal;
}

void InGameSettingsDebugUI::Remap() {
    platform::scene::Transform* root = &GetTransform();
    m_Content = platform::Ref<platform::scene::Transform>(SceneHelpers::Child(root, ContentName, true));
    m_BtnClose = platform::Ref<platform::ui::Button>(
        SceneHelpers::Child<platform::ui::Button>(root, CloseButtonName, true));
}

void InGameSettingsDebugUI::Init() {
    TRUIModal::Init();
    if (RunningStory* story = RunningStory::Current()) story->AutoStop();
    // Must come before ClearContent and the binding below, which use the two Refs it sets.
    Remap();
    ClearContent();
    // Init can run again on the same object; without the flag each run would add one more handler
    // to OnClick.
    if (m_BtnClose && !m_closeBound) {
        m_closeBound = true;
        platform::Ref<InGameSettingsDebugUI> self(this);
        m_BtnClose->OnClick.Add([self] {
            if (self) self->Hide();
        });
    }
}

void InGameSettingsDebugUI::ExecuteAfterOneFrame() {
    TRUIModal::ExecuteAfterOneFrame();
    LoadItems();
}

void InGameSettingsDebugUI::Resume() {
    TRUIModal::Resume();
    ClearContent();
    LoadItems();
}

void InGameSettingsDebugUI::ClearContent() {
    // Removes every child of the list, whoever put it there, so nothing permanent can be placed
    // under it.
    if (m_Content) SceneHelpers::DestroyChildren(*m_Content);
}

void InGameSettingsDebugUI::AddSettingItem(const std::string& title, UIAction action) {
    if (m_Content)
        debug_settings::AddSettingItem(*m_Content, debug_settings::SettingItemPath, title, std::move(action));
}

void InGameSettingsDebugUI::AddSettingItemToggle(const std::string& title, bool initial,
                                                 std::function<void(bool)> onChange) {
    if (m_Content)
        debug_settings::AddSettingItemToggle(*m_Content, debug_settings::SettingItemTogglePath, title,
                                             initial, std::move(onChange));
}

void InGameSettingsDebugUI::AddLineItem() {
    if (m_Content) debug_settings::AddLineItem(*m_Content);
}

void InGameSettingsDebugUI::LoadItems() {
    // Tested here as well as in Show, since the modal's own callbacks reach this method without
    // passing through Show.
    if (!DebugManager::IsDebugBuild()) {
        Log::Info("InGameSettingsDebugUI: not a debug build; no debug actions are listed");
        return;
    }
    if (!m_Content) {
        Log::Error("InGameSettingsDebugUI: the template has no list \"{}\"", ContentName);
        return;
    }
    // The rows can outlast this call by any time, so the actions that need the modal test a Ref to
    // it when pressed.
    platform::Ref<InGameSettingsDebugUI> self(this);
    AddSettingItem("JUMP TO", [self] {
        if (self) debug_settings::JumpTo(*self);
    });
    AddLineItem();
    // The handler captures nothing, because the switch changes a setting held outside the modal.
    AddSettingItemToggle("SHOW DEBUG INFO", debug_settings::ShowDebugInfo(),
                         [](bool on) { debug_settings::SetShowDebugInfo(on); });
    AddLineItem();
    AddSettingItem("AUTO", [self] {
        if (self) debug_settings::Auto(*self);
    });
    AddLineItem();
    // No separator follows the last row: four rows have three lines between them.
    AddSettingItem("CHAPTER CHANGE", [] { debug_settings::ChapterChange(); });
}

}  // namespace game
