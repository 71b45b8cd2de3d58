// CanvasGroup: alpha, interactivity and raycast blocking for a whole subtree. Alphas of
// nested groups multiply; a group with IgnoreParentGroups stops the walk upwards.
#pragma once

#include "platform/scene/Component.h"

namespace platform::scene {
template <class T>
class Schema;
}

namespace platform::scene {
class Transform;
}

namespace platform::ui {

class CanvasGroup : public scene::Behaviour {
    PF_COMPONENT(CanvasGroup, scene::Behaviour)
public:
    static void Describe(scene::Schema<CanvasGroup>& s);

    float Alpha() const { return m_alpha; }
    void SetAlpha(float a) { m_alpha = a < 0 ? 0 : (a > 1 ? 1 : a); }
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { m_blocksRaycasts = on; }
    bool IgnoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool on) { m_ignoreParentGroups = on; }

    // The walks over the enabled groups at and above `t`.
    static float CombinedAlpha(const scene::Transform& t);
    static bool AllowsInteraction(const scene::Transform& t);
    static bool AllowsRaycasts(const scene::Transform& t);

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace platform::ui
