// Scrollbar: a handle inside a track. Value (0..1) places the handle, Size (0..1) is its
// share of the track; dragging the handle or pressing the track sets Value. A ScrollRect
// keeps its scrollbars in step with the content.
#pragma once

#include "platform/core/Signal.h"
#include "platform/scene/FieldTraits.h"
#include "platform/ui/Selectable.h"

namespace platform::scene {
class RectTransform;
}

namespace platform::ui {

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
PF_ENUM_NAMES(ScrollbarDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

// The axis a direction runs along (0: x, 1: y), and whether it runs against that axis.
inline int DirectionAxis(ScrollbarDirection d) {
    return d == ScrollbarDirection::LeftToRight || d == ScrollbarDirection::RightToLeft ? 0 : 1;
}
inline bool DirectionReversed(ScrollbarDirection d) {
    return d == ScrollbarDirection::RightToLeft || d == ScrollbarDirection::TopToBottom;
}

class Scrollbar : public Selectable, public IBeginDragHandler, public IDragHandler, public IInitializePotentialDragHandler {
    PF_COMPONENT(Scrollbar, Selectable)
public:
    Scrollbar() = default;
    static void Describe(scene::Schema<Scrollbar>& s);

    float Value() const { return m_value; }
    // Clamped to 0..1 (and to the steps); raises OnValueChanged when it changed.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float Size() const { return m_size; }
    void SetSize(float s);
    int NumberOfSteps() const { return m_steps; }
    void SetNumberOfSteps(int n);
    ScrollbarDirection Direction() const { return m_direction; }
    void SetDirection(ScrollbarDirection d);
    scene::RectTransform* HandleRect() const { return m_handleRect.Get(); }
    void SetHandleRect(scene::RectTransform* r);

    Signal<float> OnValueChanged;

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

protected:
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    // The value for a screen point over the track; false when it misses.
    bool ValueAt(glm::vec2 screen, float& value) const;
    int Axis() const;
    bool Reversed() const;

    float m_value = 0;
    float m_size = 0.2f;
    int m_steps = 0;
    ScrollbarDirection m_direction = ScrollbarDirection::LeftToRight;
    Ref<scene::RectTransform> m_handleRect;
    float m_grabOffset = 0;  // where on the handle the drag started, in value units
};

}  // namespace platform::ui
