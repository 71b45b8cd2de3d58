// SetDirty: makes a graphic rebuild its mesh every frame, so that a mesh modifier on it whose
// output changes over time (a wave, a gradient that moves) is applied anew each frame.
#pragma once

#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace platform::scene {
template <class T>
class Schema;
}
namespace platform::ui {
class Graphic;
}

namespace game {

class SetDirty : public platform::scene::Behaviour {
    PF_COMPONENT(SetDirty, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<SetDirty>& s);

    // Set in the template; by default the graphic on the same object.
    platform::Ref<platform::ui::Graphic> m_graphic;

    void Awake() override;
    // Marks the graphic's vertices changed for the next frame's build.
    void Update() override;
};

}  // namespace game
