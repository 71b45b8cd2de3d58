// GameEventTimer: the game screen's holder of the shared event countdown (CryptoTimerItem) of a
// running chapter's pages, loaded from the template "GAME_EVENT_TIMER". Open shows it, the pages
// move the countdown under the anchor of their own layout ("ChoiceSelectRoot" for choices and
// QTEs, "CryptographRoot" for cipher puzzles) and start it; Hide hides it and resets it.
#pragma once

#include <cstdint>

#include "pages/CryptoTimerItem.h"
#include "platform/core/Object.h"
#include "platform/scene/Transform.h"
#include "ui/TRUIRoles.h"

namespace game {

class GameEventTimer : public TRUIGameComponent {
    PF_COMPONENT(GameEventTimer, TRUIGameComponent)
public:
    // The descendants the timer works with, inactive ones included.
    static constexpr const char* TimerName = "CryptoTimerItem";
    static constexpr const char* CryptographRootName = "CryptographRoot";
    static constexpr const char* ChoiceSelectRootName = "ChoiceSelectRoot";

    // Loads the template "GAME_EVENT_TIMER" under `parent` and initialises it; null (logged)
    // when the template does not load.
    static GameEventTimer* Load(platform::scene::Transform& parent);
    // The timer initialised last (the game screen's); null once it is destroyed or before one.
    static GameEventTimer* Current();

    // The base Init, then Remap.
    void Init() override;
    // Finds the countdown and the two anchors by name.
    void Remap() override;
    void Open() override;
    // The base Hide, then the countdown's ResetTimer (in group play the host also zeroes the
    // room's shared countdown).
    void Hide() override;
    using TRUIGameComponent::Hide;
    bool IsOpen() const { return m_open; }
    // Real seconds since Open, on the monotonic clock; 0 once hidden.
    float Seconds() const;

    // The shared countdown; null when the template has none or its object was destroyed.
    CryptoTimerItem* Countdown() const { return m_timer.Get(); }
    CryptoTimerItem* Timer() const { return m_timer.Get(); }
    void SetTimer(CryptoTimerItem* timer) { m_timer = platform::Ref<CryptoTimerItem>(timer); }
    // Moves the countdown under the choice page's anchor, or the cipher puzzle's, keeping its
    // local position, rotation and scale; nothing when the countdown or the anchor is missing.
    void SetupForChoiceSelect();
    void SetupForCryptograph();

private:
    void MoveUnder(platform::scene::Transform* anchor, const char* anchorName);

    platform::Ref<CryptoTimerItem> m_timer;
    platform::Ref<platform::scene::Transform> m_cryptographRoot;
    platform::Ref<platform::scene::Transform> m_choiceSelectRoot;
    bool m_open = false;
    std::int64_t m_openedAt = 0;  // MonotonicMilliseconds at Open
};

}  // namespace game
