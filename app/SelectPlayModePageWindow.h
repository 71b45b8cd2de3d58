// SelectPlayModePageWindow: the page ("Windows/SelectPlayModePage") on which a player whose
// install offers both a solo and a group drama package picks one. The login chain opens it; the
// choice makes that package current and hands back to LoginScreen::CheckTavrelLogin (the full
// login). Each mode's button shows a free or a paid picture by the build configuration, and a
// language button is offered while the server lists more than one language.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "ui/TRUIWindow.h"

namespace platform::render {
class Sprite;
}
namespace platform::ui {
class Button;
class Image;
}  // namespace platform::ui

namespace game {

class LoginScreen;

class SelectPlayModePageWindow : public TRUIWindow {
    PF_COMPONENT(SelectPlayModePageWindow, TRUIWindow)
public:
    static void Describe(platform::scene::Schema<SelectPlayModePageWindow>& s);

    // Indices into buttonSpriteList.
    static constexpr int PaidSprite = 0;
    static constexpr int FreeSprite = 1;
    // Indices into GameManager::PackageNameList.
    static constexpr int SoloPackage = 0;
    static constexpr int GroupPackage = 1;

    platform::Ref<platform::ui::Image> bg;
    platform::Ref<platform::ui::Image> soloPlayImg;
    platform::Ref<platform::ui::Image> groupPlayImg;
    platform::Ref<LoginScreen> loginScreen;  // found after the first frame
    platform::Ref<platform::ui::Button> selectLanguageButton;
    std::vector<std::shared_ptr<platform::render::Sprite>> buttonSpriteList;  // 0 paid, 1 free

    void ExecuteAfterOneFrame() override;
    // The pictures by the free flags, the language button by the server's languages, the fade-in.
    void Open() override;
    void Resume() override;

    void OnClickSoloPlayButton();
    void OnClickGroupButton();
    void OnClickSelectLanguageButton();

    // Whether a choice has been taken since the page opened; later taps do nothing.
    bool Chosen() const { return m_chosen; }

private:
    // The package at index becomes current with the solo flag, then the login chain goes on.
    void Choose(int index, bool solo);
    void ShowSprite(platform::ui::Image* image, bool free) const;

    bool m_chosen = false;
    bool m_buttonsBound = false;
};

}  // namespace game
