/*
 * Holds the shared countdown for the game screen and lends it to the pages. Init finds the
 * countdown and its anchors and makes this holder the one Current returns; a page then calls one
 * of the SetupFor methods to move the countdown into its own layout. Hide ends the use by
 * resetting the countdown.
 */
#include "pages/GameEventTimer.h"

#include "base/IntervalTimer.h"
#include "pages/ItemSearch.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIManager.h"

namespace game {

using platform::log::Log;
using platform::scene::Transform;

namespace {

platform::Ref<GameEventTimer>& Made() {
    static platform::Ref<GameEventTimer> made;
    return made;
}

}  // namespace

GameEventTimer* GameEventTimer::Current() { return Made().Get(); }

GameEventTimer* GameEventTimer::Load(Transform& parent) {
    const std::string path = EngineV1PrefabTable::GAME_EVENT_TIMER();
    auto* timer = TRUIManager::LoadUIBase<GameEventTimer>(path, &parent, nullptr, true);
    if (!timer) Log::Error("GameEventTimer: the template GAME_EVENT_TIMER ({}) does not load", path);
    return timer;
}

void GameEventTimer::Init() {
    TRUIGameComponent::Init();
    Remap();
    Made() = platform::Ref<GameEventTimer>(this);
}

void GameEventTimer::Remap() {
    TRUIGameComponent::Remap();
    m_timer =
        platform::Ref<CryptoTimerItem>(FindDescendantComponent<CryptoTimerItem>(GetTransform(), TimerName));
    // A missing anchor becomes a null reference here and is reported only when a page asks for it
    // through MoveUnder.
    auto anchor = [this](const char* name) {
        platform::scene::GameObject* o = FindDescendant(GetTransform(), name);
        return platform::Ref<Transform>(o ? &o->GetTransform() : nullptr);
    };
    m_cryptographRoot = anchor(CryptographRootName);
    m_choiceSelectRoot = anchor(ChoiceSelectRootName);
    if (!m_timer) Log::Error("GameEventTimer: no countdown \"{}\" in the template", TimerName);
}

void GameEventTimer::Open() {
    TRUIGameComponent::Open();
    m_open = true;
    m_openedAt = MonotonicMilliseconds();
}

void GameEventTimer::Hide() {
    m_open = false;
    TRUIGameComponent::Hide();
    // The countdown can be missing, so the reference is tested. The reset also clears the limit,
    // so the next page has to start the countdown again.
    if (CryptoTimerItem* countdown = m_timer.Get()) countdown->ResetTimer();
}

float GameEventTimer::Seconds() const {
    return m_open ? static_cast<float>(MonotonicMilliseconds() - m_openedAt) / 1000.0f : 0.0f;
}

void GameEventTimer::MoveUnder(Transform* anchor, const char* anchorName) {
    CryptoTimerItem* countdown = m_timer.Get();
    if (!countdown) return;
    if (!anchor) {
        Log::Error("GameEventTimer: no anchor \"{}\" for the countdown", anchorName);
        return;
    }
    // With false the local placement is kept, so the countdown sits relative to the new anchor as
    // it did to the old one.
    countdown->GetTransform().SetParent(anchor, false);
    // Drawn over the page that has just opened.
    GetTransform().SetAsLastSibling();
}

void GameEventTimer::SetupForChoiceSelect() { MoveUnder(m_choiceSelectRoot.Get(), ChoiceSelectRootName); }

void GameEventTimer::SetupForCryptograph() { MoveUnder(m_cryptographRoot.Get(), CryptographRootName); }

}  // namespace game
