/*
 * Fades the top and bottom of a scroll view by giving the leaf graphics of its content one shared
 * material and writing four values to it as fractions of the screen height. Create finds or adds
 * the component, Setup makes the material and spreads it, and from then on only the material's
 * values change. Scrolling resizes the top band through the view's listener, while LateUpdate
 * catches a viewport or screen that changed without a scroll. Both paths end in setShaderValues.
 */
#include "ui/VerticalSoftMaskScrollRect.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/loop/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"

namespace game {

using platform::log::Log;
using platform::scene::GameObject;
using platform::scene::RectTransform;
using platform::scene::Transform;

VerticalSoftMaskScrollRect* VerticalSoftMaskScrollRect::Create(platform::ui::ScrollRect& view,
                                                               float edgePixels) {
    RectTransform* content = view.Content();
    if (!content) {
        Log::Error("VerticalSoftMaskScrollRect: the scroll view '{}' has no content",
                   view.GetGameObject().Name());
        return nullptr;
    }
    RectTransform* viewport =
        view.Viewport() ? view.Viewport() : view.GetGameObject().GetTransform().AsRect();
    // The toolkit's only mask is the rectangular clip; the soft edges fade inside it.
    if (viewport && !viewport->GetGameObject().GetComponent<platform::ui::RectMask>())
        viewport->GetGameObject().AddComponent<platform::ui::RectMask>();

    VerticalSoftMaskScrollRect* mask = Create(content->GetGameObject(), viewport, edgePixels);
    // A set m_ScrollRect means the listener is already in place, so a repeated call adds no second
    // one. The lambda holds a Ref and tests it, because the view can outlive this component.
    if (!mask->m_ScrollRect) {
        mask->m_ScrollRect = platform::Ref<platform::ui::ScrollRect>(&view);
        platform::Ref<VerticalSoftMaskScrollRect> self(mask);
        mask->m_listener = view.OnValueChanged.Add([self](glm::vec2) {
            if (self) self->OnScrollValueChanged();
        });
    }
    // Setup has just set the top band to its full size; this shrinks it to the real scroll
    // position, so a list resting at its top starts without a top fade.
    mask->OnScrollValueChanged();
    return mask;
}

VerticalSoftMaskScrollRect* VerticalSoftMaskScrollRect::Create(GameObject& go, RectTransform* maskRect,
                                                               float edgePixels) {
    auto* mask = go.GetComponent<VerticalSoftMaskScrollRect>();
    if (!mask) mask = &go.AddComponent<VerticalSoftMaskScrollRect>();
    mask->Setup(maskRect, edgePixels);
    return mask;
}

void VerticalSoftMaskScrollRect::Setup(RectTransform* maskRect, float edgePixels) {
    m_MaskRect = platform::Ref<RectTransform>(maskRect);
    // Every call makes a new material, so the leaves must be given it again below; otherwise they
    // would keep the old one, which no longer receives values.
    m_Material = std::make_shared<platform::render::Material>(ShaderName);
    m_TopEdgeMax = edgePixels;
    m_TopEdgePixels = edgePixels;
    m_BottomEdgePixels = edgePixels;
    ApplyMaterialRecursively(GetGameObject().GetTransform());
    setShaderValues();
}

void VerticalSoftMaskScrollRect::ApplyMaterialRecursively(Transform& transform) {
    // An object with children is passed over even if it has a graphic: a button's image with a
    // label below it keeps its own material, and the label gets this one. Leaves added after Setup
    // need this method to run again.
    if (transform.ChildCount() > 0) {
        for (int i = 0; i < transform.ChildCount(); ++i) ApplyMaterialRecursively(transform.GetChild(i));
        return;
    }
    // Texts are graphics here, so one lookup covers the image and the text of a leaf.
    for (auto* graphic : transform.GetGameObject().GetComponents<platform::ui::Graphic>())
        graphic->SetMaterial(m_Material);
}

void VerticalSoftMaskScrollRect::OnScrollValueChanged() {
    const RectTransform* content = GetGameObject().GetTransform().AsRect();
    const float fromTop = content ? content->AnchoredPosition().y : 0.0f;
    // With a limit of 20, an offset of 8 gives a band of 8, an offset of 300 gives 20, and an
    // offset of -15, pulled past the top, gives 0.
    m_TopEdgePixels = std::min(m_TopEdgeMax, std::max(0.0f, fromTop));
    setShaderValues();
}

void VerticalSoftMaskScrollRect::SetTopEdgePixels(float pixels) {
    // The limit has to change too, or the next scroll would clamp the band to the old one.
    m_TopEdgeMax = pixels;
    m_TopEdgePixels = pixels;
    setShaderValues();
}

void VerticalSoftMaskScrollRect::SetBottomEdgePixels(float pixels) {
    m_BottomEdgePixels = pixels;
    setShaderValues();
}

platform::scene::Rect VerticalSoftMaskScrollRect::GetScreenRect(const RectTransform* rect) {
    if (!rect) return {};
    const platform::scene::Rect local = rect->GetRect();
    const glm::vec3 scale = rect->LossyScale();
    const glm::vec3 position = rect->Position();
    const glm::vec2 pivot = rect->Pivot();
    const float width = local.width * scale.x;
    const float height = local.height * scale.y;
    const float screenHeight = static_cast<float>(platform::loop::Screen::Height());
    // World y grows upwards, so it is flipped, and the part of the rect above the pivot is
    // subtracted to reach the top edge. On a screen 1920 high, a rect 400 high at y 960 with pivot
    // 0.5 starts at 960 - 200 = 760.
    return {position.x - width * pivot.x, (screenHeight - position.y) - height * (1.0f - pivot.y), width,
            height};
}

void VerticalSoftMaskScrollRect::setShaderValues() {
    if (!m_Material) return;
    const float h = static_cast<float>(platform::loop::Screen::Height());
    // Avoids dividing by zero. The written height stays unchanged, so LateUpdate writes the values
    // once the screen has a height.
    if (h <= 0.0f) return;
    const platform::scene::Rect r = GetScreenRect(m_MaskRect.Get());
    m_writtenRect = r;
    m_writtenScreenHeight = platform::loop::Screen::Height();
    // The limits lie inside the viewport by one band each. For a viewport from 760 to 1160 on a
    // 1920 screen with bands of 20, _yMax is 1140 / 1920 = 0.59375 and _yMin is 780 / 1920 =
    // 0.40625.
    m_Material->SetFloat("_yMax", r.yMax() / h - m_BottomEdgePixels / h);
    m_Material->SetFloat("_yMin", m_TopEdgePixels / h + r.yMin() / h);
    m_Material->SetFloat("_yRangeTop", m_TopEdgePixels / h);
    m_Material->SetFloat("_yRangeBottom", m_BottomEdgePixels / h);
}

void VerticalSoftMaskScrollRect::LateUpdate() {
    if (!m_Material) return;
    // Compares with what was last written, so the material is left alone in frames where neither
    // the screen height nor the viewport changed.
    if (platform::loop::Screen::Height() != m_writtenScreenHeight ||
        GetScreenRect(m_MaskRect.Get()) != m_writtenRect)
        setShaderValues();
}

void VerticalSoftMaskScrollRect::OnDestroy() {
    // The view may already be gone, and without a view m_listener was never assigned.
    if (m_ScrollRect) m_ScrollRect->OnValueChanged.Remove(m_listener);
}

}  // namespace game
