/*
 * Each LateUpdate gathers the active vertex morphs, poses the bones and uploads both results to
 * the materials as shader arrays. Bones are posed in a fixed order: IK chains first, then
 * inherited transforms, then the model-space bone buffers, since each stage reads what the one
 * before wrote. Morph weights and IK switches are read from the local x position of transforms, so
 * whatever moves those objects drives the model. Broken links are skipped and logged once per
 * distinct message.
 */
#include "canvas/MMDModel.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"

namespace game {

namespace {

using platform::scene::Transform;

// Unit vectors shorter than this are taken as +x, so a target on a link's position cannot
// turn the chain by a meaningless angle.
constexpr float kMinLength = 0.000001f;
// Compared with a squared distance between unit vectors, so a chain counts as converged at about
// 0.0003 radians.
constexpr float kConverged = 0.0000001f;
constexpr float kMinMorphWeight = 0.001f;

glm::vec3 Unit(const glm::vec3& v) {
    const float length = glm::length(v);
    return length < kMinLength ? glm::vec3(1, 0, 0) : v / length;
}

glm::quat AboutX(float radians) { return glm::angleAxis(radians, glm::vec3(1, 0, 0)); }

// The unclamped spherical interpolation from identity to q by k (k beyond 1 turns further),
// along the shorter way.
glm::quat SlerpFromIdentity(glm::quat q, float k) {
    // q and -q are the same rotation; a non-negative w keeps the angle within 180 degrees. A turn
    // of 270 degrees is thus taken as -90, and k 0.5 gives -45.
    if (q.w < 0.0f) q = -q;
    const float w = std::clamp(q.w, -1.0f, 1.0f);
    const float angle = 2.0f * std::acos(w);
    const glm::vec3 v(q.x, q.y, q.z);
    const float s = glm::length(v);
    // A rotation this close to identity has no usable axis, and dividing by s would blow up.
    if (s < kMinLength) return glm::quat(1, 0, 0, 0);
    return glm::angleAxis(angle * k, v / s);
}

// The hinge's angle kept within [from, to]: an overshoot past a limit is reflected back off it,
// and a reflection that lands beyond the other limit stops at that one.
float LimitHinge(float angle, float from, float to) {
    // With limits 0 to 2, -0.5 becomes 0.5, while -3 reflects to 3 and stops at 2.
    if (angle < from) {
        angle = 2.0f * from - angle;
        if (angle > to) angle = to;
    }
    if (angle > to) {
        angle = 2.0f * to - angle;
        if (angle < from) angle = from;
    }
    return angle;
}

}  // namespace

void MMDModel::Describe(platform::scene::Schema<MMDModel>& s) { s.Field("showBones", &MMDModel::showBones); }

std::string MMDModel::Morph::name() const {
    const Transform* t = source.Get();
    return t ? t->GetGameObject().Name() : std::string();
}

float MMDModel::Morph::value() const {
    const Transform* t = source.Get();
    return t ? t->LocalPosition().x : 0.0f;
}

void MMDModel::Morph::value(float v) {
    if (Transform* t = source.Get()) t->SetLocalPosition({v, 0.0f, 0.0f});
}

bool MMDModel::SetMorph(const std::string& name, float value) {
    if (m_morphs.empty() || name.empty()) return false;
    // The first morph of that name takes the value; later duplicates keep theirs.
    for (const auto& morph : m_morphs)
        if (morph && morph->name() == name) {
            morph->value(value);
            return true;
        }
    return false;
}

void MMDModel::WarnOnce(const std::string& message) {
    if (!m_warned.insert(message).second) return;
    platform::log::Log::Error("MMDModel '{}': {}", Name(), message);
}

void MMDModel::LateUpdate() {
    UpdateVertexMorphs();
    UpdateBones();
}

void MMDModel::UpdateVertexMorphs() {
    if (m_morphs.empty()) return;
    std::size_t i = 0;
    for (const auto& morph : m_morphs) {
        // Active morphs beyond the buffer's size are dropped, in list order.
        if (i >= m_vmorphBuf.size()) break;
        if (!morph || !morph->IsVertexMorph()) continue;
        const float weight = morph->value();
        if (weight < kMinMorphWeight) continue;
        m_vmorphBuf[i].x = weight;
        m_vmorphBuf[i].y = static_cast<const VertexMorph&>(*morph).offset;
        ++i;
    }
    // Weights 0.5, 0 and 0.2 fill slots 0 and 1 and give a count of 2. Slots past the count keep
    // older values, so the count must go up with the array.
    m_vmorphCount.x = static_cast<float>(i);
    for (const auto& material : m_materials) {
        if (!material) continue;
        material->SetVectorArray("_VMorphs", m_vmorphBuf);
        material->SetVector("_VMorphsCount", m_vmorphCount);
    }
}

void MMDModel::UpdateBones() {
    // Without materials the IK and inherited transforms do not run either, so the bone objects
    // keep their pose.
    if (m_materials.empty()) return;
    SolveIK();
    // List order matters: a bone that is both destination and source must be written before it is
    // read, or its follower lags a frame.
    for (const InheritTransform& it : m_inheritTransforms) {
        Transform* src = it.src.Get();
        Transform* dst = it.dst.Get();
        if (!src || !dst) {
            WarnOnce("an inherited transform has no source or destination bone; it is skipped");
            continue;
        }
        if (it.pos) dst->SetLocalPosition(src->LocalPosition() * it.k);
        if (it.rot) dst->SetLocalRotation(SlerpFromIdentity(src->LocalRotation(), it.k));
    }
    const Transform& model = GetTransform();
    // Taking out the model's own rotation keeps the buffers unchanged when the whole model turns.
    const glm::quat q = glm::inverse(model.Rotation());
    for (const BoneData& bone : m_bones) {
        // A negative index marks a bone without a buffer slot.
        if (bone.bufferIdx < 0) continue;
        const auto index = static_cast<std::size_t>(bone.bufferIdx);
        if (index >= m_bonePos.size() || index >= m_boneRot.size()) {
            WarnOnce("bone '" + bone.name + "' writes past the bone buffers; it is skipped");
            continue;
        }
        const Transform* t = bone.transform.Get();
        if (!t) {
            WarnOnce("bone '" + bone.name + "' has no object; it is skipped");
            continue;
        }
        const glm::vec3 p = model.InverseTransformPoint(t->Position());
        const glm::quat r = q * t->Rotation();
        // The offset turns with the bone: for p (0, 1, 0) and offset (0, -1, 0), no rotation gives
        // zero, and 90 degrees about z gives (1, 1, 0).
        m_bonePos[index] = glm::vec4(p + r * bone.offset, 0.0f);
        m_boneRot[index] = glm::vec4(r.x, r.y, r.z, r.w);
    }
    for (const auto& material : m_materials) {
        if (!material) continue;
        material->SetVectorArray("_BonePos", m_bonePos);
        material->SetVectorArray("_BoneRot", m_boneRot);
    }
}

void MMDModel::SolveIK() {
    for (const IK& ik : m_iks) {
        // A switch at 0.5 or more turns the chain off; a chain without a switch object is always
        // solved.
        if (const Transform* sw = ik.anim.Get(); sw && sw->LocalPosition().x >= 0.5f) continue;
        if (!ik.target || !ik.eff) {
            WarnOnce("an IK chain has no target or effector; it is skipped");
            continue;
        }
        SolveChain(ik);
    }
}

// Cyclic coordinate descent: each link in turn rotates so that its direction to the effector
// swings toward the target. The effector's position is read again for every link because the
// previous turn moved it.
void MMDModel::SolveChain(const IK& ik) {
    const glm::vec3 target = ik.target->Position();
    for (int n = 1; n <= ik.iterations; ++n) {
        for (const ikLink& link : ik.links) {
            Transform* bone = link.target.Get();
            if (!bone) {
                WarnOnce("an IK link has no bone; it is skipped");
                continue;
            }
            const glm::vec3 l = bone->Position();
            const glm::vec3 a = Unit(target - l);
            const glm::vec3 b = Unit(ik.eff->Position() - l);
            const glm::vec3 d = b - a;
            // Ends the whole chain, not just this link, once the effector lies in the target's
            // direction.
            if (glm::dot(d, d) < kConverged) return;
            float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
            // The cap on one turn grows with each pass: fact 0.1 allows 0.4 radians in the first
            // and 0.8 in the second.
            angle = std::min(angle, ik.fact * static_cast<float>(n) * 4.0f);
            // The axis is brought into the bone's own space because the turn is multiplied on the
            // right of its local rotation.
            const glm::vec3 axis = Unit(bone->InverseTransformDirection(glm::cross(b, a)));
            const glm::quat local = bone->LocalRotation();
            if (link.limitMode == LimitMode::X) {
                const glm::quat turned = local * AboutX(axis.x < 0.0f ? -angle : angle);
                // For a pure x turn the two arguments are half the sine and half the cosine of the
                // angle, so atan2 returns the angle itself.
                const float x = std::atan2(turned.w * turned.x + turned.y * turned.z,
                                           0.5f - turned.x * turned.x - turned.z * turned.z);
                // Rebuilding the rotation from x alone discards any y or z turn, which keeps the
                // joint a hinge.
                bone->SetLocalRotation(AboutX(LimitHinge(x, link.limitFrom.x, link.limitTo.x)));
            } else {
                bone->SetLocalRotation(local * glm::angleAxis(angle, axis));
            }
        }
    }
}

}  // namespace game
