// Aspect classes of the screen, Unix time conversion and the countdown text.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "base/AspectRatioUtil.h"
#include "base/UnixTimeUtil.h"
#include "platform/loop/Screen.h"

namespace {

using game::AspectMode;
using game::AspectRatioUtil;

// Expects the class whose ratio lies closest, not an exact match. 1000x1450 is 0.690 wide per unit
// of height, nearer 2:3 (0.667) than 3:4 (0.75), while 1000x1400 is 0.714 and falls to 3:4. Square
// and landscape sizes clamp to the widest class, and 1000x3000 to the narrowest.
TEST(AspectRatioUtil, NearestClass) {
    struct Case {
        int W, H;
        AspectMode Mode;
    };
    const Case cases[] = {
        {1080, 1920, AspectMode::NineToSixteen},
        {1080, 2340, AspectMode::NineToNineteenPointFive},
        {1536, 2048, AspectMode::FourToThree},
        {1000, 1500, AspectMode::TwoToThree},
        {1080, 1080, AspectMode::FourToThree},
        {1920, 1080, AspectMode::FourToThree},
        {1000, 3000, AspectMode::NineToNineteenPointFive},
        {1000, 1450, AspectMode::TwoToThree},
        {1000, 1400, AspectMode::FourToThree},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.W << "x" << c.H);
        EXPECT_EQ(AspectRatioUtil::AspectModeFor(c.W, c.H), c.Mode);
    }
    // GetAspectMode takes no size and reads the static Screen, so the resolution is reset
    // afterwards to keep it from other tests.
    platform::loop::Screen::SetResolution(1080, 2340);
    EXPECT_EQ(AspectRatioUtil::GetAspectMode(), AspectMode::NineToNineteenPointFive);
    platform::loop::Screen::Reset();
}

TEST(UnixTimeUtil, ToUnixTime) {
    using game::CivilTime;
    using game::UnixTimeUtil;
    EXPECT_EQ(UnixTimeUtil::ToUnixTime(CivilTime{1970, 1, 1, 0, 0, 0}), 0.0);
    EXPECT_EQ(UnixTimeUtil::ToUnixTime(CivilTime{2026, 1, 1, 0, 0, 0}), 1767225600.0);
    EXPECT_EQ(UnixTimeUtil::ToUnixTime(CivilTime{2024, 2, 29, 12, 30, 15.9}), 1709209815.0);  // rounded down
    // Half a second before the epoch is -0.5, which floors to -1; truncation towards zero would
    // give 0.
    EXPECT_EQ(UnixTimeUtil::ToUnixTime(CivilTime{1969, 12, 31, 23, 59, 59.5}), -1.0);
    const auto t = std::chrono::system_clock::time_point(std::chrono::milliseconds(1500));
    EXPECT_EQ(UnixTimeUtil::ToUnixTime(t), 1.0);
}

// Hours are neither wrapped at 24 nor cut to two digits: 90184 seconds is 25 h 3 min 4 s, and 100
// hours prints three digits. Negative input counts as zero.
TEST(UnixTimeUtil, FormatCountdownKeepsWholeDaysInTheHours) {
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},           {-5, "00:00:00"},    {59, "00:00:59"},
        {3600, "01:00:00"},        {86399, "23:59:59"}, {25 * 3600 + 3 * 60 + 4, "25:03:04"},
        {100 * 3600, "100:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::UnixTimeUtil::FormatCountdown(c.seconds), c.text) << c.seconds;
}

}  // namespace
