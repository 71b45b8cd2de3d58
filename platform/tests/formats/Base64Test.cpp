/*
 * Checks Base64 in both directions against known pairs that cover all three padding lengths, then
 * refuses every loosely written form.
 */
#include <gtest/gtest.h>

#include "platform/formats/Base64.h"

using platform::formats::Base64;

TEST(Base64, RoundTripsAndRejectsAnythingNotStrict) {
    const std::pair<const char*, const char*> known[] = {{"", ""},
                                                         {"f", "Zg=="},
                                                         {"fo", "Zm8="},
                                                         {"foo", "Zm9v"},
                                                         {"foob", "Zm9vYg=="},
                                                         {"fooba", "Zm9vYmE="},
                                                         {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : known) {
        EXPECT_EQ(Base64::Encode(std::string_view(plain)), encoded);
        auto back = Base64::DecodeText(encoded);
        ASSERT_TRUE(back) << encoded;
        EXPECT_EQ(*back, plain);
    }
    // All 256 byte values, zero included, so the round trip does not depend on the data being
    // text.
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    auto back = Base64::Decode(Base64::Encode(all));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, all);

    // The rows cover missing, surplus and misplaced padding, blanks and line breaks, two encoded
    // texts joined together, the URL alphabet with - and _, and a byte outside ASCII.
    const char* bad[] = {"Zg=",      "Zg",   "Z===",     "Zm9v\n", "Zm 9v",
                         "Zm9v====", "=Zm9", "Zg==Zg==", "Zm-_",   "Zm9\xc3"};
    for (const char* text : bad) EXPECT_FALSE(Base64::Decode(text)) << text;
}
