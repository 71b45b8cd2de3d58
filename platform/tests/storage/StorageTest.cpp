/*
 * Checks path rules, default folders, resource lookup, preferences, secrets and disk helpers
 * against real files. The stores are reached through static calls and share state across the
 * process, so the fixture resets that state and points the paths at its own folders around each
 * test. Tests change something through a store and then look at the raw file, the modes, the
 * captured log, or the value after a Reload, which has to come from the disk. Most failures are
 * provoked with real file system objects, such as truncated JSON, a pipe or a file in a folder's
 * place.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/core/PathName.h"
#include "platform/core/Secret.h"
#include "platform/core/StaticRegistry.h"
#include "platform/formats/Zip.h"
#include "platform/storage/Disk.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Resources.h"
#include "platform/storage/SafePath.h"
#include "platform/storage/SecureStore.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/TempDirs.h"

namespace fs = std::filesystem;
using platform::ErrorCode;
using platform::Secret;
using platform::StaticRegistry;
using platform::storage::Disk;
using platform::storage::Paths;
using platform::storage::Preferences;
using platform::storage::Resources;
using platform::storage::SafePath;
using platform::storage::SecureStore;

namespace {

// Returns an empty string for a missing file, so only a comparison with non-empty text shows that
// the file is there.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary that closes at the end of its statement, so the text is written out
// before the test goes on.
void WriteFile(const fs::path& p, std::string_view text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A failed stat gives 0xffff, which no masked mode can equal, so a missing file fails the
// comparison instead of passing as mode 0.
unsigned Mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0xffff;
}

// GoogleTest builds a new fixture object for each test, so every test gets its own `dirs`.
class Storage : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes before the paths are set, so that it can't undo them.
        StaticRegistry::ResetAll();
        Paths::SetPersistentDataPath(dirs.Data() / "persist");
        Paths::SetTemporaryCachePath(dirs.Cache());
        Paths::SetResourcesPath(dirs.Root() / "resources");
    }
    // Runs while `dirs` still exists, since members are destroyed only after TearDown.
    void TearDown() override { StaticRegistry::ResetAll(); }

    fs::path Persist() const { return dirs.Data() / "persist"; }

    platform::testing::TempDirs dirs;
};

}  // namespace

// Sends each row through Join, PathName::Relative and the zip entry check, and single names
// through Component as well, so the four can't drift apart on what a valid name is.
TEST(SafePath, ComponentsAndJoinsRefuseEverythingThatCouldLeaveTheRoot) {
    struct Case {
        std::string_view relative;
        bool ok;
    };
    // Whole components decide: "..." and ".hidden" pass, while "." and ".." are refused anywhere,
    // even in "a/./b", which would stay inside the root. Empty components, backslashes and control
    // bytes are refused too, and UTF-8 passes. The row with a NUL gives its length, because a
    // plain literal would end at the NUL and become the valid name "a".
    const Case cases[] = {
        {"drama01", true},
        {"drama01/ep 2/ch3.qova", true},
        {"...", true},
        {".hidden", true},
        {"\xE3\x81\x82.txt", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../x", false},
        {"a/../../x", false},
        {"a/./b", false},
        {"/etc/passwd", false},
        {"a//b", false},
        {"a/", false},
        {"a\\..\\b", false},
        {std::string_view("a\0b", 3), false},
        {"a\nb", false},
        {"tab\there", false},
        {"del\x7f", false},
    };
    fs::path root = "/data/root";
    for (const auto& c : cases) {
        auto joined = SafePath::Join(root, c.relative);
        EXPECT_EQ(joined.Ok(), c.ok) << "\"" << c.relative << "\"";
        if (joined) {
            // rfind from position 0 can match only at the start, so this is a prefix test. The
            // slash at the end keeps a sibling such as /data/root2 from passing.
            EXPECT_EQ(joined->string().rfind("/data/root/", 0), 0u) << joined->string();
        } else {
            EXPECT_EQ(joined.Err().Code, ErrorCode::InvalidArgument);
        }
        // The name rules alone, as zip entry names meet them too.
        EXPECT_EQ(platform::PathName::Relative(c.relative).Ok(), c.ok) << "\"" << c.relative << "\"";
        EXPECT_EQ(platform::formats::ZipArchive::IsSafeEntryName(c.relative), c.ok) << "\"" << c.relative << "\"";
        // Component takes a single name, so rows with a slash don't apply to it.
        if (c.relative.find('/') == std::string_view::npos) {
            EXPECT_EQ(SafePath::Component(c.relative).Ok(), c.ok) << "\"" << c.relative << "\"";
        }
    }
    EXPECT_EQ(SafePath::Join("/r", "a/b").Value(), fs::path("/r/a/b"));
    auto bad = SafePath::Join("/r", std::string_view("x\0y", 3));
    ASSERT_FALSE(bad);
    // The message shows the NUL as the four visible characters \x00, so it neither cuts the text
    // short nor hides the cause.
    EXPECT_NE(bad.Message().find("x\\x00y"), std::string::npos) << bad.Message();
}

// Changes the environment of the whole process and restores it at the end. It uses only EXPECT,
// because a failing ASSERT would return before the restore.
TEST(Paths, FollowXdgAndOverrides) {
    // This test has no fixture to reset state for it, so overrides from earlier tests are dropped
    // here.
    Paths::ResetToDefaults();
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const char* oldCache = std::getenv("XDG_CACHE_HOME");
    // Copied now, because setenv may overwrite or move the text that getenv points to.
    std::string savedData = oldData ? oldData : "";
    std::string savedCache = oldCache ? oldCache : "";

    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    ::setenv("XDG_CACHE_HOME", "relative/cache", 1);  // relative values are ignored
    EXPECT_EQ(Paths::PersistentDataPath(), fs::path("/xdg/data/sorvane"));
    EXPECT_EQ(Paths::TemporaryCachePath().filename(), "sorvane");
    // The home folder differs between machines, so only the last two names of the fallback are
    // compared.
    EXPECT_EQ(Paths::TemporaryCachePath().parent_path().filename(), ".cache");
    EXPECT_TRUE(Paths::TemporaryCachePath().is_absolute());
    EXPECT_EQ(Paths::ResourcesPath(), fs::path(SORVANE_SOURCE_DIR) / "resources");

    Paths::SetPersistentDataPath("/tmp/override");
    EXPECT_EQ(Paths::PersistentDataPath(), fs::path("/tmp/override"));
    // An empty path removes the override, after which the environment decides again.
    Paths::SetPersistentDataPath("");
    EXPECT_EQ(Paths::PersistentDataPath(), fs::path("/xdg/data/sorvane"));

    // The old pointer serves only as a flag here. A variable that was unset must be unset again,
    // since setting it to an empty string is not the same.
    if (oldData)
        ::setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    if (oldCache)
        ::setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
}

// Covers the lookup order: virtual entries, then added roots, then the base folder, with an
// extension needed only to choose between files of the same name.
TEST_F(Storage, ResourcesResolveWithoutExtensionAndVirtualEntriesWin) {
    fs::path res = dirs.Root() / "resources";
    WriteFile(res / "fonts/fonts.json", "{\"default\":\"DejaVuSans\"}");
    WriteFile(res / "UI/Title.json", "json");
    WriteFile(res / "UI/Title.png", "png");
    WriteFile(res / "UI/Exact", "no extension");
    // Starts with the three bytes of a UTF-8 byte order mark, which LoadText has to drop.
    WriteFile(res / "text/bom.txt", "\xEF\xBB\xBFhello");

    auto fonts = Resources::LoadText("fonts/fonts");
    ASSERT_TRUE(fonts) << fonts.Message();
    EXPECT_EQ(*fonts, "{\"default\":\"DejaVuSans\"}");
    EXPECT_EQ(Resources::LoadText("UI/Title").ValueOr(""), "json");  // first in name order
    // The order of the given extensions is the order of preference, so .png wins here although
    // .json comes first by name.
    EXPECT_EQ(Resources::LoadText("UI/Title", {".png", ".json"}).ValueOr(""), "png");
    EXPECT_EQ(Resources::LoadText("UI/Exact").ValueOr(""), "no extension");
    EXPECT_EQ(Resources::LoadText("UI/Title.png").ValueOr(""), "png");
    EXPECT_EQ(Resources::LoadText("text/bom").ValueOr(""), "hello");
    EXPECT_FALSE(Resources::Exists("UI/Missing"));
    EXPECT_EQ(Resources::LoadBytes("UI/Missing").Err().Code, ErrorCode::NotFound);
    EXPECT_FALSE(Resources::Exists("UI"));  // a folder is no resource

    Resources::AddVirtual("UI/Title.json", "virtual");
    Resources::AddVirtual("UI/Only", std::string_view("mem"));
    EXPECT_EQ(Resources::LoadText("UI/Title").ValueOr(""), "virtual");
    EXPECT_EQ(Resources::LoadText("UI/Title", {".json"}).ValueOr(""), "virtual");
    // A virtual entry hides only what it matches: the .json one doesn't stand in for a request
    // limited to .png.
    EXPECT_EQ(Resources::LoadText("UI/Title", {".png"}).ValueOr(""), "png");
    EXPECT_TRUE(Resources::Exists("UI/Only"));
    Resources::ClearVirtual();
    // Clearing the virtual entries uncovers the file on disk, which was never changed.
    EXPECT_EQ(Resources::LoadText("UI/Title").ValueOr(""), "json");
    EXPECT_FALSE(Resources::Exists("UI/Only"));

    fs::path extra = dirs.Root() / "extra";
    WriteFile(extra / "UI/Title.json", "extra root");
    Resources::AddRoot(extra);
    // An added root is searched before the base folder; a name it lacks is still found in the
    // base.
    EXPECT_EQ(Resources::LoadText("UI/Title").ValueOr(""), "extra root");
    EXPECT_EQ(Resources::LoadText("fonts/fonts").ValueOr("").front(), '{');  // falls through
}

TEST_F(Storage, ResourcePathsLeavingTheRootAreRefused) {
    // The file lies just above the resource root, where "../secret" would find it, so the refusal
    // can't be explained by a missing file.
    WriteFile(dirs.Root() / "secret.json", "outside");
    WriteFile(dirs.Root() / "resources/ok.json", "inside");
    // "./ok" names a resource that exists and is still refused, because the rules judge the
    // spelling and not the place it leads to.
    const char* bad[] = {"../secret", "/etc/passwd", "a/../../secret", "", "./ok", "ok\\..\\x"};
    for (const char* p : bad) {
        EXPECT_FALSE(Resources::Exists(p)) << p;
        auto r = Resources::LoadBytes(p);
        ASSERT_FALSE(r) << p;
        // InvalidArgument and not NotFound: the caller learns that the name itself is bad.
        EXPECT_EQ(r.Err().Code, ErrorCode::InvalidArgument) << p;
    }
    EXPECT_TRUE(Resources::Exists("ok"));
}

TEST_F(Storage, PreferencesPersistAcrossReloadsWithTheirTypes) {
    Preferences::SetInt("Volume", 7);
    Preferences::SetFloat("Speed", 0.3f);
    Preferences::SetString("Name", "\xE3\x81\x82 \"q\"");
    Preferences::SetInt("Gone", 1);
    Preferences::DeleteKey("Gone");
    // No Save was called, so each change reaches the file by itself. Keys keep the order in which
    // they were set, the deleted one leaves no trace, and 0.3f is written as 0.3 instead of its
    // longer double expansion.
    EXPECT_EQ(Read(Persist() / "prefs.json"),
              "{\"Volume\":7,\"Speed\":0.3,\"Name\":\"\xE3\x81\x82 \\\"q\\\"\"}");

    // Drops the values in memory, so the ones below are parsed from the file.
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("Volume"), 7);
    EXPECT_EQ(Preferences::GetFloat("Speed"), 0.3f);
    EXPECT_EQ(Preferences::GetString("Name"), "\xE3\x81\x82 \"q\"");
    EXPECT_FALSE(Preferences::HasKey("Gone"));
    EXPECT_EQ(Preferences::GetInt("Gone", -1), -1);
    // Another type gives the fallback; an integer still reads as a float.
    EXPECT_EQ(Preferences::GetInt("Speed", -1), -1);
    EXPECT_EQ(Preferences::GetString("Volume", "d"), "d");
    EXPECT_EQ(Preferences::GetFloat("Volume"), 7.0f);

    // A changed folder is a different store.
    Paths::SetPersistentDataPath(dirs.Data() / "other");
    // No Reload is needed: the store notices that the folder changed.
    EXPECT_FALSE(Preferences::HasKey("Volume"));
    Paths::SetPersistentDataPath(Persist());
    EXPECT_EQ(Preferences::GetInt("Volume"), 7);

    Preferences::DeleteAll();
    // Shows that the deletion reached the disk and not just the memory.
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("Volume"));
}

TEST_F(Storage, CorruptPreferencesAreLoggedAndKeptUntilTheNextSet) {
    platform::testing::LogCapture logs;
    // The text stops after the comma, so it can't be parsed as JSON.
    WriteFile(Persist() / "prefs.json", "{\"Volume\": 3,");
    EXPECT_EQ(Preferences::GetInt("Volume", -1), -1);
    EXPECT_TRUE(logs.Contains("prefs.json is corrupt"));
    // With no change pending, Save succeeds without writing, which keeps the unreadable file as it
    // was.
    EXPECT_TRUE(Preferences::Save());
    Preferences::DeleteKey("Volume");  // nothing to delete: no write
    EXPECT_EQ(Read(Persist() / "prefs.json"), "{\"Volume\": 3,");

    Preferences::SetInt("Volume", 4);
    // The value 3 from the broken file is not salvaged; the new file holds only what was set
    // since.
    EXPECT_EQ(Read(Persist() / "prefs.json"), "{\"Volume\":4}");
}

// The name for the moved file is the first free one: prefs.json.corrupt is taken, so it becomes
// prefs.json.corrupt.1 and the older file survives.
TEST_F(Storage, CorruptPreferencesMoveAsideAtTheNextSetUnderAFreeName) {
    platform::testing::LogCapture logs;
    WriteFile(Persist() / "prefs.json.corrupt", "an older unreadable file");
    WriteFile(Persist() / "prefs.json", "{\"Volume\": 3,");
    Preferences::SetInt("Volume", 4);
    EXPECT_EQ(Read(Persist() / "prefs.json"), "{\"Volume\":4}");
    EXPECT_EQ(Read(Persist() / "prefs.json.corrupt"), "an older unreadable file");
    EXPECT_EQ(Read(Persist() / "prefs.json.corrupt.1"), "{\"Volume\": 3,");
    EXPECT_TRUE(logs.Contains("kept the corrupt"));

    // Only the unreadable file moves: later writes replace the good one in place.
    Preferences::SetInt("Volume", 5);
    EXPECT_EQ(Read(Persist() / "prefs.json"), "{\"Volume\":5}");
    EXPECT_FALSE(fs::exists(Persist() / "prefs.json.corrupt.2"));
    int kept = 0;
    // Adds 1 for each matching message, so two Sets that both moved a file would give 2.
    for (const auto& m : logs.Messages()) kept += m.Text.find("kept the corrupt") != std::string::npos;
    EXPECT_EQ(kept, 1);
}

TEST_F(Storage, PreferencesInAPipeAreNotWaitedForAndTheNextSetKeepsThePipeAside) {
    platform::testing::LogCapture logs;
    fs::create_directories(Persist());
    // A plain open for reading would wait here until a writer opened the pipe, so a mistake in the
    // store would show as a hanging test and not as a failed check.
    ASSERT_EQ(::mkfifo((Persist() / "prefs.json").c_str(), 0644), 0);
    EXPECT_EQ(Preferences::GetInt("Volume", -1), -1);  // returns: nothing opens the pipe's far end
    EXPECT_TRUE(logs.Contains("cannot read")) << logs.Tail();
    Preferences::SetInt("Volume", 4);
    EXPECT_EQ(Read(Persist() / "prefs.json"), "{\"Volume\":4}");
    // The pipe itself is moved aside like a corrupt file, neither deleted nor written into.
    EXPECT_TRUE(fs::is_fifo(Persist() / "prefs.json.corrupt"));
}

TEST_F(Storage, PreferencesWriteFailureKeepsTheValueAndRetries) {
    platform::testing::LogCapture logs;
    WriteFile(dirs.Data() / "blocker", "a file where the folder should be");
    // No folder can be made below a regular file, not even by root, so the failure doesn't depend
    // on who runs the test as a permission would.
    Paths::SetPersistentDataPath(dirs.Data() / "blocker" / "persist");
    Preferences::SetInt("Level", 9);
    EXPECT_TRUE(logs.Contains("Preferences: cannot create"));
    EXPECT_EQ(Preferences::GetInt("Level"), 9);
    // The value is still waiting to be written, so Save tries again and fails on the same
    // obstacle. With nothing pending it would have returned true.
    EXPECT_FALSE(Preferences::Save());
}

// The preferences usually make the data folder first; the secrets written there afterwards must
// find it private already, with nothing to tighten or warn about.
TEST_F(Storage, AFolderTheStoresMakeIsPrivateFromTheStart) {
    // Capturing starts before the first Set, so a warning from either store would be seen.
    platform::testing::LogCapture logs;
    Paths::SetPersistentDataPath(dirs.Data() / "fresh");
    Preferences::SetInt("Level", 2);
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(Mode(dirs.Data() / "fresh"), 0700u);
    ASSERT_TRUE(SecureStore::Set("guid", Secret("0f1e-secret-token")));
    EXPECT_FALSE(logs.Contains("was open to other users"));
}

TEST_F(Storage, SecureStoreKeepsSecretsPrivateAndTightensWiderModes) {
    platform::testing::LogCapture logs;
    ASSERT_TRUE(SecureStore::Set("guid", Secret("0f1e-secret-token")));
    EXPECT_EQ(Mode(Persist() / "secrets.json"), 0600u);
    EXPECT_EQ(Mode(Persist()), 0700u);
    // Formatting a Secret gives only the placeholder; the tests get the text itself through
    // Reveal.
    EXPECT_EQ(fmt::format("{}", *SecureStore::Get("guid")), "<redacted>");
    platform::log::Log::Info("token {}", *SecureStore::Get("guid"));
    EXPECT_TRUE(logs.Contains("token <redacted>"));

    SecureStore::Reload();
    ASSERT_TRUE(SecureStore::Get("guid"));
    EXPECT_EQ(SecureStore::Get("guid")->Reveal(), "0f1e-secret-token");
    EXPECT_FALSE(SecureStore::Get("other"));

    // Widens the file and its folder behind the store's back. The next read after the Reload has
    // to succeed, put both back to private modes and log the modes it found.
    fs::permissions(Persist() / "secrets.json", fs::perms(0644));
    fs::permissions(Persist(), fs::perms(0755));
    SecureStore::Reload();
    EXPECT_TRUE(SecureStore::Get("guid"));
    EXPECT_EQ(Mode(Persist() / "secrets.json"), 0600u);
    EXPECT_EQ(Mode(Persist()), 0700u);
    EXPECT_TRUE(logs.Contains("mode 0644"));
    EXPECT_TRUE(logs.Contains("mode 0755"));

    ASSERT_TRUE(SecureStore::Delete("guid"));
    SecureStore::Reload();
    EXPECT_FALSE(SecureStore::Get("guid"));
    // Goes over every message since the start of the test, so no step above may have logged the
    // secret.
    for (const auto& m : logs.Messages()) EXPECT_EQ(m.Text.find("secret-token"), std::string::npos) << m.Text;
}

TEST_F(Storage, CorruptSecretsNeverReachTheLog) {
    platform::testing::LogCapture logs;
    // The string is cut off inside the secret, where a parser's error text could easily quote the
    // input. The log may name the file but not repeat its content.
    WriteFile(Persist() / "secrets.json", "{\"guid\": \"token-123");
    EXPECT_FALSE(SecureStore::Get("guid"));
    EXPECT_TRUE(logs.Contains("secrets.json is corrupt"));
    for (const auto& m : logs.Messages()) EXPECT_EQ(m.Text.find("token-123"), std::string::npos) << m.Text;
}

TEST_F(Storage, DiskSpaceIsMeasuredAtTheNearestExistingFolder) {
    auto here = Disk::AvailableMegabytes(dirs.Data());
    ASSERT_TRUE(here) << here.Message();
    auto deeper = Disk::AvailableMegabytes(dirs.Data() / "not/yet/made");
    // None of these folders exist, so the figure has to come from the closest parent that does.
    ASSERT_TRUE(deeper);
    auto info = fs::space(dirs.Data());
    // Other processes may use the disk between the two measurements, hence the margin of 64
    // megabytes. The library reports bytes, so they are divided by 1024 * 1024 first.
    EXPECT_NEAR(static_cast<double>(*here), static_cast<double>(info.available / (1024 * 1024)), 64.0);
    EXPECT_NEAR(static_cast<double>(*deeper), static_cast<double>(*here), 64.0);
}

TEST_F(Storage, OnlyRegularFilesWithinTheirLimitAreRead) {
    const fs::path fifo = dirs.Root() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WriteFile(dirs.Root() / "ten.bin", "0123456789");
    WriteFile(dirs.Root() / "empty.bin", "");
    fs::create_symlink(dirs.Root() / "ten.bin", dirs.Root() / "link.bin");
    // Either `bytes` is set and the read must succeed, or it is empty and `code` tells why the
    // read is refused.
    struct Case {
        fs::path path;
        std::uint64_t limit;
        std::optional<std::string> bytes;  // none: refused with `code`
        ErrorCode code = ErrorCode::Unknown;
    };
    // A pipe blocks an unchecked reader for good, /dev/zero never ends, a folder is no file.
    const Case cases[] = {
        {dirs.Root() / "ten.bin", 10, "0123456789"},
        {dirs.Root() / "link.bin", 100, "0123456789"},
        {dirs.Root() / "empty.bin", 0, ""},
        {dirs.Root() / "ten.bin", 9, std::nullopt, ErrorCode::Limit},
        {fifo, 1 << 20, std::nullopt, ErrorCode::Unsupported},
        {"/dev/zero", 1 << 20, std::nullopt, ErrorCode::Unsupported},
        {dirs.Root(), 1 << 20, std::nullopt, ErrorCode::Unsupported},
        {dirs.Root() / "none.bin", 1 << 20, std::nullopt, ErrorCode::NotFound},
    };
    for (const Case& c : cases) {
        // Adds path and limit to any failure below, which would otherwise not tell which row it
        // came from.
        SCOPED_TRACE(c.path.string() + " up to " + std::to_string(c.limit));
        auto read = Disk::ReadRegularFile(c.path, c.limit);
        if (c.bytes) {
            ASSERT_TRUE(read) << read.Message();
            EXPECT_EQ(std::string(read->begin(), read->end()), *c.bytes);
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.Err().Code, c.code) << read.Message();
            // The path has to be in the message, so that a log line alone tells which file was
            // refused.
            EXPECT_NE(read.Message().find(c.path.string()), std::string::npos) << read.Message();
        }
    }
    // Resources go through the same check: a pipe under a resource name never resolves nor blocks.
    fs::create_directories(dirs.Root() / "resources" / "UI");
    ASSERT_EQ(::mkfifo((dirs.Root() / "resources" / "UI" / "Pipe.json").c_str(), 0600), 0);
    EXPECT_FALSE(Resources::LoadText("UI/Pipe"));
}
