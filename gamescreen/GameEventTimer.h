// GameEventTimer: the shared event countdown of a running chapter's pages. Open shows it,
// Hide hides it and resets its time. It shows the whole seconds since it opened.
#pragma once

#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

namespace game {

class GameEventTimer : public platform::scene::Behaviour {
    PF_COMPONENT(GameEventTimer, platform::scene::Behaviour)
public:
    // Makes the timer on a child "GameEventTimer" of `parent` (a UI object), hidden.
    static GameEventTimer& Create(platform::scene::GameObject& parent);

    void Open();
    void Hide();
    bool IsOpen() const { return m_open; }
    // Seconds since Open; 0 once hidden.
    float Seconds() const { return m_seconds; }

    void Update() override;

private:
    void Show();

    platform::Ref<platform::ui::Text> m_text;
    bool m_open = false;
    float m_seconds = 0;
    int m_shownSeconds = -1;
};

}  // namespace game
