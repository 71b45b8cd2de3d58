// Skinned meshes on the GL backend through "Custom/MMDSkin", read back with ReadScreen: a bar
// posed by its bones (moved, turned, two bones blended), moved by its vertex morph only while
// the morph with its key is active, and placed by the model's matrix; skinning data that does
// not match the command's vertices draws the rest pose and is logged once; skinned and plain
// draws in one frame each keep their own vertices, and no draw takes the bones of an earlier one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/Material.h"
#include "platform/testing/GlWindowTest.h"
#include "platform/testing/LogCapture.h"
#include "platform/tests/render/GlTestFrame.h"

using namespace platform::render;
using platform::log::LogType;

namespace {

constexpr int kSide = 64;
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

std::string Show(Color32 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The model's rest bar in its own space: x 4..20, y 28..36; the model stands at x 4 in the world.
const glm::vec3 kRest[4] = {{4, 28, 0}, {4, 36, 0}, {20, 36, 0}, {20, 28, 0}};
const glm::mat4 kObjectToWorld = glm::translate(glm::mat4(1.0f), glm::vec3(4, 0, 0));

glm::vec4 Quat(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

class GlSkin : public platform::testing::GlWindowTest {
protected:
    // The bar through the material; every vertex on bone `first` (and on bone `second` with half
    // the weight each, when given), carrying a morph delta with a key. Its vertices are the rest
    // pose in the world; `skinVertices` below 4 hands the backend a stream that does not fit.
    void AddBar(const Material& material, Color32 colour, int first, int second, glm::vec4 morph,
                std::size_t skinVertices = 4) {
        DrawCmd& cmd = m_list.Cameras[0].Draws.emplace_back();
        cmd.Camera = 0;
        cmd.Material = material.Snapshot();
        cmd.Name = "bar";
        auto skin = std::make_shared<SkinStream>();
        skin->ObjectToWorld = kObjectToWorld;
        Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = {glm::vec3(kObjectToWorld * glm::vec4(kRest[i], 1.0f)), {0.5f, 0.5f}, colour};
            SkinVertex s;
            s.Rest = kRest[i];
            s.Bones = second < 0 ? glm::vec4(first, 0, 0, 0) : glm::vec4(first, second, 0, 0);
            s.Weights = second < 0 ? glm::vec4(1, 0, 0, 0) : glm::vec4(0.5f, 0.5f, 0, 0);
            s.Morph = morph;
            skin->Vertices.push_back(s);
        }
        skin->Vertices.resize(skinVertices);
        cmd.Skin = std::move(skin);
        const std::uint32_t idx[6] = {0, 1, 2, 2, 3, 0};
        m_list.AddGeometry(cmd, v, idx);
    }

    platform::testing::LogCapture m_log;
    DrawList m_list;
};

}  // namespace

TEST_F(GlSkin, TheBonesAndTheMorphPoseTheBarAndTheModelsMatrixPlacesIt) {
    if (Delegated()) return;
    const glm::vec4 still(0.0f), identity(0, 0, 0, 1);
    const glm::quat quarter = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 0, 1));
    struct Case {
        const char* what;
        std::vector<glm::vec4> bonePos, boneRot;
        std::vector<glm::vec4> morphs;
        float morphCount;
        int first, second;
        glm::vec4 morph;     // the bar's delta (xyz) and key (w)
        glm::ivec2 inside;   // a world pixel the posed bar covers
        glm::ivec2 outside;  // one it leaves (the rest bar's middle when it moved)
    };
    const Case cases[] = {
        {"at rest", {still}, {identity}, {}, 0, 0, -1, still, {16, 32}, {40, 32}},
        {"bone 1 moved right by 30",
         {still, {30, 0, 0, 0}},
         {identity, identity},
         {},
         0,
         1,
         -1,
         still,
         {46, 32},
         {16, 32}},
        // p -> (-y, x) + (60, 0): the bar stands upright over x 24..32, y 4..20, then 4 right.
        {"bone 0 turned a quarter",
         {{60, 0, 0, 0}},
         {Quat(quarter)},
         {},
         0,
         0,
         -1,
         still,
         {32, 12},
         {16, 32}},
        {"half on a still bone, half on one moved by 30",
         {still, {30, 0, 0, 0}},
         {identity, identity},
         {},
         0,
         0,
         1,
         still,
         {31, 32},
         {10, 32}},
        {"the morph with the vertices' key at weight 0.75",
         {still},
         {identity},
         {{0.75f, 2, 0, 0}},
         1,
         0,
         -1,
         {0, 20, 0, 2},
         {16, 47},
         {16, 32}},
        {"only another key's morph active",
         {still},
         {identity},
         {{1.0f, 3, 0, 0}},
         1,
         0,
         -1,
         {0, 20, 0, 2},
         {16, 32},
         {16, 52}},
        {"the morph beyond the active count",
         {still},
         {identity},
         {{0.0f, 1, 0, 0}, {1.0f, 2, 0, 0}},
         1,
         0,
         -1,
         {0, 20, 0, 2},
         {16, 32},
         {16, 52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Material skin("Custom/MMDSkin");
        skin.SetVectorArray("_BonePos", c.bonePos);
        skin.SetVectorArray("_BoneRot", c.boneRot);
        skin.SetVectorArray("_VMorphs", c.morphs);
        skin.SetVector("_VMorphsCount", {c.morphCount, 0, 0, 0});
        platform::testing::NewFrame(m_list, kSide, kBlue.ToColor());
        AddBar(skin, kRed, c.first, c.second, c.morph);
        const ScreenImage image = Frame(m_list);
        EXPECT_EQ(Show(At(image, c.inside.x, c.inside.y)), Show(kRed));
        EXPECT_EQ(Show(At(image, c.outside.x, c.outside.y)), Show(kBlue));
    }
    EXPECT_EQ(m_log.Count(LogType::Error), 0) << m_log.Tail();
}

TEST_F(GlSkin, SkinningDataThatDoesNotFitItsVerticesDrawsTheRestPoseAndIsLoggedOnce) {
    if (Delegated()) return;
    Material skin("Custom/MMDSkin");
    skin.SetVectorArray("_BonePos", {{30, 0, 0, 0}});
    skin.SetVectorArray("_BoneRot", {{0, 0, 0, 1}});
    for (int frame = 0; frame < 2; ++frame) {
        platform::testing::NewFrame(m_list, kSide, kBlue.ToColor());
        AddBar(skin, kRed, 0, -1, glm::vec4(0.0f), 3);
        const ScreenImage image = Frame(m_list);
        EXPECT_EQ(Show(At(image, 16, 32)), Show(kRed));
        EXPECT_EQ(Show(At(image, 46, 32)), Show(kBlue));
    }
    EXPECT_EQ(m_log.Count(LogType::Error), 1) << m_log.Tail();
}

TEST_F(GlSkin, SkinnedAndPlainDrawsInOneFrameKeepTheirOwnVertices) {
    if (Delegated()) return;
    Material skin("Custom/MMDSkin");
    skin.SetVectorArray("_BonePos", {{0, -20, 0, 0}});
    skin.SetVectorArray("_BoneRot", {{0, 0, 0, 1}});
    Material sprite("Sprites/Default");
    platform::testing::NewFrame(m_list, kSide, kBlue.ToColor());
    // A plain quad first, then the skinned bar moved down by 20, then the plain quad again
    // higher up: the skinning data sits in the frame's vertex stream between the two.
    auto plain = [&](float y) {
        DrawCmd& cmd = m_list.Cameras[0].Draws.emplace_back();
        cmd.Camera = 0;
        cmd.Material = sprite.Snapshot();
        const Vertex v[4] = {{{40, y, 0}, {0, 0}, kGreen},
                             {{40, y + 8, 0}, {0, 1}, kGreen},
                             {{56, y + 8, 0}, {1, 1}, kGreen},
                             {{56, y, 0}, {1, 0}, kGreen}};
        const std::uint32_t idx[6] = {0, 1, 2, 2, 3, 0};
        m_list.AddGeometry(cmd, v, idx);
    };
    plain(4);
    AddBar(skin, kRed, 0, -1, glm::vec4(0.0f));
    plain(50);
    const ScreenImage image = Frame(m_list);
    EXPECT_EQ(Show(At(image, 16, 12)), Show(kRed));
    EXPECT_EQ(Show(At(image, 16, 32)), Show(kBlue));
    EXPECT_EQ(Show(At(image, 48, 8)), Show(kGreen));
    EXPECT_EQ(Show(At(image, 48, 54)), Show(kGreen));
    EXPECT_EQ(m_log.Count(LogType::Error), 0) << m_log.Tail();
}

TEST_F(GlSkin, ADrawIsNeverPosedByTheBonesOfAnEarlierDraw) {
    if (Delegated()) return;
    Material moved("Custom/MMDSkin");
    moved.SetVectorArray("_BonePos", {glm::vec4(0.0f), {30, 0, 0, 0}});
    moved.SetVectorArray("_BoneRot", {{0, 0, 0, 1}, {0, 0, 0, 1}});
    Material shorter("Custom/MMDSkin");  // holds bone 0 only
    shorter.SetVectorArray("_BonePos", {glm::vec4(0.0f)});
    shorter.SetVectorArray("_BoneRot", {{0, 0, 0, 1}});
    const Material unset("Custom/MMDSkin");
    const Material* const seconds[] = {&shorter, &unset};
    for (const Material* second : seconds) {
        SCOPED_TRACE(second == &unset ? "no arrays" : "a shorter array");
        platform::testing::NewFrame(m_list, kSide, kBlue.ToColor());
        // Both bars hang on bone 1; the second's material does not move it.
        AddBar(moved, kRed, 1, -1, glm::vec4(0.0f));
        AddBar(*second, kGreen, 1, -1, glm::vec4(0.0f));
        const ScreenImage image = Frame(m_list);
        EXPECT_EQ(Show(At(image, 46, 32)), Show(kRed));
        EXPECT_EQ(Show(At(image, 16, 32)), Show(kGreen));
    }
    EXPECT_EQ(m_log.Count(LogType::Error), 0) << m_log.Tail();
}

// Skinning data is staged for camera draws only: an overlay carrying some draws its own
// vertices, not posed by the bones (nor collapsed onto data that was never staged).
TEST_F(GlSkin, AnOverlayWithSkinningDataDrawsItsOwnVertices) {
    if (Delegated()) return;
    Material skin("Custom/MMDSkin");
    skin.SetVectorArray("_BonePos", {{30, 0, 0, 0}});
    skin.SetVectorArray("_BoneRot", {{0, 0, 0, 1}});
    platform::testing::NewFrame(m_list, kSide, kBlue.ToColor());
    AddBar(skin, kRed, 0, -1, glm::vec4(0.0f));
    DrawCmd overlay = m_list.Cameras[0].Draws.back();
    m_list.Cameras[0].Draws.pop_back();
    overlay.Camera = -1;
    m_list.Overlays.push_back(overlay);
    // The bar lies about the screen's middle row, so it is found there whichever way up the
    // overlay is drawn.
    const ScreenImage image = Frame(m_list);
    EXPECT_EQ(Show(At(image, 16, 32)), Show(kRed));
    EXPECT_EQ(Show(At(image, 46, 32)), Show(kBlue));
    EXPECT_EQ(m_log.Count(LogType::Error), 0) << m_log.Tail();
}
