// IGameUI: the HUD as the in-game UI manager drives it: the set-up after loading, the name-driven
// button and toggle binders, the post-load step, its visibility and the runner's notifications.
// The header (GameHeaderUI) implements it, the footer (GameUI) when the header template has none.
#pragma once

#include <functional>

namespace platform::ui {
class Button;
}

namespace game {

class IGameUI {
public:
    virtual ~IGameUI() = default;

    virtual void Init() = 0;
    // The binders of TRUIBase; the manager calls them without listeners.
    virtual void GenericBtnsMap(std::function<void(platform::ui::Button&)> listener) = 0;
    virtual void GenericTogBtnsMap(std::function<void(bool)> listener) = 0;
    // The manager calls it after the next physics step that follows the loading.
    virtual void ExecuteAfterOneFrame() = 0;
    // The "visible" property: shows or hides the HUD; the getter gives the last value set.
    virtual void SetVisible(bool value) = 0;
    virtual bool Visible() const = 0;
    // From GameUIManager::ShowUI.
    virtual void OnTap() = 0;
    // From GameUIManager::Next, after the runner was advanced.
    virtual void OnNext() = 0;
    // From the runner when it opens a choice page, and when that choice ends.
    virtual void OnOpenEventUI() = 0;
    virtual void OnCloseEventUI() = 0;
};

}  // namespace game
