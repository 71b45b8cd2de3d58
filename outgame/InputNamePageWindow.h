// InputNamePageWindow: the page ("Windows/InputNamePage") that asks a solo player for the name
// the stories call them by, with its own field ("m_inputField") and OK button ("m_okButton").
// It proposes a default name, lets OK through only for a valid name, stores the name with
// UserDataManager::SetCharacterName and hands back to the solo start
// (GlobalSceneManager::InputUserNameEnd). The in-game nickname input takes the same default
// and the same check.
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "ui/TRUIWindow.h"

namespace platform::ui {
class Button;
class InputField;
}  // namespace platform::ui

namespace game {

class InputNamePageWindow : public TRUIWindow {
    PF_COMPONENT(InputNamePageWindow, TRUIWindow)
public:
    static constexpr int CharacterLimit = 10;
    static void Describe(platform::scene::Schema<InputNamePageWindow>& s);

    platform::Ref<platform::ui::InputField> m_inputField;
    platform::Ref<platform::ui::Button> m_okButton;

    // Proposes the default name in the field and fades the out-game canvas in.
    void Open() override;
    void Resume() override;
    void Remap() override;

    // OK is interactable exactly for a valid name.
    void UpdateOkButton();
    // Stores the typed name and continues the solo start; nothing for an invalid name.
    void OnClickOk();
    // The common menu over the page.
    void OnClickMenu();

    const std::string& CurrentName() const { return currentName; }

    // The name proposed: the loaded drama save's nickname, else the user's stored default
    // name, else the localised default for the drama's sex.
    static std::string DefaultName();
    // "max_name_size" of the master data; 10 when it is missing or not a positive integer.
    static int MaxNameSize();
    // At least one and at most MaxNameSize characters the name check accepts.
    static bool IsValidName(const std::string& name);

private:
    std::string currentName;
    bool m_listening = false;
};

}  // namespace game
