// CanvasLayer: one named layer of the canvas. Its root object ("layer<name>") sits under the
// canvas manager's object on the render layer of the stage camera that draws it, and is fitted
// so that the canvas height fills that camera's view with the canvas centre on the manager's
// origin. Everything built in the layer goes below its root.
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace game {

class CanvasLayer {
public:
    // cameraName "background" takes the background camera, "character" the character camera,
    // any other name the foreground camera. Without that camera the layer stays unfitted on
    // render layer 1; without a canvas manager in the scene the root stays a scene root.
    CanvasLayer(const std::string& name, const std::string& cameraName);
    CanvasLayer(const CanvasLayer&) = delete;
    CanvasLayer& operator=(const CanvasLayer&) = delete;

    const std::string& Name() const { return m_name; }
    // Null once destroyed.
    platform::scene::Transform* Root() const { return m_root.Get(); }
    platform::render::Camera* Camera() const { return m_camera.Get(); }

    // With u = 2 * orthographic size / canvas height: root scale (u, u, 1) and position
    // (-u * width / 2, -u * height / 2, z kept). Nothing without a camera or a canvas height.
    void Fit();
    // The root's local z.
    void SetDepth(float z);
    // Destroys the root object (at the end of the frame) and forgets it.
    void Destroy();

private:
    std::string m_name;
    platform::Ref<platform::scene::Transform> m_root;
    platform::Ref<platform::render::Camera> m_camera;
};

}  // namespace game
