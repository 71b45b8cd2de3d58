/*
 * Converts points between world, viewport and screen, and finds the cameras in the current world.
 * The conversions go through view space: WorldToCameraMatrix gives the position, HalfExtentAt the
 * size of the view at that distance, and PixelRect the step to pixels. Nothing is cached, so each
 * call follows the current transform, target and screen size.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/loop/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform::render {

void Camera::Describe(scene::Schema<Camera>& s) {
    s.Field("Orthographic", &Camera::Orthographic, &Camera::SetOrthographic)
        .Field("OrthographicSize", &Camera::OrthographicSize, &Camera::SetOrthographicSize)
        .Field("FieldOfView", &Camera::FieldOfView, &Camera::SetFieldOfView)
        .Field("NearClipPlane", &Camera::NearClipPlane, &Camera::SetNearClipPlane)
        .Field("FarClipPlane", &Camera::FarClipPlane, &Camera::SetFarClipPlane)
        .Field("Depth", &Camera::Depth, &Camera::SetDepth)
        .Field("ClearFlags", &Camera::ClearFlags, &Camera::SetClearFlags)
        .Field("BackgroundColor", &Camera::BackgroundColor, &Camera::SetBackgroundColor)
        .Field("CullingMask", &Camera::CullingMask, &Camera::SetCullingMask);
}

scene::Rect Camera::PixelRect() const {
    float w = m_target ? static_cast<float>(m_target->Width()) : static_cast<float>(loop::Screen::Width());
    float h = m_target ? static_cast<float>(m_target->Height()) : static_cast<float>(loop::Screen::Height());
    scene::Rect v = m_viewport;
    // Clamps the edges, not the size, so a part outside the destination is cut off: x -0.25 with
    // width 0.5 leaves 0 to 0.25, or 200 pixels of 800.
    float x0 = std::clamp(v.x, 0.0f, 1.0f), y0 = std::clamp(v.y, 0.0f, 1.0f);
    float x1 = std::clamp(v.x + v.width, 0.0f, 1.0f), y1 = std::clamp(v.y + v.height, 0.0f, 1.0f);
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::Aspect() const {
    scene::Rect r = PixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

glm::mat4 Camera::WorldToCameraMatrix() const {
    const scene::Transform& t = GetTransform();
    // Position and rotation only: a camera's scale does not scale what it sees.
    glm::mat4 world = glm::translate(glm::mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    // The inverse moves the point into the camera's own space, where forward is +z; the flip
    // applied after it makes forward -z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix() const {
    if (m_orthographic) {
        float h = m_orthoSize, w = m_orthoSize * Aspect();
        return glm::ortho(-w, w, -h, h, m_near, m_far);
    }
    return glm::perspective(glm::radians(m_fov), Aspect(), m_near, m_far);
}

glm::vec2 Camera::HalfExtentAt(float distance) const {
    if (m_orthographic) return {m_orthoSize * Aspect(), m_orthoSize};
    // Half the view height grows with distance: 60 degrees at distance 10 gives tan(30°) * 10,
    // about 5.77.
    float h = std::tan(glm::radians(m_fov) * 0.5f) * distance;
    return {h * Aspect(), h};
}

float Camera::DistanceAlongView(const glm::vec3& world) const {
    return -(WorldToCameraMatrix() * glm::vec4(world, 1.0f)).z;
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 view = WorldToCameraMatrix() * glm::vec4(world, 1.0f);
    float distance = -view.z;
    glm::vec2 half = HalfExtentAt(distance);
    // A perspective view has no extent at distance 0, so the centre is returned instead of
    // dividing by zero.
    if (half.x == 0 || half.y == 0) return {0.5f, 0.5f, distance};
    return {0.5f + 0.5f * view.x / half.x, 0.5f + 0.5f * view.y / half.y, distance};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    float distance = viewport.z;
    glm::vec2 half = HalfExtentAt(distance);
    // Undoes WorldToViewportPoint: with a half width of 8, viewport x 0.75 becomes 4 in view
    // space, and 0.5 + 0.5 * 4 / 8 leads back to 0.75.
    glm::vec4 view((viewport.x - 0.5f) * 2.0f * half.x, (viewport.y - 0.5f) * 2.0f * half.y, -distance, 1.0f);
    return glm::vec3(glm::inverse(WorldToCameraMatrix()) * view);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 vp = WorldToViewportPoint(world);
    scene::Rect r = PixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    scene::Rect r = PixelRect();
    // An empty pixel rectangle maps to the viewport's centre, which avoids a division by zero.
    float vx = r.width > 0 ? (screen.x - r.x) / r.width : 0.5f;
    float vy = r.height > 0 ? (screen.y - r.y) / r.height : 0.5f;
    return ViewportToWorldPoint({vx, vy, screen.z});
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    // Without a current world the list is empty, so Main returns null as well.
    if (!scene::World::HasCurrent()) return out;
    scene::World::Current().ForEachActiveObject([&](scene::GameObject& o) {
        for (Camera* c : o.GetComponents<Camera>())
            if (c->Enabled()) out.push_back(c);
        return true;
    });
    return out;
}

Camera* Camera::Main() {
    // Builds the full camera list on each call; callers that need the camera often should bear
    // that cost in mind.
    for (Camera* c : AllCameras())
        if (c->GetGameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

}  // namespace platform::render
