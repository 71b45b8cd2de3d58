#include "pages/GameEventTimer.h"

#include "base/IntervalTimer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

using platform::scene::GameObject;
using platform::scene::RectTransform;

namespace {

RectTransform& Rect(GameObject& o) { return static_cast<RectTransform&>(o.GetTransform()); }

platform::Ref<GameEventTimer>& Made() {
    static platform::Ref<GameEventTimer> made;
    return made;
}

// Anchored positions of the countdown on the game screen, in canvas units from the top centre.
constexpr glm::vec2 ChoiceSelectPosition{0, -160};
constexpr glm::vec2 CryptographPosition{380, -160};

}  // namespace

GameEventTimer* GameEventTimer::Current() { return Made().Get(); }

GameEventTimer& GameEventTimer::Create(GameObject& parent) {
    auto& o = GameObject::Create("GameEventTimer", true, &parent.GetTransform());
    // Spans its parent, so the countdown's anchors are the screen's.
    Rect(o).SetAnchorMin({0, 0});
    Rect(o).SetAnchorMax({1, 1});
    Rect(o).SetSizeDelta({0, 0});
    auto& self = o.AddComponent<GameEventTimer>();
    Made() = platform::Ref<GameEventTimer>(self);

    auto& item = GameObject::Create("CryptoTimerItem", true, &o.GetTransform());
    Rect(item).SetAnchorMin({0.5f, 1});
    Rect(item).SetAnchorMax({0.5f, 1});
    Rect(item).SetSizeDelta({180, 180});
    auto& gauge = GameObject::Create("TimerGauge", true, &item.GetTransform());
    Rect(gauge).SetSizeDelta({180, 180});
    auto& image = gauge.AddComponent<platform::ui::Image>();
    image.SetType(platform::ui::ImageType::Filled);
    image.SetFillMethod(platform::ui::FillMethod::Radial360);
    image.SetRaycastTarget(false);
    auto& label = GameObject::Create("TextTimer", true, &item.GetTransform());
    Rect(label).SetSizeDelta({160, 100});
    auto& text = label.AddComponent<platform::ui::Text>();
    text.SetFontSize(72);
    text.SetAlignment(platform::render::TextAnchor::MiddleCenter);
    text.SetRaycastTarget(false);
    // The children exist before the countdown, which finds them by name.
    self.m_countdown = item.AddComponent<CryptoTimerItem>();
    self.SetupForChoiceSelect();
    item.SetActive(false);
    return self;
}

void GameEventTimer::Open() {
    m_open = true;
    m_openedAt = MonotonicMilliseconds();
    if (CryptoTimerItem* countdown = m_countdown.Get()) countdown->GetGameObject().SetActive(true);
}

void GameEventTimer::Hide() {
    m_open = false;
    if (CryptoTimerItem* countdown = m_countdown.Get()) {
        countdown->ResetTimer();
        countdown->GetGameObject().SetActive(false);
    }
}

float GameEventTimer::Seconds() const {
    return m_open ? static_cast<float>(MonotonicMilliseconds() - m_openedAt) / 1000.0f : 0.0f;
}

void GameEventTimer::SetupForChoiceSelect() {
    // Drawn over the page that has just opened.
    GetTransform().SetAsLastSibling();
    if (CryptoTimerItem* countdown = m_countdown.Get())
        Rect(countdown->GetGameObject()).SetAnchoredPosition(ChoiceSelectPosition);
}

void GameEventTimer::SetupForCryptograph() {
    GetTransform().SetAsLastSibling();
    if (CryptoTimerItem* countdown = m_countdown.Get())
        Rect(countdown->GetGameObject()).SetAnchoredPosition(CryptographPosition);
}

}  // namespace game
