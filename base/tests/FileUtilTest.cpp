// FileUtil: the combine rule, the checked outside-name helper, folder parts, recursive
// deletion (read-only files, links never followed), digests and text decoding.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "base/FileUtil.h"
#include "platform/testing/TempDirs.h"

namespace {

namespace fs = std::filesystem;
using game::FileUtil;

TEST(FileUtil, CombinePath) {
    EXPECT_EQ(FileUtil::CombinePath({}), "");
    EXPECT_EQ(FileUtil::CombinePath({"a", "b", "c.dat"}), "a/b/c.dat");
    // A slash is added only where one is lacking, so "/root/" does not get a second, and an empty
    // part adds nothing.
    EXPECT_EQ(FileUtil::CombinePath({"/root/", "usr", "", "user_local"}), "/root/usr/user_local");
    EXPECT_EQ(FileUtil::CombinePath({"", "x"}), "x");
    EXPECT_EQ(FileUtil::CombinePath({"a", "/abs"}), "/abs");  // a rooted part starts over
    EXPECT_EQ(FileUtil::CombinePath(std::vector<std::string>{"app", "data", "ep"}), "app/data/ep");
}

// A safe component is a single plain name. Separators of both kinds, the dot names, the empty
// name, spaces, control characters and non-ASCII bytes are all refused, while dots inside a name
// are fine.
TEST(FileUtil, SafeComponentAndCombineUnderRoot) {
    struct Case {
        const char* Name;
        bool Ok;
    };
    const Case cases[] = {
        {"com.tavrel.sorvane", true},
        {"d41d8cd98f00b204e9800998ecf8427e", true},
        {"a-b_c.1", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/b", false},
        {"a\\b", false},
        {"../x", false},
        {"a b", false},
        {"na\xC3\xAFve", false},
        {"x\ny", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FileUtil::SafeComponent(c.Name).Ok(), c.Ok);
    }
    // The length is given explicitly because a C string would end at the NUL and only test "a".
    EXPECT_FALSE(FileUtil::SafeComponent(std::string_view("a\0b", 3)).Ok());

    auto joined = FileUtil::CombineUnderRoot("/data/app/assets", {"com.tavrel.sorvane", "abc123"});
    ASSERT_TRUE(joined) << joined.Message();
    EXPECT_EQ(*joined, "/data/app/assets/com.tavrel.sorvane/abc123");
    // The part is refused, not resolved away, and the message quotes it.
    auto escape = FileUtil::CombineUnderRoot("/data/app/assets", {"..", "secrets"});
    ASSERT_FALSE(escape);
    EXPECT_NE(escape.Message().find(".."), std::string::npos);
    // CombinePath would start over at "/etc"; under a root the same part is an error.
    EXPECT_FALSE(FileUtil::CombineUnderRoot("/data", {"ok", "/etc"}));
}

TEST(FileUtil, DirectoryPart) {
    struct Case {
        const char* Path;
        const char* Dir;
    };
    // The cut is at the last separator of either kind, and earlier ones stay as written: "a/b\\c"
    // gives "a/b". With no separator, "file.txt" gives an empty folder but "folder" comes back
    // whole.
    const Case cases[] = {{"a/b/c.dat", "a/b"}, {"a\\b\\c", "a\\b"},  {"a/b\\c", "a/b"}, {"a\\b/c", "a\\b"},
                          {"file.txt", ""},     {"folder", "folder"}, {"/x", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(FileUtil::GetDirectoryPart(c.Path), c.Dir);
    }
}

TEST(FileUtil, DeleteDirectoryRecursive) {
    platform::testing::TempDirs dirs;
    const fs::path root = dirs.Root() / "tree";
    const fs::path outside = dirs.Root() / "outside";
    fs::create_directories(root / "sub" / "deeper");
    fs::create_directories(outside);
    std::ofstream(root / "a.dat") << "a";
    std::ofstream(root / "sub" / "deeper" / "b.dat") << "b";
    std::ofstream(outside / "keep.dat") << "keep";
    fs::permissions(root / "a.dat", fs::perms::owner_read);  // read-only
    // On POSIX, removing an entry needs write permission on its folder, so b.dat cannot be deleted
    // by an ordinary user until this folder's permissions are changed.
    fs::permissions(root / "sub" / "deeper", fs::perms::owner_read | fs::perms::owner_exec);
    // The link leads out of the tree; following it during the deletion would remove keep.dat.
    fs::create_directory_symlink(outside, root / "link");

    ASSERT_TRUE(FileUtil::DeleteDirectoryRecursive(root.string()).Ok());
    EXPECT_FALSE(fs::exists(root));
    EXPECT_TRUE(fs::exists(outside / "keep.dat"));                        // the link went, not its target
    EXPECT_TRUE(FileUtil::DeleteDirectoryRecursive(root.string()).Ok());  // missing: no error

    std::ofstream(dirs.Root() / "plain.txt") << "x";
    // A path that names a file is an error, unlike a missing one, and the file is left in place.
    EXPECT_FALSE(FileUtil::DeleteDirectoryRecursive((dirs.Root() / "plain.txt").string()).Ok());
    EXPECT_TRUE(fs::exists(dirs.Root() / "plain.txt"));
}

TEST(FileUtil, CreateParentDirectory) {
    platform::testing::TempDirs dirs;
    const fs::path file = dirs.Root() / "x" / "y" / "z.dat";
    // Creates both missing levels, x and y, but not the last part, which is taken as the file's
    // name.
    ASSERT_TRUE(FileUtil::CreateParentDirectory(file.string()).Ok());
    EXPECT_TRUE(fs::is_directory(dirs.Root() / "x" / "y"));
    EXPECT_FALSE(fs::exists(file));
}

TEST(FileUtil, DigestsAndText) {
    EXPECT_EQ(FileUtil::Md5Hex(std::string_view("")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(FileUtil::Md5Hex(std::string_view("abc")), "900150983cd24fb0d6963f7d28e17f72");
    const std::vector<std::uint8_t> bytes = {'a', 'b', 'c'};
    // The text and byte overloads must agree on the same content.
    EXPECT_EQ(FileUtil::Md5Hex(bytes), "900150983cd24fb0d6963f7d28e17f72");
    const auto raw = FileUtil::Md5Bytes("abc");
    // The raw digest has the byte order of the hexadecimal text, which begins with 90 and ends
    // with 72.
    EXPECT_EQ(raw[0], 0x90);
    EXPECT_EQ(raw[15], 0x72);

    struct Case {
        std::vector<std::uint8_t> In;
        const char* Out;
    };
    // A byte order mark selects the decoding and is dropped: EF BB BF for UTF-8, FF FE for
    // little-endian and FE FF for big-endian UTF-16. Trailing NULs are then cut, so 'h', 'i', 0,
    // 0, 0 gives "hi".
    const Case cases[] = {
        {{'h', 'i', 0, 0, 0}, "hi"},
        {{0xEF, 0xBB, 0xBF, 'o', 'k'}, "ok"},
        {{0xFF, 0xFE, 'a', 0, 'b', 0, 0, 0}, "ab"},
        {{0xFE, 0xFF, 0, 'a', 0, 0}, "a"},
        {{'a', 0, 'b'}, std::string_view("a\0b", 3).data()},
    };
    // Leaves out the last row: its expected value is a plain C string, which would compare as "a"
    // and lose everything after the embedded NUL. That row is checked after the loop with an
    // explicit length.
    for (std::size_t i = 0; i + 1 < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FileUtil::BytesToText(cases[i].In), cases[i].Out);
    }
    EXPECT_EQ(FileUtil::BytesToText(cases[4].In), std::string("a\0b", 3));  // only trailing NULs go
}

}  // namespace
