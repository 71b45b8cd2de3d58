// MMDModel: drives a skinned model whose skinning runs in its materials' shaders
// ("Custom/MMDSkin"). Every frame it writes the active vertex morphs' weights and the pose of each
// skinned bone into the materials' arrays, after solving the inverse-kinematics chains (cyclic
// coordinate descent) and copying inherited bone motion. Bones, morphs and chain switches are
// objects of the scene, so ordinary animation of those objects animates the model. Whoever
// builds the model (its scene, or apps/desktop/TestStageModel) fills the fields.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Object.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace game {

class MMDModel : public platform::scene::Behaviour {
    PF_COMPONENT(MMDModel, platform::scene::Behaviour)
public:
    using TransformRef = platform::Ref<platform::scene::Transform>;

    enum class LimitMode { No = 0, X = 1, XYZ = 2 };

    struct BoneData {
        std::string name;
        int parent = -1;
        int bufferIdx = -1;      // -1: the bone is not written
        glm::vec3 offset{0.0f};  // in the bone's frame
        TransformRef transform;
    };

    // A morph's weight is its object's local x position, so animating the object animates it.
    struct Morph {
        virtual ~Morph() = default;
        TransformRef source;
        // The object's name; empty once the object is gone.
        std::string name() const;
        // 0 once the object is gone.
        float value() const;
        // The object's local position becomes (v, 0, 0).
        void value(float v);
        virtual bool IsVertexMorph() const { return false; }
    };

    struct VertexMorph : Morph {
        float offset = 0.0f;  // handed to the shader beside the weight: the key its vertices follow
        bool IsVertexMorph() const override { return true; }
    };

    struct ikLink {
        TransformRef target;
        LimitMode limitMode = LimitMode::No;
        glm::vec3 limitFrom{0.0f}, limitTo{0.0f};  // radians
    };

    struct IK {
        TransformRef target;  // what the chain reaches for
        TransformRef eff;     // the end effector
        int iterations = 0;
        float fact = 0.0f;  // a link turns by at most 4 x fact x the pass number per pass
        std::vector<ikLink> links;
        // The chain is solved while this object's local x lies below 0.5; without one, always.
        TransformRef anim;
    };

    struct InheritTransform {
        TransformRef src, dst;
        bool pos = false;
        bool rot = false;
        float k = 0.0f;
    };

    // Template field "showBones" (kept for the model data; not used at run time).
    static void Describe(platform::scene::Schema<MMDModel>& s);

    std::vector<BoneData> m_bones;
    std::vector<glm::vec4> m_bonePos;  // by bufferIdx
    std::vector<glm::vec4> m_boneRot;  // by bufferIdx: quaternions x, y, z, w
    std::vector<std::shared_ptr<platform::render::Material>> m_materials;
    bool showBones = true;
    std::vector<std::unique_ptr<Morph>> m_morphs;
    std::vector<glm::vec4> m_vmorphBuf;  // its length caps the active vertex morphs
    glm::vec4 m_vmorphCount{0.0f};       // x: entries of m_vmorphBuf in use
    std::vector<IK> m_iks;               // solved in order
    std::vector<InheritTransform> m_inheritTransforms;

    // The model object's local position and rotation.
    glm::vec3 pos() const { return GetTransform().LocalPosition(); }
    void pos(const glm::vec3& p) { GetTransform().SetLocalPosition(p); }
    glm::quat rot() const { return GetTransform().LocalRotation(); }
    void rot(const glm::quat& r) { GetTransform().SetLocalRotation(r); }

    const std::vector<std::unique_ptr<Morph>>& Morphs() const { return m_morphs; }
    // Sets the first morph whose object has this name; false (nothing changed) when there are
    // no morphs, the name is empty or no morph has it.
    bool SetMorph(const std::string& name, float value);

    // One frame's work: the vertex morphs, then the bones. Runs after the frame's
    // updates, so animation of the bone and morph objects has already moved them.
    void LateUpdate() override;
    void UpdateVertexMorphs();
    void UpdateBones();
    void SolveIK();

private:
    void SolveChain(const IK& ik);
    // Logs each fault of the model data once, so a broken model does not flood the log.
    void WarnOnce(const std::string& message);
    std::set<std::string> m_warned;
};

}  // namespace game
