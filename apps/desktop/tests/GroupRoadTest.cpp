// The group road's options (the room id, the room server on this machine only) and the flag line
// each program prints at the chapter's end, which scripts/group-play.sh compares between the two.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "apps/desktop/GroupRoad.h"
#include "apps/desktop/PlayChapter.h"
#include "data/UserSaveData.h"

namespace {

using desktop::GroupRoad;

// Each row goes through CheckOptions with an empty avatar, which is accepted here. A row with an
// empty error must pass; any other must fail with a message containing that text, so rewording a
// message can break a row.
TEST(GroupRoad, TakesARoomIdAndALoopbackRoomServerOnly) {
    struct Case {
        const char* room;
        const char* realtime;
        int dropAt;
        const char* error;  // a part of the message; empty: accepted
    };
    const Case cases[] = {
        {"7", "tcp://127.0.0.1:5055", 0, ""},
        {"play-12.b", "tcp://127.3.2.1:1", 9, ""},
        {"7", "tcp://[::1]:5055", 0, ""},
        {"", "tcp://127.0.0.1:5055", 0, "--group takes a room id"},
        {"a/b", "tcp://127.0.0.1:5055", 0, "--group takes a room id"},
        {"a_b", "tcp://127.0.0.1:5055", 0, "--group takes a room id"},
        {"123456789012345678901234567890123", "tcp://127.0.0.1:5055", 0, "--group takes a room id"},
        {"7", "", 0, "needs the room server's address"},
        {"7", "tcp://192.0.2.1:5055", 0, "not a loopback address"},
        {"7", "tcp://localhost:5055", 0, "not a loopback address"},
        {"7", "tcp://[::ffff:127.0.0.1]:5055", 0, "not a loopback address"},
        {"7", "tcp://127.0.0.1:0", 0, "bad port"},
        {"7", "tcp://127.0.0.1", 0, "no port"},
        {"7", "udp://127.0.0.1:5055", 0, "not tcp://"},
        {"7", "tcp://127.0.0.1:5055", -1, "--drop-at"},
    };
    for (const Case& c : cases) {
        const auto checked = GroupRoad::CheckOptions({c.room, c.realtime, c.dropAt, ""});
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(checked) << c.room << " " << c.realtime << ": " << checked.Message();
        } else {
            // ASSERT leaves the test if a bad row is accepted, so the message below is read only
            // from a refusal.
            ASSERT_FALSE(checked) << c.room << " " << c.realtime;
            EXPECT_NE(checked.Message().find(c.error), std::string::npos) << checked.Message();
        }
    }
}

// An avatar needs exactly one comma with text on both sides and no space: "lena,blue,x" fails for
// its second comma.
TEST(GroupRoad, TakesAnAvatarOfACharacterAndALook) {
    const std::pair<const char*, bool> cases[] = {
        {"lena,blue", true}, {"tom,gold", true}, {"lena", false}, {",blue", false},
        {"lena,", false},    {"le na,blue", false}, {"lena,blue,x", false},
    };
    for (const auto& [avatar, ok] : cases)
        EXPECT_EQ(bool(GroupRoad::CheckOptions({"7", "tcp://127.0.0.1:5055", 0, avatar})), ok) << avatar;
}

TEST(GroupRoad, TheFlagLineHoldsBothSetsWithSortedKeysAndIsTheSameForTheSameFlags) {
    game::UserSaveData a;
    a.ChapterFlags.Execute("MET=1");
    a.ChapterFlags.Execute("AGREED=0");
    a.ChapterFlags.Execute("SYS_CHOICE_MATCH=1");
    a.EndFlags.Execute("EFLG_MET_AT_BRIDGE=1");
    a.EndFlags.Execute("EFLG_A=2.5");
    // The same flags set in another order.
    game::UserSaveData b;
    b.EndFlags.Execute("EFLG_A=2.5");
    b.ChapterFlags.Execute("SYS_CHOICE_MATCH=1");
    b.EndFlags.Execute("EFLG_MET_AT_BRIDGE=1");
    b.ChapterFlags.Execute("AGREED=0");
    b.ChapterFlags.Execute("MET=1");
    // The two saves were filled in different orders, so equal lines show that insertion order does
    // not leak into the output.
    const std::string line = desktop::PlayChapter::FlagsJson(&a);
    EXPECT_EQ(line, desktop::PlayChapter::FlagsJson(&b));
    EXPECT_EQ(line.find('\n'), std::string::npos) << "one line";
    // Searching backwards from position 0 makes this a prefix test. It also shows that a flag set
    // to 0 is still written.
    EXPECT_EQ(line.rfind("{\"chapter_flags\":{\"AGREED\":0", 0), 0u) << line;
    // The quotes are part of the search, so "MET" cannot match inside EFLG_MET_AT_BRIDGE.
    EXPECT_LT(line.find("\"AGREED\""), line.find("\"MET\""));
    EXPECT_LT(line.find("\"MET\""), line.find("\"SYS_CHOICE_MATCH\""));
    const auto parsed = nlohmann::json::parse(line);
    EXPECT_EQ(parsed["chapter_flags"].size(), 3u);
    EXPECT_EQ(parsed["end_flags"]["EFLG_A"].get<double>(), 2.5);
    EXPECT_EQ(parsed["end_flags"]["EFLG_MET_AT_BRIDGE"].get<double>(), 1.0);
    EXPECT_FALSE(parsed["chapter_flags"].contains("EFLG_A")) << "end flags stay apart";

    // The runner's notes of its path stay out: at a character branch each device takes its own.
    b.ChapterFlags.Execute("SYS_CONDITION_SUCCESS_ID_1_25=29");
    b.ChapterFlags.Execute("SYS_CHOICE_SELECTED_ID_1_11=13");
    // The line still holds SYS_CHOICE_MATCH, so the filter cannot simply drop every key that
    // starts with SYS_.
    EXPECT_EQ(line, desktop::PlayChapter::FlagsJson(&b));
    // A flag that differs changes the line.
    b.ChapterFlags.Execute("AGREED=1");
    EXPECT_NE(line, desktop::PlayChapter::FlagsJson(&b));
    // Without save data both sets are still present, as empty objects.
    EXPECT_EQ(desktop::PlayChapter::FlagsJson(nullptr), R"({"chapter_flags":{},"end_flags":{}})");
}

}  // namespace
