/*
 * Finds the snap scroll on the target rect, keeps it, and subscribes changePage to its movement.
 * The subscription is made inside FindScroll, so a control follows nothing until that has been
 * called successfully.
 */
#include "ui/SnapPageFollower.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "ui/ScrollRectSnap.h"

namespace game {

void SnapPageFollower::Describe(platform::scene::Schema<SnapPageFollower>& s) {
    s.Ref("m_ScrollTarget", &SnapPageFollower::m_ScrollTarget);
}

ScrollRectSnap* SnapPageFollower::FindScroll() {
    if (!m_ScrollRectSnap && m_ScrollTarget)
        if (auto* snap = m_ScrollTarget->GetGameObject().GetComponent<ScrollRectSnap>())
            m_ScrollRectSnap = platform::Ref<ScrollRectSnap>(snap);
    ScrollRectSnap* snap = m_ScrollRectSnap.Get();
    // Lets FindScroll be called repeatedly with only one listener per scroll. If the kept scroll
    // is gone, the lookup above runs again and the new one gets its own listener.
    if (!snap || m_listened.Get() == snap) return snap;
    platform::Ref<SnapPageFollower> self(this);
    m_listener = snap->OnValueChanged.Add([self](glm::vec2) {
        if (self) self.Get()->changePage();
    });
    m_listened = m_ScrollRectSnap;
    return snap;
}

void SnapPageFollower::OnDestroy() {
    if (ScrollRectSnap* snap = m_listened.Get()) snap->OnValueChanged.Remove(m_listener);
}

}  // namespace game
