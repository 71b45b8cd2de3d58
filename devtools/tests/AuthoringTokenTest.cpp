// The pairing token's setting: the environment variable wins over the file; the file is taken
// only when its mode is owner-only (0600 or tighter) and refused, with a message that names the
// mode, when wider; no setting, an empty file, a symbolic link or a FIFO give no token; and the
// comparison answers only for the exact text, an empty token matching nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "devtools/AuthoringToken.h"
#include "platform/testing/TempDirs.h"

namespace {

namespace fs = std::filesystem;
using game::AuthoringToken;
using platform::Secret;

class AuthoringTokenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv(AuthoringToken::EnvironmentVariable);
        fs::create_directories(m_dirs.Data());
    }
    void TearDown() override { ::unsetenv(AuthoringToken::EnvironmentVariable); }
    fs::path File() const { return m_dirs.Data() / AuthoringToken::FileName; }
    void WriteFile(const std::string& text, mode_t mode) {
        std::ofstream(File()) << text;
        ASSERT_EQ(::chmod(File().c_str(), mode), 0);
    }
    platform::testing::TempDirs m_dirs;
};

TEST_F(AuthoringTokenTest, TheFileIsTakenOnlyWhenOwnerOnly) {
    const struct {
        mode_t mode;
        const char* text;
        std::optional<std::string> token;  // none: refused
        const char* message;
    } cases[] = {
        {0600, "s3cret-token\n", "s3cret-token", nullptr}, {0400, "  padded \n", "padded", nullptr},
        {0640, "s3cret-token", std::nullopt, "mode 640"},  {0604, "s3cret-token", std::nullopt, "mode 604"},
        {0660, "s3cret-token", std::nullopt, "chmod 600"}, {0600, "\n\n", std::nullopt, "is empty"},
    };
    for (const auto& c : cases) {
        WriteFile(c.text, c.mode);
        auto loaded = AuthoringToken::Load(m_dirs.Data());
        ASSERT_EQ(loaded.Ok(), c.token.has_value()) << std::oct << c.mode;
        if (c.token) {
            EXPECT_EQ(loaded->Reveal(), *c.token);
        } else {
            EXPECT_NE(loaded.Message().find(c.message), std::string::npos) << loaded.Message();
            // The refusal never shows the token's text.
            EXPECT_EQ(loaded.Message().find("s3cret"), std::string::npos) << loaded.Message();
        }
        fs::remove(File());
    }
}

TEST_F(AuthoringTokenTest, TheEnvironmentWinsAndNothingSetGivesNone) {
    auto none = AuthoringToken::Load(m_dirs.Data());
    ASSERT_FALSE(none.Ok());
    EXPECT_NE(none.Message().find(AuthoringToken::EnvironmentVariable), std::string::npos);

    WriteFile("from-file", 0600);
    ::setenv(AuthoringToken::EnvironmentVariable, "from-env", 1);
    auto loaded = AuthoringToken::Load(m_dirs.Data());
    ASSERT_TRUE(loaded.Ok());
    EXPECT_EQ(loaded->Reveal(), "from-env");

    // A link in place of the file is not followed, whatever it points at.
    ::unsetenv(AuthoringToken::EnvironmentVariable);
    fs::rename(File(), m_dirs.Data() / "elsewhere");
    fs::create_symlink(m_dirs.Data() / "elsewhere", File());
    EXPECT_FALSE(AuthoringToken::Load(m_dirs.Data()).Ok());

    // Nor is a FIFO, which no one writes to: the load answers at once.
    fs::remove(File());
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    auto fifo = AuthoringToken::Load(m_dirs.Data());
    ASSERT_FALSE(fifo.Ok());
    EXPECT_NE(fifo.Message().find("not a plain file"), std::string::npos) << fifo.Message();
}

TEST(AuthoringTokenMatch, OnlyTheExactTextMatches) {
    const Secret token("abc123");
    const struct {
        const char* given;
        bool matches;
    } cases[] = {{"abc123", true}, {"abc124", false}, {"abc12", false}, {"abc1234", false},
                 {"", false},      {"ABC123", false}, {"xbc123", false}};
    for (const auto& c : cases) EXPECT_EQ(AuthoringToken::Matches(token, c.given), c.matches) << c.given;
    EXPECT_FALSE(AuthoringToken::Matches(Secret(), ""));
}

}  // namespace
