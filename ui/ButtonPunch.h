// ButtonPunch: the scale punch a tapped button plays (information pages, the language dialog).
// A punch swings around the scale it finds, so one still running is ended on the button's own
// scale first; otherwise quick taps would leave the button grown or shrunk.
#pragma once

#include <glm/glm.hpp>

#include "platform/boot/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tweens.h"

namespace game {

// The name the punch's tween runs under on the button.
inline constexpr const char* ButtonPunchTween = "buttonPunch";

inline void PunchButton(platform::scene::GameObject& button, glm::vec3 amount, float seconds) {
    platform::tween::Tweens& tweens = platform::boot::Engine::Current().GetTweens();
    tweens.Complete(button, ButtonPunchTween);
    tweens.PunchScale(button, amount, seconds).SetName(ButtonPunchTween);
}

}  // namespace game
