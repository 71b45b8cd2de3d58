// OptionFadeIn: how a choice option appears: after its delay its canvas group's alpha rises from
// 0 to 1 over FadeSeconds. The choice page's buttons and the choice modal's answers share it.
#pragma once

#include "platform/ui/CanvasGroup.h"

namespace game {

class OptionFadeIn {
public:
    static constexpr float FadeSeconds = 0.08f;

    void Reset() {
        m_at = -1;
        m_finished = false;
    }
    // Starts the fade `delay` seconds after `now` (the option's own clock).
    void Start(float now, float delay) {
        m_finished = false;
        m_at = now + (delay > 0 ? delay : 0);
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
