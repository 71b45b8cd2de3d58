#include "devtools/AuthoringToken.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "platform/core/Text.h"

namespace game {

using platform::Error;
using platform::ErrorCode;
using platform::Result;
using platform::Secret;

namespace {

Result<Secret> Checked(std::string text, const std::string& where) {
    // Surrounding white space (a newline left by an editor or `echo`) does not belong to the token.
    text = std::string(platform::Text::Trim(text));
    if (text.empty())
        return Error{ErrorCode::NotFound, fmt::format("the authoring token in {} is empty", where)};
    if (text.size() > AuthoringToken::MaxBytes)
        return Error{ErrorCode::Limit, fmt::format("the authoring token in {} is longer than {} bytes", where,
                                                   AuthoringToken::MaxBytes)};
    return Secret(std::move(text));
}

}  // namespace

Result<Secret> AuthoringToken::Load(const std::filesystem::path& dataFolder) {
    if (const char* env = std::getenv(EnvironmentVariable); env && *env)
        return Checked(env, fmt::format("the environment variable {}", EnvironmentVariable));

    const std::filesystem::path file = dataFolder / FileName;
    const std::string shown = file.string();
    // Opened first and checked on the open file, so the file checked is the file read. Without
    // O_NONBLOCK a FIFO of that name would hold the open until someone writes to it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return Error{ErrorCode::NotFound,
                         fmt::format("no authoring token: set {} or write it to {} (mode 0600)",
                                     EnvironmentVariable, shown)};
        return Error{ErrorCode::Io, fmt::format("the authoring token file {} cannot be opened: {}", shown,
                                                std::strerror(errno))};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Error{ErrorCode::Io, fmt::format("the authoring token file {} is not a plain file", shown)};
    }
    if ((st.st_mode & 077) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        return Error{
            ErrorCode::State,
            fmt::format("the authoring token file {} is refused: its mode {:o} lets others than its owner "
                        "read or write it, or it is not this user's (chmod 600 it)",
                        shown, st.st_mode & 0777)};
    }
    std::string text;
    char buffer[1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return Error{ErrorCode::Io, fmt::format("the authoring token file {} cannot be read: {}", shown,
                                                    std::strerror(errno))};
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > MaxBytes + 2) break;  // too long either way; Checked says so
    }
    ::close(fd);
    return Checked(std::move(text), shown);
}

bool AuthoringToken::Matches(const Secret& expected, std::string_view given) {
    const std::string& want = expected.Reveal();
    if (want.empty()) return false;
    // Every byte of the longer text is looked at whatever differs, so the time tells nothing
    // of where a guess goes wrong.
    const std::size_t n = want.size() > given.size() ? want.size() : given.size();
    unsigned char diff = want.size() == given.size() ? 0 : 1;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char a = i < want.size() ? static_cast<unsigned char>(want[i]) : 0;
        const unsigned char b = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
        diff |= static_cast<unsigned char>(a ^ b);
    }
    return diff == 0;
}

}  // namespace game
