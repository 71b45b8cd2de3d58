// CircleGauge: the dial of the timing QTE. A radially filled image draws the success arc
// (FillAmount degrees from FillAngle, counter-clockwise) and a stick swings linearly between
// +StickMaxAngle and -StickMaxAngle, one sweep per StickAroundTime seconds, until StopAround.
// Angles are degrees of local z rotation; what is drawn is clamped to the swing, while
// IsSuccess compares the stick with the arc as set.
#pragma once

#include "platform/core/Object.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace game {

class CircleGauge : public platform::scene::Behaviour {
    PF_COMPONENT(CircleGauge, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<CircleGauge>& s);

    platform::Ref<platform::ui::Image> m_fillImage;
    platform::Ref<platform::scene::Transform> m_stickObject;

    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float degrees);
    float FillAngle() const { return m_fillAngle; }
    void SetFillAngle(float degrees);
    float StickMaxAngle() const { return m_stickMaxAngle; }
    void SetStickMaxAngle(float degrees);
    float StickAngle() const { return m_stickAngle; }
    void SetStickAngle(float degrees);
    float StickAroundTime() const { return m_stickAroundTime; }
    void SetStickAroundTime(float seconds) { m_stickAroundTime = seconds; }
    // The canvas group on the gauge's own object; callers fade the gauge through it.
    platform::ui::CanvasGroup* CanvasGroup() const { return m_canvasGroup.Get(); }

    // FillAngle <= StickAngle <= FillAngle + FillAmount.
    bool IsSuccess() const;
    // Restarts the swing from its start; with reset the stick goes to +max first.
    void StartAround(bool reset);
    // The stick stays where it is.
    void StopAround();
    bool IsAround() const { return m_aroundRoutine.IsValid() && !m_aroundRoutine.IsDone(); }
    void ResetAround();

    void Awake() override;
    void OnDestroy() override;

private:
    void UpdateFill();
    void UpdateStick();
    float ClampToSwing(float degrees) const;
    platform::routine::Routine Arounding();

    float m_fillAmount = 0;
    float m_fillAngle = 0;
    float m_stickMaxAngle = 90;
    float m_stickAngle = 0;
    float m_stickAroundTime = 2;
    platform::routine::RoutineHandle m_aroundRoutine;
    platform::Ref<platform::ui::CanvasGroup> m_canvasGroup;
};

}  // namespace game
