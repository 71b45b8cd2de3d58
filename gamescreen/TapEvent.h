// TapEvent: the tap detector of the game screen. A press and release of the pointer counts as a
// tap unless the press began over a UI object (other than the ones listed in
// IgnoreTouchObject) or something set TouchCancel while the touch was down, as the dialogue log
// does when the touch scrolls it. The play mode advances the story on OnTap.
#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Signal.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"

namespace game {

class TapEvent : public platform::scene::Behaviour {
    PF_COMPONENT(TapEvent, platform::scene::Behaviour)
public:
    // Touches over these objects (or their children) still count as taps.
    std::vector<platform::Ref<platform::scene::GameObject>> IgnoreTouchObject;
    // Set while a touch is down to keep it from counting as a tap; cleared at the next press.
    bool TouchCancel = false;
    platform::Signal<> OnTap;

    void AddIgnore(platform::scene::GameObject& object);
    void RemoveIgnore(platform::scene::GameObject& object);
    // The release of the last touch counted as a tap in this frame.
    bool Tapped() const { return m_tapped; }

    void Update() override;

private:
    bool OverBlockingUI() const;

    bool m_down = false;
    bool m_blocked = false;
    bool m_tapped = false;
};

}  // namespace game
