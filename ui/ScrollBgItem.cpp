/*
 * Copies an object's active state to an image's enabled flag, writing only when they differ and
 * doing nothing while either reference is unset.
 */
#include "ui/ScrollBgItem.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Image.h"

namespace game {

void ScrollBgItem::Describe(platform::scene::Schema<ScrollBgItem>& s) {
    s.Ref("m_Scroll", &ScrollBgItem::m_Scroll).Ref("m_Bg", &ScrollBgItem::m_Bg);
}

void ScrollBgItem::Update() {
    if (!m_Scroll || !m_Bg) return;
    const bool active = m_Scroll->ActiveInHierarchy();
    if (m_Bg->Enabled() != active) m_Bg->SetEnabled(active);
}

}  // namespace game
