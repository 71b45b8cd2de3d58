/*
 * Counts the seconds since an event opened and draws them as a whole number. Open and Hide reset
 * the count, Update adds frame time while open, and each of them ends in Show, which brings the
 * text in line with m_open and m_seconds.
 */
#include "gamescreen/GameEventTimer.h"

#include <string>

#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace game {

GameEventTimer& GameEventTimer::Create(platform::scene::GameObject& parent) {
    auto& o = platform::scene::GameObject::Create("GameEventTimer", true, &parent.GetTransform());
    auto& rect = static_cast<platform::scene::RectTransform&>(o.GetTransform());
    rect.SetAnchoredPosition({0, 860});
    rect.SetSizeDelta({300, 80});
    auto& self = o.AddComponent<GameEventTimer>();
    self.m_text = o.AddComponent<platform::ui::Text>();
    self.m_text->SetFontSize(48);
    self.m_text->SetColor(platform::render::Color::White());
    self.m_text->SetEnabled(false);
    return self;
}

void GameEventTimer::Show() {
    if (!m_text) return;
    m_text->SetEnabled(m_open);
    const int whole = static_cast<int>(m_seconds);
    // Between whole seconds the text is left alone: going from 1.98 to 2.01 rewrites it, from 2.01
    // to 2.03 does not.
    if (whole == m_shownSeconds) return;
    m_shownSeconds = whole;
    m_text->SetContent(std::to_string(whole));
}

void GameEventTimer::Open() {
    m_open = true;
    m_seconds = 0;
    // No elapsed time gives -1, so Show writes "0" even when 0 was the last number drawn.
    m_shownSeconds = -1;
    Show();
}

void GameEventTimer::Hide() {
    m_open = false;
    m_seconds = 0;
    Show();
}

void GameEventTimer::Update() {
    if (!m_open) return;
    m_seconds += platform::loop::Time::DeltaTime();
    Show();
}

}  // namespace game
