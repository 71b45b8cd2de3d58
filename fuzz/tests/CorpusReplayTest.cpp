// Replays every committed input of fuzz/corpus/<target>/ through its fuzz target, so inputs
// that once crashed stay fixed. A target must have a corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"

namespace game::fuzz {
namespace {

}  // namespace

// Names the target in test listings instead of printing its bytes.
void PrintTo(const FuzzTargetInfo& target, std::ostream* out) { *out << target.Name; }

namespace {

class CorpusReplay : public ::testing::TestWithParam<FuzzTargetInfo> {};

TEST_P(CorpusReplay, EveryInputRunsCleanly) {
    const FuzzTargetInfo& target = GetParam();
    const std::filesystem::path dir =
        std::filesystem::path(SORVANE_SOURCE_DIR) / "fuzz" / "corpus" / target.Name;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    ASSERT_FALSE(ec) << dir << ": " << ec.message();
    ASSERT_FALSE(files.empty()) << "no corpus in " << dir;
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        target.Function(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, CorpusReplay, ::testing::ValuesIn(Targets()),
                         [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
}  // namespace game::fuzz
