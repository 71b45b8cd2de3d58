/*
 * Builds the mesh of a sprite as one quad, a nine-slice grid or a radial fan. Setters store
 * cleaned values and mark the mesh dirty on a change; the next rebuild reaches OnPopulateMesh,
 * which works out the drawing rect and hands it to the populate method of the current type. The
 * sliced and radial paths fall back to the simple quad when their special shape is not needed. All
 * of them map colour and the sprite's part of the texture onto the vertices.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"

namespace platform::ui {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr float kAngleEpsilon = 1e-5f;

// Brings an angle into one positive turn. fmod keeps the sign of its input, so -π/2 stays negative
// and needs the added turn to become 3π/2.
float Wrap(float angle) {
    float a = std::fmod(angle, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}
}  // namespace

void Image::Describe(scene::Schema<Image>& s) {
    s.Asset("Sprite", &Image::Sprite, &Image::SetSprite)
        .Field("Type", &Image::Type, &Image::SetType)
        .Field("FillMethod", &Image::GetFillMethod, &Image::SetFillMethod)
        .Field("FillOrigin", &Image::FillOrigin, &Image::SetFillOrigin)
        .Field("FillClockwise", &Image::FillClockwise, &Image::SetFillClockwise)
        .Field("FillAmount", &Image::FillAmount, &Image::SetFillAmount)
        .Field("PreserveAspect", &Image::PreserveAspect, &Image::SetPreserveAspect)
        .Field("Border", &Image::Border, &Image::SetBorder);
}

void Image::SetSprite(std::shared_ptr<render::Sprite> sprite) {
    // Compared by pointer: changing the same Sprite object in place does not mark the mesh dirty
    // here.
    if (sprite == m_sprite) return;
    m_sprite = std::move(sprite);
    SetVerticesDirty();
}
void Image::SetType(ImageType type) { Change(m_type, type); }
void Image::SetFillMethod(FillMethod method) { Change(m_fillMethod, method); }
void Image::SetFillOrigin(int origin) { Change(m_fillOrigin, origin); }
void Image::SetFillClockwise(bool on) { Change(m_fillClockwise, on); }
void Image::SetFillAmount(float amount) {
    // Non-finite input becomes 0. A stored NaN would never equal itself, so every later set would
    // count as a change.
    Change(m_fillAmount, std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f);
}
void Image::SetPreserveAspect(bool on) { Change(m_preserveAspect, on); }
void Image::SetBorder(glm::vec4 border) { Change(m_border, glm::max(border, glm::vec4(0.0f))); }

std::shared_ptr<render::Texture> Image::MainTexture() const {
    return m_sprite ? m_sprite->GetTexture() : nullptr;
}

// Laid out as minimum u, minimum v, maximum u, maximum v; without a sprite it covers the whole
// texture.
glm::vec4 Image::SpriteUv() const { return m_sprite ? m_sprite->UvRect() : glm::vec4(0, 0, 1, 1); }

scene::Rect Image::DrawingRect() const {
    scene::Rect r;
    auto* rt = GetRectTransform();
    if (rt) r = rt->GetRect();
    // Sliced images keep the full rect, since their borders already absorb the stretching.
    if (!m_preserveAspect || !m_sprite || m_type == ImageType::Sliced) return r;
    const scene::Rect& sr = m_sprite->GetRect();
    if (sr.width <= 0 || sr.height <= 0 || r.width <= 0 || r.height <= 0) return r;
    const glm::vec2 pivot = rt ? rt->Pivot() : glm::vec2(0.5f);
    const float spriteAspect = sr.width / sr.height;
    if (spriteAspect > r.width / r.height) {
        const float h = r.width / spriteAspect;
        r.y += (r.height - h) * pivot.y;
        r.height = h;
    } else {
        // The spare space is split by the pivot, which keeps the pivot point in place. A square
        // sprite in a 200 by 100 rect with x from -100 and pivot 0.5 gets width 100 and starts at
        // -50.
        const float w = r.height * spriteAspect;
        r.x += (r.width - w) * pivot.x;
        r.width = w;
    }
    return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    const scene::Rect r = DrawingRect();
    switch (m_type) {
        case ImageType::Simple: PopulateSimple(vh, r); break;
        case ImageType::Sliced: PopulateSliced(vh, r); break;
        case ImageType::Filled: PopulateRadial(vh, r); break;
    }
}

void Image::PopulateSimple(VertexHelper& vh, const scene::Rect& r) const {
    const render::Color32 c = m_color.ToColor32();
    const glm::vec4 uv = SpriteUv();
    vh.AddUIVertexQuad({UIVertex{{r.xMin(), r.yMin(), 0}, c, {uv.x, uv.y}},
                        UIVertex{{r.xMin(), r.yMax(), 0}, c, {uv.x, uv.w}},
                        UIVertex{{r.xMax(), r.yMax(), 0}, c, {uv.z, uv.w}},
                        UIVertex{{r.xMax(), r.yMin(), 0}, c, {uv.z, uv.y}}});
}

void Image::PopulateSliced(VertexHelper& vh, const scene::Rect& r) const {
    if (!m_sprite || m_border == glm::vec4(0.0f)) {
        PopulateSimple(vh, r);
        return;
    }
    const render::Texture& tex = *m_sprite->GetTexture();
    const scene::Rect& sr = m_sprite->GetRect();
    // Border in sprite pixels, at most the sprite's size, and in canvas units.
    glm::vec4 px = m_border;
    // Left and bottom are limited first, and right and top get what remains. For a sprite 10 wide,
    // borders of 8 and 6 become 8 and 2, so the inner texture edges cannot cross.
    px.x = std::min(px.x, sr.width);
    px.z = std::min(px.z, sr.width - px.x);
    px.y = std::min(px.y, sr.height);
    px.w = std::min(px.w, sr.height - px.y);
    glm::vec4 units = px * (ReferencePixelsPerUnit / m_sprite->PixelsPerUnit());
    // A rect smaller than its borders shrinks them in proportion.
    if (units.x + units.z > r.width && units.x + units.z > 0) {
        // Borders of 30 and 10 in a width of 20 give k = 0.5, so 15 and 5, and the middle column
        // vanishes. px stays as it was, so the whole border texture is squeezed rather than cut.
        const float k = r.width / (units.x + units.z);
        units.x *= k;
        units.z *= k;
    }
    if (units.y + units.w > r.height && units.y + units.w > 0) {
        const float k = r.height / (units.y + units.w);
        units.y *= k;
        units.w *= k;
    }
    const glm::vec4 uv = SpriteUv();
    const float tw = static_cast<float>(tex.Width()), th = static_cast<float>(tex.Height());
    const std::array<float, 4> xs{r.xMin(), r.xMin() + units.x, r.xMax() - units.z, r.xMax()};
    const std::array<float, 4> ys{r.yMin(), r.yMin() + units.y, r.yMax() - units.w, r.yMax()};
    // Insets are fractions of the whole texture, not of the sprite: 16 pixels in a texture 64 wide
    // move u by 0.25.
    const std::array<float, 4> us{uv.x, uv.x + px.x / tw, uv.z - px.z / tw, uv.z};
    const std::array<float, 4> vs{uv.y, uv.y + px.y / th, uv.w - px.w / th, uv.w};
    const render::Color32 c = m_color.ToColor32();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float x0 = xs[col], x1 = xs[col + 1], y0 = ys[row], y1 = ys[row + 1];
            if (x1 - x0 <= 0 || y1 - y0 <= 0) continue;  // an empty slice
            const float u0 = us[col], u1 = us[col + 1], v0 = vs[row], v1 = vs[row + 1];
            vh.AddUIVertexQuad({UIVertex{{x0, y0, 0}, c, {u0, v0}}, UIVertex{{x0, y1, 0}, c, {u0, v1}},
                                UIVertex{{x1, y1, 0}, c, {u1, v1}}, UIVertex{{x1, y0, 0}, c, {u1, v0}}});
        }
    }
}

void Image::PopulateRadial(VertexHelper& vh, const scene::Rect& r) const {
    if (m_fillAmount <= 0 || r.width <= 0 || r.height <= 0) return;
    // A full turn would start and end the fan at the same point; the plain quad covers the same
    // area with two triangles.
    if (m_fillAmount >= 1) {
        PopulateSimple(vh, r);
        return;
    }
    const glm::vec2 centre = r.center();
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    static constexpr std::array<float, 4> kStart{-0.5f * std::numbers::pi_v<float>, 0.0f,
                                                 0.5f * std::numbers::pi_v<float>, std::numbers::pi_v<float>};
    // Origins 0 to 3 start at the bottom, right, top and left. The double modulo also accepts
    // negative values: -1 becomes 3.
    const float start = kStart[static_cast<std::size_t>(((m_fillOrigin % 4) + 4) % 4)];
    const float dir = m_fillClockwise ? -1.0f : 1.0f;
    const float sweep = m_fillAmount * kTwoPi;

    // The point of the rect's outline in a direction from the centre.
    auto onOutline = [&](float angle) {
        const float c = std::cos(angle), s = std::sin(angle);
        // Distance along the ray to the vertical sides; the nearer of the two crossings is on the
        // outline. With hw 50 and hh 25, a ray at 45 degrees meets the top after about 35.4, at
        // (25, 25) from the centre. A ray parallel to a pair of sides gets infinity, so the other
        // pair decides.
        const float tx = std::abs(c) > 1e-7f ? hw / std::abs(c) : INFINITY;
        const float ty = std::abs(s) > 1e-7f ? hh / std::abs(s) : INFINITY;
        const float t = std::min(tx, ty);
        return centre + glm::vec2(c, s) * t;
    };
    // Outline: the start, the corners the sweep passes, the end.
    std::vector<glm::vec2> outline{onOutline(start)};
    std::array<std::pair<float, glm::vec2>, 4> corners{};
    const std::array<glm::vec2, 4> cornerPoints{glm::vec2(r.xMax(), r.yMax()), glm::vec2(r.xMin(), r.yMax()),
                                                glm::vec2(r.xMin(), r.yMin()), glm::vec2(r.xMax(), r.yMin())};
    for (std::size_t k = 0; k < 4; ++k) {
        const glm::vec2 d = cornerPoints[k] - centre;
        // Stores how far the sweep travels before reaching the corner, whichever way it turns. In
        // a square filled clockwise from the bottom, the bottom left corner is at -3π/4, which
        // gives π/4.
        corners[k] = {Wrap((std::atan2(d.y, d.x) - start) * dir), cornerPoints[k]};
    }
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Corners at either end of the sweep are left out, as they would repeat an end point and add a
    // triangle without area. In that square an amount of 0.25 sweeps π/2 and passes only the
    // corner at π/4.
    for (const auto& [at, point] : corners)
        if (at > kAngleEpsilon && at < sweep - kAngleEpsilon) outline.push_back(point);
    outline.push_back(onOutline(start + dir * sweep));

    const render::Color32 c = m_color.ToColor32();
    const glm::vec4 uv = SpriteUv();
    auto add = [&](glm::vec2 p) {
        // Texture coordinates follow the position in the rect, so a partial fill uncovers the
        // picture instead of squeezing it.
        const glm::vec2 t{(p.x - r.x) / r.width, (p.y - r.y) / r.height};
        vh.AddVert(glm::vec3(p, 0.0f), c, {uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y});
    };
    const int base = vh.CurrentVertCount();
    add(centre);
    for (const glm::vec2& p : outline) add(p);
    // Each neighbouring pair of outline points forms a triangle with the centre, so the quarter
    // fill's three points give two triangles. Indices count from base, which keeps them right if
    // the helper already holds vertices.
    for (int k = 0; k + 1 < static_cast<int>(outline.size()); ++k) vh.AddTriangle(base, base + 1 + k, base + 2 + k);
}

}  // namespace platform::ui
