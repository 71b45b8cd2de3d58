#include "apps/desktop/TestStageModel.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <glm/gtc/constants.hpp>

#include "canvas/MMDModel.h"
#include "platform/log/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/GameObject.h"

namespace desktop {

using namespace platform;
using game::MMDModel;
using Model = TestStageModel;

namespace {

// The stage cameras show 100 screen pixels to a world unit (TestStage).
constexpr float kPixelsPerUnit = 100.0f;
constexpr float kUnit = 1.0f / kPixelsPerUnit;
constexpr int kColumns = 13;        // vertex columns along the bar, 15 px apart
constexpr float kSegment = 0.6f;    // bone to bone, world units
constexpr float kTipReach = 0.45f;  // Upper to the effector: the bar runs 15 px past it
constexpr float kSwellKey = 1.0f;   // the morph's offset: the key its vertices carry
constexpr float kSwell = 0.05f;     // how far the tip's edges move at full weight

glm::vec3 World(glm::ivec2 screen) {
    return {(static_cast<float>(screen.x) - 270.0f) * kUnit, (480.0f - static_cast<float>(screen.y)) * kUnit,
            0.0f};
}

// Where the target stands in the model's space at frame f of its motion.
glm::vec3 TargetAt(int frame) {
    const float turn = glm::two_pi<float>() * static_cast<float>(frame) / static_cast<float>(Model::Period);
    const glm::vec2 upper = glm::vec2(World(Model::TipUp) - World(Model::Origin));
    return {upper.x, upper.y * std::sin(turn), 0.0f};
}

// The bar: two rows of vertices along x, each column weighted to the bone of its third (the
// columns on a joint to both bones), the last columns carrying the swell morph.
std::shared_ptr<render::Mesh> BarMesh() {
    auto mesh = std::make_shared<render::Mesh>();
    mesh->Name = "StageModelBar";
    const float half = Model::HalfLength * kUnit, thick = Model::HalfThickness * kUnit;
    for (int c = 0; c < kColumns; ++c) {
        const float x = -half + 2.0f * half * static_cast<float>(c) / (kColumns - 1);
        // Bones 0, 1, 2 start at -0.9, -0.3 and 0.3; a column on a joint shares it.
        const float along = (x + half) / kSegment;
        const int bone = std::min(2, static_cast<int>(std::floor(along + 1e-4f)));
        const bool joint = bone > 0 && std::abs(along - static_cast<float>(bone)) < 1e-4f;
        const glm::vec4 bones = joint ? glm::vec4(bone - 1, bone, 0, 0) : glm::vec4(bone, 0, 0, 0);
        const glm::vec4 weights = joint ? glm::vec4(0.5f, 0.5f, 0, 0) : glm::vec4(1, 0, 0, 0);
        // The last quarter widens towards the tip as the morph's weight grows.
        const float swell = std::max(0.0f, (x - 0.5f * half) / (0.5f * half)) * kSwell;
        for (const float side : {-1.0f, 1.0f}) {
            mesh->Vertices.push_back({x, side * thick, 0.0f});
            mesh->Colors.push_back(Model::Colour);
            mesh->Uv.push_back({0.5f, 0.5f});
            mesh->BoneIndices.push_back(bones);
            mesh->BoneWeights.push_back(weights);
            mesh->MorphDeltas.push_back({0.0f, side * swell, 0.0f, swell > 0 ? kSwellKey : 0.0f});
        }
    }
    for (std::uint32_t c = 0; c + 1 < kColumns; ++c) {
        const std::uint32_t a = 2 * c, b = a + 1, d = a + 2, e = a + 3;
        mesh->Triangles.insert(mesh->Triangles.end(), {a, b, e, e, d, a});
    }
    return mesh;
}

}  // namespace

// Moves the IK target round its path and the swell morph with it, frame by frame, so a
// screenshot of a given frame shows a known pose.
class TestStageModelMotion : public scene::Behaviour {
    PF_COMPONENT(TestStageModelMotion, scene::Behaviour)
public:
    Ref<scene::Transform> Target;
    Ref<MMDModel> ModelComponent;

    void Update() override {
        ++m_frame;
        if (Target) Target->SetLocalPosition(TargetAt(m_frame));
        const float turn =
            glm::two_pi<float>() * static_cast<float>(m_frame) / static_cast<float>(Model::Period);
        if (ModelComponent) ModelComponent->SetMorph("Swell", 0.5f + 0.5f * std::sin(turn));
    }

private:
    int m_frame = 0;
};

void BuildTestStageModel() {
    scene::GameObject& root = scene::GameObject::Create("StageModel");
    root.GetTransform().SetLocalPosition(World(Model::Origin));
    auto& model = root.AddComponent<MMDModel>();

    // Base, Middle and Upper are skinned; Tip, inside the bar's last section, is the chain's
    // effector, so the target's point lies on the drawn bar.
    const char* names[] = {"Base", "Middle", "Upper", "Tip"};
    scene::Transform* parent = &root.GetTransform();
    scene::Transform* bones[4] = {};
    const float half = Model::HalfLength * kUnit;
    for (int i = 0; i < 4; ++i) {
        scene::GameObject& b = scene::GameObject::Create(names[i], false, parent);
        const float along = i == 0 ? -half : i == 3 ? kTipReach : kSegment;
        b.GetTransform().SetLocalPosition({along, 0, 0});
        bones[i] = &b.GetTransform();
        parent = bones[i];
    }
    for (int i = 0; i < 3; ++i) {
        // Rest rotations are the model's: the offset takes a vertex from the bone's rest place.
        const glm::vec3 rest = root.GetTransform().InverseTransformPoint(bones[i]->Position());
        model.m_bones.push_back({names[i], i - 1, i, -rest, *bones[i]});
    }
    model.m_bones.push_back({names[3], 2, -1, glm::vec3(0.0f), *bones[3]});
    model.m_bonePos.assign(3, glm::vec4(0.0f));
    model.m_boneRot.assign(3, glm::vec4(0, 0, 0, 1));

    scene::GameObject& target = scene::GameObject::Create("StageModelTarget", false, &root.GetTransform());
    target.GetTransform().SetLocalPosition(TargetAt(0));
    MMDModel::IK& ik = model.m_iks.emplace_back();
    ik.target = target.GetTransform();
    ik.eff = *bones[3];
    ik.iterations = 12;
    ik.fact = 0.25f;
    ik.links = {{*bones[2], MMDModel::LimitMode::No, {}, {}}, {*bones[1], MMDModel::LimitMode::No, {}, {}}};

    auto swell = std::make_unique<MMDModel::VertexMorph>();
    swell->source = scene::GameObject::Create("Swell", false, &root.GetTransform()).GetTransform();
    swell->offset = kSwellKey;
    model.m_morphs.push_back(std::move(swell));
    model.m_vmorphBuf.assign(4, glm::vec4(0.0f));

    auto material = std::make_shared<render::Material>("Custom/MMDSkin", "StageModel");
    model.m_materials.push_back(material);
    root.AddComponent<render::MeshFilter>().SetMesh(BarMesh());
    auto& renderer = root.AddComponent<render::MeshRenderer>();
    renderer.SetSharedMaterial(material);
    renderer.SetSortingOrder(1);  // over the stage's background

    auto& motion = root.AddComponent<TestStageModelMotion>();
    motion.Target = target.GetTransform();
    motion.ModelComponent = model;
    log::Log::Info("Test stage model built: a skinned bar of three bones reaching for a moving target");
}

}  // namespace desktop
