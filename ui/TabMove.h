// TabMove: slides a highlight from the tab chosen before to the one chosen now, for tab rows
// built from toggles. The slide is linear and lasts SlideSeconds; choosing another tab mid-slide
// starts a new slide from where the highlight is. Toggles, position markers and the highlight
// are set in the UI template.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace platform::scene {
class Transform;
}
namespace platform::ui {
class Toggle;
}

namespace game {

class TabMove : public platform::scene::Behaviour {
    PF_COMPONENT(TabMove, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<TabMove>& s);
    static constexpr float SlideSeconds = 0.1f;

    std::vector<platform::Ref<platform::ui::Toggle>> m_toggles;
    // Entry i marks where the highlight stands for m_toggles[i].
    std::vector<platform::Ref<platform::scene::Transform>> m_tabPositions;
    platform::Ref<platform::scene::Transform> m_moveTab;

    // The marker of the first live toggle that is on and has one; null when none.
    platform::scene::Transform* GetSelectedTabPosition() const;
    // The highlight onto the current marker, when both exist.
    void SnapToCurrent();

    platform::scene::Transform* CurrentTabPosition() const { return m_CurrentTabPosition.Get(); }
    bool Sliding() const { return static_cast<bool>(m_MoveTarget); }

protected:
    void Update() override;

private:
    platform::Ref<platform::scene::Transform> m_CurrentTabPosition;
    platform::Ref<platform::scene::Transform> m_MoveTarget;
    glm::vec3 m_MoveStart{0.0f};
    float m_MoveElapsed = 0.0f;
};

}  // namespace game
