#include "gamescreen/FadeScreenUI.h"

#include <algorithm>
#include <utility>

#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace game {

using platform::render::Color;

FadeScreenUI& FadeScreenUI::Create(platform::scene::GameObject& parent) {
    auto& o = platform::scene::GameObject::Create("FadeScreen", true, &parent.GetTransform());
    auto& rect = static_cast<platform::scene::RectTransform&>(o.GetTransform());
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    auto& self = o.AddComponent<FadeScreenUI>();
    self.m_cover = o.AddComponent<platform::ui::Image>();
    self.m_cover->SetRaycastTarget(false);
    self.Paint();
    return self;
}

void FadeScreenUI::Paint() {
    if (m_cover) m_cover->SetColor(Color(m_color.r, m_color.g, m_color.b, m_alpha));
}

void FadeScreenUI::Begin(Color color, float target, float seconds, std::function<void()> done) {
    m_color = color;
    m_from = m_alpha;
    m_target = target;
    m_seconds = std::max(0.0f, seconds);
    m_elapsed = 0;
    m_done = std::move(done);
    m_running = true;
    if (m_seconds == 0)
        Update();
    else
        Paint();
}

void FadeScreenUI::Fade(Direction direction, float seconds, std::function<void()> done, FadeColor color) {
    const Color c = color == FadeColor::BLACK ? Color::Black() : Color::White();
    // A fade in starts from a full cover of its colour.
    if (direction == Direction::IN) m_alpha = 1.0f;
    Begin(c, direction == Direction::OUT ? 1.0f : 0.0f, seconds, std::move(done));
}

void FadeScreenUI::Flash(float r, float g, float b, std::function<void()> done) {
    platform::log::Log::Info("flash {} {} {}", r, g, b);
    Begin(Color(r, g, b), 1.0f, FlashSeconds, [this, r, g, b, done = std::move(done)]() mutable {
        Begin(Color(r, g, b), 0.0f, FlashSeconds, std::move(done));
    });
}

void FadeScreenUI::Update() {
    if (!m_running) return;
    m_elapsed += m_seconds == 0 ? 0 : platform::loop::Time::DeltaTime();
    const float t = m_seconds == 0 ? 1.0f : std::min(1.0f, m_elapsed / m_seconds);
    m_alpha = m_from + (m_target - m_from) * t;
    Paint();
    if (t < 1.0f) return;
    m_running = false;
    if (auto done = std::exchange(m_done, nullptr)) done();
}

}  // namespace game
