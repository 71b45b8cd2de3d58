// SceneUIRoot: the root of a scene whose whole UI is one template (the UI manager with its
// layers, which opens the scene's screen): the matching and the avatar scenes. It loads the
// template under itself when it wakes.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace game {

class SceneUIRoot : public platform::scene::Behaviour {
    PF_COMPONENT(SceneUIRoot, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<SceneUIRoot>& s);

    std::string UiTemplate;  // resource path of the template, without ".json"

    void Awake() override;
};

}  // namespace game
