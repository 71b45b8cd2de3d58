// MinigamesUIManager: the UI shell of the minigames scene. It shows the player's points, fades
// the scene in when it starts, offers a back button that fades it out and plays the episode of
// save slot 1 again, and, as the scene manager's modal interface while the scene is loaded,
// opens the common modals under its modal layer (in call order, with no stack of its own).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/ManagerSingleton.h"
#include "platform/core/Object.h"
#include "platform/routine/Routine.h"
#include "ui/IModalInterface.h"

namespace platform::render {
class Camera;
}
namespace platform::scene {
template <class T>
class Schema;
}
namespace platform::ui {
class Button;
class Canvas;
class CanvasGroup;
class Image;
class Text;
}  // namespace platform::ui

namespace game::minigames {

class MinigamesUIManager : public ManagerSingleton<MinigamesUIManager>, public IModalInterface {
    PF_COMPONENT(MinigamesUIManager, ManagerSingleton<MinigamesUIManager>)
public:
    static void Describe(platform::scene::Schema<MinigamesUIManager>& s);

    // Looked up by name, inactive objects included: the first two on the canvas or below it,
    // the back button on the manager's object or below it.
    static constexpr const char* MainBackgroundName = "mainBackground";
    static constexpr const char* FadeImageName = "fadeImg";
    static constexpr const char* BackButtonName = "btnBack";
    static constexpr float FadeSeconds = 0.8f;
    // The save slot whose episode the back button plays again.
    static constexpr std::int32_t ReturnSlot = 1;

    // Set in the template.
    platform::Ref<platform::ui::Canvas> minigamesCanvas;
    platform::Ref<platform::render::Camera> mainCamera;
    platform::Ref<platform::scene::Transform> m_modalObj;
    platform::Ref<platform::ui::Text> lblPoints;
    // Found when the manager wakes.
    platform::Ref<platform::scene::Transform> mainBackground;
    platform::Ref<platform::ui::CanvasGroup> minigamesCanvasGroup;
    platform::Ref<platform::ui::Image> m_fadeImage;
    platform::Ref<platform::ui::Button> btnBack;

    std::int32_t curPoints() const { return m_points; }
    // Stores the points and shows them in decimal on the points label.
    void curPoints(std::int32_t points);
    // The canvas group's alpha (1 without one).
    float alpha() const;
    void alpha(float value);
    // Shows or hides the back button's object.
    void visibleBtns(bool visible);

    // The look-ups, the back button bound to Exit, the button hidden, the scene covered by the
    // fade image, and the manager registered as the scene manager's modal interface.
    void Awake() override;
    // The player's points, the fade-in, then the back button.
    void Start() override;

    // The fade image from opaque to clear (FadeIn) or back (FadeOut) over FadeSeconds, with the
    // tween library's default ease; the routine ends when the tween has.
    platform::routine::Routine FadeIn();
    platform::routine::Routine FadeOut();
    // The fade image keeps its colour and takes this alpha.
    void SetFadeAlpha(float value);
    // The back button's action: the button hidden, the fade-out, then the episode of save slot
    // 1 started again. Without a loaded save nothing can start: the scene fades back in and the
    // button shows again (logged).
    platform::routine::Routine Exit();

    // The modal interface while the scene is loaded; every modal opens under m_modalObj.
    // The message modal gets the message and both callbacks, not the title.
    bool ShowMessageModal(const std::string& message, const std::string& title, std::function<void()> ok,
                          std::function<void()> cancel, bool hideOthers) override;
    // There is no shop in this scene: the request is refused (logged).
    void ShowShop(UIData data) override;
    // The second loading template for the Gauge and Title styles, the first for Normal.
    TRUIBase* ShowLoading(bool hideOthers, LoadingStyle style) override;
    TRUIBase* ShowModal(const std::string& path, UIData data, UICompleteCallback callback, bool hideOthers,
                        const platform::scene::TypeInfo& kind) override;
    TRUIBase* ShowAnnounce(const std::string& path, UIData data, UICompleteCallback callback,
                           const platform::scene::TypeInfo& kind) override;

private:
    platform::routine::Routine Fade(float from, float to);
    platform::routine::Routine Run();

    std::int32_t m_points = 0;
    bool m_exiting = false;
};

}  // namespace game::minigames
