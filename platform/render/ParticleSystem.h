// ParticleSystem: a simple emitter that is its own renderer (touch sparkles, the guide and
// start-marker effects). Particles start at the object's position with a random direction
// in the xy plane, live StartLifetime seconds and are drawn as camera-facing quads with the
// material's texture. The render system advances every playing system in the frame's
// animation step.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Random.h"
#include "platform/render/Renderer.h"

namespace platform::render {

struct ParticleBurst {
    float Time = 0;  // seconds after the start of each cycle
    int Count = 0;
};

struct Particle {
    glm::vec3 Position{0.0f};
    glm::vec3 Velocity{0.0f};
    float Age = 0;
    float Lifetime = 0;
};

class ParticleSystem : public Renderer {
    PF_COMPONENT(ParticleSystem, Renderer)
public:
    // Template fields "Duration", "Loop", "PlayOnAwake", "StartLifetime", "StartSpeed",
    // "StartSize", "StartColor", "RateOverTime", "MaxParticles"; methods "Play", "Stop", "Clear".
    static void Describe(scene::Schema<ParticleSystem>& s);
    ParticleSystem();

    // Settings.
    float Duration = 5.0f;          // seconds of one emission cycle
    bool Loop = true;
    bool PlayOnAwake = true;        // plays each time its object becomes active
    float StartLifetime = 5.0f;     // seconds, constant
    float StartSpeed = 5.0f;        // units per second
    float StartSize = 1.0f;         // units
    render::Color StartColor = render::Color::White();
    float RateOverTime = 10.0f;     // particles per second
    std::vector<ParticleBurst> Bursts;
    int MaxParticles = 1000;

    void Play();
    // Stops emitting; live particles run out their lifetime.
    void Stop();
    // Removes every live particle.
    void Clear();
    void Emit(int count);
    // From Play until Stop; a system that does not loop also stops once its cycle is over
    // and its last particle is gone.
    bool IsPlaying() const { return m_playing; }
    // Playing, or particles still alive.
    bool IsAlive() const { return m_playing || !m_particles.empty(); }
    int ParticleCount() const { return static_cast<int>(m_particles.size()); }
    const std::vector<Particle>& Particles() const { return m_particles; }
    void SetSeed(std::uint32_t seed) { m_random.Seed(seed); }

    // One step of `dt` seconds: ages, moves and emits. Render-system use; `active` says
    // whether the object is active in the hierarchy and the component enabled.
    void Advance(float dt, bool active);

    render::Bounds Bounds() const override;
    void Collect(RendererOutput& out) override;

private:
    void Spawn(int count);

    std::vector<Particle> m_particles;
    Random m_random;
    bool m_playing = false;
    bool m_emitting = false;
    bool m_wasActive = false;
    float m_time = 0;         // seconds into the current cycle
    float m_emitCarry = 0;    // fraction of a particle owed by the rate
};

}  // namespace platform::render
