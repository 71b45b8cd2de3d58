// What the game relies on from individual renderers: the line renderer's round caps and
// corners (the traced path of the magic QTE), particle systems' play / stop / clear over
// frames, text meshes' anchored bounds and runs, sprite flips, and skinned meshes that are never
// culled by their rest pose.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TextMetrics.h"
#include "platform/testing/TestEngine.h"

using namespace platform::render;

namespace {

class RenderRenderer : public platform::testing::TestEngine {
protected:
    void SetUp() override {
        TestEngine::SetUp();
        auto& cam = CreateObject("Cam");
        cam.GetTransform().SetPosition({0, 0, -10});
        cam.AddComponent<Camera>().SetOrthographicSize(20);
    }
};

float DistanceToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    glm::vec2 d = b - a;
    float t = glm::clamp(glm::dot(p - a, d) / glm::dot(d, d), 0.0f, 1.0f);
    return glm::length(p - (a + t * d));
}

}  // namespace

TEST_F(RenderRenderer, LineCapsAndCornersAreRoundWithTheirVertexCounts) {
    auto& line = CreateObject("line").AddComponent<LineRenderer>();
    // Right along x, then a left turn up: the outer side of the corner is below and right.
    line.SetPositionCount(3);
    line.SetPositions({{0, 0, 1}, {10, 0, 1}, {10, 10, 1}});
    line.SetStartWidth(2);
    line.SetEndWidth(2);
    struct Case {
        int caps, corners;
    } cases[] = {{10, 10}, {0, 0}, {3, 0}, {0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "caps " << c.caps << " corners " << c.corners);
        line.SetNumCapVertices(c.caps);
        line.SetNumCornerVertices(c.corners);
        std::vector<Vertex> v;
        std::vector<std::uint32_t> idx;
        line.BuildGeometry(v, idx);
        ASSERT_FALSE(v.empty());
        ASSERT_EQ(idx.size() % 3, 0u);
        for (auto i : idx) ASSERT_LT(i, v.size());
        int beyondStart = 0, beyondEnd = 0, outerCorner = 0;
        bool reachesStart = false, reachesEnd = false, reachesCorner = false;
        for (const Vertex& x : v) {
            const glm::vec2 p(x.Position);
            EXPECT_FLOAT_EQ(x.Position.z, 1.0f);
            // Nothing strays further than half the width from the path.
            const float d =
                std::min(DistanceToSegment(p, {0, 0}, {10, 0}), DistanceToSegment(p, {10, 0}, {10, 10}));
            EXPECT_LE(d, 1.0f + 1e-4f);
            if (p.x < -1e-4f) ++beyondStart;
            if (p.y > 10 + 1e-4f) ++beyondEnd;
            if (p.x > 10 + 1e-4f && p.y < -1e-4f) ++outerCorner;
            reachesStart |= glm::length(p - glm::vec2(-1, 0)) < 1e-4f;
            reachesEnd |= glm::length(p - glm::vec2(10, 11)) < 1e-4f;
            reachesCorner |= glm::length(p - glm::vec2(10 + std::sqrt(0.5f), -std::sqrt(0.5f))) < 1e-3f;
        }
        // Each cap and corner adds its count of vertices on the arc between the edges.
        EXPECT_EQ(beyondStart, c.caps);
        EXPECT_EQ(beyondEnd, c.caps);
        EXPECT_EQ(outerCorner, c.corners);
        // An odd count puts the middle vertex of a cap on the axis, of a corner on the diagonal.
        if (c.caps % 2 == 1) {
            EXPECT_TRUE(reachesStart);
            EXPECT_TRUE(reachesEnd);
        }
        if (c.corners % 2 == 1) {
            EXPECT_TRUE(reachesCorner);
        }
    }

    // Counts from a file are bounded: the largest int neither overflows nor builds a huge fan.
    line.SetNumCapVertices(std::numeric_limits<int>::max());
    line.SetNumCornerVertices(std::numeric_limits<int>::max());
    EXPECT_EQ(line.NumCapVertices(), LineRenderer::MaxRoundVertices);
    std::vector<Vertex> v;
    std::vector<std::uint32_t> idx;
    line.BuildGeometry(v, idx);
    EXPECT_LE(v.size(), 3u * (LineRenderer::MaxRoundVertices + 3) + 8);
}

TEST_F(RenderRenderer, LineFollowsItsSpaceWidthsAndReachesTheDrawList) {
    auto& o = CreateObject("line");
    o.GetTransform().SetPosition({5, 0, 0});
    auto& line = o.AddComponent<LineRenderer>();
    line.SetPositions({{0, 0, 0}, {4, 0, 0}});
    line.SetStartWidth(2);
    line.SetEndWidth(0);
    line.SetUseWorldSpace(false);
    std::vector<Vertex> v;
    std::vector<std::uint32_t> idx;
    line.BuildGeometry(v, idx);
    ASSERT_EQ(v.size(), 4u);  // no caps or corners by default
    EXPECT_EQ(v[0].Position, glm::vec3(5, 1, 0));
    EXPECT_EQ(v[1].Position, glm::vec3(5, -1, 0));
    EXPECT_EQ(v[2].Position, glm::vec3(9, 0, 0));  // zero width at the end
    Step();
    const DrawCmd* cmd = LastDrawList().FindDraw("line");
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->VertexCount, 4u);
    EXPECT_EQ(cmd->IndexCount, 6u);

    // Fewer than two distinct points draw nothing.
    line.SetPositions({{1, 1, 0}, {1, 1, 0}});
    Step();
    EXPECT_EQ(LastDrawList().FindDraw("line"), nullptr);
    // Out-of-range indices are ignored.
    line.SetPosition(5, {1, 2, 3});
    EXPECT_EQ(line.GetPosition(5), glm::vec3(0.0f));
}

TEST_F(RenderRenderer, ParticlesPlayStopAndClearOverFrames) {
    auto& p = CreateObject("sparkle").AddComponent<ParticleSystem>();
    p.PlayOnAwake = false;
    p.Loop = false;
    p.Duration = 0.5f;
    p.StartLifetime = 1.0f;
    p.RateOverTime = 0;
    p.Bursts = {{0.0f, 5}, {0.25f, 2}};
    Step();
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(p.ParticleCount(), 0);

    p.Play();
    EXPECT_TRUE(p.IsPlaying());
    Step();
    EXPECT_EQ(p.ParticleCount(), 5);
    const DrawCmd* cmd = LastDrawList().FindDraw("sparkle");
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->VertexCount, 20u);  // a quad per particle
    Seconds(0.5);
    EXPECT_EQ(p.ParticleCount(), 7);
    // The cycle is over: no more emission, but it plays until its last particle is gone.
    EXPECT_TRUE(p.IsPlaying());
    Seconds(0.8);
    EXPECT_EQ(p.ParticleCount(), 0);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(LastDrawList().FindDraw("sparkle"), nullptr);

    // Stop keeps the live particles running out; Clear removes them at once.
    p.Play();
    Step();
    p.Stop();
    EXPECT_FALSE(p.IsPlaying());
    Seconds(0.5);
    EXPECT_EQ(p.ParticleCount(), 5);
    p.Clear();
    EXPECT_EQ(p.ParticleCount(), 0);
    Step();
    EXPECT_EQ(p.ParticleCount(), 0);
}

TEST_F(RenderRenderer, ParticlesEmitByRatePlayOnAwakeAndFreezeWhenInactive) {
    auto& o = CreateObject("touch");
    o.SetActive(false);
    auto& p = o.AddComponent<ParticleSystem>();
    p.RateOverTime = 30;
    p.StartLifetime = 5;
    Step();
    EXPECT_FALSE(p.IsPlaying());
    // Playing on activation, as a touch effect copy does.
    o.SetActive(true);
    Step();
    EXPECT_TRUE(p.IsPlaying());
    Seconds(1.0);
    EXPECT_NEAR(p.ParticleCount(), 30, 1);
    const int count = p.ParticleCount();
    o.SetActive(false);
    Seconds(1.0);
    EXPECT_EQ(p.ParticleCount(), count);

    // The cap holds whatever the rate.
    p.MaxParticles = 10;
    p.Clear();
    p.Emit(50);
    EXPECT_EQ(p.ParticleCount(), 10);

    // A rate owing more particles in one step than an int holds still fills up to the cap.
    o.SetActive(true);
    p.Clear();
    p.RateOverTime = 1e12f;
    Step();
    EXPECT_EQ(p.ParticleCount(), 10);
}

TEST_F(RenderRenderer, ParticlesFollowTheirParentsAndSystemsAddedLater) {
    auto& parent = CreateObject("parent");
    auto& first = CreateObject("first", false, &parent.GetTransform()).AddComponent<ParticleSystem>();
    first.RateOverTime = 30;
    first.StartLifetime = 5;
    Seconds(1.0);
    EXPECT_NEAR(first.ParticleCount(), 30, 1);
    // A parent switched off freezes the system below it.
    parent.SetActive(false);
    const int frozen = first.ParticleCount();
    Seconds(1.0);
    EXPECT_EQ(first.ParticleCount(), frozen);
    // A system added after the others were found advances too.
    auto& later = CreateObject("later").AddComponent<ParticleSystem>();
    later.RateOverTime = 30;
    later.StartLifetime = 5;
    Seconds(1.0);
    EXPECT_NEAR(later.ParticleCount(), 30, 1);
    EXPECT_EQ(first.ParticleCount(), frozen);
    parent.SetActive(true);
    Seconds(0.5);
    EXPECT_GT(first.ParticleCount(), frozen);
}

TEST_F(RenderRenderer, TextMeshBoundsFollowTheAnchorAndTheRunReachesTheBackend) {
    auto& text = CreateObject("label").AddComponent<TextMesh>();
    text.SetText("abcd");
    text.SetFontSize(20);  // fallback metrics: 4 x 10 by 20 pixels, ten pixels a unit
    struct Case {
        TextAnchor anchor;
        glm::vec2 min;
    } cases[] = {
        {TextAnchor::UpperLeft, {0, -2}},
        {TextAnchor::MiddleCenter, {-2, -1}},
        {TextAnchor::LowerRight, {-4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        text.SetAnchor(c.anchor);
        const Bounds b = text.LocalBounds();
        EXPECT_EQ(glm::vec2(b.min()), c.min);
        EXPECT_EQ(b.size(), glm::vec3(4, 2, 0));
    }
    // World bounds follow the transform (the canvas lifts a text by its own height).
    text.GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_FLOAT_EQ(text.Bounds().size().y, 1.0f);

    text.SetColor({0, 1, 0, 1});
    Step();
    const DrawCmd* cmd = LastDrawList().FindDraw("label");
    ASSERT_NE(cmd, nullptr);
    ASSERT_NE(cmd->Text, nullptr);
    EXPECT_EQ(cmd->Text->Text, "abcd");
    EXPECT_EQ(cmd->Text->FontSize, 20);
    EXPECT_EQ(cmd->Text->MeasuredSize, glm::vec2(40, 20));
    EXPECT_EQ(cmd->Material.Shader(), "UI/Default");
    EXPECT_EQ(LastDrawList().VerticesOf(*cmd)[0].Color, (Color32{0, 255, 0, 255}));

    // Empty text draws nothing and has no size; size 0 uses the default size.
    text.SetText("");
    Step();
    EXPECT_EQ(LastDrawList().FindDraw("label"), nullptr);
    EXPECT_EQ(text.LocalBounds().size(), glm::vec3(0.0f));
    text.SetText("a");
    text.SetFontSize(0);
    EXPECT_FLOAT_EQ(text.LocalBounds().size().y, TextMesh::DefaultFontSize / 10.0f);

    // A rich text is measured without its tags, as the backend draws it; a plain one as written.
    text.SetFontSize(20);
    text.SetText("<b>ab</b><color=#ff0000>cd</color><x>");
    EXPECT_EQ(text.LocalBounds().size(), glm::vec3(7, 2, 0));
    Step();
    cmd = LastDrawList().FindDraw("label");
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->Text->MeasuredSize, glm::vec2(70, 20));
    EXPECT_EQ(TextMetrics::PlainText(cmd->Text->Text), "abcd<x>");
    text.SetRichText(false);
    EXPECT_FLOAT_EQ(text.LocalBounds().size().x, 37.0f);
}

TEST_F(RenderRenderer, SpriteFlipMirrorsAboutThePivotAndKeepsTexels) {
    auto sprite = Sprite::Create(Texture::White(), {0.25f, 0.5f}, 4.0f);  // 1 x 1 unit
    ASSERT_TRUE(sprite);
    auto& r = CreateObject("s").AddComponent<SpriteRenderer>();
    r.SetSprite(*sprite);
    EXPECT_EQ(r.Bounds().min(), glm::vec3(-0.25f, -0.5f, 0));
    r.SetFlipX(true);
    Step();
    auto v = LastDrawList().VerticesOf(*LastDrawList().FindDraw("s"));
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].Position, glm::vec3(0.25f, -0.5f, 0));
    EXPECT_EQ(v[0].Uv, glm::vec2(0, 0));
    EXPECT_EQ(v[2].Position, glm::vec3(-0.75f, 0.5f, 0));
    // Bounds (and so culling) cover the flipped quad.
    EXPECT_EQ(r.Bounds().min(), glm::vec3(-0.75f, -0.5f, 0));

    // A sprite rect must lie inside its texture.
    EXPECT_FALSE(Sprite::Create(Texture::White(), platform::scene::Rect{2, 0, 4, 4}));
    EXPECT_FALSE(Sprite::Create(Texture::White(), {0.5f, 0.5f}, 0.0f));
    EXPECT_FALSE(Sprite::Create(nullptr));
    EXPECT_FALSE(Sprite::Create(Texture::White(), platform::scene::Rect{std::nanf(""), 0, 1, 1}));
    EXPECT_FALSE(Sprite::Create(Texture::White(), glm::vec2(std::nanf(""), 0.5f)));
}

// A skinned mesh's bones may carry its vertices into view from a rest pose far outside it, so
// it is drawn whatever its rest bounds; the same mesh without bone weights is culled.
TEST_F(RenderRenderer, ASkinnedMeshOutsideTheViewAtRestStillReachesTheDrawList) {
    auto mesh = [](bool skinned) {
        auto m = std::make_shared<Mesh>();
        m->Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        m->Triangles = {0, 1, 2};
        if (skinned) {
            m->BoneIndices.assign(3, glm::vec4(0.0f));
            m->BoneWeights.assign(3, glm::vec4(1, 0, 0, 0));
        }
        return m;
    };
    for (const bool skinned : {false, true}) {
        auto& o = CreateObject(skinned ? "skinned" : "plain");
        o.GetTransform().SetPosition({500, 0, 0});  // the view is 40 units high
        o.AddComponent<MeshFilter>().SetMesh(mesh(skinned));
        o.AddComponent<MeshRenderer>();
    }
    Step();
    EXPECT_EQ(LastDrawList().FindDraw("plain"), nullptr) << "a still mesh out of view is culled";
    const DrawCmd* cmd = LastDrawList().FindDraw("skinned");
    ASSERT_NE(cmd, nullptr);
    EXPECT_NE(cmd->Skin, nullptr);
}
