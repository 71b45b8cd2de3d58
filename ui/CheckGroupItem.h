// CheckGroupItem and ToggleCheckItem: check toggles that join a group on the list they belong
// to; the group enforces a selection limit (the toggles that are off become unusable once
// the limit is reached) and tells whether an answer is complete.
#pragma once

#include <vector>

#include "platform/ui/Toggle.h"
#include "ui/TRUIRoles.h"

namespace game {

class ToggleCheckItem;

class CheckGroupItem : public TRUIComponent {
    PF_COMPONENT(CheckGroupItem, TRUIComponent)
public:
    void AddItem(ToggleCheckItem& toggle);
    void RemoveItem(ToggleCheckItem& toggle);
    // Applies the limit (a maximum of 0, or one at or above the member count, sets none) and
    // reports whether the answer is complete: something chosen, or not required.
    bool UpdateParam(bool required, int maxCount);
    // Every member, and its row button, usable again.
    void ResetFlag();

    const std::vector<platform::Ref<ToggleCheckItem>>& Items() const { return m_Items; }

private:
    std::vector<platform::Ref<ToggleCheckItem>> m_Items;
};

class ToggleCheckItem : public platform::ui::Toggle {
    PF_COMPONENT(ToggleCheckItem, platform::ui::Toggle)
public:
    static void Describe(platform::scene::Schema<ToggleCheckItem>& s);

    platform::Ref<CheckGroupItem> m_CheckGroup;  // may be empty; copies of a row keep it

    void AddCheckGroup();
    void RemoveCheckGroup();
    // Flips the on-state, as a tap on the row does.
    void Onclick();
};

}  // namespace game
