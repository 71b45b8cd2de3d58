// TouchParticles: a short particle effect wherever the screen is touched. Each new press (the
// first touch beginning, or the primary mouse button going down) places a copy of
// particlesAsset on myCanvas's plane under the pointer; the copy is destroyed once its
// particles' start lifetime has passed.
#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/templates/TemplateAsset.h"
#include "platform/ui/Canvas.h"

namespace game {

class TouchParticles : public platform::scene::Behaviour {
    PF_COMPONENT(TouchParticles, platform::scene::Behaviour)
public:
    // Template entries "myCanvas" (a reference) and "particlesAsset" (a template).
    static void Describe(platform::scene::Schema<TouchParticles>& s);

    platform::Ref<platform::ui::Canvas> myCanvas;
    platform::templates::TemplatePtr particlesAsset;

    // The copies on screen, oldest first.
    int LiveCount() const { return static_cast<int>(m_spawned.size()); }

    void Update() override;
    void OnDestroy() override;

private:
    struct Spawned {
        platform::Ref<platform::scene::GameObject> object;
        double destroyAt = 0;  // game seconds
    };
    void Spawn(glm::vec2 screen);

    std::vector<Spawned> m_spawned;
};

}  // namespace game
