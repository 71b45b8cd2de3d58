/*
 * Runs a timed image transition by writing one shader value per frame. Fade starts a routine that
 * advances "Rate" on the material, and OnRenderImage draws the camera image with that same
 * material, so the two meet only there. The material is created by whichever needs it first.
 */
#include "canvas/RuleFader.h"

#include "platform/loop/Time.h"
#include "platform/render/Graphics.h"
#include "platform/scene/Schema.h"

namespace game {

using platform::render::Graphics;
using platform::routine::Routine;
using platform::routine::Wait;

void RuleFader::Describe(platform::scene::Schema<RuleFader>& s) {
    s.Asset("RuleTexture", &RuleFader::RuleTexture);
}

const std::shared_ptr<platform::render::Material>& RuleFader::EffectMaterial() {
    if (!m_material) {
        m_material = std::make_shared<platform::render::Material>("Hidden/RuleFade", "RuleFader");
        m_material->SetFloat("Rate", 0.0f);
        if (RuleTexture) m_material->SetTexture("_RuleTex", RuleTexture);
    }
    return m_material;
}

void RuleFader::Fade(std::shared_ptr<platform::render::Texture> ruleTexture, float durationSeconds,
                     std::function<void()> onDone) {
    // Two routines would both write "Rate" on the shared material, so the old one must stop before
    // the new one starts.
    if (!m_fade.IsDone()) StopRoutine(m_fade);
    m_duration = durationSeconds;
    if (ruleTexture) EffectMaterial()->SetTexture("_RuleTex", std::move(ruleTexture));
    m_fade = StartRoutine(_fade(platform::Ref<RuleFader>(this), durationSeconds, std::move(onDone)));
}

// Static, with its arguments taken by value: they live in the coroutine's frame and outlast the
// call to Fade.
Routine RuleFader::_fade(platform::Ref<RuleFader> self, float duration, std::function<void()> onDone) {
    // Elapsed time in double: 60 steps of a float 1/60 add up to at least 1, so the fade ends
    // on the frame where the clock reaches the duration, not one later.
    double t = 0.0;
    // A duration of 0 or less skips the loop, so the division by it is not reached and "Rate" goes
    // straight to 1.
    while (t < duration) {
        self->EffectMaterial()->SetFloat("Rate", static_cast<float>(t / duration));
        co_yield Wait::NextFrame();
        t += platform::loop::Time::DeltaTime();
    }
    self->EffectMaterial()->SetFloat("Rate", 1.0f);
    // Leaves one frame drawn with "Rate" at 1 before onDone can switch the effect off.
    co_yield Wait::NextFrame();
    if (onDone) onDone();
}

void RuleFader::OnRenderImage(const std::shared_ptr<platform::render::RenderTexture>& source,
                              const std::shared_ptr<platform::render::RenderTexture>& destination) {
    Graphics::SetRenderTarget(destination);
    Graphics::Clear(true, true, platform::render::Color::Clear());
    Graphics::Blit(source, destination, EffectMaterial());
}

}  // namespace game
