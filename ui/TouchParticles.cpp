/*
 * Update first removes copies whose time is up, then turns a new press into a Spawn call, which
 * places a copy and records when it must go. m_spawned is the one list of live copies, shared by
 * Update, Spawn and OnDestroy.
 */
#include "ui/TouchParticles.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/loop/Input.h"
#include "platform/loop/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/templates/Instantiate.h"

namespace game {

using platform::loop::Input;

void TouchParticles::Describe(platform::scene::Schema<TouchParticles>& s) {
    s.Ref("myCanvas", &TouchParticles::myCanvas);
    s.Template("particlesAsset", &TouchParticles::particlesAsset);
}

void TouchParticles::Update() {
    const double now = platform::loop::Time::TimeSinceStart();
    std::erase_if(m_spawned, [now](Spawned& s) {
        // A copy destroyed elsewhere leaves an empty Ref, and its entry is dropped without another
        // Destroy.
        if (!s.object) return true;
        if (now < s.destroyAt) return false;
        platform::scene::Destroy(*s.object);
        return true;
    });
    // Comes after the removal, so old copies still expire when the canvas is gone.
    if (!myCanvas) return;
    // The mouse is tried only when no touch begins, so a press reported as both makes one effect.
    if (Input::TouchCount() > 0 && Input::GetTouch(0).Phase == platform::loop::TouchPhase::Began)
        Spawn(Input::GetTouch(0).Position);
    else if (Input::GetMouseButtonDown(0))
        Spawn(Input::MousePosition());
}

void TouchParticles::Spawn(glm::vec2 screen) {
    if (!particlesAsset) return;
    auto* rect = myCanvas->GetGameObject().GetTransform().AsRect();
    glm::vec3 onPlane{0.0f};
    if (!rect || !myCanvas->ScreenToWorldOnPlane(screen, *rect, onPlane)) return;
    // On the canvas's own plane (local z 0).
    glm::vec3 local = rect->InverseTransformPoint(onPlane);
    local.z = 0;
    const glm::vec3 world = rect->TransformPoint(local);
    auto copy = platform::templates::Instantiate(*particlesAsset);
    if (!copy) {
        platform::log::Log::Error("The touch effect did not load: {}", copy.Message());
        return;
    }
    platform::scene::GameObject& object = **copy;
    object.GetTransform().SetPosition(world);
    const auto* particles = object.GetComponentInChildren<platform::render::ParticleSystem>(true);
    const float lifetime = particles ? particles->StartLifetime : 0.0f;
    // A start lifetime of 0.5 at time 12.0 gives 12.5, and the first Update at or after that
    // destroys the copy. Without a particle system the lifetime is 0, so the copy goes at the next
    // Update that sees it.
    m_spawned.push_back({*copy, platform::loop::Time::TimeSinceStart() + std::max(lifetime, 0.0f)});
}

// Copies are instantiated without a parent, so they are destroyed here explicitly.
void TouchParticles::OnDestroy() {
    for (Spawned& s : m_spawned)
        if (s.object) platform::scene::Destroy(*s.object);
    m_spawned.clear();
}

}  // namespace game
