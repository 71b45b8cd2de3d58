// The server-log context: the game-over kind (a cipher's cause first, then the choice by its
// answer type, a time-up before no lives left), the room id of the joined room's name, and the
// getters without a game and with the game's queries.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/ServerLogContext.h"
#include "platform/core/StaticRegistry.h"

namespace {

using game::ChoiceAnswerType;
using game::GameOverCause;
using game::ServerLogContext;

class ServerLogContextTest : public ::testing::Test {
protected:
    // Clears static state left by an earlier test, so each test starts from the registry's initial
    // values.
    void SetUp() override { platform::StaticRegistry::ResetAll(); }
    // The queries may hold lambdas that refer to a test's locals, so they are replaced with empty
    // ones before the next test can call them.
    void TearDown() override { ServerLogContext::SetGameQueries({}); }
};

TEST_F(ServerLogContextTest, TheGameOverKindTakesTheCipherFirstThenTheChoiceByItsAnswerType) {
    struct Case {
        const char* name;
        GameOverCause cause;
        ChoiceAnswerType type;
        // The limit fields are 0 or 1 switches: a remaining count of 0 ends the game only when its
        // switch is 1, which is why "solo without a time limit" expects no kind.
        int isTimeLimit, remainTime, isNumberLimit, remainLife;
        const char* kind;
    };
    // Rows set up conflicts to pin the order. The first has both group limits exhausted, which
    // alone gives "2", yet the cipher cause yields "5". ChoiceTimeUp is no cipher cause, so that
    // row is still decided by its answer type. An empty kind means nothing ended the game.
    const std::vector<Case> table = {
        {"cipher time-up over a group time-up", GameOverCause::CodeResultTimeUp, ChoiceAnswerType::Group, 1, 0, 1, 0, "5"},
        {"cipher failed over a solo time-up", GameOverCause::CodeResultFailed, ChoiceAnswerType::Solo, 1, 0, 0, 0, "4"},
        {"solo time-up", GameOverCause::None, ChoiceAnswerType::Solo, 1, 0, 0, 0, "1"},
        {"no-sync time-up", GameOverCause::ChoiceTimeUp, ChoiceAnswerType::SoloNoSync, 1, 0, 0, 0, "1"},
        {"solo with time left", GameOverCause::None, ChoiceAnswerType::Solo, 1, 3, 1, 0, ""},
        {"solo without a time limit", GameOverCause::None, ChoiceAnswerType::Solo, 0, 0, 1, 0, ""},
        {"viewer", GameOverCause::None, ChoiceAnswerType::Viewer, 1, 0, 1, 0, ""},
        {"group time-up with no lives: time first", GameOverCause::None, ChoiceAnswerType::Group, 1, 0, 1, 0, "2"},
        {"group no lives with time left", GameOverCause::None, ChoiceAnswerType::Group, 1, 5, 1, 0, "3"},
        {"group lives left", GameOverCause::None, ChoiceAnswerType::Group, 0, 0, 1, 2, ""},
        {"group without a life count", GameOverCause::None, ChoiceAnswerType::Group, 0, 0, 0, 0, ""},
    };
    for (const Case& c : table) {
        // All six inputs are static, so every row assigns each of them and nothing carries over
        // from the row before.
        ServerLogContext::GameOverCause = c.cause;
        ServerLogContext::ChoiceAnswerType = c.type;
        ServerLogContext::IsTimeLimit = c.isTimeLimit;
        ServerLogContext::RemainTime = c.remainTime;
        ServerLogContext::IsNumberLimit = c.isNumberLimit;
        ServerLogContext::RemainLife = c.remainLife;
        EXPECT_EQ(ServerLogContext::GetGameOverKind(), c.kind) << c.name;
    }
}

TEST_F(ServerLogContextTest, TheGettersReadTheGameAndAnswerWithoutOneAsIfThereWereNone) {
    // These checks must come before SetGameQueries, since they cover the answers given while no
    // query is set.
    EXPECT_EQ(ServerLogContext::GetRoomId(), "_NONE_");
    EXPECT_FALSE(ServerLogContext::IsJoinedRoom());
    EXPECT_FALSE(ServerLogContext::GetChapterId());
    EXPECT_FALSE(ServerLogContext::GetAvatarInfo().name);
    EXPECT_EQ(ServerLogContext::GetPlayerId(), 0);
    EXPECT_FALSE(ServerLogContext::GetPartnerMatchingIdentifiers());

    struct Room {
        std::optional<std::string> name;
        bool joined;
        const char* id;
    };
    // The id is the part between the first underscore and the next, so "room_abc_2" gives "abc"
    // and "lobby" gives an empty id. No name at all gives "_NONE_", while an empty name means a
    // manager exists but no room is joined.
    const std::vector<Room> rooms = {
        {std::nullopt, false, "_NONE_"}, {"", false, ""}, {"room_abc", true, "abc"},
        {"room_abc_2", true, "abc"},     {"lobby", true, ""},
    };
    for (const Room& r : rooms) {
        // The room name is captured by reference, so the query must not be called once the rooms
        // are gone.
        ServerLogContext::SetGameQueries({.roomName = [&r] { return r.name; },
                                          .place = [] { return std::optional(std::pair{3, 41}); },
                                          .avatar = {},
                                          .playerId = [] { return 7; },
                                          .partners = {}});
        EXPECT_EQ(ServerLogContext::IsJoinedRoom(), r.joined) << r.name.value_or("(no manager)");
        EXPECT_EQ(ServerLogContext::HasGroupManager(), r.name.has_value()) << r.name.value_or("(no manager)");
        EXPECT_EQ(ServerLogContext::GetRoomId(), r.id) << r.name.value_or("(no manager)");
    }
    // Chapter and page come from the one place query, the pair 3 and 41, turned into text; the
    // last loop pass left it installed.
    EXPECT_EQ(ServerLogContext::GetChapterId(), "3");
    EXPECT_EQ(ServerLogContext::GetPageId(), "41");
    EXPECT_EQ(ServerLogContext::GetPlayerId(), 7);
}

}  // namespace
