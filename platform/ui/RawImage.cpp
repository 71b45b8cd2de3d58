/*
 * Draws a texture as a single quad over the element's rect, marking the vertices dirty when the
 * texture or the UV rect really changes.
 */
#include "platform/ui/RawImage.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"

namespace platform::ui {

void RawImage::Describe(scene::Schema<RawImage>& s) {
    s.Asset("Texture", &RawImage::Texture, &RawImage::SetTexture).Field("UvRect", &RawImage::UvRectValue, &RawImage::SetUvRectValue);
}

void RawImage::SetTexture(std::shared_ptr<render::Texture> texture) {
    if (texture == m_texture) return;
    m_texture = std::move(texture);
    SetVerticesDirty();
}

void RawImage::SetUvRect(const scene::Rect& uv) {
    if (uv == m_uvRect) return;
    m_uvRect = uv;
    SetVerticesDirty();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    scene::Rect r;
    if (auto* rt = GetRectTransform()) r = rt->GetRect();
    const render::Color32 c = m_color.ToColor32();
    const scene::Rect& uv = m_uvRect;
    // Corners run bottom-left, top-left, top-right, bottom-right, each paired with the same corner
    // of the UV rect. A UV rect of (0.5, 0, 0.5, 1) gives u = 0.5 on the left and 1 on the right,
    // so the right half of the texture fills the rect.
    vh.AddUIVertexQuad({UIVertex{{r.xMin(), r.yMin(), 0}, c, {uv.xMin(), uv.yMin()}},
                        UIVertex{{r.xMin(), r.yMax(), 0}, c, {uv.xMin(), uv.yMax()}},
                        UIVertex{{r.xMax(), r.yMax(), 0}, c, {uv.xMax(), uv.yMax()}},
                        UIVertex{{r.xMax(), r.yMin(), 0}, c, {uv.xMax(), uv.yMin()}}});
}

}  // namespace platform::ui
