// InGameSettingsDebugUI: the developer's debug modal over the game: jump to a command id, the
// debug information switch, fast auto play and the chapter list, with separators between them.
// Show opens it on the UI that takes modals (the in-game one while a chapter plays); it opens
// and lists nothing outside a debug build. The desktop developer key calls Show.
#pragma once

#include <functional>
#include <string>

#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "ui/TRUIModal.h"
#include "ui/UIDataValues.h"

namespace game {

class InGameSettingsDebugUI : public TRUIModal {
    PF_COMPONENT(InGameSettingsDebugUI, TRUIModal)
public:
    // "BtnClose" names Close, for the templates' check of their buttons; Init binds it to Hide.
    static void Describe(platform::scene::Schema<InGameSettingsDebugUI>& s);

    static constexpr const char* ContentName = "Content";
    static constexpr const char* CloseButtonName = "BtnClose";

    // IN_GAME_SETTINGS_DEBUG_UI on the current modal host, no data, the other modals hidden;
    // null (logged) outside a debug build or when nothing could open it.
    static InGameSettingsDebugUI* Show();

    // Stops auto play, finds the list and the close button, empties the list and binds the
    // button to Hide.
    void Init() override;
    void Remap() override;
    void ExecuteAfterOneFrame() override;
    // A modal over this one closed: the list is built afresh.
    void Resume() override;
    void Close() { Hide(); }

    void AddSettingItem(const std::string& title, UIAction action);
    void AddSettingItemToggle(const std::string& title, bool initial, std::function<void(bool)> onChange);
    void AddLineItem();
    void LoadItems();

    platform::Ref<platform::scene::Transform> m_Content;
    platform::Ref<platform::ui::Button> m_BtnClose;

private:
    void ClearContent();
    bool m_closeBound = false;
};

}  // namespace game
