/*
 * Draws a dial whose filled arc marks the range that counts as a hit, and sweeps a stick back and
 * forth across it. The angle setters store their value and redraw the part it moves, so the
 * picture follows the fields. StartAround launches the Arounding routine, which moves the stick
 * through SetStickAngle once a frame. IsSuccess reads just the stored angles, so it can be asked
 * during a swing or after StopAround.
 */
#include "pages/CircleGauge.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"

namespace game {

using platform::routine::Routine;
using platform::routine::Wait;

void CircleGauge::Describe(platform::scene::Schema<CircleGauge>& s) {
    s.Ref("m_fillImage", &CircleGauge::m_fillImage);
    s.Ref("m_stickObject", &CircleGauge::m_stickObject);
    s.Field("m_fillAmount", &CircleGauge::FillAmount, &CircleGauge::SetFillAmount);
    s.Field("m_fillAngle", &CircleGauge::FillAngle, &CircleGauge::SetFillAngle);
    s.Field("m_stickMaxAngle", &CircleGauge::StickMaxAngle, &CircleGauge::SetStickMaxAngle);
    s.Field("m_stickAngle", &CircleGauge::StickAngle, &CircleGauge::SetStickAngle);
    s.Field("m_stickAroundTime", &CircleGauge::StickAroundTime, &CircleGauge::SetStickAroundTime);
}

// A half-range written with a minus sign (a template's slip) swings over the same range: the
// bounds are its magnitude, so the lower bound never passes the upper one.
float CircleGauge::ClampToSwing(float degrees) const {
    const float half = std::fabs(m_stickMaxAngle);
    return std::clamp(degrees, -half, half);
}

void CircleGauge::Awake() {
    m_canvasGroup = platform::Ref<platform::ui::CanvasGroup>(GetGameObject().GetComponent<platform::ui::CanvasGroup>());
    // The counter-clockwise fill makes the arc grow towards larger z angles, the direction in
    // which IsSuccess adds m_fillAmount to m_fillAngle.
    if (platform::ui::Image* fill = m_fillImage.Get()) {
        fill->SetType(platform::ui::ImageType::Filled);
        fill->SetFillMethod(platform::ui::FillMethod::Radial360);
        fill->SetFillOrigin(0);
        fill->SetFillClockwise(false);
    }
    UpdateFill();
}

// The world stops a destroyed behaviour's routines itself (the scheduler may be gone already).
void CircleGauge::OnDestroy() { m_aroundRoutine = {}; }

void CircleGauge::SetFillAmount(float degrees) {
    m_fillAmount = degrees;
    UpdateFill();
}

void CircleGauge::SetFillAngle(float degrees) {
    m_fillAngle = degrees;
    UpdateFill();
}

void CircleGauge::SetStickMaxAngle(float degrees) {
    m_stickMaxAngle = degrees;
    UpdateStick();
}

void CircleGauge::SetStickAngle(float degrees) {
    m_stickAngle = degrees;
    UpdateStick();
}

void CircleGauge::UpdateFill() {
    platform::ui::Image* fill = m_fillImage.Get();
    if (!fill) return;
    fill->GetTransform().SetLocalEulerAngles({0, 0, ClampToSwing(m_fillAngle)});
    // The image takes a fraction of a full turn: 90 degrees become 0.25.
    fill->SetFillAmount(m_fillAmount / 360.0f);
}

void CircleGauge::UpdateStick() {
    platform::scene::Transform* stick = m_stickObject.Get();
    if (!stick) return;
    stick->SetLocalEulerAngles({0, 0, ClampToSwing(m_stickAngle)});
}

bool CircleGauge::IsSuccess() const { return m_fillAngle <= m_stickAngle && m_stickAngle <= m_fillAngle + m_fillAmount; }

void CircleGauge::ResetAround() { SetStickAngle(m_stickMaxAngle); }

void CircleGauge::StartAround(bool reset) {
    // Two running routines would both write the stick angle, so the earlier one ends first.
    StopAround();
    if (reset) ResetAround();
    m_aroundRoutine = StartRoutine(Arounding());
}

void CircleGauge::StopAround() {
    if (m_aroundRoutine.IsValid() && !m_aroundRoutine.IsDone()) StopRoutine(m_aroundRoutine);
    m_aroundRoutine = {};
}

Routine CircleGauge::Arounding() {
    float t = 0;
    for (;;) {
        t += platform::loop::Time::DeltaTime();
        // A sweep time of 0 or less cannot move the stick; it stays at +max.
        const float sweep = m_stickAroundTime > 0 ? m_stickAroundTime : 0;
        // With a maximum of 90 and a sweep of 2 seconds, t = 0.5 gives p = 0.25 and 45 degrees; t
        // = 3 gives p = 1.5, folded back to 0.5, and 0 degrees.
        float p = sweep > 0 ? t / sweep : 0;
        if (p >= 1) p = 2 - p;
        SetStickAngle(m_stickMaxAngle - 2 * m_stickMaxAngle * std::clamp(p, 0.0f, 1.0f));
        // Back at the start after two sweeps, the next cycle counts from zero and drops any
        // overshoot.
        if (p <= 0) t = 0;
        co_yield Wait::NextFrame();
    }
}

}  // namespace game
