// SettingItem: one row of a settings or chapter menu, loaded from "Items/SettingItem" with the
// data keys "title" (its text) and "OnClick" (what a tap on the row does).
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Text.h"
#include "ui/TRUIRoles.h"

namespace game {

class SettingItem : public TRUIComponent {
    PF_COMPONENT(SettingItem, TRUIComponent)
public:
    static void Describe(platform::scene::Schema<SettingItem>& s);

    platform::Ref<platform::ui::Text> m_Title;  // may be absent

    void SetTitle(const std::string& title);
    // Clears the title; the row's own button (when it has one) calls onClick.
    void Init() override;
    // Takes the action and the title from the data, only when it holds both.
    void ExecuteAfterOneFrame() override;
    void onClick();

private:
    std::function<void()> m_OnClick;
    bool m_bound = false;
};

}  // namespace game
