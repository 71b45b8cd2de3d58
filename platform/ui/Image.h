// Image: a UI graphic that draws a sprite in its rect: simple (the whole sprite stretched),
// sliced (nine slices: the border stays its size, the edges and centre stretch) or filled
// (a radial 360-degree sweep of FillAmount from FillOrigin, the gauge of a dial). Without a
// sprite it draws its colour. Sprite pixels map to canvas units at 100 pixels per unit
// (a sprite of 200 pixels per unit draws its border half as big).
//
// The nine-slice border (left, bottom, right, top, in sprite pixels) is set on the image:
// render::Sprite carries none.
#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "platform/render/Sprite.h"
#include "platform/scene/FieldTraits.h"
#include "platform/ui/Graphic.h"

namespace platform::scene {
template <class T>
class Schema;
}

namespace platform::ui {

enum class ImageType { Simple, Sliced, Filled };
PF_ENUM_NAMES(ImageType, Simple, Sliced, Filled)
// Only the radial 360-degree fill is drawn; the number matches the content's value for it.
enum class FillMethod { Radial360 = 4 };
PF_ENUM_NAMES(FillMethod, Radial360)
// Where a radial 360 fill starts, seen from the centre.
enum class Origin360 { Bottom, Right, Top, Left };

class Image : public Graphic {
    PF_COMPONENT(Image, Graphic)
public:
    static constexpr float ReferencePixelsPerUnit = 100.0f;

    Image() = default;
    static void Describe(scene::Schema<Image>& s);

    const std::shared_ptr<render::Sprite>& Sprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<render::Sprite> sprite);
    ImageType Type() const { return m_type; }
    void SetType(ImageType type);
    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method);
    // An Origin360 value for the radial fill (others wrap round: 4 is Bottom again).
    int FillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int origin);
    bool FillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool on);
    // 0..1 (clamped).
    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount);
    bool PreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool on);
    // Left, bottom, right, top in sprite pixels; zero: a sliced image draws as a simple one.
    glm::vec4 Border() const { return m_border; }
    void SetBorder(glm::vec4 border);

    std::shared_ptr<render::Texture> MainTexture() const override;

    // The rectangle the sprite is drawn in: the rect, or with PreserveAspect (simple and
    // filled) the largest part of it with the sprite's aspect, placed by the rect's pivot.
    scene::Rect DrawingRect() const;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    glm::vec4 SpriteUv() const;
    void PopulateSimple(VertexHelper& vh, const scene::Rect& r) const;
    void PopulateSliced(VertexHelper& vh, const scene::Rect& r) const;
    void PopulateRadial(VertexHelper& vh, const scene::Rect& r) const;

    std::shared_ptr<render::Sprite> m_sprite;
    ImageType m_type = ImageType::Simple;
    FillMethod m_fillMethod = FillMethod::Radial360;
    int m_fillOrigin = 0;
    bool m_fillClockwise = true;
    float m_fillAmount = 1.0f;
    bool m_preserveAspect = false;
    glm::vec4 m_border{0.0f};
};

}  // namespace platform::ui
