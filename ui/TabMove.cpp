/*
 * Moves the highlight by polling the toggles each frame instead of listening to them.
 * m_CurrentTabPosition is the marker it last settled on and m_MoveTarget the one it is sliding to,
 * empty at rest. Update first finds a marker to settle on, then advances, finishes or drops a
 * running slide, and last starts a new one if the selection calls for it.
 */
#include "ui/TabMove.h"

#include <algorithm>

#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Toggle.h"

namespace game {

using platform::scene::Transform;

void TabMove::Describe(platform::scene::Schema<TabMove>& s) {
    s.Ref("m_toggles", &TabMove::m_toggles)
        .Ref("m_tabPositions", &TabMove::m_tabPositions)
        .Ref("m_moveTab", &TabMove::m_moveTab);
}

Transform* TabMove::GetSelectedTabPosition() const {
    for (std::size_t i = 0; i < m_toggles.size(); ++i)
        if (m_toggles[i] && m_toggles[i]->IsOn() && i < m_tabPositions.size()) return m_tabPositions[i].Get();
    return nullptr;
}

void TabMove::SnapToCurrent() {
    if (m_moveTab && m_CurrentTabPosition) m_moveTab->SetPosition(m_CurrentTabPosition->Position());
}

void TabMove::Update() {
    // Holds before the first selection and again if the current marker is destroyed. There is no
    // tab to slide from, so the highlight jumps.
    if (!m_CurrentTabPosition) {
        m_CurrentTabPosition = platform::Ref<Transform>(GetSelectedTabPosition());
        if (!m_CurrentTabPosition) return;
        SnapToCurrent();
        m_MoveTarget.Reset();
    }
    Transform* selected = GetSelectedTabPosition();
    bool dropped = false;
    if (m_MoveTarget) {
        if (m_MoveTarget.Get() != selected) {
            // Another tab was chosen mid-slide: the highlight slides on from where it stands.
            m_MoveTarget.Reset();
            dropped = true;
        } else {
            m_MoveElapsed += platform::loop::Time::DeltaTime();
            // With frames of 0.04 s the elapsed time runs 0.04, 0.08, 0.12: t is 0.4, then 0.8,
            // and the third frame snaps exactly onto the marker.
            if (m_MoveElapsed >= SlideSeconds) {
                m_CurrentTabPosition = platform::Ref<Transform>(selected);
                SnapToCurrent();
                m_MoveTarget.Reset();
            } else if (m_moveTab) {
                const float t = std::clamp(m_MoveElapsed / SlideSeconds, 0.0f, 1.0f);
                // The target's position is read each frame, so a marker that moves during the
                // slide is followed.
                m_moveTab->SetPosition(m_MoveStart + (m_MoveTarget->Position() - m_MoveStart) * t);
            }
        }
    }
    // After a dropped slide the highlight stands between tabs, so it slides even back to the
    // tab it started from.
    if (!m_MoveTarget && selected && (dropped || m_CurrentTabPosition.Get() != selected)) {
        m_MoveTarget = platform::Ref<Transform>(selected);
        m_MoveElapsed = 0.0f;
        // Starts from the highlight's own position, not the old marker, so a slide that replaces a
        // dropped one does not jump. Its first movement comes in the next Update.
        m_MoveStart = m_moveTab ? m_moveTab->Position() : glm::vec3(0.0f);
    }
}

}  // namespace game
