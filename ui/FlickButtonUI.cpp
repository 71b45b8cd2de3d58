#include "ui/FlickButtonUI.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "ui/ScrollRectSnap.h"

namespace game {

void FlickButtonUI::Describe(platform::scene::Schema<FlickButtonUI>& s) {
    s.Field("m_Direction", &FlickButtonUI::m_Direction).Ref("m_ScrollTarget", &FlickButtonUI::m_ScrollTarget);
}

void FlickButtonUI::FindScroll() {
    if (!m_ScrollRectSnap && m_ScrollTarget)
        if (auto* snap = m_ScrollTarget->GetGameObject().GetComponent<ScrollRectSnap>())
            m_ScrollRectSnap = platform::Ref<ScrollRectSnap>(snap);
    ScrollRectSnap* snap = m_ScrollRectSnap.Get();
    if (!snap || m_listened.Get() == snap) return;
    // The arrow follows every movement of the scroll, also while it is hidden itself.
    platform::Ref<FlickButtonUI> self(this);
    m_listener = snap->OnValueChanged.Add([self](glm::vec2) {
        if (self) self.Get()->changePage();
    });
    m_listened = m_ScrollRectSnap;
}

void FlickButtonUI::Start() {
    FindScroll();
    if (auto* button = GetGameObject().GetComponent<platform::ui::Button>()) {
        m_Button = platform::Ref<platform::ui::Button>(button);
        platform::Ref<FlickButtonUI> self(this);
        button->OnClick.Add([self] {
            if (self) self.Get()->OnClick();
        });
    }
    // The view starts on page 0, which has nothing to its left.
    GetGameObject().SetActive(m_Direction == FlickDirection::Right);
}

void FlickButtonUI::OnDestroy() {
    if (ScrollRectSnap* snap = m_listened.Get()) snap->OnValueChanged.Remove(m_listener);
}

void FlickButtonUI::OnClick() {
    ScrollRectSnap* snap = m_ScrollRectSnap.Get();
    if (!snap) return;
    if (m_Direction == FlickDirection::Right)
        snap->ScrollTo(snap->hIndex + 1);
    else if (snap->hIndex > 0)
        snap->ScrollTo(snap->hIndex - 1);
}

void FlickButtonUI::changePage() {
    FindScroll();
    const ScrollRectSnap* snap = m_ScrollRectSnap.Get();
    if (!snap) return;
    const bool show =
        m_Direction == FlickDirection::Right ? snap->hIndex < snap->hPageNum - 1 : snap->hIndex > 0;
    GetGameObject().SetActive(show);
}

}  // namespace game
