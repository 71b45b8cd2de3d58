// VerticalSoftMaskScrollRect: the soft mask of a vertical scroll view. Sits on the content and
// gives every leaf graphic below it one material of the "UI/VerticalSoftMaskScrollRectShader",
// whose four values fade the content out over a band at the top and at the bottom of the
// viewport; the top band grows only as the content is scrolled away from its top. Lists that
// want soft edges call Create on their scroll view.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/Rect.h"

namespace platform::scene {
class GameObject;
class RectTransform;
class Transform;
}  // namespace platform::scene
namespace platform::ui {
class ScrollRect;
}

namespace game {

class VerticalSoftMaskScrollRect : public platform::scene::Behaviour {
    PF_COMPONENT(VerticalSoftMaskScrollRect, platform::scene::Behaviour)
public:
    static constexpr const char* ShaderName = "UI/VerticalSoftMaskScrollRectShader";
    static constexpr float DefaultEdgePixels = 20.0f;

    // Puts the soft mask on a scroll view: the viewport (or the view's own rect) clips as a
    // rectangle, the component goes on the content and follows the view's scrolling (one
    // listener however often it is called). Null, logged, when the view has no content.
    static VerticalSoftMaskScrollRect* Create(platform::ui::ScrollRect& view, float edgePixels);
    // Takes or adds the component on the object and sets it up.
    static VerticalSoftMaskScrollRect* Create(platform::scene::GameObject& go,
                                              platform::scene::RectTransform* maskRect, float edgePixels);

    // A new material; both bands and the top band's limit are the edge size; the material goes
    // to the leaves below this object.
    void Setup(platform::scene::RectTransform* maskRect, float edgePixels);
    // Only childless objects get the material: their graphic (an image, a text ...) when present.
    void ApplyMaterialRecursively(platform::scene::Transform& transform);
    // The top band follows the content's distance from its top, up to the configured limit.
    void OnScrollValueChanged();

    float TopEdgePixels() const { return m_TopEdgePixels; }
    // Sets the limit and the current band at once.
    void SetTopEdgePixels(float pixels);
    float BottomEdgePixels() const { return m_BottomEdgePixels; }
    void SetBottomEdgePixels(float pixels);

    // The rect's area in screen pixels, y measured from the top edge of the screen (world units
    // taken as pixels, as on an overlay canvas); all zero without a rect.
    static platform::scene::Rect GetScreenRect(const platform::scene::RectTransform* rect);

    const std::shared_ptr<platform::render::Material>& SharedMaterial() const { return m_Material; }
    platform::ui::ScrollRect* FollowedScrollRect() const { return m_ScrollRect.Get(); }

protected:
    // A viewport laid out after Create (the first layout of a new window comes after its Init)
    // or moved later (a rotation) gets its band again, without waiting for a scroll.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void setShaderValues();

    platform::Ref<platform::ui::ScrollRect> m_ScrollRect;
    std::uint64_t m_listener = 0;
    platform::Ref<platform::scene::RectTransform> m_MaskRect;
    std::shared_ptr<platform::render::Material> m_Material;
    float m_TopEdgeMax = DefaultEdgePixels;
    float m_TopEdgePixels = DefaultEdgePixels;
    float m_BottomEdgePixels = DefaultEdgePixels;
    // What the shader values were computed from.
    platform::scene::Rect m_writtenRect;
    int m_writtenScreenHeight = 0;
};

}  // namespace game
