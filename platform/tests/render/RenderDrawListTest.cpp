// The frame's draw list on the null backend: which renderer each camera draws, in which
// order (sorting order, depth, hierarchy), layer and view culling, camera order, outside
// draw sources, and the material values each frame's commands carry.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "platform/loop/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/World.h"
#include "platform/testing/TestEngine.h"

using namespace platform::render;
using platform::scene::GameObject;
using platform::scene::Transform;
using Names = std::vector<std::string>;

namespace {

class RenderDrawList : public platform::testing::TestEngine {
protected:
    void SetUp() override {
        TestEngine::SetUp();
        auto tex = Texture::Create(100, 100, TextureFormat::RGBA32, false, "tex");
        ASSERT_TRUE(tex);
        texture = *tex;
        auto spr = Sprite::Create(texture, {0.5f, 0.5f}, 100.0f, "spr");  // 1 x 1 unit
        ASSERT_TRUE(spr);
        sprite = *spr;
    }

    // An orthographic camera at z = -10 (view 5 units high each way from its centre).
    Camera& MakeCamera(const std::string& name, float depth = 0, int mask = -1) {
        GameObject& o = CreateObject(name);
        o.GetTransform().SetPosition({0, 0, -10});
        Camera& c = o.AddComponent<Camera>();
        c.SetDepth(depth);
        c.SetCullingMask(mask);
        return c;
    }

    SpriteRenderer& MakeSprite(const std::string& name, glm::vec3 pos = {0, 0, 0}, int order = 0,
                               int layer = 0, Transform* parent = nullptr) {
        GameObject& o = CreateObject(name, false, parent);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(pos);
        auto& r = o.AddComponent<SpriteRenderer>();
        r.SetSprite(sprite);
        r.SetSortingOrder(order);
        return r;
    }

    std::shared_ptr<Texture> texture;
    std::shared_ptr<Sprite> sprite;
};

}  // namespace

TEST_F(RenderDrawList, SortsBySortingOrderThenDepthThenHierarchy) {
    MakeCamera("Cam");
    // Created in this order; the expected draw order is back to front.
    auto& a = MakeSprite("a", {0, 0, 0});
    MakeSprite("a_child", {0, 0, 0}, 0, 0, &a.GetTransform());  // after its parent in the hierarchy
    MakeSprite("near", {0, 0, -1});                             // smaller z: nearer, drawn later
    MakeSprite("d", {0, 0, 0});
    MakeSprite("far_front_order", {0, 0, 5}, 1);  // a higher sorting order beats depth
    MakeSprite("behind_order", {0, 0, -5}, -1);
    MakeSprite("far", {0, 0, 3});
    Step();
    EXPECT_EQ(LastDrawList().DrawNames("Cam"),
              (Names{"behind_order", "far", "a", "a_child", "d", "near", "far_front_order"}));

    // Order follows changes on the next frame: moving "d" to the back of its sorting order.
    platform::scene::GameObject::Find("d")->GetTransform().SetPosition({0, 0, 4});
    Step();
    EXPECT_EQ(LastDrawList().DrawNames("Cam"),
              (Names{"behind_order", "d", "far", "a", "a_child", "near", "far_front_order"}));
}

TEST_F(RenderDrawList, DrawsFollowEveryChangeOfTheTreeOnTheNextFrame) {
    // The renderers of the scenes are found again only when the tree changes: each change of
    // what is there, active, enabled or where must reach the next frame's list.
    struct Stage {
        GameObject& root;
        SpriteRenderer& a;
        SpriteRenderer& b;
        SpriteRenderer& c;
        GameObject& holder;
    };
    struct Case {
        const char* name;
        std::function<void(Stage&)> change;
        Names draws;
    };
    const Case cases[] = {
        {"nothing", [](Stage&) {}, {"a", "b", "c", "held"}},
        {"renderer added",
         [&](Stage& s) {
             MakeSprite("late", {0, 0, 0}, 0, 0, &s.root.GetTransform());
         },
         {"a", "b", "c", "held", "late"}},
        {"renderer disabled", [](Stage& s) { s.b.SetEnabled(false); }, {"a", "c", "held"}},
        {"object deactivated", [](Stage& s) { s.b.GetGameObject().SetActive(false); }, {"a", "c", "held"}},
        {"parent deactivated", [](Stage& s) { s.holder.SetActive(false); }, {"a", "b", "c"}},
        {"moved first", [](Stage& s) { s.c.GetTransform().SetAsFirstSibling(); }, {"c", "a", "b", "held"}},
        {"moved under another",
         [](Stage& s) { s.a.GetTransform().SetParent(&s.holder.GetTransform()); },
         {"b", "c", "held", "a"}},
        {"destroyed now",
         [](Stage& s) { platform::scene::World::Current().DestroyImmediate(s.b.GetGameObject()); },
         {"a", "c", "held"}},
        {"destroyed at the frame's end",
         [](Stage& s) { platform::scene::Destroy(s.b.GetGameObject()); },
         {"a", "c", "held"}},
        {"renderer destroyed", [](Stage& s) { platform::scene::Destroy(s.b); }, {"a", "c", "held"}},
    };
    MakeCamera("Cam");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& root = CreateObject("stage");
        Transform* at = &root.GetTransform();
        Stage stage{root, MakeSprite("a", {0, 0, 0}, 0, 0, at), MakeSprite("b", {0, 0, 0}, 0, 0, at),
                    MakeSprite("c", {0, 0, 0}, 0, 0, at), CreateObject("holder", false, at)};
        MakeSprite("held", {0, 0, 0}, 0, 0, &stage.holder.GetTransform());
        Step();
        ASSERT_EQ(LastDrawList().DrawNames("Cam"), (Names{"a", "b", "c", "held"}));
        c.change(stage);
        Step();
        Step();  // what was destroyed at the end of the first frame is gone in the second
        EXPECT_EQ(LastDrawList().DrawNames("Cam"), c.draws);
        platform::scene::World::Current().DestroyImmediate(root);
    }
}

TEST_F(RenderDrawList, CamerasDrawOnlyTheirLayersAndWhatTheySee) {
    MakeCamera("Back", 0, 1 << 8);
    MakeCamera("Front", 1, (1 << 9) | (1 << 10));
    MakeCamera("Nothing", 2, 0);
    MakeSprite("bg", {0, 0, 0}, 0, 8);
    MakeSprite("ch", {0, 0, 0}, 0, 9);
    MakeSprite("fx", {0, 0, 0}, 0, 10);
    MakeSprite("default_layer", {0, 0, 0}, 0, 0);
    MakeSprite("off_view", {20, 0, 0}, 0, 8);        // right of the view (half width 2.8)
    MakeSprite("behind_camera", {0, 0, -20}, 0, 8);  // behind the camera
    MakeSprite("edge", {3.2f, 0, 0}, 0, 8);          // overlaps the view's right edge
    MakeSprite("disabled", {0, 0, 0}, 0, 8).SetEnabled(false);
    MakeSprite("inactive", {0, 0, 0}, 0, 8).GetGameObject().SetActive(false);
    auto& parent = CreateObject("hidden_parent");
    parent.SetActive(false);
    MakeSprite("under_inactive", {0, 0, 0}, 0, 8, &parent.GetTransform());
    Step();

    const DrawList& list = LastDrawList();
    EXPECT_EQ(list.DrawNames("Back"), (Names{"bg", "edge"}));
    EXPECT_EQ(list.DrawNames("Front"), (Names{"ch", "fx"}));
    ASSERT_NE(list.FindCamera("Nothing"), nullptr);
    EXPECT_TRUE(list.FindCamera("Nothing")->Draws.empty());
    EXPECT_EQ(list.FindDraw("default_layer"), nullptr);

    // Moving an object to another layer moves it to that camera on the next frame.
    GameObject::Find("bg")->SetLayer(10);
    Step();
    EXPECT_EQ(LastDrawList().DrawNames("Back"), (Names{"edge"}));
    EXPECT_EQ(LastDrawList().DrawNames("Front"), (Names{"bg", "ch", "fx"}));
}

TEST_F(RenderDrawList, CamerasRunInDepthOrderAndOnlyWhenEnabled) {
    MakeCamera("Fg", 5);
    Camera& bg = MakeCamera("Bg", -1);
    MakeCamera("Ch", 0);
    Camera& off = MakeCamera("Off", 2);
    off.SetEnabled(false);
    auto names = [&] {
        Names out;
        for (const auto& c : LastDrawList().Cameras) out.push_back(c.Name);
        return out;
    };
    Step();
    EXPECT_EQ(names(), (Names{"Bg", "Ch", "Fg"}));
    off.SetEnabled(true);
    bg.SetDepth(10);
    Step();
    EXPECT_EQ(names(), (Names{"Ch", "Off", "Fg", "Bg"}));
    EXPECT_EQ(RenderBackend()->RenderedFrames(), 2);
    EXPECT_EQ(RenderBackend()->PresentedFrames(), 2);
}

TEST_F(RenderDrawList, CommandCarriesWorldQuadTextureAndCameraPass) {
    Camera& cam = MakeCamera("Cam");
    cam.SetBackgroundColor({0, 0, 0, 1});
    // A 100 x 50 rect of the texture at 100 pixels per unit, pivot at its bottom-left.
    auto part = Sprite::Create(texture, platform::scene::Rect{50, 50, 50, 50}, {0, 0}, 50.0f);
    ASSERT_TRUE(part);
    auto& r = MakeSprite("s", {1, 2, 0});
    r.SetSprite(*part);
    r.SetColor({1, 0, 0, 0.5f});
    r.GetTransform().SetLocalScale({2, 1, 1});
    Step();

    const DrawCmd* cmd = LastDrawList().FindDraw("s");
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->MainTexture, texture);
    EXPECT_EQ(cmd->Target, nullptr);
    EXPECT_EQ(cmd->RendererId, r.InstanceId());
    EXPECT_EQ(cmd->Material.Shader(), "Sprites/Default");
    auto v = LastDrawList().VerticesOf(*cmd);
    ASSERT_EQ(v.size(), 4u);
    ASSERT_EQ(LastDrawList().IndicesOf(*cmd).size(), 6u);
    // 1 x 1 unit scaled by 2 in x, from the pivot at (1, 2).
    EXPECT_EQ(v[0].Position, glm::vec3(1, 2, 0));
    EXPECT_EQ(v[2].Position, glm::vec3(3, 3, 0));
    EXPECT_EQ(v[0].Uv, glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(v[2].Uv, glm::vec2(1.0f, 1.0f));
    EXPECT_EQ(v[1].Color, (Color32{255, 0, 0, 128}));

    const CameraPass* pass = LastDrawList().FindCamera("Cam");
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->Background, (Color{0, 0, 0, 1}));
    EXPECT_EQ(pass->PixelRect, (platform::scene::Rect{0, 0, 1080, 1920}));
    EXPECT_EQ(pass->Image, nullptr);
    // The pass's matrices put the world point (1, 2, 0) where the camera maps it.
    glm::vec4 clip = pass->Projection * pass->View * glm::vec4(1, 2, 0, 1);
    glm::vec3 screen = cam.WorldToScreenPoint({1, 2, 0});
    EXPECT_NEAR((clip.x / clip.w * 0.5f + 0.5f) * 1080, screen.x, 1e-3);
    EXPECT_NEAR((clip.y / clip.w * 0.5f + 0.5f) * 1920, screen.y, 1e-3);
    EXPECT_EQ(LastDrawList().Frame, platform::loop::Time::FrameCount());
}

namespace {

// A stand-in for the UI's canvases: one command in each camera and two overlays.
class FakeSource : public IDrawSource {
public:
    int prepared = 0;
    bool throwInCamera = false;
    void PrepareFrame() override { ++prepared; }
    void CollectCamera(const Camera& camera, DrawSink& sink) override {
        if (throwInCamera) throw std::runtime_error("broken canvas");
        DrawCmd cmd;
        cmd.Name = "canvas_" + camera.GetGameObject().Name();
        cmd.Key.SortingOrder = 0;
        cmd.Key.Distance = 9.5f;  // between a sprite at z 0 (distance 10) and one at z -1 (9)
        Vertex v[3];
        sink.Add(cmd, v, {});
    }
    void CollectOverlay(DrawSink& sink) override {
        Vertex v[4];
        DrawCmd top;
        top.Name = "overlay_top";
        top.Key.SortingOrder = 10;
        sink.Add(top, v, {});
        DrawCmd low;
        low.Name = "overlay_low";
        low.Key.SortingOrder = 1;
        sink.Add(low, v, {});
    }
};

}  // namespace

TEST_F(RenderDrawList, DrawSourcesJoinCamerasByKeyAndOverlaysBySortingOrder) {
    MakeCamera("Cam");
    MakeSprite("back", {0, 0, 0});
    MakeSprite("front", {0, 0, -1});
    auto source = std::make_shared<FakeSource>();
    RenderSystem::Current().AddSource(source);
    Step();
    EXPECT_EQ(source->prepared, 1);
    EXPECT_EQ(LastDrawList().DrawNames("Cam"), (Names{"back", "canvas_Cam", "front"}));
    ASSERT_EQ(LastDrawList().Overlays.size(), 2u);
    EXPECT_EQ(LastDrawList().Overlays[0].Name, "overlay_low");
    EXPECT_EQ(LastDrawList().Overlays[1].Name, "overlay_top");
    EXPECT_EQ(LastDrawList().Overlays[0].Camera, -1);
    EXPECT_EQ(LastDrawList().VerticesOf(LastDrawList().Overlays[0]).size(), 4u);

    // A failing source is logged and the frame still draws the scene.
    source->throwInCamera = true;
    Step();
    EXPECT_TRUE(Log().Contains("broken canvas"));
    EXPECT_EQ(LastDrawList().DrawNames("Cam"), (Names{"back", "front"}));

    // Sources are held weakly: one that is gone is dropped.
    source.reset();
    Step();
    EXPECT_TRUE(LastDrawList().Overlays.empty());
}

namespace {

// Sets "Rate" on its renderer's own material every frame, as a fade does.
class RateDriver : public platform::scene::Behaviour {
    PF_COMPONENT(RateDriver, platform::scene::Behaviour)
public:
    void Update() override {
        GetComponent<SpriteRenderer>()->Material()->SetFloat(
            "Rate", static_cast<float>(platform::loop::Time::FrameCount()) / 10.0f);
    }
};

}  // namespace

TEST_F(RenderDrawList, EachFrameCarriesTheMaterialValuesOfThatFrame) {
    MakeCamera("Cam");
    auto& r = MakeSprite("fading");
    r.SetSharedMaterial(std::make_shared<Material>("Hidden/RuleFade", "fade"));
    r.GetGameObject().AddComponent<RateDriver>();
    std::vector<MaterialSnapshot> kept;
    std::vector<float> expected;
    for (int frame = 1; frame <= 3; ++frame) {
        Step();
        const DrawCmd* cmd = LastDrawList().FindDraw("fading");
        ASSERT_NE(cmd, nullptr);
        expected.push_back(static_cast<float>(platform::loop::Time::FrameCount()) / 10.0f);
        EXPECT_FLOAT_EQ(cmd->Material.GetFloat("Rate"), expected.back());
        kept.push_back(cmd->Material);
    }
    // Later changes never reach a frame already handed over.
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_FLOAT_EQ(kept[i].GetFloat("Rate"), expected[i]);
    EXPECT_NE(expected[0], expected[1]);
    EXPECT_EQ(kept[0].Shader(), "Hidden/RuleFade");
    // An unchanged material costs no copy between frames.
    r.GetGameObject().GetComponent<RateDriver>()->SetEnabled(false);
    Step();
    MaterialSnapshot a = LastDrawList().FindDraw("fading")->Material;
    Step();
    EXPECT_TRUE(LastDrawList().FindDraw("fading")->Material.SameAs(a));
}

TEST_F(RenderDrawList, OwnMaterialInstanceLeavesTheSharedOneAlone) {
    MakeCamera("Cam");
    auto shared = std::make_shared<Material>("Custom/ScrollTexture", "scroll");
    shared->SetColor(Color{0, 0, 1, 1});
    auto& a = MakeSprite("a");
    auto& b = MakeSprite("b");
    a.SetSharedMaterial(shared);
    b.SetSharedMaterial(shared);

    // a's own instance: a copy of the shared values that then changes on its own.
    const MaterialPtr& own = a.Material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a.SharedMaterial(), own);
    EXPECT_TRUE(a.HasOwnMaterial());
    EXPECT_EQ(a.Material(), own);  // made once
    EXPECT_EQ(own->GetColor(), (Color{0, 0, 1, 1}));
    own->SetVector("_Offset", {0.5f, 0, 0, 0});
    shared->SetColor(Color{1, 0, 0, 1});
    Step();
    const MaterialSnapshot& ma = LastDrawList().FindDraw("a")->Material;
    const MaterialSnapshot& mb = LastDrawList().FindDraw("b")->Material;
    EXPECT_EQ(ma.GetVector("_Offset"), glm::vec4(0.5f, 0, 0, 0));
    EXPECT_EQ(ma.GetColor(), (Color{0, 0, 1, 1}));
    EXPECT_EQ(mb.GetVector("_Offset"), glm::vec4(0.0f));
    EXPECT_EQ(mb.GetColor(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(b.SharedMaterial(), shared);
    EXPECT_FALSE(b.HasOwnMaterial());
    // Unset properties read as the shader's defaults.
    EXPECT_EQ(mb.GetVector("_Scale"), glm::vec4(1, 1, 0, 0));

    // Setting a material again drops the instance; the next Material() copies the new one.
    auto other = std::make_shared<Material>("Custom/SpriteSepia", "sepia");
    a.SetSharedMaterial(other);
    EXPECT_FALSE(a.HasOwnMaterial());
    Step();
    EXPECT_EQ(LastDrawList().FindDraw("a")->Material.Shader(), "Custom/SpriteSepia");
    EXPECT_NE(a.Material(), other);
    EXPECT_EQ(a.Material()->Shader(), "Custom/SpriteSepia");

    // Without any material a renderer draws the shared default, and Material() copies it.
    auto& plain = MakeSprite("plain");
    EXPECT_EQ(plain.SharedMaterial(), nullptr);
    plain.Material()->SetColor(Color{0, 1, 0, 1});
    EXPECT_EQ(Renderer::DefaultMaterial("Sprites/Default")->GetColor(), (Color{1, 1, 1, 1}));
}

TEST_F(RenderDrawList, UnknownShaderIsKeptAndLoggedOnce) {
    Material m1("Custom/NoSuchShader");
    Material m2("Custom/NoSuchShader");
    EXPECT_EQ(m1.Shader(), "Custom/NoSuchShader");
    EXPECT_EQ(Log().Count(platform::log::LogType::Warning), 1);
    EXPECT_TRUE(Log().Contains("Custom/NoSuchShader"));
}

namespace {

// Moves its object in LateUpdate and destroys another object in Update.
class LateMover : public platform::scene::Behaviour {
    PF_COMPONENT(LateMover, platform::scene::Behaviour)
public:
    GameObject* victim = nullptr;
    void Update() override {
        if (victim) platform::scene::Destroy(*victim);
        victim = nullptr;
    }
    void LateUpdate() override { GetTransform().SetPosition({1, 0, 0}); }
};

}  // namespace

TEST_F(RenderDrawList, RenderStepSeesLateUpdateAndObjectsDestroyedThisFrame) {
    MakeCamera("Cam");
    auto& moved = MakeSprite("moved");
    auto& doomed = MakeSprite("doomed");
    moved.GetGameObject().AddComponent<LateMover>().victim = &doomed.GetGameObject();
    Step();
    // Drawn where LateUpdate put it, in the same frame.
    const DrawCmd* cmd = LastDrawList().FindDraw("moved");
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(LastDrawList().VerticesOf(*cmd)[0].Position, glm::vec3(0.5f, -0.5f, 0));
    // A destroyed object keeps its place until the end of the frame, then is gone.
    EXPECT_NE(LastDrawList().FindDraw("doomed"), nullptr);
    Step();
    EXPECT_EQ(LastDrawList().FindDraw("doomed"), nullptr);
    EXPECT_NE(LastDrawList().FindDraw("moved"), nullptr);
}

namespace {

// Canvas commands with broken depths, as a bad canvas file could give.
class NanSource : public IDrawSource {
public:
    void CollectCamera(const Camera&, DrawSink& sink) override {
        for (int i = 0; i < 20; ++i) {
            DrawCmd cmd;
            cmd.Name = "nan" + std::to_string(i);
            cmd.Key.Distance = i % 2 ? std::nanf("") : 10.0f;
            cmd.Key.SortingOrder = 5;
            Vertex v[1];
            sink.Add(cmd, v, {});
        }
    }
};

}  // namespace

TEST_F(RenderDrawList, NonFiniteKeysNeitherDrawNorBreakTheSort) {
    MakeCamera("Cam");
    for (int i = 0; i < 20; ++i) MakeSprite("s" + std::to_string(i), {0, 0, static_cast<float>(i % 5)});
    MakeSprite("nan_sprite", {std::nanf(""), 0, 0});
    MakeSprite("inf_sprite", {0, 0, std::numeric_limits<float>::infinity()});
    auto source = std::make_shared<NanSource>();
    RenderSystem::Current().AddSource(source);
    Step();
    const Names names = LastDrawList().DrawNames("Cam");
    EXPECT_EQ(names.size(), 40u);
    EXPECT_EQ(LastDrawList().FindDraw("nan_sprite"), nullptr);
    EXPECT_EQ(LastDrawList().FindDraw("inf_sprite"), nullptr);
    // Sprites (order 0) stay back to front; the source's commands (order 5) come after them.
    EXPECT_EQ(names.front(), "s4");
    EXPECT_EQ(names[19].substr(0, 1), "s");
    EXPECT_EQ(names[20].substr(0, 3), "nan");
}
