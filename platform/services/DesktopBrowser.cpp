#include "platform/services/DesktopBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/log/Log.h"

extern char** environ;

namespace platform::services {

bool DesktopBrowser::OpenURL(std::string_view url) {
    // Only web addresses: anything else (a file path, an option-like text) is refused.
    if (!(url.starts_with("https://") || url.starts_with("http://"))) {
        log::Log::Warning("Browser: refused to open a non-web address");
        return false;
    }
    std::string program = "xdg-open";
    std::string address(url);
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log::Log::Warning("Browser: cannot start xdg-open: {}", std::strerror(rc));
        return false;
    }
    // The opener forks the browser and exits; reap it so no zombie is left.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform::services
