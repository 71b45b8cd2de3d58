/*
 * Keeps the process's lists of joined boxes and bodies, moves the bodies in the frame's physics
 * phase and casts rays against the boxes. Step integrates every body before it rests any of them,
 * and only a body whose own box is enabled is lifted onto the fixed boxes. Raycast reads the same
 * box list and moves each ray into the box's local space, so turned and scaled boxes need no
 * special case.
 */
#include "platform/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "platform/core/StaticRegistry.h"
#include "platform/loop/FrameHost.h"
#include "platform/loop/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"

namespace platform::physics {

namespace {

// Members leave in OnDisable and their destructor, so the pointers are always live.
struct State {
    std::vector<BoxCollider*> boxes;
    std::vector<RigidBody*> bodies;
    glm::vec3 gravity = Physics::DefaultGravity;
};

State& S() {
    // Built at the first call, so the lists exist however early a component joins.
    static State state;
    return state;
}
PF_STATIC_RESET(Physics_State, [] { S() = State{}; });

template <class T>
void Add(std::vector<T*>& list, T* item) {
    // A second entry for the same body would integrate it twice in one step.
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Lifts the body's box onto a fixed box it sinks into from above, and stops its fall.
void Rest(RigidBody& body, const BoxCollider& own) {
    glm::vec3 bodyMin, bodyMax;
    own.WorldBounds(bodyMin, bodyMax);
    for (BoxCollider* box : S().boxes) {
        // Boxes with a rigid body carry nothing; this also skips the body's own box.
        if (box->GetGameObject().GetComponent<RigidBody>()) continue;
        glm::vec3 min, max;
        box->WorldBounds(min, max);
        // The comparisons are strict, so a body standing exactly on a floor is not lifted again.
        const bool overlap = bodyMin.x < max.x && bodyMax.x > min.x && bodyMin.y < max.y &&
                             bodyMax.y > min.y && bodyMin.z < max.z && bodyMax.z > min.z;
        // A body whose centre is below the fixed box's centre did not sink in from above and is
        // left alone.
        if (!overlap || (bodyMin.y + bodyMax.y) * 0.5f < (min.y + max.y) * 0.5f) continue;
        // With a floor top at 0 and the body's bottom at -0.2, the lift is 0.2.
        const float lift = max.y - bodyMin.y;
        body.MovePosition(body.Position() + glm::vec3(0.0f, lift, 0.0f));
        // The bounds must follow the lift, because the remaining boxes are tested against them.
        bodyMin.y += lift;
        bodyMax.y += lift;
        // Only a downward speed is cleared; upward and sideways motion goes on.
        if (glm::vec3 v = body.Velocity(); v.y < 0) body.SetVelocity({v.x, 0.0f, v.z});
    }
}

}  // namespace

glm::vec3 Physics::Gravity() { return S().gravity; }

void Physics::SetGravity(glm::vec3 gravity) { S().gravity = gravity; }

void Physics::RegisterTypes() {
    scene::TypeRegistry::Register<RigidBody>();
    scene::TypeRegistry::Register<BoxCollider>();
}

void Physics::Install(loop::FrameHost& engine) {
    engine.AddPhaseHandler(loop::FrameHost::Phase::Physics, [] { Step(loop::Time::FixedDeltaTime()); });
}

void Physics::Step(float dt) {
    // A copy: a body moved here may not leave, but the list must not change under the loop.
    const std::vector<RigidBody*> bodies = S().bodies;
    for (RigidBody* body : bodies) body->Integrate(dt, S().gravity);
    for (RigidBody* body : bodies)
        if (auto* own = body->GetGameObject().GetComponent<BoxCollider>(); own && own->IsActiveAndEnabled())
            Rest(*body, *own);
}

std::optional<RaycastHit> Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance) {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN is refused too; length <= 0 would let it through.
    if (!(length > 0) || !(maxDistance >= 0)) return std::nullopt;
    const glm::vec3 dir = direction / length;
    std::optional<RaycastHit> best;
    for (BoxCollider* box : S().boxes) {
        // In the box's own space, where it is the slab box centre +- size / 2.
        const glm::mat4 toLocal = box->GetTransform().WorldToLocalMatrix();
        const glm::vec3 o = glm::vec3(toLocal * glm::vec4(origin, 1.0f)) - box->Center();
        // With w at 0 the translation does not touch the direction. d is deliberately not
        // normalised: in an object scaled by 2 it is 0.5 long, which is what keeps t a world
        // distance.
        const glm::vec3 d = glm::vec3(toLocal * glm::vec4(dir, 0.0f));
        const glm::vec3 half = box->Size() * 0.5f;
        // A ray that starts inside a box or on its surface does not hit that box.
        if (std::abs(o.x) <= half.x && std::abs(o.y) <= half.y && std::abs(o.z) <= half.z) continue;
        // t runs in the local space's units along d, which matches world distance along dir.
        float enter = 0, leave = std::numeric_limits<float>::max();
        int axis = -1;
        bool miss = false;
        for (int i = 0; i < 3 && !miss; ++i) {
            // Parallel to this pair of faces there is nothing to divide by: the ray misses if it
            // starts outside them, and otherwise they set no limit.
            if (std::abs(d[i]) < 1e-12f) {
                miss = std::abs(o[i]) > half[i];
                continue;
            }
            // For o = (-5,0,0), d = (1,0,0) and half sizes of 1, the x faces give t0 = 4 and t1 =
            // 6. enter becomes 4 on axis 0, and the normal points to -x, against the ray.
            float t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > enter) {
                enter = t0;
                axis = i;
            }
            leave = std::min(leave, t1);
            // The ray must be between all three pairs of faces at once, so the latest entry may
            // not come after the earliest exit. A box behind the origin has a negative exit and
            // fails here.
            miss = enter > leave;
        }
        if (miss || axis < 0) continue;
        const glm::vec3 point = origin + dir * enter;
        const float distance = glm::length(point - origin);
        // At equal distances the box that joined first stays the hit.
        if (distance > maxDistance || (best && best->Distance <= distance)) continue;
        glm::vec3 localNormal(0.0f);
        localNormal[axis] = d[axis] > 0 ? -1.0f : 1.0f;
        // Normals transform by the inverse transpose, and toLocal is already the inverse; the
        // plain world matrix would tilt them under uneven scale.
        const glm::vec3 normal =
            glm::normalize(glm::vec3(glm::transpose(toLocal) * glm::vec4(localNormal, 0.0f)));
        best = RaycastHit{point, normal, distance, box};
    }
    return best;
}

// Rest and Raycast walk this list directly, so no box may join or leave while they run.
void Physics::Join(BoxCollider& box) { Add(S().boxes, &box); }

void Physics::Leave(BoxCollider& box) { std::erase(S().boxes, &box); }

void Physics::Join(RigidBody& body) { Add(S().bodies, &body); }

void Physics::Leave(RigidBody& body) { std::erase(S().bodies, &body); }

}  // namespace platform::physics
