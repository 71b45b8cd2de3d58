// ScreenFit on a 20 x 10 unit sprite under a 16 x 9 unit view (the main camera's orthographic
// size 4.5 on a 16:9 screen): the scale and offset each fit type and pivot gives, the chosen
// edge meeting the view's edge, and the object left at scale 1 where there is nothing to fit.
#include <gtest/gtest.h>

#include <memory>

#include "canvas/ScreenFit.h"
#include "platform/loop/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/testing/TestEngine.h"

using game::ScreenFit;
using platform::render::Sprite;
using platform::render::SpriteRenderer;
using platform::scene::GameObject;

namespace {

using Fit = ScreenFit::FitType;
using V = ScreenFit::VerticalPivot;
using H = ScreenFit::HorizontalPivot;

// A sprite of width x height units (one pixel a unit); null when it cannot be made.
std::shared_ptr<Sprite> UnitSprite(int width, int height) {
    auto texture = platform::render::Texture::Create(std::max(width, 1), std::max(height, 1),
                                                     platform::render::TextureFormat::RGBA32, false, "fit");
    if (!texture) return nullptr;
    auto sprite = Sprite::Create(
        *texture, platform::scene::Rect{0, 0, static_cast<float>(width), static_cast<float>(height)},
        {0.5f, 0.5f}, 1.0f, "fit");
    return sprite ? *sprite : nullptr;
}

class ScreenFitTest : public platform::testing::TestEngine {
protected:
    void SetUp() override {
        TestEngine::SetUp();
        platform::loop::Screen::SetResolution(1600, 900);
        GameObject& cam = CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        camera = &cam.AddComponent<platform::render::Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(4.5f);
    }

    // An object with a sprite renderer (and the sprite, when given) and a fitter.
    ScreenFit& Fitted(std::shared_ptr<Sprite> sprite) {
        GameObject& o = CreateObject("Background");
        o.GetTransform().SetLocalPosition({5, 6, 3});
        o.GetTransform().SetLocalScale({2, 2, 2});
        o.AddComponent<SpriteRenderer>().SetSprite(std::move(sprite));
        return o.AddComponent<ScreenFit>();
    }

    platform::render::Camera* camera = nullptr;
};

TEST_F(ScreenFitTest, ScalesAndPlacesTheSpriteByTypeAndPivot) {
    struct Case {
        const char* name;
        Fit type;
        V y;
        H x;
        glm::vec2 scale, position;
    };
    const Case cases[] = {
        {"cover, bound by the height", Fit::NOBORDER, V::CENTER, H::CENTER, {0.9f, 0.9f}, {0, 0}},
        {"inside, bound by the width", Fit::SHOWALL, V::CENTER, H::CENTER, {0.8f, 0.8f}, {0, 0}},
        {"stretched, no offset whatever the pivots", Fit::EXACTFIT, V::BOTTOM, H::LEFT, {0.8f, 0.9f}, {0, 0}},
        // 10 * 0.8 = 8 of 9 units high: down by half the unit left, bottom on the view's bottom.
        {"inside, bottom edge on the view's", Fit::SHOWALL, V::BOTTOM, H::CENTER, {0.8f, 0.8f}, {0, -0.5f}},
        {"inside, top edge on the view's", Fit::SHOWALL, V::TOP, H::RIGHT, {0.8f, 0.8f}, {0, 0.5f}},
        // 20 * 0.9 = 18 of 16 units wide: the sprite is larger, so LEFT moves it right by one.
        {"cover, left edge on the view's", Fit::NOBORDER, V::TOP, H::LEFT, {0.9f, 0.9f}, {1, 0}},
        {"cover, right edge on the view's", Fit::HEIGHTFIT, V::CENTER, H::RIGHT, {0.9f, 0.9f}, {-1, 0}},
        {"the view's width", Fit::WIDTHFIT, V::BOTTOM, H::LEFT, {0.8f, 0.8f}, {0, -0.5f}},
        {"an unknown type keeps both ratios",
         static_cast<Fit>(9),
         V::CENTER,
         H::CENTER,
         {0.8f, 0.9f},
         {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenFit& fit = Fitted(UnitSprite(20, 10));
        fit.Type = c.type;
        fit.yPivot = c.y;
        fit.xPivot = c.x;
        fit.Fit();
        const auto& t = fit.GetTransform();
        EXPECT_NEAR(t.LocalScale().x, c.scale.x, 1e-5f);
        EXPECT_NEAR(t.LocalScale().y, c.scale.y, 1e-5f);
        EXPECT_FLOAT_EQ(t.LocalScale().z, 1);
        EXPECT_NEAR(t.LocalPosition().x, c.position.x, 1e-5f);
        EXPECT_NEAR(t.LocalPosition().y, c.position.y, 1e-5f);
        EXPECT_FLOAT_EQ(t.LocalPosition().z, 3) << "z is kept";
    }
}

TEST_F(ScreenFitTest, FitsWhenItStartsAndFollowsTheCamera) {
    ScreenFit& fit = Fitted(UnitSprite(20, 10));
    fit.Type = Fit::SHOWALL;
    Step();
    EXPECT_NEAR(fit.GetTransform().LocalScale().x, 0.8f, 1e-5f);
    // A camera showing twice as much: the next fit doubles the scale.
    camera->SetOrthographicSize(9);
    fit.Fit();
    EXPECT_NEAR(fit.GetTransform().LocalScale().x, 1.6f, 1e-5f);
}

TEST_F(ScreenFitTest, NothingToFitLeavesScaleOneAndThePosition) {
    struct Case {
        const char* name;
        std::shared_ptr<Sprite> sprite;
        bool camera;
    };
    const Case cases[] = {
        {"no sprite", nullptr, true},
        {"zero width", UnitSprite(0, 10), true},
        {"zero height", UnitSprite(20, 0), true},
        {"no main camera", UnitSprite(20, 10), false},
    };
    ASSERT_TRUE(cases[1].sprite && cases[2].sprite && cases[3].sprite);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camera->GetGameObject().SetActive(c.camera);
        ScreenFit& fit = Fitted(c.sprite);
        fit.Fit();
        EXPECT_EQ(fit.GetTransform().LocalScale(), glm::vec3(1, 1, 1));
        EXPECT_EQ(fit.GetTransform().LocalPosition(), glm::vec3(5, 6, 3));
    }
    EXPECT_TRUE(Log().Contains("no main camera to fit to"));
}

TEST_F(ScreenFitTest, ClearTakesTheSpriteOffTheRenderer) {
    ScreenFit& fit = Fitted(UnitSprite(20, 10));
    ASSERT_NE(fit.Renderer(), nullptr);
    EXPECT_EQ(fit.Renderer(), fit.GetGameObject().GetComponent<SpriteRenderer>());
    fit.Clear();
    EXPECT_EQ(fit.Renderer()->GetSprite(), nullptr);
    fit.Fit();
    EXPECT_EQ(fit.GetTransform().LocalScale(), glm::vec3(1, 1, 1));
}

}  // namespace
