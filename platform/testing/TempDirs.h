// TempDirs: fresh data and cache folders for one test, removed afterwards.
#pragma once

#include <filesystem>

namespace platform::testing {

class TempDirs {
public:
    TempDirs();
    ~TempDirs();
    TempDirs(const TempDirs&) = delete;
    TempDirs& operator=(const TempDirs&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    std::filesystem::path Data() const { return m_root / "data"; }
    std::filesystem::path Cache() const { return m_root / "cache"; }

private:
    std::filesystem::path m_root;
};

}  // namespace platform::testing
