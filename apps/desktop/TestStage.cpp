/*
 * Builds the fixed test scene from code: two orthographic cameras, a fitted backdrop, two sprites,
 * two texts and the skinned bar. Everything is placed from screenshot points held in TestStage,
 * which World turns into camera units, so the picture and the points probed in it stay in step.
 * Layers decide which camera draws what: only the blue sprite is on the grey layer, and the
 * grey-scale effect sits on the camera that sees that layer alone. Textures are painted in memory
 * before a sprite takes them over, and a failure to create one is logged and yields a null sprite.
 */
#include "apps/desktop/TestStage.h"

#include "apps/desktop/TestStageModel.h"
#include "canvas/MultiOutline.h"
#include "canvas/ScreenFit.h"
#include "platform/boot/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/GreyScale.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace desktop {

namespace {

using namespace platform;
using render::Color;
using render::Color32;

// The two culling masks must not overlap: StageCamera draws layer 0 (mask 1) and GreyCamera layer
// 8 (mask 256). A shared layer would be drawn by both cameras.
constexpr int kGreyLayer = 8;
// Shared by the sprites, the camera size and World. Because all three use it, a 128-texel sprite
// is 1.28 units wide and covers 128 screen pixels on the 960-pixel-high stage.
constexpr float kPixelsPerUnit = 100.0f;

// A flat square with a lighter border, so a sprite's edges show in a screenshot.
std::shared_ptr<render::Sprite> SquareSprite(const char* name, Color32 fill) {
    const int side = TestStage::SpriteSide;
    auto texture = render::Texture::Create(side, side, render::TextureFormat::RGBA32, false, name);
    if (!texture) {
        log::Log::Error("Test stage: {}", texture.Message());
        return nullptr;
    }
    std::vector<Color32> pixels(static_cast<std::size_t>(side) * side, fill);
    const Color32 border{255, 255, 255, 255};
    // Paints the four edges, 4 texels deep, in one pass: rows b and side-1-b, then columns b and
    // side-1-b. Corner texels are written more than once, always with the same colour.
    for (int i = 0; i < side; ++i)
        for (int b = 0; b < 4; ++b) {
            pixels[static_cast<std::size_t>(b * side + i)] = border;
            pixels[static_cast<std::size_t>((side - 1 - b) * side + i)] = border;
            pixels[static_cast<std::size_t>(i * side + b)] = border;
            pixels[static_cast<std::size_t>(i * side + side - 1 - b)] = border;
        }
    (void)(*texture)->SetPixels32(pixels);
    (*texture)->Apply(false, false);
    // The sprite takes the texture by move, so the pixels have to be set and applied before this
    // line. The pivot is the centre, which puts the sprite's middle on the probe point.
    auto sprite = render::Sprite::Create(std::move(*texture), {0.5f, 0.5f}, kPixelsPerUnit, name);
    if (!sprite) {
        log::Log::Error("Test stage: {}", sprite.Message());
        return nullptr;
    }
    return std::move(*sprite);
}

// Makes an opaque colour from the integer constants in TestStage. The casts do not clamp, so each
// channel must already be in 0..255.
Color32 Bytes(glm::ivec3 c) {
    return {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g), static_cast<std::uint8_t>(c.b),
            255};
}

// The backdrop picture: the backdrop colour inside a frame, drawn with crisp texels.
std::shared_ptr<render::Sprite> FramedSprite() {
    const glm::ivec2 size = TestStage::BackdropTexels;
    auto texture = render::Texture::Create(size.x, size.y, render::TextureFormat::RGBA32, false, "Backdrop");
    if (!texture) {
        log::Log::Error("Test stage: {}", texture.Message());
        return nullptr;
    }
    std::vector<Color32> pixels(static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y));
    const int f = TestStage::FrameTexels;
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            // With a frame of 2 on 64 x 96 texels, columns 0, 1, 62, 63 and rows 0, 1, 94, 95 take
            // the frame colour, the rest the backdrop colour.
            const bool frame = x < f || y < f || x >= size.x - f || y >= size.y - f;
            pixels[static_cast<std::size_t>(y * size.x + x)] =
                Bytes(frame ? TestStage::FrameColour : TestStage::BackdropColour);
        }
    (void)(*texture)->SetPixels32(pixels);
    (*texture)->SetFilterMode(render::FilterMode::Point);
    (*texture)->Apply(false, false);
    auto sprite = render::Sprite::Create(std::move(*texture), {0.5f, 0.5f}, kPixelsPerUnit, "Backdrop");
    if (!sprite) {
        log::Log::Error("Test stage: {}", sprite.Message());
        return nullptr;
    }
    return std::move(*sprite);
}

// Behind everything the stage camera draws, fitted when it starts.
void AddFittedBackdrop() {
    scene::GameObject& backdrop = scene::GameObject::Create("FittedBackdrop");
    // Farther from the cameras at z -10 than the sprites at z 0; the sorting order of -10 below
    // also puts it first.
    backdrop.GetTransform().SetLocalPosition({0, 0, 5});
    auto& renderer = backdrop.AddComponent<render::SpriteRenderer>();
    renderer.SetSprite(FramedSprite());
    renderer.SetSortingOrder(-10);
    auto& fit = backdrop.AddComponent<game::ScreenFit>();
    // Cover fit: the picture is 0.64 x 0.96 units and the view 5.4 x 9.6, so the larger ratio, 10,
    // wins over 8.44. The result is 6.4 x 9.6 units; with the left edges aligned, the spare 1.0
    // unit (100 pixels) falls off the right side.
    fit.Type = game::ScreenFit::FitType::NOBORDER;
    fit.xPivot = game::ScreenFit::HorizontalPivot::LEFT;
    fit.yPivot = game::ScreenFit::VerticalPivot::CENTER;
}

// A screen-space UI canvas with one white text and its outline.
void AddOutlinedText() {
    scene::GameObject& canvas = scene::GameObject::Create("OutlineCanvas", true);
    canvas.AddComponent<ui::Canvas>();
    scene::GameObject& label = scene::GameObject::Create("OutlinedText", true, &canvas.GetTransform());
    auto* rect = label.GetTransform().AsRect();
    // Both anchors sit on the canvas's bottom-left corner, so the position below is measured from
    // there and the size delta is the full size.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetSizeDelta({500, 100});
    // The screenshot's y runs down and the canvas's y runs up, hence the flip: the centre (270,
    // 750) becomes (270, 210).
    rect->SetAnchoredPosition({static_cast<float>(TestStage::OutlineCentre.x),
                               static_cast<float>(TestStage::Height - TestStage::OutlineCentre.y)});
    auto& text = label.AddComponent<ui::Text>();
    text.SetContent("Outlined");
    text.SetFontSize(TestStage::OutlineTextPixels);
    text.SetAlignment(render::TextAnchor::MiddleCenter);
    text.SetColor(Color::White());
    auto& outline = label.AddComponent<game::MultiOutline>();
    outline.SetAmount(TestStage::OutlineAmount);
    outline.SetOffset(static_cast<float>(TestStage::OutlineOffset));
    outline.SetColor(Bytes(TestStage::OutlineColour).ToColor());
}

// Screenshot pixels (origin top-left) to world units of the stage cameras.
glm::vec3 World(glm::ivec2 screen) {
    // The view's centre is the world origin and y is flipped. ColourProbe (150, 330) gives ((150 -
    // 270) / 100, (480 - 330) / 100) = (-1.2, 1.5).
    return {(static_cast<float>(screen.x) - TestStage::Width / 2.0f) / kPixelsPerUnit,
            (TestStage::Height / 2.0f - static_cast<float>(screen.y)) / kPixelsPerUnit, 0.0f};
}

// Both cameras share position and size, so one world point lands on the same pixel in either
// image. They differ only in name, depth (the drawing order), mask and background.
render::Camera& AddCamera(const char* name, float depth, int cullingMask, Color background) {
    scene::GameObject& o = scene::GameObject::Create(name);
    o.GetTransform().SetLocalPosition({0, 0, -10});
    auto& camera = o.AddComponent<render::Camera>();
    camera.SetOrthographic(true);
    // The orthographic size is half the view's height: 960 / 2 / 100 = 4.8 units. World relies on
    // this scale.
    camera.SetOrthographicSize(TestStage::Height / 2.0f / kPixelsPerUnit);
    camera.SetDepth(depth);
    camera.SetCullingMask(cullingMask);
    camera.SetClearFlags(render::CameraClearFlags::SolidColor);
    camera.SetBackgroundColor(background);
    return camera;
}

}  // namespace

void TestStage::Build(boot::Engine& /*engine*/) {
    // Black where the fitted backdrop would fail to cover the view.
    AddCamera("StageCamera", 0, 1 << 0, Color::Black()).GetGameObject().SetTag("MainCamera");
    AddFittedBackdrop();
    // Transparent backdrop: only its sprite covers the first camera's image.
    render::Camera& grey = AddCamera("GreyCamera", 1, 1 << kGreyLayer, Color(0, 0, 0, 0));
    grey.GetGameObject().AddComponent<render::GreyScale>();

    scene::GameObject& red = scene::GameObject::Create("ColourSprite");
    red.GetTransform().SetLocalPosition(World(ColourProbe));
    // At 128 pixels a side the square covers x 86..214 and y 266..394, so the probe at its centre
    // is well clear of the white border.
    red.AddComponent<render::SpriteRenderer>().SetSprite(SquareSprite("ColourSprite", {220, 30, 30, 255}));

    scene::GameObject& blue = scene::GameObject::Create("GreySprite");
    // Without this the sprite would stay on the default layer, where StageCamera would draw it in
    // its own blue and GreyCamera would not see it.
    blue.SetLayer(kGreyLayer);
    blue.GetTransform().SetLocalPosition(World(GreyProbe));
    blue.AddComponent<render::SpriteRenderer>().SetSprite(SquareSprite("GreySprite", {30, 90, 230, 255}));

    scene::GameObject& text = scene::GameObject::Create("StageText");
    text.GetTransform().SetLocalPosition(World(TextCentre));
    auto& mesh = text.AddComponent<render::TextMesh>();
    mesh.SetText("Sorvane");
    // With the character size set below to 0.1, 64 font pixels measure 64 * 0.1 / 10 = 0.64 units,
    // which the cameras show as 64 screen pixels.
    mesh.SetFontSize(TextPixels);
    // Text meshes measure 10 font pixels to a unit; the cameras show 100 pixels to a unit.
    mesh.SetCharacterSize(10.0f / kPixelsPerUnit);
    mesh.SetAnchor(render::TextAnchor::MiddleCenter);
    mesh.SetAlignment(render::TextAlignment::Center);
    mesh.SetColor(Color::White());
    AddOutlinedText();
    BuildTestStageModel();
    log::Log::Info(
        "Test stage built: two cameras (one grey-scale), a fitted backdrop, two sprites, two texts "
        "(one outlined), a skinned bar");
}

}  // namespace desktop
