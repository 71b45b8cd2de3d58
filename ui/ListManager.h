// ListManager: a variable number of option rows under a scroll view, each a copy of the
// inactive row "Item00" made under "Viewport/Content". A row has a radio toggle "Radio" (single
// choice, kind 2) and a check toggle "Check" (multiple choice, kind 3), and a LabelItem with
// the text "label". The check toggles of the rows join the CheckGroupItem on the list.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/ScrollRect.h"
#include "ui/TRUIRoles.h"

namespace game {

class ToggleCheckItem;

class ListManager : public TRUIComponent {
    PF_COMPONENT(ListManager, TRUIComponent)
public:
    static void Describe(platform::scene::Schema<ListManager>& s);

    static constexpr int SingleChoice = 2;
    static constexpr int MultipleChoice = 3;

    platform::Ref<platform::ui::ScrollRect> m_Scroll;  // may be absent

    // Finds the content and the row template and starts an empty row list; the owning page
    // calls it once before the first SetCount.
    void Init() override;
    // As many rows as the count: missing ones are copied from the template, surplus ones from
    // the end destroyed; the kept rows stay as they are. Scrolls to the top and makes every
    // answer usable again.
    void SetCount(int count);
    // Shows the row's toggle for the kind with the on-state, and the localised label. The
    // maximum count and the required flag are the page's, through CheckGroupItem::UpdateParam.
    void SetItem(int index, int kind, int maxCount, bool required, const std::string& labelKey, bool on);
    // The on-state of the row's toggle for the kind; false for a row or kind that is not there.
    bool GetFlag(int index, int kind) const;

    const std::vector<platform::Ref<platform::scene::GameObject>>& Items() const { return m_Items; }

private:
    static ToggleCheckItem* CheckOf(platform::scene::GameObject& row);
    platform::Ref<platform::scene::Transform> m_Content;
    platform::Ref<platform::scene::GameObject> m_ItemTemplate;
    std::vector<platform::Ref<platform::scene::GameObject>> m_Items;
};

}  // namespace game
