// GlobalSceneManager: the manager of the long-lived global scene. For now it offers the one
// operation the server client needs, the message modal; until the modal window exists it logs
// the message and the title and answers as if OK were pressed.
#pragma once

#include <functional>
#include <string>

#include "app/ManagerSingleton.h"

namespace game {

class GlobalSceneManager : public ManagerSingleton<GlobalSceneManager> {
    PF_COMPONENT(GlobalSceneManager, ManagerSingleton<GlobalSceneManager>)

public:
    void Awake() override;

    // Shows a message with an OK button (and a cancel button when onCancel is given); an
    // empty title shows none. hideOtherModals hides the modals already open.
    void ShowMessageModal(const std::string& message, const std::string& title, std::function<void()> onOk,
                          std::function<void()> onCancel = {}, bool hideOtherModals = true);

    // The instance's modal, or, without an instance, the same log line and answer.
    static void Show(const std::string& message, const std::string& title, std::function<void()> onOk);
};

}  // namespace game
