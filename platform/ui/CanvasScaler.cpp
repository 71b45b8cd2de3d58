/*
 * Works out a canvas scale from the screen size and hands it to the canvas on the same object.
 * Apply does nothing when that object has no canvas or its canvas is not a root.
 */
#include "platform/ui/CanvasScaler.h"

#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/Canvas.h"

namespace platform::ui {

void CanvasScaler::Describe(scene::Schema<CanvasScaler>& s) {
    s.Field("UiScaleMode", &CanvasScaler::UiScaleMode, &CanvasScaler::SetUiScaleMode)
        .Field("ReferenceResolution", &CanvasScaler::ReferenceResolution, &CanvasScaler::SetReferenceResolution)
        .Field("MatchWidthOrHeight", &CanvasScaler::MatchWidthOrHeight, &CanvasScaler::SetMatchWidthOrHeight)
        .Field("ScaleFactor", &CanvasScaler::ScaleFactor, &CanvasScaler::SetScaleFactor);
}

float CanvasScaler::FactorFor(glm::vec2 screen) const {
    if (m_mode == ScaleMode::ConstantPixelSize) return m_scaleFactor > 0 ? m_scaleFactor : 1.0f;
    // Keeps zero and negative sizes away from the division and the logarithms. The warning comes
    // once per component, since this may be asked repeatedly; the flag is mutable because the
    // method is const.
    if (m_reference.x <= 0 || m_reference.y <= 0 || screen.x <= 0 || screen.y <= 0) {
        if (!m_warned) log::Log::Warning("CanvasScaler on '{}': reference {}x{} or screen {}x{} is not positive; scale 1",
                          GetGameObject().Name(), m_reference.x, m_reference.y, screen.x, screen.y);
        m_warned = true;
        return 1.0f;
    }
    const float lw = std::log2(screen.x / m_reference.x);
    const float lh = std::log2(screen.y / m_reference.y);
    // Blending logarithms makes opposite ratios cancel: twice the width and half the height at
    // match 0.5 give 2^0 = 1, where a plain average of the ratios would give 1.25.
    return std::exp2(lw + (lh - lw) * m_match);
}

void CanvasScaler::Apply(glm::vec2 screen) {
    if (Canvas* c = GetComponent<Canvas>(); c && c->IsRootCanvas()) c->SetScaleFactor(FactorFor(screen));
}

}  // namespace platform::ui
