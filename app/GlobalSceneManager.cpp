#include "app/GlobalSceneManager.h"

#include "platform/log/Log.h"

namespace game {

void GlobalSceneManager::Awake() {
    if (DestroyIfNotInstance()) return;
}

void GlobalSceneManager::Show(const std::string& message, const std::string& title,
                              std::function<void()> onOk) {
    if (GlobalSceneManager* manager = Instance()) {
        manager->ShowMessageModal(message, title, std::move(onOk));
        return;
    }
    platform::log::Log::Info("Message modal: \"{}\" title \"{}\"", message, title);
    if (onOk) onOk();
}

}  // namespace game
