/*
 * Scrolls a content rect by changing its anchored position, driven by drags, the wheel, scrollbars
 * and leftover velocity. All limits are worked out in the view's local space: ViewBounds and
 * ContentBounds measure, and CalculateOffset gives the correction that closes a gap at an edge.
 * LateUpdate applies spring and inertia, takes the drag velocity from the position saved a frame
 * earlier, and then reports changes to the scrollbars, OnValueChanged and OnContentMoved, in that
 * order. Scrollbars act back through SetNormalizedAxis, with m_updatingBars breaking the loop.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/DragMath.h"
#include "platform/ui/Scrollbar.h"

namespace platform::ui {

namespace {

// Turns a raw overshoot into a damped one that grows ever more slowly and stays below viewSize,
// with the sign kept. In a view of 200, an overshoot of 100 gives (1 - 1 / 1.275) * 200, about 43.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    const float s = overStretching < 0 ? -1.0f : 1.0f;
    return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * s;
}

// The critically damped spring used for the elastic return.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor avoids a division by zero when the elasticity is 0.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for any positive step, so a long frame can't
    // make the spring blow up. At x = 2 it gives 0.147 against 0.135.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the step would pass the target: it then lands exactly on it and the velocity
    // becomes 0, so there is no swing back.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = dt > 0 ? (output - originalTo) / dt : 0.0f;
    }
    return output;
}

}  // namespace

// Field entries go through the setters, so a negative DecelerationRate becomes 0 here too; Ref
// entries name the members directly and bypass HookScrollbar.
void ScrollRect::Describe(scene::Schema<ScrollRect>& s) {
    s.Ref("Content", &ScrollRect::m_content)
        .Ref("Viewport", &ScrollRect::m_viewport)
        .Field("Horizontal", &ScrollRect::Horizontal, &ScrollRect::SetHorizontal)
        .Field("Vertical", &ScrollRect::Vertical, &ScrollRect::SetVertical)
        .Field("MovementType", &ScrollRect::GetMovementType, &ScrollRect::SetMovementType)
        .Field("Elasticity", &ScrollRect::Elasticity, &ScrollRect::SetElasticity)
        .Field("Inertia", &ScrollRect::Inertia, &ScrollRect::SetInertia)
        .Field("DecelerationRate", &ScrollRect::DecelerationRate, &ScrollRect::SetDecelerationRate)
        .Field("ScrollSensitivity", &ScrollRect::ScrollSensitivity, &ScrollRect::SetScrollSensitivity)
        .Ref("HorizontalScrollbar", &ScrollRect::m_horizontalScrollbar)
        .Ref("VerticalScrollbar", &ScrollRect::m_verticalScrollbar);
}

// The listeners capture this, so they must come off before the object goes. The hooked references
// are used because they name the bars that hold the listeners, even if the bound fields have
// changed since.
ScrollRect::~ScrollRect() {
    if (Scrollbar* b = m_hBarHooked.Get()) b->OnValueChanged.Remove(m_hBarListener);
    if (Scrollbar* b = m_vBarHooked.Get()) b->OnValueChanged.Remove(m_vBarListener);
}

// Moves the listener of one axis (0 horizontal, 1 vertical) to a new bar. The old one is removed
// first, so hooking the same bar twice leaves a single listener; null just unhooks.
void ScrollRect::HookScrollbar(Scrollbar* bar, int axis) {
    std::uint64_t& id = axis == 0 ? m_hBarListener : m_vBarListener;
    Ref<Scrollbar>& hooked = axis == 0 ? m_hBarHooked : m_vBarHooked;
    if (Scrollbar* old = hooked.Get()) old->OnValueChanged.Remove(id);
    id = 0;
    hooked = Ref<Scrollbar>(bar);
    (axis == 0 ? m_horizontalScrollbar : m_verticalScrollbar) = Ref<Scrollbar>(bar);
    if (!bar) return;
    id = bar->OnValueChanged.Add([this, axis](float v) {
        // Without this check, UpdateScrollbars writing a value to the bar could move the content
        // in turn and clear its velocity.
        if (!m_updatingBars) SetNormalizedAxis(v, axis);
    });
}

void ScrollRect::SetHorizontalScrollbar(Scrollbar* s) { HookScrollbar(s, 0); }
void ScrollRect::SetVerticalScrollbar(Scrollbar* s) { HookScrollbar(s, 1); }

void ScrollRect::OnEnable() {
    // Scrollbars bound by templates arrive as plain references: hook each one bound.
    if (m_horizontalScrollbar.Get() != m_hBarHooked.Get()) HookScrollbar(m_horizontalScrollbar.Get(), 0);
    if (m_verticalScrollbar.Get() != m_vBarHooked.Get()) HookScrollbar(m_verticalScrollbar.Get(), 1);
    // Makes the next LateUpdate with a content report its state even if nothing has moved.
    m_hasPrev = false;
}

// Ending the drag here means OnDrag is ignored after re-enabling until a new OnBeginDrag.
void ScrollRect::OnDisable() {
    m_dragging = false;
    m_velocity = glm::vec2(0.0f);
}

scene::RectTransform* ScrollRect::ViewRect() const {
    if (scene::RectTransform* v = m_viewport.Get()) return v;
    return dynamic_cast<scene::RectTransform*>(&GetTransform());
}

ScrollBounds ScrollRect::ViewBounds() const {
    scene::RectTransform* v = ViewRect();
    if (!v) return {};
    const scene::Rect r = v->GetRect();
    return {{r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}};
}

// Taking the extremes of all transformed corners gives an upright box even for rotated content.
// Without a view or content the result is a zero box.
ScrollBounds ScrollRect::ContentBounds() const {
    scene::RectTransform* v = ViewRect();
    scene::RectTransform* c = m_content.Get();
    if (!v || !c) return {};
    ScrollBounds b{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
    for (const glm::vec3& w : c->GetWorldCorners()) {
        const glm::vec2 p = glm::vec2(v->InverseTransformPoint(w));
        b.Min = glm::min(b.Min, p);
        b.Max = glm::max(b.Max, p);
    }
    // Content smaller than the view counts as view-sized, around the content's pivot.
    const ScrollBounds view = ViewBounds();
    const glm::vec2 size = b.Size();
    const glm::vec2 pivot = c->Pivot();
    for (int a = 0; a < 2; ++a) {
        const float excess = view.Size()[a] - size[a];
        if (excess <= 0) continue;
        // Widening keeps the pivot's side in place. With a view of 0..100, content at 60..100 and
        // pivot 1, the excess is 60 and the centre 80 - 30 = 50, giving 0..100: the top edge stays
        // and no correction is needed.
        const float centre = (b.Min[a] + b.Max[a]) * 0.5f - excess * (pivot[a] - 0.5f);
        b.Min[a] = centre - view.Size()[a] * 0.5f;
        b.Max[a] = centre + view.Size()[a] * 0.5f;
    }
    return b;
}

// The delta lets callers test a move before making it. With a view of 0..100 and content that
// would land at 20..220, x gets -20. Disabled axes and Unrestricted movement get 0.
glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset{0.0f};
    if (m_movementType == MovementType::Unrestricted) return offset;
    const ScrollBounds view = ViewBounds();
    const ScrollBounds content = ContentBounds();
    const glm::vec2 min = content.Min + delta, max = content.Max + delta;
    if (m_horizontal) {
        if (min.x > view.Min.x) offset.x = view.Min.x - min.x;
        else if (max.x < view.Max.x) offset.x = view.Max.x - max.x;
    }
    if (m_vertical) {
        if (max.y < view.Max.y) offset.y = view.Max.y - max.y;
        else if (min.y > view.Min.y) offset.y = view.Min.y - min.y;
    }
    return offset;
}

bool ScrollRect::ScreenToViewLocal(glm::vec2 screen, glm::vec2& local) const {
    scene::RectTransform* v = ViewRect();
    return v && ScreenToRectLocal(*v, screen, local);
}

// Drag, wheel and LateUpdate movement all pass through here, so an override sees each of them;
// SetNormalizedAxis does not.
void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
    scene::RectTransform* c = m_content.Get();
    if (!c) return;
    const glm::vec2 current = c->AnchoredPosition();
    if (!m_horizontal) position.x = current.x;
    if (!m_vertical) position.y = current.y;
    if (position != current) c->SetAnchoredPosition(position);
}

// Stops coasting content. An overshoot still springs back, as that depends on the offset and not
// on the velocity.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& /*e*/) { m_velocity = glm::vec2(0.0f); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !m_content) return;
    if (!ScreenToViewLocal(e.Position, m_pointerStartLocal)) return;
    // OnDrag measures from this fixed pair of pointer and content positions, so rounding and edge
    // corrections don't pile up from one event to the next.
    m_contentStartPosition = m_content->AnchoredPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_dragging || !IsActiveAndEnabled() || !m_content) return;
    glm::vec2 local;
    if (!ScreenToViewLocal(e.Position, local)) return;
    glm::vec2 position = m_contentStartPosition + (local - m_pointerStartLocal);
    // The bounds are measured where the content is now, so the wanted position is passed as a
    // difference from the current one.
    const glm::vec2 offset = CalculateOffset(position - m_content->AnchoredPosition());
    position += offset;
    if (m_movementType == MovementType::Elastic) {
        const ScrollBounds view = ViewBounds();
        // The position has just been pulled back to the edge; this gives back the damped part. In
        // a view 200 wide, dragging 100 past the left edge gives an offset of -100, and the
        // content rests about 43 past it.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.Size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.Size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& /*e*/) { m_dragging = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActiveAndEnabled() || !m_content) return;
    glm::vec2 delta = e.ScrollDelta;
    delta.y *= -1;  // wheel up shows what is above: the content moves down
    if (m_vertical && !m_horizontal) {
        // With one axis enabled, the stronger wheel direction drives it, so a sideways wheel also
        // scrolls a vertical list.
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (m_horizontal && !m_vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    glm::vec2 position = m_content->AnchoredPosition() + delta * m_scrollSensitivity;
    // Only Clamped is corrected at once; Elastic may overshoot here and is pulled back in
    // LateUpdate.
    if (m_movementType == MovementType::Clamped) position += CalculateOffset(position - m_content->AnchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    scene::RectTransform* c = m_content.Get();
    if (!c) return;
    const float dt = loop::Time::UnscaledDeltaTime();
    const glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    // The spring and inertia stay off during a drag so they don't fight the pointer.
    if (!m_dragging && dt > 0 && (offset != glm::vec2(0.0f) || m_velocity != glm::vec2(0.0f))) {
        glm::vec2 position = c->AnchoredPosition();
        for (int a = 0; a < 2; ++a) {
            // The spring starts from the current velocity, so content coasting past an edge slows
            // and returns without a jump.
            if (m_movementType == MovementType::Elastic && offset[a] != 0) {
                float speed = m_velocity[a];
                position[a] = SmoothDamp(position[a], position[a] + offset[a], speed, m_elasticity, dt);
                if (std::abs(speed) < 1) speed = 0;
                m_velocity[a] = speed;
            } else if (m_inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a
                // speed of 1000 is about 367 after half a second and 135 after a full one, in
                // however many steps.
                m_velocity[a] *= std::pow(m_decelerationRate, dt);
                // Decay alone would only approach 0; the cut-off lets the content come to rest.
                if (std::abs(m_velocity[a]) < 1) m_velocity[a] = 0;
                position[a] += m_velocity[a] * dt;
            } else {
                m_velocity[a] = 0;
            }
        }
        if (m_movementType == MovementType::Clamped) position += CalculateOffset(position - c->AnchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (m_dragging && m_inertia && dt > 0) {
        const glm::vec2 v = (c->AnchoredPosition() - m_prevPosition) / dt;
        // Blending evens out jerky frames, so the release speed doesn't hang on the last one. A
        // frame of 0.02 s counts for 0.2, and from 0.1 s on the new speed replaces the old.
        m_velocity = glm::mix(m_velocity, v, std::min(1.0f, dt * 10.0f));
    }
    const ScrollBounds view = ViewBounds(), content = ContentBounds();
    // The bounds are compared as well because resizing the view or content changes the normalized
    // position without moving the anchored one.
    if (!m_hasPrev || view != m_prevViewBounds || content != m_prevContentBounds ||
        c->AnchoredPosition() != m_prevPosition) {
        UpdateScrollbars();
        OnValueChanged.Invoke(NormalizedPosition());
        OnContentMoved();
    }
    m_hasPrev = true;
    // Read again after the callbacks, so a move made by a listener doesn't count as drag speed.
    // The saved bounds are from before them, so such a move is still reported next frame.
    m_prevPosition = c->AnchoredPosition();
    m_prevViewBounds = view;
    m_prevContentBounds = content;
}

// The share of the hidden length lying before the view's minimum edge. With a view of 0..100 and
// content at -50..250, 200 is hidden and the result is 50 / 200 = 0.25. Overshoot gives values
// outside 0..1.
float ScrollRect::NormalizedAxis(int axis) const {
    const ScrollBounds view = ViewBounds(), content = ContentBounds();
    const float hidden = content.Size()[axis] - view.Size()[axis];
    // Nothing is hidden, so dividing would be meaningless; the answer is one end or the other.
    if (hidden <= 0.0001f) return view.Min[axis] > content.Min[axis] ? 1.0f : 0.0f;
    return (view.Min[axis] - content.Min[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
    SetNormalizedAxis(p.x, 0);
    SetNormalizedAxis(p.y, 1);
}

void ScrollRect::SetNormalizedAxis(float value, int axis) {
    scene::RectTransform* c = m_content.Get();
    if (!c || !std::isfinite(value)) return;
    const ScrollBounds view = ViewBounds(), content = ContentBounds();
    const float hidden = content.Size()[axis] - view.Size()[axis];
    const float wantedMin = view.Min[axis] - value * hidden;
    const float delta = wantedMin - content.Min[axis];
    if (std::abs(delta) > 0.01f) {
        glm::vec2 p = c->AnchoredPosition();
        p[axis] += delta;
        c->SetAnchoredPosition(p);  // along either axis, enabled or not, as asked
        // Otherwise inertia would carry the content away from the place just asked for.
        m_velocity[axis] = 0;
    }
}

void ScrollRect::UpdateScrollbars() {
    m_updatingBars = true;
    const ScrollBounds view = ViewBounds(), content = ContentBounds();
    auto update = [&](Scrollbar* bar, int axis, float normalized) {
        if (!bar) return;
        const float cs = content.Size()[axis];
        float size = cs > 0 ? view.Size()[axis] / cs : 1.0f;
        // Overshoot shrinks the handle as the view leaves the content.
        const float over = axis == 0 ? std::max(0.0f, content.Min.x - view.Min.x) + std::max(0.0f, view.Max.x - content.Max.x)
                                     : std::max(0.0f, content.Min.y - view.Min.y) + std::max(0.0f, view.Max.y - content.Max.y);
        // A view of 100 over content of 200 gives a handle of 0.5; pulled 20 past an edge, it
        // shrinks to 80 / 200 = 0.4. Empty content keeps the full size of 1.
        if (cs > 0) size = std::clamp((view.Size()[axis] - over) / cs, 0.0f, 1.0f);
        bar->SetSize(size);
        bar->SetValue(normalized);
    };
    update(m_horizontalScrollbar.Get(), 0, HorizontalNormalizedPosition());
    update(m_verticalScrollbar.Get(), 1, VerticalNormalizedPosition());
    // Cleared only after both bars are written; from here on, a change of a bar's value moves the
    // content again.
    m_updatingBars = false;
}

}  // namespace platform::ui
