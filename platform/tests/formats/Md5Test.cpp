/*
 * Checks MD5 digests against known hex strings for text and byte input, piecewise updates and a
 * file on disk, with the one-shot result serving as the reference for the file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/formats/Md5.h"

using platform::formats::Md5;

TEST(Md5, KnownAnswers) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {std::string("\0\xff", 2), "d07d34efac6328007ad67c7e0a985e00"},
    };
    for (const auto& [text, hex] : cases) {
        EXPECT_EQ(Md5::Hex(text), hex);
        EXPECT_EQ(Md5::Hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())), hex);
    }

    Md5 inc;
    inc.Update(std::string_view("The quick brown "));
    inc.Update(std::string_view("fox jumps over the lazy dog"));
    EXPECT_EQ(inc.FinalHex(), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(inc.FinalHex(), "d41d8cd98f00b204e9800998ecf8427e");  // starts over

    auto path = std::filesystem::temp_directory_path() / ("md5test-" + std::to_string(::getpid()));
    std::string big(200000, 'a');
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before FileHex opens it.
    std::ofstream(path, std::ios::binary) << big;
    auto file = Md5::FileHex(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, Md5::Hex(big));
    std::filesystem::remove(path);
    // With the file removed, FileHex must report failure, not the digest of empty input.
    EXPECT_FALSE(Md5::FileHex(path));
}
