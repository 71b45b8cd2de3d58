// ScreenFit: scales and places the sprite of its object to the view of the main camera (cover,
// stretch, fit inside, or match one side), with the chosen edges meeting the view's edges.
// Backgrounds and full-screen pictures carry it; it fits once when it starts.
#pragma once

#include <cstdint>

#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Component.h"

namespace game {

class ScreenFit : public platform::scene::Behaviour {
    PF_COMPONENT(ScreenFit, platform::scene::Behaviour)
public:
    enum class FitType : std::int32_t {
        NOBORDER = 0,
        EXACTFIT = 1,
        SHOWALL = 2,
        WIDTHFIT = 3,
        HEIGHTFIT = 4
    };
    enum class VerticalPivot : std::int32_t { CENTER = 0, BOTTOM = 1, TOP = 2 };
    enum class HorizontalPivot : std::int32_t { CENTER = 0, RIGHT = 1, LEFT = 2 };

    // Template fields "Type", "yPivot", "xPivot".
    static void Describe(platform::scene::Schema<ScreenFit>& s);

    // Changing these takes effect at the next Fit.
    FitType Type = FitType::NOBORDER;
    VerticalPivot yPivot = VerticalPivot::CENTER;
    HorizontalPivot xPivot = HorizontalPivot::CENTER;

    // Scale 1 first; then, when the sprite has a size and a main camera shows a view, the
    // scale and offset (x, y; z kept) that fit the sprite to the view. Without a sprite, with
    // an empty one or without a main camera the object keeps scale 1 and its position.
    void Fit();
    // Takes the sprite off the renderer (the object draws nothing until one is set again).
    void Clear();
    // The sprite renderer of this object, looked up on first use; null when it has none.
    platform::render::SpriteRenderer* Renderer();

    void Start() override { Fit(); }

private:
    platform::Ref<platform::render::SpriteRenderer> m_renderer;
};

PF_ENUM_NAMES(ScreenFit::FitType, NOBORDER, EXACTFIT, SHOWALL, WIDTHFIT, HEIGHTFIT)
PF_ENUM_NAMES(ScreenFit::VerticalPivot, CENTER, BOTTOM, TOP)
PF_ENUM_NAMES(ScreenFit::HorizontalPivot, CENTER, RIGHT, LEFT)

}  // namespace game
