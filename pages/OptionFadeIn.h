// OptionFadeIn: how a choice option appears: after its delay its object punches about its x axis
// (PunchDegrees over PunchSeconds) while its canvas group's alpha rises from 0 to 1 over
// FadeSeconds. The choice page's buttons and the choice modal's answers share it.
#pragma once

#include <glm/glm.hpp>

#include "platform/boot/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"

namespace game {

class OptionFadeIn {
public:
    static constexpr float FadeSeconds = 0.08f;
    static constexpr float PunchDegrees = 50;  // about the x axis
    static constexpr float PunchSeconds = 0.8f;
    static constexpr int PunchVibrato = 10;
    // A new appear stops the running punch of this name on the object.
    static constexpr const char* PunchTween = "tr";

    void Reset() {
        m_at = -1;
        m_finished = false;
    }
    // Starts the fade `delay` seconds after `now` (the option's own clock), and the punch of
    // `target` after the same delay.
    void Start(float now, float delay, platform::scene::GameObject* target = nullptr) {
        m_finished = false;
        if (delay < 0) delay = 0;
        m_at = now + delay;
        if (!target || !platform::boot::Engine::HasCurrent()) return;
        platform::tween::Tweens& tweens = platform::boot::Engine::Current().GetTweens();
        tweens.Stop(*target, PunchTween);
        tweens.PunchRotation(*target, glm::vec3(PunchDegrees, 0, 0), PunchSeconds, PunchVibrato)
            .SetDelay(delay)
            .SetName(PunchTween);
    }
    // Sets the alpha while the fade runs; true on the frame it ends.
    bool Step(float now, platform::ui::CanvasGroup* group) {
        if (m_at < 0 || now < m_at) return false;
        const float t = (now - m_at) / FadeSeconds;
        if (group) group->SetAlpha(t < 1 ? t : 1);
        if (t < 1) return false;
        m_at = -1;
        m_finished = true;
        return true;
    }
    bool Finished() const { return m_finished; }

private:
    float m_at = -1;
    bool m_finished = false;
};

}  // namespace game
