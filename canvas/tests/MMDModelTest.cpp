// The skinned model's frame: which vertex morphs enter the morph buffer and how many, the bone
// poses written in the model's space, the IK chains (the growing angle cap, the hinge's limits
// and the free forms, switched-off chains, a chain reaching its target), inherited motion,
// SetMorph, broken model data, and the arrays reaching the null backend's draw.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "canvas/MMDModel.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/testing/TestEngine.h"

using game::MMDModel;
using platform::log::LogType;
using platform::render::Material;
using platform::scene::GameObject;
using platform::scene::Transform;

namespace {

constexpr float kEps = 1e-4f;

glm::quat AboutX(float radians) { return glm::angleAxis(radians, glm::vec3(1, 0, 0)); }
glm::quat AboutZ(float radians) { return glm::angleAxis(radians, glm::vec3(0, 0, 1)); }

// The signed angle of a rotation about x alone.
float XAngle(const glm::quat& q) { return 2.0f * std::atan2(q.x, q.w); }

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Gives each test a camera and a bare model with one material. Tests fill the model's public lists
// themselves and then either run a frame with Step or call SolveIK directly.
class MMDModelTest : public platform::testing::TestEngine {
protected:
    void SetUp() override {
        TestEngine::SetUp();
        auto& cam = CreateObject("Cam");
        cam.GetTransform().SetPosition({0, 0, -10});
        cam.AddComponent<platform::render::Camera>().SetOrthographicSize(10);
        root = &CreateObject("Model");
        model = &root->AddComponent<MMDModel>();
        material = std::make_shared<Material>("Custom/MMDSkin", "skin");
        // The model and the fixture share this material, so a test can read back from it what the
        // frame uploaded.
        model->m_materials.push_back(material);
    }

    // Positions are local to the parent, so a pose set up with this helper stays the same relative
    // to the model wherever the root is moved.
    Transform& Child(const std::string& name, Transform& parent, glm::vec3 local) {
        Transform& t = CreateObject(name, false, &parent).GetTransform();
        t.SetLocalPosition(local);
        return t;
    }

    // A morph object under the model at local x `weight`.
    template <class M>
    M& AddMorph(const std::string& name, float weight) {
        auto morph = std::make_unique<M>();
        morph->source = Child(name, root->GetTransform(), {weight, 0, 0});
        // Taken before the move. Moving the unique_ptr leaves the morph at its address, so the
        // reference stays good while m_morphs grows, until the list is cleared.
        M& ref = *morph;
        model->m_morphs.push_back(std::move(morph));
        return ref;
    }

    // One link at the origin with its effector one unit along `effector`, the target along
    // `target`: the chain of one IK, no switch.
    MMDModel::IK& OneLinkChain(glm::vec3 effector, glm::vec3 target, MMDModel::LimitMode mode) {
        link = &Child("Link", root->GetTransform(), {0, 0, 0});
        eff = &Child("Effector", *link, effector);
        goal = &Child("Target", root->GetTransform(), target);
        // The returned reference points into m_iks and would dangle if the vector grew, so a test
        // should add no further chain while it holds one.
        MMDModel::IK& ik = model->m_iks.emplace_back();
        ik.target = *goal;
        ik.eff = *eff;
        ik.iterations = 1;
        // With a factor of 1 the first pass may turn a link by up to 4 radians, more than half a
        // turn, so the cap doesn't interfere unless a test lowers it.
        ik.fact = 1.0f;
        ik.links.push_back({*link, mode, {0.1f, 0, 0}, {1.0f, 0, 0}});
        return ik;
    }

    GameObject* root = nullptr;
    MMDModel* model = nullptr;
    std::shared_ptr<Material> material;
    // These three are set by OneLinkChain and stay null in tests that build their chains by hand.
    Transform* link = nullptr;
    Transform* eff = nullptr;
    Transform* goal = nullptr;
};

}  // namespace

TEST_F(MMDModelTest, VertexMorphsEnterTheBufferFromTheirThresholdUpToItsLength) {
    struct Case {
        const char* what;
        std::vector<float> weights;  // vertex morphs, offsets 1, 2, 3 ...
        std::size_t bufferLength;
        std::vector<glm::vec2> expected;  // (weight, offset) of the entries in use
    };
    // The threshold is inclusive: 0.001 enters, 0.0005 does not. When too many morphs are active,
    // list order decides and not strength: with room for 2, the weights 0.2 and 0.3 are kept while
    // the later 0.4 and 0.6 are dropped. An entry's offset is the morph's own, so the gap left by
    // a skipped morph shows: the first case starts at offset 2.
    const Case cases[] = {
        {"below the threshold left out", {0.0005f, 0.001f, 0.5f}, 4, {{0.001f, 2}, {0.5f, 3}}},
        {"more active than the buffer holds", {0.2f, 0.3f, 0.0f, 0.4f, 0.6f}, 2, {{0.2f, 1}, {0.3f, 2}}},
        {"none active", {0.0f, -1.0f}, 3, {}},
        {"no buffer", {1.0f}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases share one model, so the morphs of the last case are removed first. Their objects
        // stay in the scene but are no longer read.
        model->m_morphs.clear();
        // A plain (bone or group) morph of full weight takes no buffer entry.
        AddMorph<MMDModel::Morph>("Group", 1.0f);
        for (std::size_t i = 0; i < c.weights.size(); ++i)
            AddMorph<MMDModel::VertexMorph>("V" + std::to_string(i), c.weights[i]).offset =
                static_cast<float>(i + 1);
        // z and w belong to the model data: the frame never touches them.
        model->m_vmorphBuf.assign(c.bufferLength, glm::vec4(0, 0, 7, 8));
        // x starts at a stale 9 to show that the frame overwrites the count even when no morph is
        // active; the 5s must survive.
        model->m_vmorphCount = glm::vec4(9, 5, 5, 5);
        Step();
        // Fatal on purpose: the loop below indexes the buffer by the expected entries.
        ASSERT_EQ(model->m_vmorphCount.x, static_cast<float>(c.expected.size()));
        EXPECT_EQ(glm::vec3(model->m_vmorphCount.y, model->m_vmorphCount.z, model->m_vmorphCount.w),
                  glm::vec3(5));
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_FLOAT_EQ(model->m_vmorphBuf[i].x, c.expected[i].x) << i;
            EXPECT_FLOAT_EQ(model->m_vmorphBuf[i].y, c.expected[i].y) << i;
        }
        for (const glm::vec4& e : model->m_vmorphBuf) EXPECT_EQ(glm::vec2(e.z, e.w), glm::vec2(7, 8));
        EXPECT_EQ(material->GetVectorArray("_VMorphs"), model->m_vmorphBuf);
        EXPECT_EQ(material->GetVector("_VMorphsCount"), model->m_vmorphCount);
    }
}

// Each bone's entry is its position plus its offset turned by its rotation, both taken relative to
// the model's root.
TEST_F(MMDModelTest, BonesAreWrittenInTheModelsSpaceWithTheirRotatedOffsets) {
    // The model turned and moved in the world: what the buffers hold does not change with it.
    root->GetTransform().SetLocalPosition({5, -2, 1});
    root->GetTransform().SetLocalRotation(AboutZ(glm::half_pi<float>()));
    Transform& upper = Child("Upper", root->GetTransform(), {1, 0, 0});
    upper.SetLocalRotation(AboutZ(glm::radians(30.0f)));
    Transform& lower = Child("Lower", upper, {0, 2, 0});
    lower.SetLocalRotation(AboutZ(glm::radians(60.0f)));
    Transform& unwritten = Child("Unwritten", root->GetTransform(), {3, 3, 3});
    // The third value is the buffer slot. Upper goes to slot 1 and Lower to slot 0, so writing by
    // place in the list would be caught, and -1 means the bone is not written at all.
    model->m_bones = {{"Upper", -1, 1, {0, 1, 0}, upper},
                      {"Lower", 0, 0, {1, 0, 0}, lower},
                      {"Unwritten", -1, -1, {0, 0, 0}, unwritten}};
    // The -1 fill marks untouched slots: slot 2 must still hold it after the frame, while the
    // written slots get a w of 0.
    model->m_bonePos.assign(3, glm::vec4(-1));
    model->m_boneRot.assign(3, glm::vec4(-1));
    Step();

    const glm::quat r30 = AboutZ(glm::radians(30.0f)), r90 = AboutZ(glm::radians(90.0f));
    // Worked through, Upper's entry is (1, 0, 0) + (-0.5, 0.866, 0) = (0.5, 0.866, 0). Lower sits
    // at (0, 1.732, 0), and its offset, turned by 30 + 60 = 90 degrees, adds (0, 1, 0), which
    // gives (0, 2.732, 0).
    const glm::vec3 lowerAt = glm::vec3(1, 0, 0) + r30 * glm::vec3(0, 2, 0);
    const struct {
        int index;
        glm::vec3 pos;
        glm::quat rot;
    } expected[] = {{1, glm::vec3(1, 0, 0) + r30 * glm::vec3(0, 1, 0), r30},
                    {0, lowerAt + r90 * glm::vec3(1, 0, 0), r90}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.index);
        const glm::vec4 p = model->m_bonePos[static_cast<std::size_t>(e.index)];
        ExpectNear(glm::vec3(p), e.pos);
        EXPECT_EQ(p.w, 0.0f);
        // The buffer holds x, y, z, w, while glm's quaternion constructor takes w first, hence the
        // reordering below.
        const glm::vec4 r = model->m_boneRot[static_cast<std::size_t>(e.index)];
        // A quaternion and its negation are the same rotation.
        EXPECT_NEAR(std::abs(glm::dot(glm::quat(r.w, r.x, r.y, r.z), e.rot)), 1.0f, kEps);
    }
    EXPECT_EQ(model->m_bonePos[2], glm::vec4(-1));
    EXPECT_EQ(material->GetVectorArray("_BonePos"), model->m_bonePos);
    EXPECT_EQ(material->GetVectorArray("_BoneRot"), model->m_boneRot);
}

TEST_F(MMDModelTest, EachFaultOfTheModelDataIsLoggedOnceAndTheRestStillPoses) {
    Transform& good = Child("Good", root->GetTransform(), {1, 2, 3});
    Transform& gone = Child("Gone", root->GetTransform(), {0, 0, 0});
    // The broken entries stand ahead of Good, so Good is posed only if the loop carries on past
    // them. Slot 5 lies outside the two-entry buffers and must be refused before any write.
    model->m_bones = {
        {"Gone", -1, 0, {}, gone}, {"PastTheBuffers", -1, 5, {}, good}, {"Good", -1, 1, {}, good}};
    model->m_bonePos.assign(2, glm::vec4(0));
    model->m_boneRot.assign(2, glm::vec4(0));
    model->m_iks.emplace_back().iterations = 3;  // no target, no effector
    model->m_inheritTransforms.push_back({good, nullptr, true, true, 1.0f});
    model->m_morphs.push_back(nullptr);
    model->m_morphs.push_back(std::make_unique<MMDModel::VertexMorph>());  // no object: weight 0
    model->m_vmorphBuf.assign(2, glm::vec4(0));
    // Destroyed after the bone list was filled, so the list still refers to an object that is gone
    // when the frames run.
    platform::scene::Destroy(gone.GetGameObject());
    // Several frames are needed to tell once from once per frame: four lines repeated in each of
    // three frames would make twelve.
    Frames(3);
    // One line for each of the four faults, however many frames run.
    EXPECT_EQ(Log().Count(LogType::Error), 4) << Log().Tail();
    ExpectNear(glm::vec3(model->m_bonePos[1]), {1, 2, 3});
    EXPECT_EQ(model->m_vmorphCount.x, 0.0f);
    // The search has to get past the null morph and the one without an object before it can report
    // that no name matches.
    EXPECT_FALSE(model->SetMorph("Gone", 1.0f));
}

// In pass n, counted from 1, a link may turn by at most 4 * fact * n radians, so early passes move
// gently and later ones may move further.
TEST_F(MMDModelTest, ALinkTurnsByAtMostFourTimesTheFactorTimesThePassPerPass) {
    struct Case {
        float fact;
        int iterations;
        float expected;  // the link's turn about z, radians
    };
    const float quarter = glm::half_pi<float>();
    // The target asks for a quarter turn, about 1.571. At factor 0.1 the passes allow 0.4, 0.8 and
    // 1.2: one pass ends at 0.4 and two at 1.2, and the third needs just the remaining 0.371, so
    // it arrives without overshooting. At factor 1 the first cap is 4 and one pass is enough.
    const Case cases[] = {{1.0f, 1, quarter}, {0.1f, 1, 0.4f}, {0.1f, 2, 0.4f + 0.8f}, {0.1f, 3, quarter}};
    MMDModel::IK& ik = OneLinkChain({1, 0, 0}, {0, 1, 0}, MMDModel::LimitMode::No);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fact " << c.fact << " iterations " << c.iterations);
        // Back to no rotation, since SolveIK starts from the link's current pose and would
        // otherwise add to the last case's turn.
        link->SetLocalRotation(glm::quat(1, 0, 0, 0));
        ik.fact = c.fact;
        ik.iterations = c.iterations;
        model->SolveIK();
        const glm::quat q = link->LocalRotation();
        // Reads the angle of a turn about z alone; the two checks on x and y make sure that the
        // turn really has no other axis.
        EXPECT_NEAR(2.0f * std::atan2(q.z, q.w), c.expected, kEps);
        EXPECT_NEAR(q.x, 0.0f, kEps);
        EXPECT_NEAR(q.y, 0.0f, kEps);
    }
}

TEST_F(MMDModelTest, AHingeLinkReflectsOffItsLimitsAndTheFreeFormsIgnoreThem) {
    using Mode = MMDModel::LimitMode;
    struct Case {
        Mode mode;
        float from, to;
        float ask;       // the turn about x that reaches the target
        float expected;  // where the link ends
    };
    // An angle past a limit is mirrored back inside: 0.05 under 0.1 becomes 2 * 0.1 - 0.05 = 0.15,
    // and 1.2 over 1.0 becomes 2 * 1.0 - 1.2 = 0.8. If the mirrored angle passes the opposite
    // limit, it stops there: with 0.1..0.3, -0.5 mirrors to 0.7 and ends at 0.3, while 0.9 mirrors
    // to -0.3 and ends at 0.1. The XYZ and No modes reach the asked angle although it lies outside
    // the same limits.
    const Case cases[] = {
        {Mode::X, 0.1f, 1.0f, 0.05f, 0.15f},   {Mode::X, 0.1f, 1.0f, 1.2f, 0.8f},
        {Mode::X, 0.1f, 1.0f, 0.5f, 0.5f},     {Mode::X, 0.1f, 1.0f, -0.3f, 0.5f},
        {Mode::X, 0.1f, 0.3f, -0.5f, 0.3f},    {Mode::X, 0.1f, 0.3f, 0.9f, 0.1f},
        {Mode::XYZ, 0.1f, 1.0f, 0.05f, 0.05f}, {Mode::No, 0.1f, 1.0f, 1.2f, 1.2f},
    };
    // The effector lies along z so that a turn about x moves it. The target given here is a
    // placeholder that each case replaces.
    MMDModel::IK& ik = OneLinkChain({0, 0, 1}, {0, 0, 1}, Mode::X);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " limits " << c.from << ".."
                                        << c.to << " asked " << c.ask);
        link->SetLocalRotation(glm::quat(1, 0, 0, 0));
        // The effector's rest position turned by `ask`, so the unlimited solution is exactly that
        // angle.
        goal->SetLocalPosition(AboutX(c.ask) * glm::vec3(0, 0, 1));
        ik.links[0].limitMode = c.mode;
        ik.links[0].limitFrom = {c.from, 0, 0};
        ik.links[0].limitTo = {c.to, 0, 0};
        model->SolveIK();
        EXPECT_NEAR(XAngle(link->LocalRotation()), c.expected, kEps);
    }
}

TEST_F(MMDModelTest, AChainIsSolvedOnlyWhileItsSwitchSitsBelowOneHalf) {
    MMDModel::IK& ik = OneLinkChain({1, 0, 0}, {0, 1, 0}, MMDModel::LimitMode::No);
    Transform& sw = Child("IKSwitch", root->GetTransform(), {0, 0, 0});
    ik.anim = sw;
    for (const float x : {0.5f, 0.49f, 2.0f, -1.0f}) {
        SCOPED_TRACE(x);
        // Without this reset, the turn from a solved case would still be there in the next one and
        // read as solved.
        link->SetLocalRotation(glm::quat(1, 0, 0, 0));
        sw.SetLocalPosition({x, 0, 0});
        Step();  // the frame solves it
        // z is the sine of half the angle, about 0.707 for the quarter turn asked for here and 0
        // for a link left alone.
        const bool turned = std::abs(link->LocalRotation().z) > kEps;
        EXPECT_EQ(turned, x < 0.5f);
    }
}

TEST_F(MMDModelTest, ATwoLinkChainBringsItsEffectorToAReachableTarget) {
    // A bar of two unit segments along x; the target sits up and to the right within reach.
    Transform& shoulder = Child("Shoulder", root->GetTransform(), {0, 0, 0});
    Transform& elbow = Child("Elbow", shoulder, {1, 0, 0});
    Transform& hand = Child("Hand", elbow, {1, 0, 0});
    // About 1.63 from the shoulder, inside the 2 units the straight bar can span.
    Transform& target = Child("Target", root->GetTransform(), {1.2f, 1.1f, 0});
    MMDModel::IK& ik = model->m_iks.emplace_back();
    ik.target = target;
    ik.eff = hand;
    ik.iterations = 20;
    ik.fact = 0.5f;
    // The link nearest the effector comes first, then its parent.
    ik.links = {{elbow, MMDModel::LimitMode::No, {}, {}}, {shoulder, MMDModel::LimitMode::No, {}, {}}};
    Step();
    // The tolerance is looser than kEps because the solver closes in on the target over its 20
    // passes instead of hitting it exactly.
    ExpectNear(hand.Position(), target.Position(), 1e-2f);
    // The segments keep their lengths: only rotations changed.
    EXPECT_NEAR(glm::length(elbow.Position() - shoulder.Position()), 1.0f, kEps);
}

// An entry names the source, the follower, whether position and rotation are taken over, and the
// factor. Entries run in list order within a frame, so one that reads another's result has to come
// after it.
TEST_F(MMDModelTest, InheritedMotionFollowsItsSourceByItsFactorInOrder) {
    Transform& a = Child("A", root->GetTransform(), {2, 4, 0});
    a.SetLocalRotation(AboutX(0.3f));
    Transform& b = Child("B", root->GetTransform(), {0, 0, 0});
    Transform& c = Child("C", root->GetTransform(), {7, 7, 7});
    // c follows b, which follows a: in this order c sees b's new motion.
    model->m_inheritTransforms = {{a, b, true, true, 0.5f}, {b, c, false, true, 3.0f}};
    Step();
    // Half of a's (2, 4, 0) and half of its 0.3 radian turn.
    ExpectNear(b.LocalPosition(), {1, 2, 0});
    EXPECT_NEAR(XAngle(b.LocalRotation()), 0.15f, kEps);
    // The interpolation runs on past the source: three times b's turn.
    EXPECT_NEAR(XAngle(c.LocalRotation()), 0.45f, kEps);
    // The position flag of c's entry is false, so c keeps its place although b has moved. Its 0.45
    // turn would have been 0 if the entries ran the other way round, as b starts without rotation.
    ExpectNear(c.LocalPosition(), {7, 7, 7});
}

// A morph's weight is the local x of its source object: SetMorph writes it there and value() reads
// it back. Names must match exactly, including case, and a name that isn't found returns false and
// changes nothing.
TEST_F(MMDModelTest, SetMorphSetsTheFirstMorphOfThatNameAndNothingElse) {
    EXPECT_FALSE(model->SetMorph("Smile", 1.0f));  // no morphs
    auto& first = AddMorph<MMDModel::VertexMorph>("Smile", 0.0f);
    auto& second = AddMorph<MMDModel::Morph>("Smile", 0.0f);
    auto& other = AddMorph<MMDModel::Morph>("Blink", 0.25f);
    // Distinct y and z values, so that a write to the wrong object or axis would show.
    other.source->SetLocalPosition({0.25f, 3, 4});
    struct Case {
        std::string name;
        bool ok;
    } cases[] = {{"", false}, {"smile", false}, {"Wink", false}, {"Smile", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(model->SetMorph(c.name, 0.75f), c.ok);
    }
    ExpectNear(first.source->LocalPosition(), {0.75f, 0, 0});
    EXPECT_EQ(first.value(), 0.75f);
    // The second "Smile" keeps its 0: a duplicate name is not an error, but the later morph can't
    // be reached by name.
    EXPECT_EQ(second.value(), 0.0f);
    ExpectNear(other.source->LocalPosition(), {0.25f, 3, 4});
    EXPECT_EQ(model->Morphs().size(), 3u);
}

TEST_F(MMDModelTest, TheMaterialsArraysAndTheSkinReachTheNullBackendsDraw) {
    auto mesh = std::make_shared<platform::render::Mesh>();
    mesh->Name = "bar";
    mesh->Vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    mesh->Triangles = {0, 1, 2};
    mesh->BoneIndices = {glm::vec4(0), glm::vec4(0), glm::vec4(1, 0, 0, 0)};
    mesh->BoneWeights = {{1, 0, 0, 0}, {1, 0, 0, 0}, {0.5f, 0.5f, 0, 0}};
    // The draw must carry the delta as stored, not scaled by the morph's weight of 0.5; the check
    // on Morph below expects this same value.
    mesh->MorphDeltas = {glm::vec4(0), glm::vec4(0), {0, 0.5f, 0, 1}};
    root->AddComponent<platform::render::MeshFilter>().SetMesh(mesh);
    root->AddComponent<platform::render::MeshRenderer>().SetSharedMaterial(material);
    root->GetTransform().SetLocalPosition({2, 0, 0});
    Transform& bone = Child("Bone", root->GetTransform(), {0.5f, 0, 0});
    // The offset cancels the bone's position while it is unturned, so slot 1 holds (0, 0, 0) at
    // turn 0. At 0.7 radians it becomes about (0.118, -0.322, 0), so the two frames upload
    // different data.
    model->m_bones = {{"Bone", -1, 1, {-0.5f, 0, 0}, bone}};
    model->m_bonePos.assign(2, glm::vec4(0));
    model->m_boneRot.assign(2, glm::vec4(0));
    AddMorph<MMDModel::VertexMorph>("Raise", 0.5f).offset = 1.0f;
    model->m_vmorphBuf.assign(2, glm::vec4(0));
    // Two poses, so a draw that kept the first frame's arrays would fail on the second.
    for (const float turn : {0.0f, 0.7f}) {
        SCOPED_TRACE(turn);
        bone.SetLocalRotation(AboutZ(turn));
        Step();
        // The draw is found by the name of the object, not by the mesh's name, "bar".
        const platform::render::DrawCmd* draw = LastDrawList().FindDraw("Model");
        ASSERT_NE(draw, nullptr);
        // What the model wrote this frame is what the frame draws.
        EXPECT_EQ(draw->Material.Shader(), "Custom/MMDSkin");
        EXPECT_EQ(draw->Material.GetVectorArray("_BonePos"), model->m_bonePos);
        EXPECT_EQ(draw->Material.GetVectorArray("_BoneRot"), model->m_boneRot);
        EXPECT_EQ(draw->Material.GetVectorArray("_VMorphs"), model->m_vmorphBuf);
        EXPECT_EQ(draw->Material.GetVector("_VMorphsCount").x, 1.0f);
        ASSERT_NE(draw->Skin, nullptr);
        ASSERT_EQ(draw->Skin->Vertices.size(), draw->VertexCount);
        EXPECT_EQ(draw->Skin->Vertices[2].Rest, glm::vec3(1, 1, 0));
        EXPECT_EQ(draw->Skin->Vertices[2].Weights, glm::vec4(0.5f, 0.5f, 0, 0));
        EXPECT_EQ(draw->Skin->Vertices[2].Morph, glm::vec4(0, 0.5f, 0, 1));
        // Column 3 of a glm matrix is the translation, here the root's position. Bones are written
        // relative to the root, so this matrix alone places the skin in the world.
        ExpectNear(glm::vec3(draw->Skin->ObjectToWorld[3]), {2, 0, 0});
        // The command's own vertices are the rest pose in the world.
        ExpectNear(LastDrawList().VerticesOf(*draw)[2].Position, {3, 1, 0});
    }
    // The last turn of the loop, read from slot 1, which the bone's entry names.
    const glm::vec4 r = model->m_boneRot[1];
    EXPECT_NEAR(2.0f * std::atan2(r.z, r.w), 0.7f, kEps);
}
