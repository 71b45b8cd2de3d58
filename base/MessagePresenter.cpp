#include "base/MessagePresenter.h"

#include "platform/log/Log.h"

namespace game {

void MessagePresenter::Show(const std::string& message, const std::string& title, std::function<void()> onOk) {
    if (s_show) {
        s_show(message, title, std::move(onOk));
        return;
    }
    platform::log::Log::Info("Message modal: \"{}\" title \"{}\"", message, title);
    if (onOk) onOk();
}

}  // namespace game
