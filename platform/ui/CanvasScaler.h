// CanvasScaler: sets the scale factor of the root canvas on its object. Constant pixel size
// uses ScaleFactor as set; scale with screen size uses
// 2^lerp(log2(w / refW), log2(h / refH), MatchWidthOrHeight) for a w x h screen.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/FieldTraits.h"

namespace platform::scene {
template <class T>
class Schema;
}

namespace platform::ui {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
PF_ENUM_NAMES(ScaleMode, ConstantPixelSize, ScaleWithScreenSize)

class CanvasScaler : public scene::Behaviour {
    PF_COMPONENT(CanvasScaler, scene::Behaviour)
public:
    static void Describe(scene::Schema<CanvasScaler>& s);

    ScaleMode UiScaleMode() const { return m_mode; }
    void SetUiScaleMode(ScaleMode m) { m_mode = m; }
    glm::vec2 ReferenceResolution() const { return m_reference; }
    void SetReferenceResolution(glm::vec2 r) { m_reference = r; }
    // 0: match the width, 1: the height.
    float MatchWidthOrHeight() const { return m_match; }
    void SetMatchWidthOrHeight(float m) { m_match = m < 0 ? 0 : (m > 1 ? 1 : m); }
    float ScaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float f) { m_scaleFactor = f; }

    // The factor for a screen of this size (pixels).
    float FactorFor(glm::vec2 screen) const;
    // Applies FactorFor(screen) to the canvas on this object.
    void Apply(glm::vec2 screen);

private:
    ScaleMode m_mode = ScaleMode::ConstantPixelSize;
    glm::vec2 m_reference{800.0f, 600.0f};
    float m_match = 0.0f;
    float m_scaleFactor = 1.0f;
    mutable bool m_warned = false;
};

}  // namespace platform::ui
