/*
 * Makes a uniquely named folder per instance and deletes the whole tree on destruction.
 */
#include "platform/testing/TempDirs.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace platform::testing {

TempDirs::TempDirs() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "sorvane-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's writable buffer.
    if (char* made = mkdtemp(pattern.data())) m_root = made;
    std::filesystem::create_directories(Data(), ec);
    std::filesystem::create_directories(Cache(), ec);
}

TempDirs::~TempDirs() {
    std::error_code ec;
    if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
}

}  // namespace platform::testing
