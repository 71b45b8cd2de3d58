// Camera: draws the renderers on the layers of its culling mask into the screen (or its
// target texture), in depth order with the other cameras. Orthographic by default, looking
// along +z from its object's transform; screen points are pixels with the origin at the
// bottom-left, z the distance along the view.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Color.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Rect.h"

namespace platform::render {

class Camera : public scene::Behaviour {
    PF_COMPONENT(Camera, scene::Behaviour)
public:
    // Template fields "Orthographic", "OrthographicSize", "FieldOfView", "NearClipPlane",
    // "FarClipPlane", "Depth", "ClearFlags", "BackgroundColor", "CullingMask".
    static void Describe(scene::Schema<Camera>& s);
    bool Orthographic() const { return m_orthographic; }
    void SetOrthographic(bool ortho) { m_orthographic = ortho; }
    // Half the view height in world units.
    float OrthographicSize() const { return m_orthoSize; }
    void SetOrthographicSize(float size) { m_orthoSize = size; }
    // Vertical, in degrees (perspective only).
    float FieldOfView() const { return m_fov; }
    void SetFieldOfView(float degrees) { m_fov = degrees; }
    float NearClipPlane() const { return m_near; }
    void SetNearClipPlane(float d) { m_near = d; }
    float FarClipPlane() const { return m_far; }
    void SetFarClipPlane(float d) { m_far = d; }
    // Cameras draw from the lowest depth up.
    float Depth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }
    CameraClearFlags ClearFlags() const { return m_clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { m_clearFlags = flags; }
    render::Color BackgroundColor() const { return m_background; }
    void SetBackgroundColor(const render::Color& c) { m_background = c; }
    // Bit n set: objects on layer n are drawn. -1: every layer.
    int CullingMask() const { return m_cullingMask; }
    void SetCullingMask(int mask) { m_cullingMask = mask; }
    bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (m_cullingMask & (1 << layer)) != 0; }
    // Part of the destination, as fractions (0, 0, 1, 1 is all of it).
    scene::Rect ViewportRect() const { return m_viewport; }
    void SetViewportRect(const scene::Rect& r) { m_viewport = r; }
    // Null: the screen.
    const std::shared_ptr<RenderTexture>& TargetTexture() const { return m_target; }
    void SetTargetTexture(std::shared_ptr<RenderTexture> target) { m_target = std::move(target); }

    // The viewport in destination pixels.
    scene::Rect PixelRect() const;
    float Aspect() const;

    // World to view space (the camera looks down -z of view space, as OpenGL).
    glm::mat4 WorldToCameraMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    // z: distance in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    // Distance of a world point along the view direction.
    float DistanceAlongView(const glm::vec3& world) const;

    // The first active, enabled camera tagged "MainCamera", or null.
    static Camera* Main();
    // Active, enabled cameras of the loaded scenes in hierarchy order.
    static std::vector<Camera*> AllCameras();

private:
    glm::vec2 HalfExtentAt(float distance) const;

    bool m_orthographic = true;
    float m_orthoSize = 5.0f;
    float m_fov = 60.0f;
    float m_near = 0.3f;
    float m_far = 1000.0f;
    float m_depth = 0.0f;
    CameraClearFlags m_clearFlags = CameraClearFlags::SolidColor;
    render::Color m_background{0.19f, 0.30f, 0.47f, 0.0f};
    int m_cullingMask = -1;
    scene::Rect m_viewport{0, 0, 1, 1};
    std::shared_ptr<RenderTexture> m_target;
};

}  // namespace platform::render
