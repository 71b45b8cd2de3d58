/*
 * Fills a menu row in two stages: Init blanks the title and connects the button, and
 * ExecuteAfterOneFrame takes the action and title from the data. Until that second stage a new row
 * has no action and a tap does nothing.
 */
#include "ui/SettingItem.h"

#include "platform/ui/Button.h"
#include "ui/UIDataValues.h"

namespace game {

void SettingItem::Describe(platform::scene::Schema<SettingItem>& s) {
    s.Ref("m_Title", &SettingItem::m_Title);
    s.Method("onClick", &SettingItem::onClick);
}

void SettingItem::SetTitle(const std::string& title) {
    if (m_Title) m_Title->SetContent(title);
}

void SettingItem::Init() {
    TRUIComponent::Init();
    SetTitle("");
    // The row's own button taps the row.
    if (auto* button = GetComponent<platform::ui::Button>(); button && !m_bound) {
        // Init can run again on the same row; a second handler would run the action twice per tap.
        m_bound = true;
        platform::Ref<SettingItem> self(this);
        button->OnClick.Add([self] {
            if (self) self->onClick();
        });
    }
}

void SettingItem::ExecuteAfterOneFrame() {
    TRUIComponent::ExecuteAfterOneFrame();
    // Cleared before the check, so a row reused with incomplete data does not keep its former
    // action.
    m_OnClick = nullptr;
    if (!ui_data::Find(data, "OnClick") || !ui_data::Find(data, "title")) return;
    UIAction action;
    // A value that does not read as a UIAction leaves the row without an action, but the title is
    // still set.
    if (ui_data::TypedOf(data, "OnClick", action) == ui_data::Read::Value) m_OnClick = std::move(action);
    SetTitle(ui_data::TextOf(data, "title"));
}

void SettingItem::onClick() {
    if (m_OnClick) m_OnClick();
}

}  // namespace game
