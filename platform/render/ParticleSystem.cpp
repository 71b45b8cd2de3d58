/*
 * Simulates particles and turns the live ones into quads of one draw. Advance works in a fixed
 * order: handle activation, age and move, drop the expired, then emit over the time of dt. Bursts,
 * the rate and Emit all add particles through Spawn, which enforces MaxParticles. Live particles
 * age even after Stop, as long as the system is active.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/GameObject.h"

namespace platform::render {

void ParticleSystem::Describe(scene::Schema<ParticleSystem>& s) {
    s.Field("Duration", &ParticleSystem::Duration)
        .Field("Loop", &ParticleSystem::Loop)
        .Field("PlayOnAwake", &ParticleSystem::PlayOnAwake)
        .Field("StartLifetime", &ParticleSystem::StartLifetime)
        .Field("StartSpeed", &ParticleSystem::StartSpeed)
        .Field("StartSize", &ParticleSystem::StartSize)
        .Field("StartColor", &ParticleSystem::StartColor)
        .Field("RateOverTime", &ParticleSystem::RateOverTime)
        .Field("MaxParticles", &ParticleSystem::MaxParticles)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("Clear", &ParticleSystem::Clear);
}

ParticleSystem::ParticleSystem() : m_random(1u) {}

void ParticleSystem::Play() {
    // Also true while a finished cycle's last particles live, so Play does not restart the system
    // until they are gone or Stop is called.
    if (m_playing) return;
    m_playing = true;
    m_emitting = true;
    m_time = 0;
    m_emitCarry = 0;
}

void ParticleSystem::Stop() {
    m_playing = false;
    m_emitting = false;
}

void ParticleSystem::Clear() { m_particles.clear(); }

void ParticleSystem::Emit(int count) { Spawn(count); }

void ParticleSystem::Spawn(int count) {
    const glm::vec3 origin = GetTransform().Position();
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < MaxParticles; ++i) {
        float angle = m_random.Range(0.0f, 6.2831853f);
        Particle p;
        p.Position = origin;
        p.Velocity = glm::vec3(std::cos(angle), std::sin(angle), 0.0f) * StartSpeed;
        p.Lifetime = StartLifetime;
        m_particles.push_back(p);
    }
}

void ParticleSystem::Advance(float dt, bool active) {
    // On the change from inactive to active, clearing m_playing gets past the early return in
    // Play, so the cycle restarts even if it was running.
    if (active && !m_wasActive && PlayOnAwake) {
        m_playing = false;
        Play();
    }
    m_wasActive = active;
    if (!active) return;

    // Runs before emission, so new particles are first drawn at their origin with age 0.
    for (auto& p : m_particles) {
        p.Age += dt;
        p.Position += p.Velocity * dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.Age >= p.Lifetime; });

    // The lower bound keeps a zero Duration from giving steps of 0, which would never use up
    // remaining.
    const float duration = std::max(Duration, 0.05f);
    float remaining = dt;
    while (m_emitting && remaining > 0) {
        // Steps stop at the cycle's end: at 4.9 of 5 seconds, a dt of 0.3 splits into 0.1 and 0.2,
        // the second in the next cycle.
        const float step = std::min(remaining, duration - m_time);
        const float from = m_time, to = m_time + step;
        // The range is half-open, so a burst on a step border fires once, and one at the cycle's
        // end or later does not fire.
        for (const auto& b : Bursts)
            if (b.Time >= from && b.Time < to) Spawn(b.Count);
        // At 10 per second a step of 0.016 owes 0.16; the seventh reaches 1.12, spawns one and
        // carries 0.12.
        m_emitCarry += RateOverTime * step;
        const double whole = std::floor(static_cast<double>(m_emitCarry));
        m_emitCarry -= static_cast<float>(whole);
        // A rate from a file may owe more particles than an int holds (or be NaN); no more
        // than MaxParticles can be spawned anyway.
        Spawn(whole > 0 ? static_cast<int>(std::min(whole, static_cast<double>(std::max(MaxParticles, 0))))
                        : 0);
        m_time = to;
        remaining -= step;
        if (m_time >= duration) {
            if (Loop) {
                m_time = 0;
            } else {
                m_emitting = false;
            }
        }
    }
    // A finished cycle of a system that does not loop plays until its last particle is gone.
    if (m_playing && !m_emitting && m_particles.empty()) m_playing = false;
}

render::Bounds ParticleSystem::Bounds() const {
    if (m_particles.empty()) return render::Bounds(GetTransform().Position(), glm::vec3(0.0f));
    glm::vec3 mn = m_particles[0].Position, mx = mn;
    for (const auto& p : m_particles) {
        mn = glm::min(mn, p.Position);
        mx = glm::max(mx, p.Position);
    }
    glm::vec3 r(StartSize * 0.5f, StartSize * 0.5f, 0.0f);
    return render::Bounds::FromMinMax(mn - r, mx + r);
}

void ParticleSystem::Collect(RendererOutput& out) {
    if (m_particles.empty()) return;
    std::vector<Vertex> v;
    std::vector<std::uint32_t> idx;
    v.reserve(m_particles.size() * 4);
    idx.reserve(m_particles.size() * 6);
    const Color32 c = StartColor.ToColor32();
    const float h = StartSize * 0.5f;
    for (const auto& p : m_particles) {
        // The second quad has base 4 and indices 4, 5, 6, 6, 7, 4.
        auto base = static_cast<std::uint32_t>(v.size());
        v.push_back({p.Position + glm::vec3(-h, -h, 0), {0, 0}, c});
        v.push_back({p.Position + glm::vec3(-h, h, 0), {0, 1}, c});
        v.push_back({p.Position + glm::vec3(h, h, 0), {1, 1}, c});
        v.push_back({p.Position + glm::vec3(h, -h, 0), {1, 0}, c});
        idx.insert(idx.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    }
    out.Add(DrawMaterial(), nullptr, v, idx);
}

}  // namespace platform::render
