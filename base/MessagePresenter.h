// MessagePresenter: how the folders below the scene manager show a message with a title and an
// OK button. The scene manager installs its own when the program loads; with none installed the
// message is logged and OK answers at once.
#pragma once

#include <functional>
#include <string>

namespace game {

class MessagePresenter {
public:
    using ShowFn = void (*)(const std::string& message, const std::string& title, std::function<void()> onOk);

    // Shows the message through the installed presenter; onOk runs once it is confirmed.
    static void Show(const std::string& message, const std::string& title, std::function<void()> onOk);
    // The installed presenter; null when none is.
    static ShowFn Installed() { return s_show; }
    // Installs a presenter (null removes it) and gives the one it replaces.
    static ShowFn Install(ShowFn show) {
        const ShowFn previous = s_show;
        s_show = show;
        return previous;
    }

private:
    static inline ShowFn s_show = nullptr;
};

}  // namespace game
