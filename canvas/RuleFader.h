// RuleFader: the stage cameras' rule-image transition, an image effect drawn through
// "Hidden/RuleFade". Fade runs "Rate" from 0 to 1 over its duration, frame by frame; where the
// rule image's grey lies below "Rate" the camera image shows, elsewhere what lies beneath.
// CameraManager::RuleFade enables it for a fade and disables it again afterwards.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/Object.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "platform/routine/Routine.h"

namespace game {

class RuleFader : public platform::render::ImageEffect {
    PF_COMPONENT(RuleFader, platform::render::ImageEffect)
public:
    // Template field "RuleTexture": the rule image used while no fade has handed one over.
    static void Describe(platform::scene::Schema<RuleFader>& s);

    // Starts the fade: "Rate" = t / duration from t = 0 in the frame of the call, 1 on the first
    // frame where t reaches the duration, then onDone (if any) one frame later. The rule image,
    // when given, becomes the material's "_RuleTex" and stays for later fades; without one the
    // last image (or RuleTexture, or the shader's black: a plain cut) is used. A fade still
    // running is stopped first and its onDone never runs.
    void Fade(std::shared_ptr<platform::render::Texture> ruleTexture, float durationSeconds,
              std::function<void()> onDone);

    // Clears its output to transparent black and draws the camera image through the material.
    void OnRenderImage(const std::shared_ptr<platform::render::RenderTexture>& source,
                       const std::shared_ptr<platform::render::RenderTexture>& destination) override;

    const std::shared_ptr<platform::render::Material>& EffectMaterial();
    float Duration() const { return m_duration; }
    // True while a fade's routine runs.
    bool IsFading() const { return !m_fade.IsDone(); }

    std::shared_ptr<platform::render::Texture> RuleTexture;

private:
    static platform::routine::Routine _fade(platform::Ref<RuleFader> self, float duration,
                                            std::function<void()> onDone);

    float m_duration = 0.0f;  // seconds
    std::shared_ptr<platform::render::Material> m_material;
    platform::routine::RoutineHandle m_fade;
};

}  // namespace game
