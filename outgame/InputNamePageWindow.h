// InputNamePageWindow: the page ("Windows/InputNamePage") that asks a solo player for the name
// the stories call them by, through the input dialog. It proposes a default name, lets only a
// valid name through, stores it as the player's name and hands back to the solo start
// (GlobalSceneManager::InputUserNameEnd).
#pragma once

#include <string>

#include "ui/TRUIWindow.h"

namespace game {

class InputNamePageWindow : public TRUIWindow {
    PF_COMPONENT(InputNamePageWindow, TRUIWindow)
public:
    static constexpr int CharacterLimit = 10;

    // Shows the page and opens the name dialog over it.
    void Open() override;

    // The name the dialog starts with: the loaded drama save's, else the user's stored default
    // name, else the localised default for the drama's sex.
    static std::string DefaultName();
    // At least one and at most "max_name_size" (default 10) characters the name check accepts.
    static bool IsValidName(const std::string& name);

private:
    void OnNameEntered(const std::string& name);
};

}  // namespace game
