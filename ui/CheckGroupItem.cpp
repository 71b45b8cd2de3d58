/*
 * Keeps a list of toggles and locks the unselected ones once enough are on. Toggles join and leave
 * through their own m_CheckGroup reference; flipping one does not recount the group, so
 * UpdateParam has to be called after a change.
 */
#include "ui/CheckGroupItem.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"

namespace game {

namespace {

// The member and the nearest button on it or above it.
void SetUsable(ToggleCheckItem& toggle, bool on) {
    toggle.SetInteractable(on);
    if (auto* button = toggle.GetGameObject().GetComponentInParent<platform::ui::Button>())
        button->SetInteractable(on);
}

}  // namespace

void CheckGroupItem::AddItem(ToggleCheckItem& toggle) { m_Items.emplace_back(&toggle); }

void CheckGroupItem::RemoveItem(ToggleCheckItem& toggle) {
    // References whose toggle is gone are dropped in the same pass.
    std::erase_if(m_Items, [&](const platform::Ref<ToggleCheckItem>& t) { return !t || t.Get() == &toggle; });
}

bool CheckGroupItem::UpdateParam(bool required, int maxCount) {
    int selected = 0;
    for (const auto& item : m_Items)
        if (item && item->IsOn()) ++selected;
    // With five members and a maximum of 2, the second selection locks the three toggles that are
    // off; after one is turned off, the next call unlocks them. Selected toggles stay usable, so a
    // choice can still be taken back.
    const bool limitReached =
        maxCount >= 1 && maxCount < static_cast<int>(m_Items.size()) && selected >= maxCount;
    for (const auto& item : m_Items)
        if (item) SetUsable(*item, !(limitReached && !item->IsOn()));
    return selected > 0 || !required;
}

void CheckGroupItem::ResetFlag() {
    for (const auto& item : m_Items)
        if (item) SetUsable(*item, true);
}

void ToggleCheckItem::Describe(platform::scene::Schema<ToggleCheckItem>& s) {
    s.Ref("m_CheckGroup", &ToggleCheckItem::m_CheckGroup);
    s.Method("Onclick", &ToggleCheckItem::Onclick);
}

void ToggleCheckItem::AddCheckGroup() {
    if (m_CheckGroup) m_CheckGroup->AddItem(*this);
}

void ToggleCheckItem::RemoveCheckGroup() {
    if (m_CheckGroup) m_CheckGroup->RemoveItem(*this);
}

void ToggleCheckItem::Onclick() { SetIsOn(!IsOn()); }

}  // namespace game
