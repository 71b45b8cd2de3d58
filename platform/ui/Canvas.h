// Canvas: the root of a UI tree. Overlay canvases lay out over the whole screen (one unit is
// one pixel times the scale factor) and draw over every camera in sorting order; camera
// canvases sit at PlaneDistance in front of WorldCamera, sized to its view, and are drawn
// by that camera. A nested canvas draws with its root unless it overrides sorting.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"

namespace platform::scene {
class RectTransform;
template <class T>
class Schema;
}

namespace platform::ui {

class Graphic;
class GraphicRaycaster;

// What a canvas holds below it, kept until its subtree changes. A kept list is never
// changed: a new one replaces it, so a walk holding the old one is safe.
struct CanvasContents {
    // Active, enabled graphics at and below the canvas (nested canvases included), in draw order.
    std::vector<Ref<Graphic>> Graphics;
    // Raycasters on active objects at and below the canvas (enabled or not), in hierarchy order.
    std::vector<GraphicRaycaster*> Raycasters;
};

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
PF_ENUM_NAMES(RenderMode, ScreenSpaceOverlay, ScreenSpaceCamera)

class Canvas : public scene::Behaviour {
    PF_COMPONENT(Canvas, scene::Behaviour)
public:
    Canvas() = default;
    ~Canvas() override;
    static void Describe(scene::Schema<Canvas>& s);

    RenderMode GetRenderMode() const { return m_renderMode; }
    void SetRenderMode(RenderMode mode) { m_renderMode = mode; }
    // Camera mode; a canvas whose camera is missing draws as an overlay.
    render::Camera* WorldCamera() const { return m_worldCamera.Get(); }
    void SetWorldCamera(render::Camera* camera) { m_worldCamera = Ref<render::Camera>(camera); }
    float PlaneDistance() const { return m_planeDistance; }
    void SetPlaneDistance(float d) { m_planeDistance = d; }
    bool OverrideSorting() const { return m_overrideSorting; }
    void SetOverrideSorting(bool on) { m_overrideSorting = on; }
    int SortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    // Canvas units per screen pixel; a CanvasScaler sets it. Root canvases only.
    float ScaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float f) { m_scaleFactor = f > 0 ? f : 1.0f; }

    bool IsRootCanvas() const;
    Canvas& RootCanvas();
    // The sorting order its draws use: its own when root or overriding, else its parent's.
    int EffectiveSortingOrder() const;
    // Draws as an overlay (overlay mode, or camera mode without a camera).
    bool DrawsAsOverlay() const;
    // The camera whose screen its points are in: null for overlays.
    render::Camera* EventCamera() const;

    // Places and sizes a root canvas on the screen (Screen size) or its camera's view. The
    // event system and the draw call it before they read the layout; cheap when idle.
    void UpdateRootLayout();

    // World point to screen pixels (origin bottom-left) and back onto the canvas plane.
    glm::vec2 WorldToScreen(const glm::vec3& world) const;
    // False when the ray misses the canvas plane.
    bool ScreenToWorldOnPlane(glm::vec2 screen, const scene::RectTransform& rect, glm::vec3& world) const;
    // The two halves of ScreenToWorldOnPlane, for many rects under one point: the ray through
    // a screen point (from the camera's near plane towards its far plane, or straight into
    // the screen for overlays), and where it meets the plane of a rect (false: it misses).
    void ScreenRay(glm::vec2 screen, glm::vec3& origin, glm::vec3& dir) const;
    // The plane of a rect: its world position and its world z axis.
    static bool RayOnPlane(const glm::vec3& origin, const glm::vec3& dir, const glm::vec3& planePoint,
                           const glm::vec3& normal, glm::vec3& world);

    // Enabled canvases in active objects, in the order they were enabled.
    static const std::vector<Canvas*>& All();
    // Root canvases of All() in hierarchy order of the loaded scenes.
    static std::vector<Canvas*> Roots();
    // Applies each root canvas's scaler and places it (UpdateRootLayout).
    static void UpdateAllRootLayouts();
    // Active, enabled graphics below this canvas (nested canvases included), in draw order.
    std::vector<Graphic*> CollectGraphics() const;
    // The graphics and raycasters below, walked again only after a change of make-up at or
    // below the canvas's object (Transform::SubtreeVersion); empty while the object is inactive.
    const std::shared_ptr<const CanvasContents>& Contents() const;
    // The screen size the canvas lays out in: its camera's pixel size, or the screen.
    glm::vec2 TargetSize() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The canvas's children read it: they are told when it comes, goes on or goes off; and
    // its own parent canvas is looked up again after a change above.
    void OnAttached() override;
    void OnEnabledChanged() override;
    void OnParentsChanged() override { m_parentKnown = false; }

private:
    // The nearest enabled canvas above its object, kept until the parents change.
    Canvas* ParentCanvas() const;

    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<render::Camera> m_worldCamera;
    float m_planeDistance = 100.0f;
    bool m_overrideSorting = false;
    int m_sortingOrder = 0;
    float m_scaleFactor = 1.0f;
    mutable Ref<Canvas> m_parentCanvas;
    mutable bool m_parentKnown = false;
    mutable std::shared_ptr<const CanvasContents> m_contents;
    mutable std::uint64_t m_contentsVersion = 0;  // the subtree version m_contents was made at
};

}  // namespace platform::ui
