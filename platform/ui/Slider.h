// Slider: a value between MinValue and MaxValue set by pressing or dragging along its
// track; FillRect and HandleRect follow the value.
#pragma once

#include <optional>

#include "platform/core/Signal.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    PF_COMPONENT(Slider, Selectable)
public:
    Slider() = default;
    static void Describe(scene::Schema<Slider>& s);

    float MinValue() const { return m_min; }
    void SetMinValue(float v);
    float MaxValue() const { return m_max; }
    void SetMaxValue(float v);
    bool WholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool on);
    float Value() const { return m_value; }
    void SetValue(float v) { Request(v, true); }
    void SetValueWithoutNotify(float v) { Request(v, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float n);
    // Left to right / bottom to top and their reverses, as for scrollbars.
    ScrollbarDirection Direction() const { return m_direction; }
    void SetDirection(ScrollbarDirection d);
    scene::RectTransform* FillRect() const { return m_fillRect.Get(); }
    void SetFillRect(scene::RectTransform* r);
    scene::RectTransform* HandleRect() const { return m_handleRect.Get(); }
    void SetHandleRect(scene::RectTransform* r);

    Signal<float> OnValueChanged;

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Request(float v, bool notify);
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(glm::vec2 screen);
    int Axis() const;
    bool Reversed() const;

    float m_min = 0, m_max = 1, m_value = 0;
    bool m_wholeNumbers = false;
    // A value asked for before Awake, applied again then: template fields arrive in any
    // order, so the range may come after the value.
    std::optional<float> m_pending;
    bool m_awake = false;
    ScrollbarDirection m_direction = ScrollbarDirection::LeftToRight;
    Ref<scene::RectTransform> m_fillRect;
    Ref<scene::RectTransform> m_handleRect;
};

}  // namespace platform::ui
