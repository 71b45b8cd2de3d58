// MultiOutline: a mesh effect on a UI graphic (text or image) that draws the mesh `_amount`
// times around a circle of radius `_offset` in `_color`, beneath the unshifted mesh: an
// outline of any thickness. Titles and labels that must read over pictures carry it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/IMeshModifier.h"
#include "platform/ui/VertexHelper.h"

namespace game {

class MultiOutline : public platform::scene::Behaviour, public platform::ui::IMeshModifier {
    PF_COMPONENT(MultiOutline, platform::scene::Behaviour)
public:
    // Template fields "_amount", "_color", "_offset".
    static void Describe(platform::scene::Schema<MultiOutline>& s);

    // Each setter has the graphic rebuild its mesh.
    std::int32_t Amount() const { return _amount; }
    void SetAmount(std::int32_t amount);
    platform::render::Color GetColor() const { return _color; }
    void SetColor(const platform::render::Color& color);
    float Offset() const { return _offset; }
    void SetOffset(float offset);

    // More copies than this (one a degree) are drawn as this many, with a warning.
    static constexpr std::int32_t MaxAmount = 360;

    // Copy i (of `_amount`) is shifted by `_offset` at i * 360 / `_amount` degrees, in the
    // outline colour (alpha included); the source follows unchanged, so the mesh grows to
    // (`_amount` + 1) times its vertex count. With `_amount` 0 or less only the source stays.
    void ModifyMesh(platform::ui::VertexHelper& vh) override;

    // The outline colour in 8 bits a channel: clamped to 0..1, times 255, rounded to the
    // nearest with halves to even.
    static platform::render::Color32 ToBytes(const platform::render::Color& color);

    void OnEnable() override { Refresh(); }
    void OnDisable() override { Refresh(); }

private:
    void Refresh();

    std::int32_t _amount = 8;
    platform::render::Color _color = platform::render::Color::Black();
    float _offset = 2.0f;
    // Kept between rebuilds so a rebuild does not allocate once they are large enough.
    std::vector<platform::ui::UIVertex> m_source;
    std::vector<platform::ui::UIVertex> m_output;
    bool m_warnedAmount = false;
};

}  // namespace game
