/*
 * Keeps an arrow in step with a snapping scroll. Start subscribes to the button and sets the first
 * visibility; a click reads the scroll's hIndex and asks it for the page beside it. changePage
 * works the visibility out again from the scroll's current index and page count.
 */
#include "ui/FlickButtonUI.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Button.h"
#include "ui/ScrollRectSnap.h"

namespace game {

void FlickButtonUI::Describe(platform::scene::Schema<FlickButtonUI>& s) {
    s.Field("m_Direction", &FlickButtonUI::m_Direction);
}

void FlickButtonUI::Start() {
    FindScroll();
    if (auto* button = GetGameObject().GetComponent<platform::ui::Button>()) {
        m_Button = platform::Ref<platform::ui::Button>(button);
        // The handler holds a Ref, not `this`, so a click after the arrow is gone does nothing.
        platform::Ref<FlickButtonUI> self(this);
        button->OnClick.Add([self] {
            if (self) self.Get()->OnClick();
        });
    }
    // The view starts on page 0, which has nothing to its left.
    GetGameObject().SetActive(m_Direction == FlickDirection::Right);
}

void FlickButtonUI::OnClick() {
    ScrollRectSnap* snap = Scroll();
    if (!snap) return;
    if (m_Direction == FlickDirection::Right)
        snap->ScrollTo(snap->hIndex + 1);
    else if (snap->hIndex > 0)
        snap->ScrollTo(snap->hIndex - 1);
}

void FlickButtonUI::changePage() {
    const ScrollRectSnap* snap = FindScroll();
    if (!snap) return;
    // With 3 pages, Right shows on indices 0 and 1, Left on 1 and 2.
    const bool show =
        m_Direction == FlickDirection::Right ? snap->hIndex < snap->hPageNum - 1 : snap->hIndex > 0;
    GetGameObject().SetActive(show);
}

}  // namespace game
