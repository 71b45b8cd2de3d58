// Camera conversions between world points and screen pixels (origin bottom-left, z the
// distance along the view), which canvas hit tests, touch effects and the line tracer use.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/Camera.h"
#include "platform/testing/TestEngine.h"

using platform::render::Camera;

namespace {

class RenderCamera : public platform::testing::TestEngine {
protected:
    Camera& Make(glm::vec3 position = {0, 0, -10}) {
        auto& o = CreateObject("Cam");
        o.GetTransform().SetPosition(position);
        return o.AddComponent<Camera>();
    }
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST_F(RenderCamera, OrthographicWorldToScreenAndBack) {
    Camera& cam = Make();  // size 5 on 1080 x 1920: 2.8125 units either side
    struct Case {
        glm::vec3 world, screen;
    } cases[] = {
        {{0, 0, 0}, {540, 960, 10}},
        {{2.8125f, 5, 0}, {1080, 1920, 10}},
        {{-2.8125f, -5, 5}, {0, 0, 15}},
        {{1, -2.5f, -2}, {732, 480, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << ", " << c.world.y << ", " << c.world.z);
        ExpectNear(cam.WorldToScreenPoint(c.world), c.screen);
        ExpectNear(cam.ScreenToWorldPoint(c.screen), c.world);
    }
    ExpectNear(cam.WorldToViewportPoint({2.8125f, 0, 0}), {1, 0.5f, 10});
}

TEST_F(RenderCamera, ConversionsFollowPlacementViewportAndProjection) {
    Camera& cam = Make({3, 4, -10});
    ExpectNear(cam.WorldToScreenPoint({3, 4, 0}), {540, 960, 10});

    // Turned a quarter about z: the camera's up is world -x.
    cam.GetTransform().SetPosition({0, 0, -10});
    cam.GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    ExpectNear(cam.WorldToScreenPoint({-1, 0, 0}), {540, 1152, 10});
    cam.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));

    // The right half of the screen.
    cam.SetViewportRect({0.5f, 0, 0.5f, 1});
    EXPECT_EQ(cam.PixelRect(), (platform::scene::Rect{540, 0, 540, 1920}));
    ExpectNear(cam.WorldToScreenPoint({0, 0, 0}), {810, 960, 10});
    ExpectNear(cam.ScreenToWorldPoint({810, 1920, 10}), {0, 5, 0});
    cam.SetViewportRect({0, 0, 1, 1});

    // Perspective: at distance d the view is tan(fov / 2) x d high either side.
    cam.SetOrthographic(false);
    cam.SetFieldOfView(60);
    const float top = std::tan(glm::radians(30.0f)) * 20.0f;
    ExpectNear(cam.WorldToScreenPoint({0, top, 10}), {540, 1920, 20});
    ExpectNear(cam.ScreenToWorldPoint({540, 1920, 20}), {0, top, 10});
    const glm::vec3 p{0.7f, -1.3f, 4};
    ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(p)), p);
}

TEST_F(RenderCamera, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& other = Make();
    Camera& main = Make();
    main.GetGameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &main);
    EXPECT_EQ(Camera::AllCameras().size(), 2u);
    main.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    EXPECT_EQ(Camera::AllCameras(), std::vector<Camera*>{&other});
}
