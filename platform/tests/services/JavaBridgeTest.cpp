// The Java bridge: the desktop stand-in's answers and its notification record, the recording
// fake, and the Services slot that holds them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/StaticRegistry.h"
#include "platform/formats/Json.h"
#include "platform/services/DesktopBrowser.h"
#include "platform/services/DesktopJavaBridge.h"
#include "platform/services/FakeJavaBridge.h"
#include "platform/services/Services.h"
#include "platform/storage/Paths.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/TempDirs.h"

namespace {

using namespace platform;
using services::DesktopJavaBridge;

class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Empties the service slots, so a service installed by an earlier test cannot leak into
        // this one.
        StaticRegistry::ResetAll();
        storage::Paths::SetTemporaryCachePath(m_dirs.Cache());
    }
    void TearDown() override { storage::Paths::ResetToDefaults(); }

    // Reads the record back from disk while the bridge may still be alive. Text that does not
    // parse comes back as a default JsonValue, so callers check for an array before indexing.
    formats::JsonValue Recorded() {
        std::ifstream in(m_dirs.Cache() / DesktopJavaBridge::NotificationsFile);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string text = std::move(bytes).str();
        auto parsed = formats::Json::Parse(text);
        return parsed ? *parsed : formats::JsonValue();
    }

    platform::testing::TempDirs m_dirs;
    platform::testing::LogCapture m_log;
};

TEST_F(JavaBridgeTest, DesktopAnswers) {
    DesktopJavaBridge bridge;
    const Value name = bridge.CallStatic(DesktopJavaBridge::DeviceInfoClass, "getDeviceName", {});
    ASSERT_TRUE(name.IsString());
    EXPECT_FALSE(name.AsString().empty());
    // The referrer is an empty string and not nil, which sets a known call without data apart from
    // the unknown call below.
    EXPECT_EQ(bridge.CallStatic(DesktopJavaBridge::ReferrerClass, "getReferrer", {}), Value(""));
    // The volume is a plain field that a test can set; the bridge answers with its current value.
    bridge.MusicVolume = 4;
    EXPECT_EQ(bridge.CallStatic(DesktopJavaBridge::AudioClass, "getStreamVolume", {Value(3)}), Value(4));
    EXPECT_TRUE(bridge.CallStatic("com.example.Unknown", "call", {}).IsNil());
    EXPECT_TRUE(m_log.Contains("no desktop answer for com.example.Unknown.call"));
}

TEST_F(JavaBridgeTest, CountryFromLocale) {
    struct Case {
        const char* Lang;
        const char* Country;
    };
    // The country is what follows the underscore, cut at a dot or an at sign and put in capitals:
    // "en_us" gives "US" and "de_DE@euro" gives "DE". Without an underscore, as in "C.UTF-8", it
    // is empty.
    const Case cases[] = {
        {"ja_JP.UTF-8", "JP"}, {"en_us", "US"}, {"de_DE@euro", "DE"}, {"C", ""}, {"C.UTF-8", ""}};
    const char* saved[] = {std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")};
    // Changing the environment may invalidate the pointers getenv returned, so the texts are
    // copied before the first change. Afterwards the pointers serve only to tell whether a
    // variable was set.
    const std::string keep[] = {saved[0] ? saved[0] : "", saved[1] ? saved[1] : "", saved[2] ? saved[2] : ""};
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    // The two variables that take precedence over LANG are removed by now, so each case is decided
    // by LANG alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lang);
        ::setenv("LANG", c.Lang, 1);
        EXPECT_EQ(DesktopJavaBridge::CountryFromLocale(), c.Country);
    }
    ::setenv("LC_ALL", "fr_CA.UTF-8", 1);
    // LANG still holds "C.UTF-8" from the last case, so "CA" can only come from LC_ALL.
    EXPECT_EQ(DesktopJavaBridge::CountryFromLocale(), "CA");  // LC_ALL wins
    // The order must match that of the saved values, since one index is used for all three arrays.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (int i = 0; i < 3; ++i) {
        // A variable that was unset is removed again and not set to an empty text, because the two
        // are different states for other code.
        if (saved[i]) {
            ::setenv(names[i], keep[i].c_str(), 1);
        } else {
            ::unsetenv(names[i]);
        }
    }
}

TEST_F(JavaBridgeTest, NotificationCallsAreRecordedAndLogged) {
    DesktopJavaBridge bridge;
    const services::ArgList args = {Value(10002), Value(static_cast<std::int64_t>(604800000)),
                                    Value("Come back"), Value("Reminder"), Value("#FFEB04")};
    EXPECT_TRUE(
        bridge.CallStatic(DesktopJavaBridge::NotificationsClass, "SetLocalNotification", args).IsNil());
    bridge.CallStatic(DesktopJavaBridge::NotificationsClass, "ClearNotification", {Value(10002)});
    // Two calls must give two entries in call order, with the arguments in the order they were
    // passed.
    const auto calls = Recorded();
    ASSERT_TRUE(calls.is_array());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["method"], "SetLocalNotification");
    EXPECT_EQ(calls[0]["args"][1], 604800000);
    EXPECT_EQ(calls[0]["args"][3], "Reminder");
    EXPECT_EQ(calls[1]["method"], "ClearNotification");
    // The closing bracket right after the id shows that the log line carries the first argument
    // only, not the notification's texts.
    EXPECT_TRUE(m_log.Contains("SetLocalNotification(10002)"));

    // Goes past the limit to show that the oldest entries make room. The index starts at 0, so the
    // last of MaxRecordedCalls + 5 calls carries MaxRecordedCalls + 4, which must be the final
    // entry.
    for (std::size_t i = 0; i < DesktopJavaBridge::MaxRecordedCalls + 5; ++i) {
        bridge.CallStatic(DesktopJavaBridge::NotificationsClass, "ClearNotification",
                          {Value(static_cast<int>(i))});
    }
    const auto capped = Recorded();
    ASSERT_EQ(capped.size(), DesktopJavaBridge::MaxRecordedCalls);
    EXPECT_EQ(capped.back()["args"][0], static_cast<int>(DesktopJavaBridge::MaxRecordedCalls + 4));
}

TEST_F(JavaBridgeTest, FakeRecordsAndServicesSlot) {
    services::FakeJavaBridge fake;
    fake.SetResult("A", "b", Value("answer"));
    services::Services::SetJavaBridge(&fake);
    EXPECT_EQ(services::Services::JavaBridge().CallStatic("A", "b", {Value(1), Value("x")}), Value("answer"));
    // A call without a prepared result answers nil but is recorded all the same, hence two calls
    // below.
    EXPECT_TRUE(services::Services::JavaBridge().CallStatic("A", "c", {}).IsNil());
    ASSERT_EQ(fake.Calls().size(), 2u);
    EXPECT_EQ(fake.Calls()[0].Args, (services::ArgList{Value(1), Value("x")}));
    EXPECT_EQ(fake.CallsOf("c").size(), 1u);
    // The slot refers to a local object, so it is emptied before the fake goes out of scope.
    StaticRegistry::ResetAll();
    EXPECT_NE(&services::Services::JavaBridge(), &fake);  // back to the desktop stand-in
}

TEST(DesktopBrowser, RefusesAnythingButWebAddresses) {
    platform::testing::LogCapture log;
    services::DesktopBrowser browser;
    // A local file, a text that a command line would take as an option, a bare path, a script
    // address and an empty text: each must be turned down, and the trace names the one that was
    // not.
    for (const char* bad : {"file:///etc/passwd", "--help", "/tmp/x", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(browser.OpenURL(bad));
    }
    EXPECT_TRUE(log.Contains("refused to open a non-web address"));
}

}  // namespace
