/*
 * Creates a layer's root object, ties it to a stage camera and maps canvas pixels to that camera's
 * world units. The constructor ends with Fit, which must run again whenever the canvas size or the
 * camera's view changes. Fit sets x and y and SetDepth sets z, so neither undoes the other.
 */
#include "canvas/CanvasLayer.h"

#include "canvas/CameraManager.h"
#include "canvas/CanvasManager.h"
#include "base/SceneHelpers.h"
#include "platform/scene/World.h"

namespace game {

CanvasLayer::CanvasLayer(const std::string& name, const std::string& cameraName) : m_name(name) {
    platform::scene::GameObject& root = platform::scene::GameObject::Create("layer<" + name + ">");
    m_root = platform::Ref<platform::scene::Transform>(root.GetTransform());
    CameraManager::CameraKind kind = CameraManager::CameraKind::FOREGROUND;
    if (cameraName == "background")
        kind = CameraManager::CameraKind::BACKGROUND;
    else if (cameraName == "character")
        kind = CameraManager::CameraKind::CHARACTER;
    if (CameraManager* cameras = CameraManager::Instance())
        m_camera = platform::Ref<platform::render::Camera>(cameras->GetCamera(kind));
    if (CanvasManager* manager = CanvasManager::Instance())
        SceneHelpers::AttachChild(manager->GetGameObject().GetTransform(), root);
    SceneHelpers::SetLayerRecursively(root, m_camera ? m_camera->GetGameObject().Layer() : 1);
    Fit();
}

void CanvasLayer::Fit() {
    const int height = CanvasManager::Height();
    if (!m_camera || !m_root || height == 0) return;
    const float h = static_cast<float>(height);
    const float w = static_cast<float>(CanvasManager::Width());
    // World units per canvas pixel. Orthographic size 5 and a 1920 by 1080 canvas give 10 / 1080,
    // about 0.00926, which puts the root at about (-8.89, -5).
    const float u = 2.0f * m_camera->OrthographicSize() / h;
    m_root->SetLocalScale({u, u, 1.0f});
    const float z = m_root->LocalPosition().z;
    m_root->SetLocalPosition({-u * w / 2.0f, -u * h / 2.0f, z});
}

void CanvasLayer::SetDepth(float z) {
    if (!m_root) return;
    glm::vec3 p = m_root->LocalPosition();
    p.z = z;
    m_root->SetLocalPosition(p);
}

void CanvasLayer::Destroy() {
    if (m_root) platform::scene::Destroy(m_root->GetGameObject());
    // Makes a second Destroy, and any later Fit or SetDepth, do nothing.
    m_root.Reset();
}

}  // namespace game
