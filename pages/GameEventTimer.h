// GameEventTimer: the game screen's element that holds the shared event countdown
// (CryptoTimerItem) of a running chapter's pages. Open shows it, the pages move it under their
// own anchor and start the countdown; Hide hides it and resets the countdown.
#pragma once

#include <cstdint>

#include "pages/CryptoTimerItem.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace game {

class GameEventTimer : public platform::scene::Behaviour {
    PF_COMPONENT(GameEventTimer, platform::scene::Behaviour)
public:
    // Makes the timer on a child "GameEventTimer" of `parent` (a UI object), with its countdown
    // "CryptoTimerItem" ("TimerGauge", "TextTimer"), hidden.
    static GameEventTimer& Create(platform::scene::GameObject& parent);
    // The timer made last (the game screen's); null once it is destroyed or before one is made.
    static GameEventTimer* Current();

    void Open();
    void Hide();
    bool IsOpen() const { return m_open; }
    // Real seconds since Open, on the monotonic clock; 0 once hidden.
    float Seconds() const;
    // The shared countdown; null only when its object was destroyed.
    CryptoTimerItem* Countdown() const { return m_countdown.Get(); }
    // Places the countdown where the choice page and the cipher-puzzle page show it.
    void SetupForChoiceSelect();
    void SetupForCryptograph();

private:
    platform::Ref<CryptoTimerItem> m_countdown;
    bool m_open = false;
    std::int64_t m_openedAt = 0;  // MonotonicMilliseconds at Open
};

}  // namespace game
