// TapEvent: turns a press and release of the primary pointer into a click of the button on its
// object when, at the press, that object was the front-most UI hit (objects in
// IgnoreTouchObject, and their children, let the hit through to what lies behind). Where the
// pointer is released does not count. Other code cancels the press in progress through
// TouchCancel, as the dialogue log does when the touch scrolls it. The game screen's tap area
// carries one; the play mode advances the story on OnTap / Tapped.
#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Signal.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEventData.h"

namespace game {

class TapEvent : public platform::scene::Behaviour {
    PF_COMPONENT(TapEvent, platform::scene::Behaviour)
public:
    // Template field "IgnoreTouchObject".
    static void Describe(platform::scene::Schema<TapEvent>& s);

    // Hits on these objects (or their children) pass to the objects behind them.
    std::vector<platform::Ref<platform::scene::GameObject>> IgnoreTouchObject;
    // Raised after the button's click, for each tap.
    platform::Signal<> OnTap;

    void AddIgnore(platform::scene::GameObject& object);
    void RemoveIgnore(platform::scene::GameObject& object);

    // True when the press in progress was cancelled. Setting true cancels it, and only takes
    // while a press is in progress; setting false clears it. The release clears it too.
    bool TouchCancel() const { return m_touchCancel; }
    void SetTouchCancel(bool cancel) { m_touchCancel = cancel && m_tapping; }
    // A press is in progress.
    bool Tapping() const { return m_tapping; }
    // A release in this frame made a tap.
    bool Tapped() const { return m_tapped; }

    // The start of a press: every UI hit under the pointer, front-most first, kept for the
    // release.
    void OnClick();
    // The hits of the press in progress (or of the last press).
    const std::vector<platform::ui::RaycastResult>& PressHits() const { return m_results; }

    void Awake() override;
    void Update() override;

private:
    bool Ignored(const platform::scene::GameObject& hit) const;
    void Release();

    platform::Ref<platform::ui::Button> m_button;
    platform::ui::PointerEventData m_pointer;
    std::vector<platform::ui::RaycastResult> m_results;
    bool m_tapping = false;
    bool m_touchCancel = false;
    bool m_tapped = false;
};

}  // namespace game
