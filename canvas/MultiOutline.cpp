/*
 * Surrounds a graphic's mesh with flat-coloured copies of itself and puts the original last. The
 * setters and the enable and disable hooks only mark the graphic's vertices dirty; the geometry
 * changes when ModifyMesh next receives them. ModifyMesh reads the mesh into one member buffer and
 * builds the result in another, both reused from call to call.
 */
#include "canvas/MultiOutline.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Graphic.h"

namespace game {

namespace {
constexpr float kRadiansPerDegree = 0.017453292f;
}  // namespace

void MultiOutline::Describe(platform::scene::Schema<MultiOutline>& s) {
    s.Field("_amount", &MultiOutline::_amount);
    s.Field("_color", &MultiOutline::_color);
    s.Field("_offset", &MultiOutline::_offset);
}

void MultiOutline::SetAmount(std::int32_t amount) {
    _amount = amount;
    Refresh();
}

void MultiOutline::SetColor(const platform::render::Color& color) {
    _color = color;
    Refresh();
}

void MultiOutline::SetOffset(float offset) {
    _offset = offset;
    Refresh();
}

void MultiOutline::Refresh() {
    // Without a graphic on the object there is no mesh to rebuild, so the new value is simply
    // kept.
    if (auto* graphic = GetGameObject().GetComponent<platform::ui::Graphic>()) graphic->SetVerticesDirty();
}

platform::render::Color32 MultiOutline::ToBytes(const platform::render::Color& color) {
    auto byte = [](float v) {
        // std::clamp lets NaN through, and converting NaN to an integer is undefined, so NaN
        // becomes 0 first.
        v = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
        // nearbyint rounds in the default mode: to the nearest, halves to even.
        return static_cast<std::uint8_t>(std::nearbyint(v * 255.0f));
    };
    return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

void MultiOutline::ModifyMesh(platform::ui::VertexHelper& vh) {
    if (!IsActiveAndEnabled()) return;
    vh.GetUIVertexStream(m_source);
    m_output.clear();
    std::int32_t amount = _amount;
    if (amount > MaxAmount) {
        // A mistyped template must not ask for millions of copies of every vertex.
        if (!m_warnedAmount)
            platform::log::Log::Warning("MultiOutline '{}': _amount {} is more than {}; drawing {} copies",
                                        GetGameObject().Name(), amount, MaxAmount, MaxAmount);
        // The flag is not reset, so one component warns once; _amount keeps its large value and
        // only the local copy is capped.
        m_warnedAmount = true;
        amount = MaxAmount;
    }
    if (amount > 0) {
        m_output.reserve(m_source.size() * (static_cast<std::size_t>(amount) + 1));
        const platform::render::Color32 colour = ToBytes(_color);
        // With _amount 4 and _offset 2 the shifts are about (2, 0), (0, 2), (-2, 0) and (0, -2); a
        // source of 6 vertices gives 30.
        for (std::int32_t i = 0; i < amount; ++i) {
            const float angle =
                static_cast<float>(i) * 360.0f / static_cast<float>(amount) * kRadiansPerDegree;
            const float dx = std::cos(angle) * _offset, dy = std::sin(angle) * _offset;
            for (platform::ui::UIVertex v : m_source) {
                v.Position.x += dx;
                v.Position.y += dy;
                v.Color = colour;
                m_output.push_back(v);
            }
        }
    }
    // Triangles later in the list draw over earlier ones, so the source must come after its
    // copies.
    m_output.insert(m_output.end(), m_source.begin(), m_source.end());
    vh.AddUIVertexTriangleStream(m_output);
}

}  // namespace game
