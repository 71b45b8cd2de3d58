/*
 * Drives AtomicFile and AtomicWriter on real temporary folders and checks that a target holds
 * either its old content or its new one, whichever step of a write goes wrong. Failures come from
 * a set of file operations that forwards to the POSIX ones and turns one chosen step into an
 * error. A test keeps that object on its stack, passes its address in the write options and can
 * read its counters afterwards. Results are judged from the disk, through content, folder listing
 * and mode, and from the captured log where a problem is logged.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/storage/AtomicFile.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/TempDirs.h"

namespace fs = std::filesystem;
using platform::ErrorCode;
using platform::MakeError;
using platform::Result;
using platform::Status;
using platform::storage::AtomicFile;
using platform::storage::AtomicOptions;
using platform::storage::AtomicWriter;
using platform::storage::IFileOps;
using platform::storage::PosixFileOps;

namespace {

// Removing a temp is no step here: FailingOps has a separate flag for it, so that a cleanup can
// fail on top of the step that made it necessary.
enum class Step { None, Create, Write, Sync, Close, Rename, SyncDirectory };

// There is no default case, so a compiler that checks enum switches can point out a step without a
// label; the last return covers values outside the enumerators.
const char* Name(Step s) {
    switch (s) {
        case Step::None: return "none";
        case Step::Create: return "create";
        case Step::Write: return "write";
        case Step::Sync: return "sync";
        case Step::Close: return "close";
        case Step::Rename: return "rename";
        case Step::SyncDirectory: return "sync-dir";
    }
    return "?";
}

// The real operations, with one step failing (after `writesBeforeFailure` good writes for
// Step::Write), and a record of what is still open.
class FailingOps : public IFileOps {
public:
    Step fail = Step::None;
    // Read only when `fail` is Step::Write: 0 fails the first call, 1 lets one call through and
    // fails the second.
    int writesBeforeFailure = 0;
    bool failRemove = false;
    // Goes up with each successful Create and down with each Close, even a failing one, so
    // anything but 0 after a write means a leaked or doubly closed descriptor.
    int openFds = 0;
    // Counts only while Step::Write is the failing step, because the test in Write stops before
    // the increment otherwise.
    int writes = 0;

    Result<int> Create(const fs::path& p, unsigned mode) override {
        if (fail == Step::Create) return MakeError(ErrorCode::Io, "injected create failure");
        auto fd = real().Create(p, mode);
        // A real Create that fails hands out no descriptor, so there is nothing to count.
        if (fd) ++openFds;
        return fd;
    }
    Status Write(int fd, std::span<const std::uint8_t> b) override {
        // With writesBeforeFailure at 1, the first call compares 0 with 1 and goes through, the
        // second compares 1 with 1 and fails.
        if (fail == Step::Write && writes++ >= writesBeforeFailure) {
            // A partial write, then the failure: the temp holds half the data.
            (void)real().Write(fd, b.subspan(0, b.size() / 2));
            return MakeError(ErrorCode::Io, "injected write failure");
        }
        return real().Write(fd, b);
    }
    Status Sync(int fd) override {
        if (fail == Step::Sync) return MakeError(ErrorCode::Io, "injected fsync failure");
        return real().Sync(fd);
    }
    Status Close(int fd) override {
        --openFds;
        auto st = real().Close(fd);  // the descriptor is released even when close reports an error
        // Comes after the real close, so the injected error leaks no descriptor into the test
        // process.
        if (fail == Step::Close) return MakeError(ErrorCode::Io, "injected close failure");
        return st;
    }
    Status Rename(const fs::path& a, const fs::path& b) override {
        // Returns before the real rename, so the target is untouched and the temp still has its
        // own name.
        if (fail == Step::Rename) return MakeError(ErrorCode::Io, "injected rename failure");
        return real().Rename(a, b);
    }
    Status SyncDirectory(const fs::path& d) override {
        if (fail == Step::SyncDirectory) return MakeError(ErrorCode::Io, "injected folder fsync failure");
        return real().SyncDirectory(d);
    }
    Status Remove(const fs::path& p) override {
        // Skips the real removal, so the file does stay on disk.
        if (failRemove) return MakeError(ErrorCode::Io, "injected remove failure");
        return real().Remove(p);
    }

private:
    static PosixFileOps& real() { return PosixFileOps::Instance(); }
};

// A file that can't be opened reads as an empty string, so comparing with non-empty text also
// proves that the file exists.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sorted because a directory iterator gives no fixed order; it lists every entry, so a forgotten
// temp shows up in the comparison.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Copies nothing: the text must outlive the span, which holds for the literals passed here.
std::span<const std::uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

// The folder sync is not in the list, because its failure still counts as a successful write and
// has a test of its own.
TEST(AtomicFile, FailureAtEachStepKeepsTheOldContentAndLeavesNoTemp) {
    const Step steps[] = {Step::Create, Step::Write, Step::Sync, Step::Close, Step::Rename};
    for (Step step : steps) {
        // A new folder for each step keeps a temp leaked by one from showing in the listing of the
        // next.
        platform::testing::TempDirs dirs;
        fs::path target = dirs.Data() / "save.json";
        ASSERT_TRUE(AtomicFile::Write(target, std::string_view("old content")));
        FailingOps ops;
        ops.fail = step;
        auto st = AtomicFile::Write(target, std::string_view("new content, longer"), {0644, &ops});
        ASSERT_FALSE(st) << Name(step);
        EXPECT_EQ(Read(target), "old content") << Name(step);
        EXPECT_EQ(Listing(dirs.Data()), std::vector<std::string>{"save.json"}) << Name(step);
        EXPECT_EQ(ops.openFds, 0) << Name(step);
        // Shows that the injected error was reported and not some real file system error.
        EXPECT_NE(st.Message().find("injected"), std::string::npos) << st.Message();
    }
}

TEST(AtomicFile, FailureWhenNoOldFileLeavesNothing) {
    platform::testing::TempDirs dirs;
    fs::path target = dirs.Data() / "fresh.bin";
    FailingOps ops;
    ops.fail = Step::Rename;
    EXPECT_FALSE(AtomicFile::Write(target, std::string_view("x"), {0644, &ops}));
    // An empty folder rules out a half-made target and a leftover temp at once.
    EXPECT_TRUE(fs::is_empty(dirs.Data()));
}

TEST(AtomicFile, ChunkedWriteFailingMidwayKeepsTheOldContent) {
    platform::testing::TempDirs dirs;
    fs::path target = dirs.Data() / "pack.bin";
    const std::string_view parts[] = {"alpha-", "beta-", "gamma"};
    std::vector<std::span<const std::uint8_t>> chunks;
    for (auto p : parts) chunks.push_back(Bytes(p));

    ASSERT_TRUE(AtomicFile::WriteChunks(target, chunks));
    EXPECT_EQ(Read(target), "alpha-beta-gamma");

    FailingOps ops;
    ops.fail = Step::Write;
    // The failure needs a second Write call, so some data has already gone out when it strikes.
    ops.writesBeforeFailure = 1;
    std::vector<std::span<const std::uint8_t>> other = {Bytes("one"), Bytes("two"), Bytes("three")};
    EXPECT_FALSE(AtomicFile::WriteChunks(target, other, {0644, &ops}));
    EXPECT_EQ(Read(target), "alpha-beta-gamma");
    EXPECT_EQ(Listing(dirs.Data()), std::vector<std::string>{"pack.bin"});
}

TEST(AtomicFile, FolderSyncFailureAfterRenameStillReportsTheNewContent) {
    platform::testing::TempDirs dirs;
    platform::testing::LogCapture logs;
    fs::path target = dirs.Data() / "prefs.json";
    ASSERT_TRUE(AtomicFile::Write(target, std::string_view("old")));
    FailingOps ops;
    ops.fail = Step::SyncDirectory;
    // The rename has already put the new content in place, so the write reports success and the
    // doubt about durability goes to the log alone.
    EXPECT_TRUE(AtomicFile::Write(target, std::string_view("new"), {0644, &ops}));
    EXPECT_EQ(Read(target), "new");
    EXPECT_TRUE(logs.Contains("may not survive a power loss"));
    EXPECT_EQ(Listing(dirs.Data()), std::vector<std::string>{"prefs.json"});
}

TEST(AtomicFile, AbandonedWriterRemovesItsTempAndAFailedRemoveIsLogged) {
    platform::testing::TempDirs dirs;
    fs::path target = dirs.Data() / "dl.bin";
    {
        // The scope ends without a Commit, which leaves the removal of the temp to the destructor.
        AtomicWriter w(target);
        ASSERT_TRUE(w.Open());
        ASSERT_TRUE(w.Append(Bytes("partial")));
        // Without this check, the empty folder below would also pass if no temp had ever been
        // made.
        EXPECT_TRUE(fs::exists(w.TempPath()));
    }
    EXPECT_TRUE(fs::is_empty(dirs.Data()));

    platform::testing::LogCapture logs;
    FailingOps ops;
    ops.fail = Step::Sync;
    // The failed sync makes a cleanup necessary, and then the cleanup fails too.
    ops.failRemove = true;
    EXPECT_FALSE(AtomicFile::Write(target, std::string_view("x"), {0644, &ops}));
    EXPECT_TRUE(logs.Contains("temp file left behind"));
    EXPECT_FALSE(fs::exists(target));
}

TEST(AtomicFile, NewFileGetsTheRequestedModeAndReplacesAWiderOne) {
    platform::testing::TempDirs dirs;
    fs::path target = dirs.Data() / "secrets.json";
    ASSERT_TRUE(AtomicFile::Write(target, std::string_view("a"), {0644, nullptr}));
    ASSERT_TRUE(AtomicFile::Write(target, std::string_view("b"), {0600, nullptr}));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The mask drops the file type bits. The mode has to come from the request, not from the 0644
    // file being replaced.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Read(target), "b");
}

// A temp is named after its target, a pid and a counter. It is stale if that pid has ended, or if
// it is this process's pid but no open writer here owns it.
TEST(AtomicFile, NextWriteRemovesStaleTempsOfItsTargetOnly) {
    platform::testing::TempDirs dirs;
    const fs::path target = dirs.Data() / "save.json";
    ASSERT_TRUE(AtomicFile::Write(target, std::string_view("old content")));
    // A pid that certainly ran and ended: a child that has been waited for.
    const pid_t child = ::fork();
    // _exit skips the exit handlers and buffered output that the child copied from the test
    // process.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    const std::string self = std::to_string(::getpid());
    struct Leftover {
        std::string name;
        bool removed;
    };
    // With a child pid of 4321 the first name is save.json.tmp.4321.0. Pid 1 always runs, so its
    // temp counts as live; the last name lacks the counter and so doesn't match.
    const Leftover leftovers[] = {
        {"save.json.tmp." + dead + ".0", true},   // a killed earlier run
        {"save.json.tmp." + self + ".77", true},  // an earlier run that had this pid
        {"save.json.tmp.1.0", false},             // a live process's write in progress
        {"other.json.tmp." + dead + ".0", false},  // another target's
        {"save.json.tmp.x.0", false},             // not a temp name
        {"save.json.tmp." + dead, false},
    };
    for (const Leftover& l : leftovers) {
        std::ofstream(dirs.Data() / l.name) << "half written";
    }
    // An ordinary write to the target does the cleaning; no separate call is needed.
    ASSERT_TRUE(AtomicFile::Write(target, std::string_view("new content")));
    EXPECT_EQ(Read(target), "new content");
    for (const Leftover& l : leftovers) EXPECT_EQ(fs::exists(dirs.Data() / l.name), !l.removed) << l.name;

    // A writer still open in this process is not stale for a second writer of the target.
    AtomicWriter open(target);
    ASSERT_TRUE(open.Open());
    ASSERT_TRUE(AtomicFile::Write(target, std::string_view("third")));
    EXPECT_TRUE(fs::exists(open.TempPath()));
    ASSERT_TRUE(open.Append(Bytes("fourth")));
    // The last commit wins: it replaces "third", which was written while this writer was open.
    ASSERT_TRUE(open.Commit());
    EXPECT_EQ(Read(target), "fourth");
}
