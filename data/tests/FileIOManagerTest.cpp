// FileIOManager under temporary "app" roots: chunked writes, binary records, folder operations,
// and atomic replacement when any step of the file layer fails or writes short.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/FileIOManager.h"
#include "data/UserDramaSaveData.h"
#include "platform/core/StaticRegistry.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/TempDirs.h"

namespace {

namespace fs = std::filesystem;
using game::FileIOManagerBase;
using platform::storage::IFileOps;
using platform::storage::PosixFileOps;
using Bytes = std::vector<std::uint8_t>;

// The steps of a file write that a test can make fail. Remove has no entry here, so clearing up a
// temp file is never the injected fault.
enum class Step { Create, Write, Sync, Close, Rename, SyncDirectory };

// The real file layer, with a call log and one injected failure.
class FaultyOps final : public IFileOps {
public:
    Step FailAt = Step::Create;
    // With 1, for example, the first call of the FailAt step passes, the second fails and later
    // ones pass again.
    int FailOnCall = -1;      // 0-based count of calls of that step; -1: never fail
    bool ShortWrite = false;  // the failing write first writes half its bytes
    // Sizes as asked for, in call order. A write that is made to fail is listed too, with its full
    // size.
    std::vector<std::size_t> WriteSizes;

    platform::Result<int> Create(const fs::path& path, unsigned mode) override {
        if (Hit(Step::Create)) return Injected();
        return Real().Create(path, mode);
    }
    platform::Status Write(int fd, std::span<const std::uint8_t> bytes) override {
        WriteSizes.push_back(bytes.size());
        if (Hit(Step::Write)) {
            // Half the bytes really reach the file before the error comes back. For a chunk of
            // 75712 bytes that is 37856, so the temp file holds a partial chunk when the caller
            // has to give up.
            if (ShortWrite) (void)Real().Write(fd, bytes.first(bytes.size() / 2));
            return Injected();
        }
        return Real().Write(fd, bytes);
    }
    platform::Status Sync(int fd) override { return Hit(Step::Sync) ? Injected() : Real().Sync(fd); }
    platform::Status Close(int fd) override {
        // The real descriptor is closed even when the close is reported as failed. Otherwise each
        // such case would leak one.
        if (Hit(Step::Close)) {
            (void)Real().Close(fd);
            return Injected();
        }
        return Real().Close(fd);
    }
    platform::Status Rename(const fs::path& from, const fs::path& to) override {
        return Hit(Step::Rename) ? Injected() : Real().Rename(from, to);
    }
    platform::Status SyncDirectory(const fs::path& dir) override {
        return Hit(Step::SyncDirectory) ? Injected() : Real().SyncDirectory(dir);
    }
    platform::Status Remove(const fs::path& path) override { return Real().Remove(path); }

private:
    static PosixFileOps& Real() { return PosixFileOps::Instance(); }
    static platform::Error Injected() {
        return platform::MakeError(platform::ErrorCode::Io, "injected failure");
    }
    // Decides whether this call is the one to fail. Calls of other steps return before the counter
    // moves, so one counter is enough. The post-increment compares the old value, which makes
    // FailOnCall 0 the first call.
    bool Hit(Step step) {
        if (step != FailAt) return false;
        return m_calls++ == FailOnCall;
    }
    // Never reset, so each injected failure needs a new FaultyOps.
    int m_calls = 0;
};

class FileIOManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::StaticRegistry::ResetAll();
        platform::storage::Paths::SetPersistentDataPath(m_dirs.Data());
        platform::storage::Paths::SetTemporaryCachePath(m_dirs.Cache());
    }
    void TearDown() override {
        // The manager may still point at a FaultyOps local to the test body, which is gone by now.
        // Doing this here also covers a test that an ASSERT ended early.
        FileIOManagerBase::SetFileOps(nullptr);
        platform::storage::Paths::ResetToDefaults();
    }

    std::string Under(const std::string& relative) const {
        return FileIOManagerBase::PersistentDataPath() + "/" + relative;
    }
    // Byte i is (i * 31 + seed) modulo 256, so seed 3 gives 3, 34, 65 and so on. Two different
    // seeds differ at every index, so old and new content can't be mistaken for each other.
    static Bytes Pattern(std::size_t n, std::uint8_t seed) {
        Bytes b(n);
        for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 31 + seed);
        return b;
    }
    // Reads with a plain stream and not through the manager, so a fault in the manager's own read
    // can't hide a bad write. A file that can't be opened gives an empty result, the same as an
    // empty file.
    static Bytes ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Counts direct entries only, subfolders included but not what they hold. A missing folder
    // throws and so fails the test.
    static std::size_t EntriesIn(const std::string& dir) {
        std::size_t n = 0;
        for (auto it = fs::directory_iterator(dir); it != fs::directory_iterator(); ++it) ++n;
        return n;
    }

    platform::testing::TempDirs m_dirs;
    platform::testing::LogCapture m_log;
    FileIOManagerBase m_io;
};

TEST_F(FileIOManagerTest, RootsEndInAppBelowThePlatformFolders) {
    EXPECT_EQ(fs::path(FileIOManagerBase::PersistentDataPath()), m_dirs.Data() / "app");
    EXPECT_EQ(fs::path(FileIOManagerBase::TemporaryCachePath()), m_dirs.Cache() / "app");
}

TEST_F(FileIOManagerTest, ChunkedWrites) {
    FaultyOps ops;
    FileIOManagerBase::SetFileOps(&ops);
    const std::string path = Under("assets/pkg/big.bin");  // parent folders are missing
    const Bytes big = Pattern(600000, 3);
    ASSERT_TRUE(m_io.Write(path, big));
    // 600000 = 2 * 262144 + 75712: two full chunks of 256 KiB, then the rest.
    EXPECT_EQ(ops.WriteSizes, (std::vector<std::size_t>{262144, 262144, 75712}));
    EXPECT_EQ(ReadFile(path), big);

    ops.WriteSizes.clear();
    const std::string empty = Under("assets/pkg/empty.bin");
    ASSERT_TRUE(m_io.Write(empty, Bytes{}));
    // Empty content still makes one write call, of zero bytes, and leaves an empty file behind.
    EXPECT_EQ(ops.WriteSizes, (std::vector<std::size_t>{0}));
    EXPECT_TRUE(m_io.Exists(empty));
    EXPECT_EQ(fs::file_size(empty), 0u);

    // Exactly one chunk must not be followed by an empty write. The target held 600000 bytes
    // before, so the size check also shows that no old tail remains.
    ops.WriteSizes.clear();
    ASSERT_TRUE(m_io.Write(path, Pattern(262144, 1)));
    EXPECT_EQ(ops.WriteSizes, (std::vector<std::size_t>{262144}));
    EXPECT_EQ(fs::file_size(path), 262144u);
}

// Runs three ways of writing against failures up to and including the rename, the point where new
// content takes the old file's place. A folder sync comes after that point and has its own test
// below.
TEST_F(FileIOManagerTest, EveryFailedStepLeavesThePreviousContent) {
    struct Case {
        const char* Name;
        Step At;
        int Call;
        bool Short;
    };
    // Call is the 0-based index among calls of that step. The last chunk of a 600000-byte chunked
    // write is therefore write call 2.
    const Case cases[] = {
        {"open", Step::Create, 0, false},
        {"first chunk", Step::Write, 0, false},
        {"second chunk", Step::Write, 1, false},
        {"last chunk short", Step::Write, 2, true},
        {"first chunk short", Step::Write, 0, true},
        {"flush", Step::Sync, 0, false},
        {"close", Step::Close, 0, false},
        {"rename", Step::Rename, 0, false},
    };
    const std::string path = Under("data/ep/1/save_1.dat");
    const Bytes old = Pattern(1000, 9);
    // Written with the real file layer, before any fault is set up. It is the only file in its
    // folder, which the entry count below relies on.
    ASSERT_TRUE(m_io.Write(path, old));
    const Bytes next = Pattern(600000, 4);

    using WriteFn = std::function<bool(FileIOManagerBase&)>;
    // Each entry reduces its call to a plain success flag, so one loop can check all three.
    const std::pair<const char*, WriteFn> writers[] = {
        {"Write", [&](FileIOManagerBase& io) { return io.Write(path, next); }},
        {"WriteBinary",
         [&](FileIOManagerBase& io) {
             return io.WriteBinary(path, [&](game::BinaryWriter& w) { w.WriteBytes(next); });
         }},
        {"FileWriteAllBytes", [&](FileIOManagerBase& io) { return io.FileWriteAllBytes(path, next).Ok(); }},
    };
    for (const auto& [writerName, write] : writers) {
        // Write runs all 8 cases and the other two run 6 each. A case whose call index is never
        // reached would inject nothing, and the write would then succeed.
        for (const auto& c : cases) {
            // Whole-file writes make only one write call.
            if (std::string(writerName) != "Write" && c.At == Step::Write && c.Call > 0) continue;
            SCOPED_TRACE(std::string(writerName) + ": " + c.Name);
            // A new object per case starts the call count at zero.
            FaultyOps ops;
            ops.FailAt = c.At;
            ops.FailOnCall = c.Call;
            ops.ShortWrite = c.Short;
            FileIOManagerBase::SetFileOps(&ops);
            EXPECT_FALSE(write(m_io));
            // Unhooked before ops goes out of scope at the end of this pass.
            FileIOManagerBase::SetFileOps(nullptr);
            EXPECT_EQ(ReadFile(path), old);
            EXPECT_EQ(EntriesIn(fs::path(path).parent_path().string()), 1u);  // no temp file left
        }
    }
}

// By the time the folder is synced, the rename has already put the new file in place. A failure
// there puts only its durability in doubt, so the write still reports success and logs a warning.
TEST_F(FileIOManagerTest, FolderSyncFailureKeepsTheNewContent) {
    const std::string path = Under("usr/user_local");
    ASSERT_TRUE(m_io.Write(path, Pattern(10, 1)));
    FaultyOps ops;
    ops.FailAt = Step::SyncDirectory;
    ops.FailOnCall = 0;
    FileIOManagerBase::SetFileOps(&ops);
    EXPECT_TRUE(m_io.Write(path, Pattern(20, 2)));
    EXPECT_EQ(ReadFile(path), Pattern(20, 2));
    EXPECT_TRUE(m_log.Contains("may not survive a power loss"));
}

TEST_F(FileIOManagerTest, BinaryRecords) {
    // The record carries its own path, so the record forms of WriteBinary and ReadBinary take no
    // separate one.
    game::UserDramaSaveData drama(Under("data/dm/5.dat"));
    drama.DramaId = 5;
    drama.NickName = "Rin";
    ASSERT_TRUE(m_io.WriteBinary(drama));

    // A fresh object, so the values checked below can only come from the file.
    game::UserDramaSaveData back(drama.Path);
    ASSERT_TRUE(m_io.ReadBinary(back));
    EXPECT_EQ(back.DramaId, 5);
    EXPECT_EQ(back.NickName, "Rin");

    // A missing file: false, and the reader never runs.
    bool called = false;
    EXPECT_FALSE(
        m_io.ReadBinary(Under("data/dm/none.dat"), [&](game::BinaryReader&) { return called = true; }));
    EXPECT_FALSE(called);

    // A corrupt file fails its read with a logged reason.
    const Bytes junk = {'K', 'w', 'R', 'e', 2, 0, 0, 0};
    ASSERT_TRUE(m_io.Write(Under("data/dm/6.dat"), junk));
    game::UserDramaSaveData bad(Under("data/dm/6.dat"));
    EXPECT_FALSE(m_io.ReadBinary(bad));
    // Must match the logged text exactly, spelling included.
    EXPECT_TRUE(m_log.Contains("unkown version"));

    // A writer that throws leaves the file byte for byte.
    const Bytes before = ReadFile(drama.Path);
    // The writer has already produced four bytes when it throws. WriteBinary must turn the
    // exception into false, and those bytes must not reach the target.
    EXPECT_FALSE(m_io.WriteBinary(drama.Path, [](game::BinaryWriter& w) {
        w.WriteInt32(1);
        throw std::runtime_error("record writer broke");
    }));
    EXPECT_EQ(ReadFile(drama.Path), before);

    // The byte form runs the reader on the given bytes.
    EXPECT_TRUE(m_io.ReadBinary(std::span<const std::uint8_t>(before), [](game::BinaryReader& r) {
        game::UserDramaSaveData d;
        return d.Read(r);
    }));
    // The reader's own false becomes the result, here with no file involved.
    EXPECT_FALSE(m_io.ReadBinary(std::span<const std::uint8_t>(junk), [](game::BinaryReader& r) {
        game::UserDramaSaveData d;
        return d.Read(r);
    }));
}

TEST_F(FileIOManagerTest, FilesAndFolders) {
    const std::string a = Under("data/bk/1/a.dat");
    const std::string b = Under("data/bk/1/b.dat");
    ASSERT_TRUE(m_io.Write(a, Pattern(5, 1)));
    ASSERT_TRUE(m_io.Write(b, Pattern(5, 2)));
    EXPECT_TRUE(m_io.Exists(a));
    EXPECT_FALSE(m_io.Exists(Under("data/bk/1")));  // a folder is no file
    EXPECT_FALSE(m_io.Exists(Under("data/bk/1/zz")));

    auto bytes = m_io.FileReadAllBytes(a);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, Pattern(5, 1));
    EXPECT_FALSE(m_io.FileReadAllBytes(Under("nothing")));

    EXPECT_TRUE(m_io.Delete(a).Ok());
    EXPECT_FALSE(m_io.Exists(a));
    EXPECT_TRUE(m_io.Delete(a).Ok());  // already gone

    // Both folder operations act on the path's folder part.
    const std::string inNew = Under("data/ss/7/file.dat");
    EXPECT_TRUE(m_io.CreateDirectory(inNew).Ok());
    EXPECT_TRUE(fs::is_directory(Under("data/ss/7")));
    EXPECT_FALSE(fs::exists(inNew));
    // The folder still holds b.dat, so this removes a folder with content. Its parent stays.
    EXPECT_TRUE(m_io.DeleteDirectory(b).Ok());
    EXPECT_FALSE(fs::exists(Under("data/bk/1")));
    EXPECT_TRUE(fs::exists(Under("data/bk")));
    // Unlike Write, which creates missing parent folders itself.
    EXPECT_FALSE(m_io.FileWriteAllBytes(Under("no/such/folder/x"), Pattern(1, 1)).Ok());  // parent must exist
}

// The whole-file read sizes its buffer from the file, so it must still read exactly what is
// there: empty files, sizes around its buffer edges, files whose size the stat does not tell
// (kernel files report 0), and it must refuse what is not a regular file without blocking.
TEST_F(FileIOManagerTest, WholeFileReadReadsExactlyWhatIsThereAndOnlyRegularFiles) {
    // 65537 is one byte past 64 KiB, and 600000 needs several chunks on the writing side.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65537}, std::size_t{600000}}) {
        const std::string path = Under("whole/" + std::to_string(size) + ".bin");
        ASSERT_TRUE(m_io.Write(path, Pattern(size, 7)));
        auto bytes = m_io.FileReadAllBytes(path);
        ASSERT_TRUE(bytes) << size << ": " << bytes.Message();
        EXPECT_EQ(*bytes, Pattern(size, 7)) << size;
    }

    // Reports size 0 and holds text: read to the end all the same.
    auto status = m_io.FileReadAllBytes("/proc/self/status");
    ASSERT_TRUE(status) << status.Message();
    // On Linux this kernel file begins with "Name:", so the check holds whatever the process is
    // called.
    EXPECT_EQ(std::string(status->begin(), status->begin() + 5), "Name:");

    const std::string folder = Under("whole");
    const std::string fifo = Under("whole/pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // opening it to read would wait for a writer
    struct Refused {
        std::string path;
        platform::ErrorCode code;
    };
    // The codes keep a path of the wrong kind apart from one that is missing.
    for (const Refused& r : {Refused{folder, platform::ErrorCode::InvalidArgument},
                             Refused{fifo, platform::ErrorCode::InvalidArgument},
                             Refused{Under("whole/missing.bin"), platform::ErrorCode::NotFound}}) {
        // For the pipe, a blocking open would hang the test here instead of failing it.
        auto bytes = m_io.FileReadAllBytes(r.path);
        ASSERT_FALSE(bytes) << r.path;
        EXPECT_EQ(bytes.Err().Code, r.code) << r.path << ": " << bytes.Message();
        // The message has to name the path, so a log line tells which file was refused.
        EXPECT_NE(bytes.Message().find(r.path), std::string::npos) << bytes.Message();
    }
}

TEST_F(FileIOManagerTest, Md5OfAFile) {
    const std::string path = Under("ms/abc");
    ASSERT_TRUE(m_io.Write(path, Bytes{'a', 'b', 'c'}));
    auto md5 = FileIOManagerBase::CalculateMD5(path);
    ASSERT_TRUE(md5);
    // The well-known MD5 test value for "abc", in lower-case hex.
    EXPECT_EQ(*md5, "900150983cd24fb0d6963f7d28e17f72");
    // A missing file is an error, not the digest of empty input.
    EXPECT_FALSE(FileIOManagerBase::CalculateMD5(Under("ms/none")));
}

}  // namespace
