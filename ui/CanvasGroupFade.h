// CanvasGroupFade: a value tween on an owner object that writes a canvas group's alpha from one
// value to another; the group may go away during it. The out-game and in-game UI managers fade
// their canvases with it.
#pragma once

#include <functional>
#include <string>

#include "platform/boot/Engine.h"
#include "platform/core/Object.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace game {

inline void FadeCanvasGroup(platform::scene::GameObject& owner, platform::ui::CanvasGroup& group, float from,
                            float to, float seconds, std::string name, std::function<void()> onComplete) {
    group.SetAlpha(from);
    platform::Ref<platform::ui::CanvasGroup> fading(&group);
    auto& tween = platform::boot::Engine::Current()
                      .GetTweens()
                      .Value(owner, from, to, seconds)
                      .SetName(std::move(name))
                      .OnUpdate([fading](float alpha) {
                          if (fading) fading->SetAlpha(alpha);
                      });
    if (onComplete) tween.OnComplete(std::move(onComplete));
}

}  // namespace game
