// Local notifications: the exact Java argument lists the manager and the bridge send (ids,
// delays, colours, vibration, light), the reminder that needs both of its texts, and the
// desktop bridge that records and logs the calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "app/LocalNotificationBridge.h"
#include "app/NotificationManager.h"
#include "platform/core/Value.h"
#include "platform/formats/Json.h"
#include "platform/services/DesktopJavaBridge.h"
#include "platform/services/FakeJavaBridge.h"
#include "platform/services/Services.h"
#include "platform/storage/Paths.h"
#include "platform/testing/TestEngine.h"

namespace {

using game::LocalNotificationBridge;
using game::NotificationManager;
using platform::Value;
using platform::ValueArray;
using platform::services::ArgList;

// Checks what leaves for the Java notifications class when the manager or the static bridge
// functions are called. The fixture puts a recording fake in the shared Java bridge slot and
// creates the manager, so calls made by either route end up in the fake's list, and the tests
// compare whole argument lists with ones built by the helpers below. The slot is shared state,
// which is why teardown empties it. One test swaps in the desktop bridge instead and reads back
// its log lines and the JSON file it writes to the temporary cache folder. The colour conversions
// are static and are tested without an engine.
constexpr const char* Controller = "com.tavrel.nativehelper.NotificationsController";

// Builds the ten arguments in the order they are sent: body comes before title, the reverse of
// Notify's parameters. The empty texts at positions 5, 8 and 9 are the ones the manager leaves
// blank; the test that fills them writes out its own list. The id is 32 bits and the delay 64 bits
// because a Value keeps the width it was built from.
ArgList ScheduleArgs(std::int32_t id, std::int64_t delayMs, const std::string& body, const std::string& title,
                     const std::string& color, ValueArray pattern, ValueArray light) {
    return {Value(id),
            Value(delayMs),
            Value(body),
            Value(title),
            Value(color),
            Value(""),
            Value(std::move(pattern)),
            Value(std::move(light)),
            Value(""),
            Value("")};
}

// The elements are 64-bit, unlike the light's 32-bit ones; the first test checks both widths.
ValueArray DefaultPattern() {
    return {Value(std::int64_t{0}),   Value(std::int64_t{1000}), Value(std::int64_t{250}),
            Value(std::int64_t{500}), Value(std::int64_t{250}),  Value(std::int64_t{500})};
}

ValueArray DefaultLight() {
    // The first number is a colour packed as red * 65536 + green * 256 + blue: 255, 20 and 147
    // give 16711680 + 5120 + 147 = 16716947.
    return {Value(std::int32_t{16716947}), Value(std::int32_t{1000}), Value(std::int32_t{1000})};
}

class NotificationTest : public platform::testing::TestEngine {
protected:
    void SetUp() override {
        TestEngine::SetUp();
        platform::services::Services::SetJavaBridge(&m_bridge);
        m_manager = &CreateObject("NotificationManager").AddComponent<NotificationManager>();
    }
    void TearDown() override {
        // The slot was given the address of a member of this fixture, so it is emptied before that
        // member is destroyed.
        platform::services::Services::SetJavaBridge(nullptr);
        TestEngine::TearDown();
    }

    // Every call went to the notifications class; their argument lists in order.
    std::vector<platform::services::JavaCall> Calls() const {
        // An ASSERT macro cannot be used here because it returns without a value. A wrong class
        // name therefore fails the test but the list is still handed back. It is returned by
        // value, so a test's copy survives a later m_bridge.Clear().
        for (const auto& c : m_bridge.Calls()) EXPECT_EQ(c.ClassName, Controller) << c.Method;
        return m_bridge.Calls();
    }

    platform::services::FakeJavaBridge m_bridge;
    NotificationManager* m_manager = nullptr;
};

TEST_F(NotificationTest, NotifySendsBodyBeforeTitleWithTheDefaults) {
    m_manager->Notify("Reminder title", "Reminder text", NotificationManager::WeekReminderDelaySeconds,
                      NotificationManager::WeekReminderId);
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Method, "SetLocalNotification");
    // Notify takes seconds and the Java side gets milliseconds: a week is 604800 s, sent as
    // 604800000.
    EXPECT_EQ(calls[0].Args, ScheduleArgs(10002, 604800000, "Reminder text", "Reminder title", "#FFEB04",
                                          DefaultPattern(), DefaultLight()));
    // The Java side reads ints and longs by width.
    EXPECT_TRUE(calls[0].Args[0].IsInt32());
    // 604800000 would also fit in 32 bits, so the number alone does not show that a 64-bit value
    // was packed.
    EXPECT_TRUE(calls[0].Args[1].IsInt64());
    EXPECT_TRUE(calls[0].Args[6].AsArray()[1].IsInt64());
    EXPECT_TRUE(calls[0].Args[7].AsArray()[0].IsInt32());
}

TEST_F(NotificationTest, NotifyWithoutIdDrawsANonNegativeId) {
    // Naming the map type selects the overload without an id; a bare {} could also initialise the
    // id of the other one. The expected list is the same for the filled and the empty map, so the
    // entries do not reach the Java arguments.
    m_manager->Notify("T", "B", 30, std::map<std::string, std::string>{{"k", "v"}});
    m_manager->Notify("T", "B", 30, std::map<std::string, std::string>{});
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& c : calls) {
        // This has to stop the test on a wrong size, since begin() + 1 below is undefined for an
        // empty list.
        ASSERT_EQ(c.Args.size(), 10u);
        EXPECT_GE(c.Args[0].AsInt(-1), 0);
        ArgList rest(c.Args.begin() + 1, c.Args.end());
        // The id is drawn at run time and cannot be predicted, so the 0 is a filler that the range
        // from begin() + 1 leaves out.
        ArgList expected = ScheduleArgs(0, 30000, "B", "T", "#FFEB04", DefaultPattern(), DefaultLight());
        EXPECT_EQ(rest, ArgList(expected.begin() + 1, expected.end()));
    }
}

TEST_F(NotificationTest, ClearAndToastSendTheirArguments) {
    m_manager->ClearNotification(10001);
    m_manager->ToastNotify("Saved", 1);
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Method, "ClearNotification");
    EXPECT_EQ(calls[0].Args, (ArgList{Value(std::int32_t{10001})}));
    EXPECT_EQ(calls[1].Method, "ToastNotification");
    // The extra parentheses are needed because the preprocessor splits macro arguments at commas
    // inside braces.
    EXPECT_EQ(calls[1].Args, (ArgList{Value("Saved"), Value(std::int32_t{1})}));
}

// Arming a reminder clears its id before anything else, so an earlier one with that id is
// cancelled even when the new one cannot be scheduled for want of a text.
TEST_F(NotificationTest, RemindersCancelFirstAndScheduleOnlyWithBothTexts) {
    // std::less<> lets find take the string_view key directly; with the default comparator the
    // lookup below would not compile. The week reminder has both of its entries, the refill only
    // its title.
    const std::map<std::string, std::string, std::less<>> table{
        {"REMIND_USER_IN_A_WEEK_TITLE", "Come back"},
        {"REMIND_USER_IN_A_WEEK", "Your story waits"},
        {"TICKET_REFILL_TITLE", "Tickets"},
    };
    // nullopt marks a missing text. The lambda holds the table by reference, so the table must
    // outlive it.
    const NotificationManager::TextLookup texts = [&](std::string_view key) -> std::optional<std::string> {
        const auto it = table.find(key);
        if (it == table.end()) return std::nullopt;
        return it->second;
    };

    m_manager->ArmWeekReminder(texts);
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].Method, "ClearNotification");
    EXPECT_EQ(calls[0].Args, (ArgList{Value(std::int32_t{10002})}));
    EXPECT_EQ(calls[1].Args, ScheduleArgs(10002, 604800000, "Your story waits", "Come back", "#FFEB04",
                                          DefaultPattern(), DefaultLight()));

    // The refill message lacks its text: only the cancel goes out.
    m_bridge.Clear();
    m_manager->ArmTicketRefill(3600, texts);
    calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Method, "ClearNotification");
    EXPECT_EQ(calls[0].Args, (ArgList{Value(std::int32_t{10001})}));

    m_bridge.Clear();
    // Answers any key with the key itself plus "!", so the expected list shows which key landed in
    // the body and which in the title.
    const NotificationManager::TextLookup full = [&](std::string_view key) -> std::optional<std::string> {
        return std::string(key) + "!";
    };
    m_manager->ArmTicketRefill(125, full);
    calls = Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].Args, ScheduleArgs(10001, 125000, "TICKET_REFILL_MESSAGE!", "TICKET_REFILL_TITLE!",
                                          "#FFEB04", DefaultPattern(), DefaultLight()));
}

TEST_F(NotificationTest, BridgePacksGivenColoursPatternAndLight) {
    // The bridge takes its delay in milliseconds already: 1500 goes out unchanged, with no factor
    // of 1000 as in the manager. A given id is used and returned as it is.
    const std::int32_t id = LocalNotificationBridge::ScheduleLocalNotification(
        55, 1500, "b", "t", game::NotificationColor{0.5f, 1.2f, -0.3f, 1.0f}, "x",
        std::vector<std::int64_t>{5, 6}, game::NotificationLightColor{1, 2, 3}, 300, 400, "y", "z");
    EXPECT_EQ(id, 55);
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    // 0.5 * 255 = 127.5 rounds to the even 128 (0x80); 1.2 clamps to 255, -0.3 to 0.
    EXPECT_EQ(calls[0].Args, (ArgList{Value(std::int32_t{55}), Value(std::int64_t{1500}), Value("b"),
                                      Value("t"), Value("#80FF00"), Value("x"),
                                      Value(ValueArray{Value(std::int64_t{5}), Value(std::int64_t{6})}),
                                      Value(ValueArray{Value(std::int32_t{65536 + 512 + 3}),
                                                       Value(std::int32_t{300}), Value(std::int32_t{400})}),
                                      Value("y"), Value("z")}));
}

// This overload takes no id, so the returned one is compared with the one that was sent. The hex
// text holds red, green and blue without alpha, and 10 keeps its leading zero as 0A.
TEST_F(NotificationTest, ByteColourOverloadKeepsTheColour) {
    const std::int32_t id = LocalNotificationBridge::ScheduleLocalNotification(
        10, "b", "t", game::NotificationColor32{10, 171, 0, 255}, "", std::nullopt, std::nullopt, 1000, 1000,
        "", "");
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Args[0], Value(id));
    EXPECT_GE(id, 0);
    EXPECT_EQ(calls[0].Args[4], Value("#0AAB00"));
}

TEST(LocalNotificationBridge, ColourConversions) {
    struct Case {
        game::NotificationColor32 color;
        const char* hex;
    };
    // Alpha differs between the rows but has no effect on the text; 4 and 0 show the padding to
    // two digits.
    for (const auto& c : {Case{{10, 171, 0, 255}, "#0AAB00"}, Case{{255, 235, 4, 0}, "#FFEB04"},
                          Case{{0, 0, 0, 0}, "#000000"}})
        EXPECT_EQ(LocalNotificationBridge::ColorToHexString(c.color), c.hex);

    // The last two rows are 235/255 and 4/255, the green and blue of the default #FFEB04, which
    // must come back as exactly those bytes.
    struct RoundCase {
        float component;
        std::uint8_t byte;
    };
    // 0.5 * 255 = 127.5 rounds to the even 128; outside 0..1 clamps.
    for (const auto& c : {RoundCase{0.5f, 128}, RoundCase{1.2f, 255}, RoundCase{-1.0f, 0},
                          RoundCase{1.0f, 255}, RoundCase{0.92156863f, 235}, RoundCase{0.015686275f, 4}})
        EXPECT_EQ(LocalNotificationBridge::ToColor32({c.component, 0, 0, 1}).r, c.byte) << c.component;

    EXPECT_EQ(LocalNotificationBridge::LightColorToInt(LocalNotificationBridge::DefaultLightColor), 16716947);
    // The two halves belong together: rounding up would give 3 for 2.5, and cutting off would give
    // 3 for 3.5, so only half-to-even passes both lines.
    EXPECT_EQ(LocalNotificationBridge::LightColorToInt({0, 0, 2.5f}), 2);  // half to even
    EXPECT_EQ(LocalNotificationBridge::LightColorToInt({0, 0, 3.5f}), 4);
}

TEST_F(NotificationTest, DesktopBridgeRecordsAndLogsEachCall) {
    platform::services::DesktopJavaBridge desktop;
    // The manager was created while the fake was installed. That its calls arrive here shows it
    // looks up the slot when it sends, not once at creation.
    platform::services::Services::SetJavaBridge(&desktop);
    m_manager->Notify("Title", "Body", 60, 10001);
    m_manager->ClearNotification(10001);
    m_manager->ToastNotify("Hi", 0);

    EXPECT_TRUE(Log().Contains(std::string("Java bridge: ") + Controller + ".SetLocalNotification(10001)"))
        << Log().Tail();
    EXPECT_TRUE(Log().Contains(std::string("Java bridge: ") + Controller + ".ClearNotification(10001)"));
    EXPECT_TRUE(Log().Contains(std::string("Java bridge: ") + Controller + ".ToastNotification"));

    const auto path = platform::storage::Paths::TemporaryCachePath() /
                      platform::services::DesktopJavaBridge::NotificationsFile;
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    auto json = platform::formats::Json::Parse(text);
    ASSERT_TRUE(json) << text;
    ASSERT_TRUE(json->is_array());
    // One entry per call, in call order; entries left over from an earlier run would make the size
    // wrong.
    ASSERT_EQ(json->size(), 3u);
    EXPECT_EQ((*json)[0]["method"], "SetLocalNotification");
    const auto& args = (*json)[0]["args"];
    ASSERT_EQ(args.size(), 10u);
    EXPECT_EQ(args[0], 10001);
    EXPECT_EQ(args[1], 60000);
    EXPECT_EQ(args[2], "Body");
    EXPECT_EQ(args[3], "Title");
    EXPECT_EQ(args[4], "#FFEB04");
    // Comparing the dumped text pins the order of the elements and that they are written as plain
    // integers.
    EXPECT_EQ(args[6].dump(), "[0,1000,250,500,250,500]");
    EXPECT_EQ(args[7].dump(), "[16716947,1000,1000]");
    EXPECT_EQ((*json)[1]["method"], "ClearNotification");
    EXPECT_EQ((*json)[2]["method"], "ToastNotification");
    EXPECT_EQ((*json)[2]["args"].dump(), "[\"Hi\",0]");
}

}  // namespace
