// CanvasGroup: alpha, interactivity and raycast blocking for a whole subtree. Alphas of
// nested groups multiply; a group with IgnoreParentGroups stops the walk upwards.
#pragma once

#include <span>
#include <vector>

#include "platform/core/Object.h"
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

    // An enabled group at or above an object; Level counts objects upwards from it (0: on it).
    struct Link {
        Ref<CanvasGroup> Group;
        int Level = 0;
    };
    // The enabled groups at and above `t`, nearest first, up to the scene root.
    static void CollectAbove(const scene::Transform& t, std::vector<Link>& out);

    // What the groups of such a list allow (a UI element keeps its list: ParentLinks).
    static float CombinedAlpha(std::span<const Link> groups);
    static bool AllowsInteraction(std::span<const Link> groups);
    static bool AllowsRaycasts(std::span<const Link> groups);
    // The same, walking up from `t`.
    static float CombinedAlpha(const scene::Transform& t);
    static bool AllowsInteraction(const scene::Transform& t);
    static bool AllowsRaycasts(const scene::Transform& t);

protected:
    // Its children read it: they are told when it comes, goes on or goes off.
    void OnAttached() override;
    void OnEnabledChanged() override;

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace platform::ui
