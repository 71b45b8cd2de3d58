// ScrollRect: drags its Content inside its Viewport (or its own rect). Elastic movement
// lets the content overshoot with rubber-band resistance and springs back over Elasticity
// seconds; Clamped keeps it inside. After a drag the content keeps its velocity, slowed by
// DecelerationRate per second (Inertia). The drag handlers are virtual so subclasses can
// decide about a drag first (a nested view handing cross-axis drags to its parent).
// Normalized positions: 0 is left / bottom, 1 is right / top.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/core/Signal.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"
#include "platform/ui/EventHandlers.h"

namespace platform::scene {
class RectTransform;
template <class T>
class Schema;
}  // namespace platform::scene

namespace platform::ui {

class Scrollbar;

enum class MovementType { Unrestricted, Elastic, Clamped };
PF_ENUM_NAMES(MovementType, Unrestricted, Elastic, Clamped)

// Bounds in the viewport's local space.
struct ScrollBounds {
    glm::vec2 Min{0.0f}, Max{0.0f};
    glm::vec2 Size() const { return Max - Min; }
    friend bool operator==(const ScrollBounds&, const ScrollBounds&) = default;
};

class ScrollRect : public scene::Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
    PF_COMPONENT(ScrollRect, scene::Behaviour)
public:
    ScrollRect() = default;
    ~ScrollRect() override;
    static void Describe(scene::Schema<ScrollRect>& s);

    scene::RectTransform* Content() const { return m_content.Get(); }
    void SetContent(scene::RectTransform* content) { m_content = Ref<scene::RectTransform>(content); }
    // Null: the scroll rect's own rect.
    scene::RectTransform* Viewport() const { return m_viewport.Get(); }
    void SetViewport(scene::RectTransform* viewport) { m_viewport = Ref<scene::RectTransform>(viewport); }
    bool Horizontal() const { return m_horizontal; }
    void SetHorizontal(bool on) { m_horizontal = on; }
    bool Vertical() const { return m_vertical; }
    void SetVertical(bool on) { m_vertical = on; }
    MovementType GetMovementType() const { return m_movementType; }
    void SetMovementType(MovementType t) { m_movementType = t; }
    float Elasticity() const { return m_elasticity; }
    void SetElasticity(float s) { m_elasticity = s; }
    bool Inertia() const { return m_inertia; }
    void SetInertia(bool on) { m_inertia = on; }
    float DecelerationRate() const { return m_decelerationRate; }
    // Speed kept per second; below 0 (or NaN) it is 0, as a negative rate has no real power.
    void SetDecelerationRate(float r) { m_decelerationRate = r >= 0 ? r : 0.0f; }
    float ScrollSensitivity() const { return m_scrollSensitivity; }
    void SetScrollSensitivity(float s) { m_scrollSensitivity = s; }
    Scrollbar* HorizontalScrollbar() const { return m_horizontalScrollbar.Get(); }
    void SetHorizontalScrollbar(Scrollbar* s);
    Scrollbar* VerticalScrollbar() const { return m_verticalScrollbar.Get(); }
    void SetVerticalScrollbar(Scrollbar* s);

    // Content units per second.
    glm::vec2 Velocity() const { return m_velocity; }
    void SetVelocity(glm::vec2 v) { m_velocity = v; }
    void StopMovement() { m_velocity = glm::vec2(0.0f); }
    bool IsDragging() const { return m_dragging; }

    glm::vec2 NormalizedPosition() const { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }
    void SetNormalizedPosition(glm::vec2 p);
    float HorizontalNormalizedPosition() const { return NormalizedAxis(0); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(v, 0); }
    float VerticalNormalizedPosition() const { return NormalizedAxis(1); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(v, 1); }

    // Raised with the normalized position when the content moved or the bounds changed.
    Signal<glm::vec2> OnValueChanged;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

    ScrollBounds ViewBounds() const;
    ScrollBounds ContentBounds() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    // Moves the content (only along the enabled axes).
    virtual void SetContentAnchoredPosition(glm::vec2 position);
    // Called when the content moved or the bounds changed, after OnValueChanged.
    virtual void OnContentMoved() {}
    // The offset that brings the content (moved by delta) back inside the view.
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    scene::RectTransform* ViewRect() const;
    // A screen point in the viewport's local space; false when it misses the plane.
    bool ScreenToViewLocal(glm::vec2 screen, glm::vec2& local) const;

    Ref<scene::RectTransform> m_content;
    Ref<scene::RectTransform> m_viewport;

private:
    float NormalizedAxis(int axis) const;
    void SetNormalizedAxis(float value, int axis);
    void UpdateScrollbars();
    void HookScrollbar(Scrollbar* bar, int axis);

    bool m_horizontal = true;
    bool m_vertical = true;
    MovementType m_movementType = MovementType::Elastic;
    float m_elasticity = 0.1f;
    bool m_inertia = true;
    float m_decelerationRate = 0.135f;
    float m_scrollSensitivity = 1.0f;
    Ref<Scrollbar> m_horizontalScrollbar;
    Ref<Scrollbar> m_verticalScrollbar;
    // The scrollbars our listeners are on: a template may rebind the fields above after hooking.
    Ref<Scrollbar> m_hBarHooked, m_vBarHooked;
    std::uint64_t m_hBarListener = 0, m_vBarListener = 0;

    glm::vec2 m_velocity{0.0f};
    bool m_dragging = false;
    glm::vec2 m_pointerStartLocal{0.0f};
    glm::vec2 m_contentStartPosition{0.0f};
    bool m_hasPrev = false;
    glm::vec2 m_prevPosition{0.0f};
    ScrollBounds m_prevViewBounds, m_prevContentBounds;
    bool m_updatingBars = false;
};

}  // namespace platform::ui
