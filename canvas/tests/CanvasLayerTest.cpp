// Canvas layers on the stage cameras, the camera rig's parallax and the canvas transforms,
// on the game scene: each layer's content is drawn by its own camera only, layer roots fit
// the canvas height to the camera's view, and sprites move and scale with the rig by their
// layer's influence factor (position factor as given, scale factor clamped to [0, 1]),
// checked on the draw list as the rig moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "canvas/CanvasCameraRig.h"
#include "canvas/CanvasLayer.h"
#include "canvas/CanvasManager.h"
#include "canvas/CanvasTransform.h"
#include "base/SceneHelpers.h"
#include "canvas/testing/StageFixture.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"

using game::CanvasCameraRig;
using game::CanvasLayer;
using game::CanvasManager;
using game::CanvasTransform;
using game::SceneHelpers;
using platform::scene::GameObject;

namespace {

using canvas_test::Present;

constexpr float kOrtho = 5.0f;  // the stage cameras' orthographic size in the game scene

class CanvasLayers : public canvas_test::StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        if (HasFatalFailure()) return;
        CanvasManager::SetSize(720, 1280);
    }
    void TearDown() override {
        nodes.clear();
        StageFixture::TearDown();
    }

    // A canvas object under the rig with a one-unit sprite named "sprite-<layer>" in one layer.
    CanvasTransform& AddNode(const std::string& layer, glm::vec2 canvasPoint) {
        nodes.push_back(std::make_unique<CanvasTransform>(&CanvasManager::CameraRig()));
        CanvasTransform& node = *nodes.back();
        node.SetName("node-" + layer);
        node.Position = {canvasPoint, 0.0f};
        GameObject* object = node.GetOrCreateLayerObject(layer);
        EXPECT_NE(object, nullptr) << layer;
        if (!object) return node;
        auto sprite =
            platform::render::Sprite::Create(platform::render::Texture::White(), {0.5f, 0.5f}, 1.0f);
        SceneHelpers::CreateChildWithComponent<platform::render::SpriteRenderer>(object->GetTransform(),
                                                                                 "sprite-" + layer)
            .SetSprite(*sprite);
        return node;
    }

    // The camera that drew the object in the last frame, and the centre of what it drew.
    struct Drawn {
        std::string camera;
        glm::vec3 centre{0.0f};
        int cameras = 0;  // how many cameras drew it
    };
    Drawn Find(const std::string& object) {
        Drawn out;
        const auto& list = LastDrawList();
        for (const auto& pass : list.Cameras)
            for (const auto& cmd : pass.Draws) {
                if (cmd.Name != object) continue;
                ++out.cameras;
                out.camera = pass.Name;
                glm::vec3 sum(0.0f);
                auto vertices = list.VerticesOf(cmd);
                for (const auto& v : vertices) sum += v.Position;
                out.centre = sum / static_cast<float>(std::max<std::size_t>(1, vertices.size()));
            }
        return out;
    }

    static void PlaceCamera(glm::vec2 position, float scale) {
        CanvasCameraRig& rig = CanvasManager::CameraRig();
        rig.Position = {-position.x, -position.y, 0.0f};
        rig.ApplyPosition();
        rig.SetScale(scale);
    }

    std::vector<std::unique_ptr<CanvasTransform>> nodes;
};

void ExpectNear(glm::vec3 got, glm::vec3 want, float tolerance = 1e-4f) {
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(got[a], want[a], tolerance) << "axis " << a;
}

}  // namespace

TEST_F(CanvasLayers, EachLayerIsDrawnByItsCameraAndMovesWithTheRigByItsFactor) {
    const struct {
        const char* layer;
        const char* cameraName;  // as the canvas names it
        float factor;
        const char* drawnBy;
    } layers[] = {{"bg", "background", 0.0f, "BackgroundCamera"},
                  {"chara", "character", 0.5f, "CharacterCamera"},
                  {"fg", "foreground", 1.0f, "ForegroundCamera"},
                  {"far", "overall", 3.0f, "ForegroundCamera"},
                  {"back", "editor", -1.0f, "ForegroundCamera"}};
    const glm::vec2 point{300, 500};
    for (const auto& l : layers) {
        CanvasLayer& layer = CanvasManager::AddLayer(l.layer, l.cameraName, l.factor);
        ASSERT_NE(layer.Root(), nullptr);
        EXPECT_EQ(Present(layer.Root(), "layer root").GetGameObject().Name(),
                  std::string("layer<") + l.layer + ">");
        const auto& parent = Present(Present(layer.Root(), "layer root").Parent(), "layer parent");
        EXPECT_EQ(&parent.GetGameObject(), &Present(CanvasManager::Instance(), "canvas manager").GetGameObject());
        AddNode(l.layer, point);
    }

    const float u = 2 * kOrtho / 1280.0f;
    const glm::vec3 origin{-u * 720 / 2, -u * 1280 / 2, 0};  // canvas (0, 0) in world units
    const struct {
        glm::vec2 camera;
        float scale;
    } shots[] = {{{0, 0}, 1}, {{40, 0}, 1}, {{0, 0}, 2}, {{-30, 60}, 1.5f}, {{0, 0}, 0.5f}};
    for (const auto& shot : shots) {
        SCOPED_TRACE(testing::Message()
                     << "camera (" << shot.camera.x << ", " << shot.camera.y << ") scale " << shot.scale);
        PlaceCamera(shot.camera, shot.scale);
        Step();
        for (const auto& l : layers) {
            SCOPED_TRACE(l.layer);
            const float t = std::clamp(l.factor, 0.0f, 1.0f);
            const float s = 1 + (shot.scale - 1) * t;
            // The rig's object in the layer: position by the factor as given, scale by the clamped one.
            GameObject* rigObject = CanvasManager::CameraRig().GetLayerObject(l.layer);
            ASSERT_NE(rigObject, nullptr);
            ExpectNear(rigObject->GetTransform().LocalPosition(),
                       {-l.factor * shot.camera.x, -l.factor * shot.camera.y, 0});
            ExpectNear(rigObject->GetTransform().LocalScale(), {s, s, 1});
            const Drawn d = Find(std::string("sprite-") + l.layer);
            EXPECT_EQ(d.cameras, 1);
            EXPECT_EQ(d.camera, l.drawnBy);
            const glm::vec2 canvas = -l.factor * shot.camera + s * point;
            ExpectNear(d.centre, origin + glm::vec3(u * canvas, 0));
        }
    }
}

TEST_F(CanvasLayers, RootsFitTheCanvasHeightToTheCamerasView) {
    CanvasLayer& bg = CanvasManager::AddLayer("bg", "background", 1);
    CanvasLayer& chara = CanvasManager::AddLayer("chara", "character", 1);
    const struct { int width, height; } sizes[] = {{1280, 720}, {720, 1280}, {1536, 2048}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        CanvasManager::SetSize(size.width, size.height);
        const float u = 2 * kOrtho / static_cast<float>(size.height);
        for (CanvasLayer* layer : {&bg, &chara}) {
            ExpectNear(layer->Root()->LocalScale(), {u, u, 1}, 1e-7f);
            // Canvas (0, 0) at (-5 * width / height, -5); the canvas centre on the manager's origin.
            ExpectNear(
                layer->Root()->TransformPoint({0, 0, 0}),
                {-kOrtho * static_cast<float>(size.width) / static_cast<float>(size.height), -kOrtho, 0});
            ExpectNear(layer->Root()->TransformPoint(
                           {static_cast<float>(size.width) / 2, static_cast<float>(size.height) / 2, 0}),
                       {0, 0, 0});
        }
    }
    // Depth moves only z, and a later fit keeps it.
    bg.SetDepth(3);
    CanvasManager::FitLayers();
    EXPECT_FLOAT_EQ(Present(bg.Root(), "layer root").LocalPosition().z, 3);
    EXPECT_FLOAT_EQ(Present(bg.Root(), "layer root").LocalPosition().y, -kOrtho);
}

TEST_F(CanvasLayers, ALayerWithoutCameraOrCanvasHeightStaysUnfitted) {
    manager->ForegroundCamera = nullptr;
    CanvasLayer& orphan = CanvasManager::AddLayer("fg", "foreground", 1);
    EXPECT_EQ(orphan.Camera(), nullptr);
    EXPECT_EQ(Present(orphan.Root(), "layer root").GetGameObject().Layer(), 1);
    EXPECT_EQ(Present(orphan.Root(), "layer root").LocalScale(), glm::vec3(1));
    EXPECT_EQ(Present(orphan.Root(), "layer root").LocalPosition(), glm::vec3(0));
    AddNode("fg", {10, 10});
    Step();
    EXPECT_EQ(Find("sprite-fg").cameras, 0);  // layer 1 is no stage camera's

    CanvasManager::SetSize(0, 0);
    CanvasLayer& flat = CanvasManager::AddLayer("bg", "background", 1);
    EXPECT_EQ(Present(flat.Root(), "layer root").GetGameObject().Layer(), 8);
    EXPECT_EQ(Present(flat.Root(), "layer root").LocalScale(), glm::vec3(1));
}

TEST_F(CanvasLayers, TransformsMirrorTheirValuesOntoEveryLayerObject) {
    CanvasManager::AddLayer("bg", "background", 1);
    CanvasManager::AddLayer("fg", "foreground", 1);
    CanvasTransform parent(&CanvasManager::CameraRig());
    parent.SetName("parent");
    CanvasTransform child(&parent);
    child.Position = {5, 6, 7};
    child.Rotation = {0, 0, 30};
    child.SetName("child");

    // Nothing is made by a look-up, an empty name or a layer the canvas lacks.
    EXPECT_EQ(child.GetLayerObject("bg"), nullptr);
    EXPECT_EQ(child.GetOrCreateLayerObject(""), nullptr);
    EXPECT_EQ(child.GetOrCreateLayerObject("nowhere"), nullptr);
    EXPECT_EQ(parent.Objects.Size(), 0u);

    // The chain of ancestors is made on demand, each under its parent's object of the layer,
    // on the layer's render layer, with the values it has now.
    GameObject* bgChild = child.GetOrCreateLayerObject("bg");
    ASSERT_NE(bgChild, nullptr);
    EXPECT_EQ(bgChild->Name(), "child");
    EXPECT_EQ(bgChild->Layer(), 8);
    ExpectNear(bgChild->GetTransform().LocalPosition(), {5, 6, 7});
    ExpectNear(bgChild->GetTransform().LocalEulerAngles(), {0, 0, 30}, 1e-3f);
    GameObject* bgParent = parent.GetLayerObject("bg");
    ASSERT_NE(bgParent, nullptr);
    EXPECT_EQ(&bgChild->GetTransform().Parent()->GetGameObject(), bgParent);
    EXPECT_EQ(&bgParent->GetTransform().Parent()->GetGameObject(),
              CanvasManager::CameraRig().GetLayerObject("bg"));
    GameObject* fgChild = child.GetOrCreateLayerObject("fg");
    ASSERT_NE(fgChild, nullptr);
    EXPECT_EQ(fgChild->Layer(), 10);
    EXPECT_EQ(child.GetOrCreateLayerObject("bg"), bgChild);

    // Flip mirrors x; the rig ignores it.
    child.Flip = true;
    child.SetScale(0.8f);
    for (GameObject* o : {bgChild, fgChild})
        EXPECT_EQ(o->GetTransform().LocalScale(), glm::vec3(-0.8f, 0.8f, 1));
    CanvasCameraRig& rig = CanvasManager::CameraRig();
    rig.Flip = true;
    rig.SetScale(2);
    EXPECT_EQ(rig.Scale, glm::vec3(2, 2, 1));
    ExpectNear(rig.GetLayerObject("bg")->GetTransform().LocalScale(), {2, 2, 1});

    child.SetPosition(1, 2);
    child.SetRotation(-45);
    child.SetName("renamed");
    for (GameObject* o : {bgChild, fgChild}) {
        ExpectNear(o->GetTransform().LocalPosition(), {1, 2, 7});
        const glm::quat want = glm::angleAxis(glm::radians(-45.0f), glm::vec3(0, 0, 1));
        EXPECT_NEAR(std::abs(glm::dot(o->GetTransform().LocalRotation(), want)), 1.0f, 1e-5f);
        EXPECT_EQ(o->Name(), "renamed");
    }

    // SetVisible with the value it has touches nothing; a change reaches every object.
    fgChild->SetActive(false);
    child.SetVisible(true);
    EXPECT_FALSE(fgChild->ActiveSelf());
    EXPECT_TRUE(bgChild->ActiveSelf());
    child.SetVisible(false);
    EXPECT_FALSE(bgChild->ActiveSelf());
    child.SetVisible(true);
    EXPECT_TRUE(bgChild->ActiveSelf());
    EXPECT_TRUE(fgChild->ActiveSelf());

    // Clear forgets at once and destroys at the end of the frame; the values stay.
    platform::Ref<GameObject> gone(bgChild);
    child.Clear();
    EXPECT_EQ(child.Objects.Size(), 0u);
    EXPECT_EQ(child.GetLayerObject("bg"), nullptr);
    Step();
    EXPECT_FALSE(gone);
    EXPECT_EQ(child.Position, glm::vec3(1, 2, 7));
    EXPECT_EQ(child.Name, "renamed");
}

TEST_F(CanvasLayers, RigRegistersOnlyCanvasLayersAndKeepsFactorsAcrossClear) {
    CanvasCameraRig& rig = CanvasManager::CameraRig();
    rig.AddLayer("nowhere", 0.25f);
    EXPECT_TRUE(rig.LayerInfluences.empty());
    EXPECT_FLOAT_EQ(rig.GetInfluence("nowhere"), 1);
    EXPECT_FLOAT_EQ(rig.GetInfluence(""), 1);

    CanvasManager::AddLayer("bg", "background", 0.25f);
    CanvasManager::AddLayer("fg", "foreground", 2.0f);
    ASSERT_EQ(rig.LayerInfluences.size(), 2u);
    EXPECT_EQ(rig.LayerInfluences[0].Target.Get(), &rig.GetLayerObject("bg")->GetTransform());
    EXPECT_FLOAT_EQ(rig.LayerInfluences[0].Factor, 0.25f);
    EXPECT_FLOAT_EQ(rig.LayerInfluences[1].Factor, 2.0f);

    CanvasManager::ClearLayers();
    EXPECT_TRUE(rig.LayerInfluences.empty());
    EXPECT_EQ(rig.Objects.Size(), 0u);
    EXPECT_EQ(CanvasManager::FindLayer("bg"), nullptr);
    EXPECT_FLOAT_EQ(rig.GetInfluence("fg"), 2.0f);
    Step();
    EXPECT_EQ(GameObject::Find("layer<bg>"), nullptr);

    // A new canvas: the rig's new objects take the values the rig holds at once.
    CanvasManager::AddLayer("fg", "foreground", 0.5f);
    PlaceCamera({100, 0}, 1);
    EXPECT_FLOAT_EQ(rig.GetLayerObject("fg")->GetTransform().LocalPosition().x, -50);

    // A layer made again under the same name replaces the old one and its rig object.
    GameObject* oldRigObject = rig.GetLayerObject("fg");
    CanvasLayer& again = CanvasManager::AddLayer("fg", "background", 1.0f);
    EXPECT_EQ(CanvasManager::Layers().size(), 1u);
    EXPECT_EQ(CanvasManager::FindLayer("fg"), &again);
    ASSERT_EQ(rig.LayerInfluences.size(), 1u);
    EXPECT_NE(rig.GetLayerObject("fg"), oldRigObject);
    EXPECT_FLOAT_EQ(rig.GetLayerObject("fg")->GetTransform().LocalPosition().x, -100);
    Step();
    EXPECT_EQ(GameObject::Find("layer<fg>"), &again.Root()->GetGameObject());
}
