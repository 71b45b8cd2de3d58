// CryptoTimeIsUpItem: the time-is-up notice of the choice and cipher-puzzle pages and the partner
// failure dialog. Open shows it for some seconds of game time and then calls OnDispFinish once;
// the owner shows the notice before Open and hides it afterwards.
#pragma once

#include <string>

#include "pages/EventTimerItem.h"
#include "platform/core/Object.h"
#include "platform/core/Signal.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

namespace game {

class CryptoTimeIsUpItem : public platform::scene::Behaviour {
    PF_COMPONENT(CryptoTimeIsUpItem, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<CryptoTimeIsUpItem>& s);

    platform::Ref<platform::ui::Text> NoticeText;  // child "TextTimeIsUp"
    platform::Signal<> OnDispFinish;

    // An empty text keeps the template's.
    void Open(float seconds, const std::string& text = {});
    TimerState State() const { return m_state; }
    float ElapsedSec() const { return m_elapsedSec; }

    void Awake() override;
    void Update() override;

private:
    void Bind();

    TimerState m_state = TimerState::NONE;
    float m_elapsedSec = 0;
    float m_displaySec = 0;
    bool m_bound = false;
};

}  // namespace game
