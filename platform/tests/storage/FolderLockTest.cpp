// The data folder's lock: one holder at a time, the second told who holds it; a lock let go of
// by its holder's end or release is free again, and a lock file nobody holds blocks nobody.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <utility>

#include "platform/storage/FolderLock.h"
#include "platform/testing/TempDirs.h"

namespace {

using platform::storage::FolderLock;

TEST(FolderLockTest, ASecondLockOnTheFolderIsRefusedAndNamesTheHolder) {
    platform::testing::TempDirs dirs;
    auto first = FolderLock::Acquire(dirs.Data());
    ASSERT_TRUE(first) << first.Message();
    auto second = FolderLock::Acquire(dirs.Data());
    ASSERT_FALSE(second);
    EXPECT_EQ(second.Err().Code, platform::ErrorCode::State);
    EXPECT_EQ(second.Message(), dirs.Data().string() + " is in use by another sorvane (pid " +
                                    std::to_string(::getpid()) + ")");

    // Released, the folder can be locked again.
    { FolderLock gone = std::move(*first); }
    EXPECT_TRUE(FolderLock::Acquire(dirs.Data()));
}

TEST(FolderLockTest, TheLockOfAProcessThatEndedIsFree) {
    platform::testing::TempDirs dirs;
    int ready[2], quit[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(quit), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto held = FolderLock::Acquire(dirs.Data());
        char c = held ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(quit[0], &c, 1);
        ::_exit(0);  // the lock goes with the process, no destructor runs
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    auto refused = FolderLock::Acquire(dirs.Data());
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.Message().find("(pid " + std::to_string(child) + ")"), std::string::npos)
        << refused.Message();
    (void)!::write(quit[1], &c, 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    for (int fd : {ready[0], ready[1], quit[0], quit[1]}) ::close(fd);
    EXPECT_TRUE(FolderLock::Acquire(dirs.Data()));
}

TEST(FolderLockTest, AStaleLockFileDoesNotBlock) {
    platform::testing::TempDirs dirs;
    std::filesystem::create_directories(dirs.Data());
    std::ofstream(dirs.Data() / FolderLock::FileName) << "999999\n";
    auto lock = FolderLock::Acquire(dirs.Data());
    ASSERT_TRUE(lock) << lock.Message();
    std::ifstream written(dirs.Data() / FolderLock::FileName);
    std::string pid;
    written >> pid;
    EXPECT_EQ(pid, std::to_string(::getpid()));
}

// A folder the lock makes is the user's alone, as the stores want it, and so is the lock file;
// a link in the lock file's place is not followed.
TEST(FolderLockTest, MakesItsFolderPrivateAndFollowsNoLink) {
    platform::testing::TempDirs dirs;
    const std::filesystem::path folder = dirs.Root() / "new" / "data";
    auto lock = FolderLock::Acquire(folder);
    ASSERT_TRUE(lock) << lock.Message();
    struct stat st {};
    for (const auto& [path, mode] : {std::pair{dirs.Root() / "new", 0700u}, std::pair{folder, 0700u},
                                     std::pair{folder / FolderLock::FileName, 0600u}}) {
        ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
        EXPECT_EQ(st.st_mode & 0777, mode) << path;
    }

    const std::filesystem::path linked = dirs.Root() / "linked";
    std::filesystem::create_directories(linked);
    std::ofstream(dirs.Root() / "victim") << "kept\n";
    std::filesystem::create_symlink(dirs.Root() / "victim", linked / FolderLock::FileName);
    auto refused = FolderLock::Acquire(linked);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.Message().find("cannot open"), std::string::npos) << refused.Message();
    std::ifstream victim(dirs.Root() / "victim");
    std::string text;
    victim >> text;
    EXPECT_EQ(text, "kept");
}

}  // namespace
