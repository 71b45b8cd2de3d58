// The stand-in's users: two login names are two users, each with its own identity, status and
// balances, story saves and group scenario saves; the creator's room confirmation pairs it with
// the partner user under one group player id, whose calls only those two may make; every user's
// part is kept in the state file and found again by its login name; a token of no user, and a
// grant beyond the users the server keeps, are refused; without users by login every login is
// the one seeded user.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/testing/TempDirs.h"
#include "tools/standin/CallFields.h"
#include "tools/standin/StandinPersist.h"
#include "tools/standin/StandinServer.h"
#include "tools/tests/HandlerBatch.h"

namespace {

using platform::Value;
using platform::ValueArray;
using standin_test::CallMap;
using standin_test::HandlerBatch;

// The path starts from the SORVANE_SOURCE_DIR macro and not from the working directory, so it does
// not matter where the test program is started.
const std::filesystem::path kSeed = std::filesystem::path(SORVANE_SOURCE_DIR) / "tools/standin/seed";

// Each user's story flags.
constexpr const char* kFromA = R"({"by": "a"})";
// Differs from the first user's text in one letter only, so a save handed back to the wrong user
// shows up as a plain string mismatch.
constexpr const char* kFromB = R"({"by": "b"})";

// An empty name still gives a list of one element, the empty string; the "no partner named" case
// depends on that and never sends an empty list.
Value Partners(const std::string& partner) { return Value(ValueArray{Value(partner)}); }

// A batch answers with a map keyed by the call's number, which is why each use of these calls
// indexes the answer with the same number that is written here.
Value Status() { return CallMap("050001", {}); }
Value Login() { return CallMap("010001", {{"account_id", Value("device")}}); }
Value StorySaves() { return CallMap("050005", {{"drama_id", Value("1")}}); }
Value ScenarioSaves() { return CallMap("050019", {{"drama_id", Value("1")}}); }
Value PlayerData() { return CallMap("010009", {{"drama_id", Value("1")}}); }

// Drama, episode, chapter and slot are the ones StorySave uses. Each test sends this call for a
// user before that user's first story save; keep the two in step when changing either.
Value OpenChapter() {
    return CallMap("050008", {{"drama_id", Value("1")},
                              {"episode_id", Value("1")},
                              {"chapter_id", Value("1")},
                              {"save_slot", Value("1")}});
}

// The flags travel as JSON text inside one string value and are compared as that same text when
// read back, so even a change of spacing on the way would fail the tests.
Value StorySave(const char* data) {
    return CallMap("050004", {{"drama_id", Value("1")},
                              {"episode_id", Value("1")},
                              {"story_id", Value("1")},
                              {"point", Value("0")},
                              {"chapter_id", Value("1")},
                              {"command_id", Value("7")},
                              {"save_slot", Value("1")},
                              {"data", Value(data)}});
}

// The command serves as both the own and the synchronised position. It is sent as text and read
// back as a number: "7" here is 7 in the scenario saves.
Value GroupSave(const std::string& partner, std::int32_t player, const char* command) {
    return CallMap("050020", {{"partner_matching_identifiers", Partners(partner)},
                              {"player_id", Value(player)},
                              {"drama_id", Value("1")},
                              {"command_id", Value(command)},
                              {"sync_command_id", Value(command)},
                              {"episode_id", Value("1")},
                              {"chapter_id", Value("1")},
                              {"serial", Value("2")},
                              {"another_act_scenario_ids", Value("[]")}});
}

// The default of -1 is for a creator who names no player id; the server then picks one, as in the
// first confirmation of a pair, which answers 101.
Value GroupConfirm(const std::string& partner, std::int32_t player = -1) {
    return CallMap("010008", {{"partner_matching_identifiers", Partners(partner)},
                              {"player_id", Value(player)},
                              {"drama_id", Value("1")},
                              {"app_version", Value("1.0")},
                              {"os_type", Value("2")},
                              {"partner_app_version", Value("1.0")},
                              {"partner_os_type", Value("2")}});
}

// The partner is seen from the caller: for one shared player id, the first user names the second
// and the second names the first.
Value EventBegin(const std::string& partner, std::int32_t player) {
    return CallMap("050034", {{"partner_matching_identifiers", Partners(partner)},
                              {"player_id", Value(player)},
                              {"drama_id", Value("1")},
                              {"is_another_act", Value("0")},
                              {"event_type", Value("CODE")}});
}

// Unlike the group calls, this one names its partner as a single string under a singular key, not
// as a list.
Value RubyPresent(const std::string& partner, const char* rubies) {
    return CallMap("060007", {{"partner_matching_identifier", Value(partner)},
                              {"drama_id", Value("1")},
                              {"asset_group_id", Value(std::to_string(standin::RubyAssetGroup))},
                              {"present_num", Value(rubies)},
                              {"analytics_datas", Value("{}")}});
}

// The token answer's "is_init" of a fresh grant to the login name.
int IsInitOf(standin::StandinHandlers& h, const std::string& login) {
    // Asking has an effect: a grant to a login name the server has not met makes that user, so the
    // order of these calls decides who is the first user.
    bool ok = false;
    // The login name goes into the form body unescaped, so it must not hold characters such as
    // "&", "=" or "+"; the names used here are letters, digits and hyphens.
    const Value answer = standin::StandinHandlers::FromJson(
        h.Token("grant_type=password&client_id=2&username=" + login + "&password=p").Body, ok);
    // The fallback of -1 keeps an answer without the field apart from both real values, 0 for a
    // new player and 1 for a known one.
    return answer["is_init"].AsInt(-1);
}

// A user of seeded handlers: its batches and its identity as the server answers it.
struct User {
    HandlerBatch Batch;
    std::string MatchingIdentifier;
    // The status call runs inside the constructor, so the server has met the login once the object
    // exists. In a declaration of several users they are built from left to right, and the first
    // one gets the seeded identity.
    User(standin::StandinHandlers& h, const std::string& login) : Batch(login) {
        MatchingIdentifier = Batch.Call(h, Status())["050001"]["matching_identifier"].AsString();
    }
};

class StandinUsers : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs on
    // handlers that have no seed.
    void SetUp() override {
        ASSERT_TRUE(h.Seed(kSeed).Ok());
        h.State().UsersByLogin = true;
    }
    // All users of a test go through the same handlers, so what one of them changes is there for
    // the others to see or, as the tests check, not to see.
    Value Call(User& user, const Value& call) { return user.Batch.Call(h, call); }
    standin::StandinHandlers h;
};

TEST_F(StandinUsers, TwoLoginNamesAreTwoUsersWithTheirOwnStatusAndSaves) {
    // Has to come before the first Login call of this name: that call is what turns the answer
    // from 0 into 1, while a grant alone leaves it at 0.
    EXPECT_EQ(IsInitOf(h, "device-a"), 0);
    User a(h, "device-a");
    Call(a, Login());
    EXPECT_EQ(IsInitOf(h, "device-a"), 1) << "known after its login";
    EXPECT_EQ(IsInitOf(h, "device-b"), 0) << "another login name is a new player";
    User b(h, "device-b");

    // Both statuses are taken before any rubies move, and the later balances are compared with
    // them. If both started at 500, the present of 20 would leave 480 and 520.
    const Value statusA = Call(a, Status())["050001"], statusB = Call(b, Status())["050001"];
    EXPECT_EQ(a.MatchingIdentifier, "standin-match") << "the first user keeps the seeded identity";
    EXPECT_FALSE(b.MatchingIdentifier.empty());
    EXPECT_NE(a.MatchingIdentifier, b.MatchingIdentifier);
    EXPECT_NE(statusA["user_id"].AsInt(), statusB["user_id"].AsInt());
    EXPECT_EQ(statusB["ruby"].AsInt(), statusA["ruby"].AsInt()) << "the new user starts from the seed";

    // A present moves rubies from one user's balance to the other's.
    ASSERT_TRUE(Call(a, RubyPresent(b.MatchingIdentifier, "20")).IsMap());
    EXPECT_EQ(Call(a, Status())["050001"]["ruby"].AsInt(), statusA["ruby"].AsInt() - 20);
    EXPECT_EQ(Call(b, Status())["050001"]["ruby"].AsInt(), statusB["ruby"].AsInt() + 20);
    // The refusal is a nil answer in place of the map that an accepted present gives.
    EXPECT_TRUE(Call(b, RubyPresent(b.MatchingIdentifier, "1")).IsNil()) << "a present to oneself";

    // Story saves are each user's own.
    ASSERT_TRUE(Call(a, OpenChapter()).IsMap());
    ASSERT_TRUE(Call(a, StorySave(kFromA)).IsMap());
    // Read before the second user saves anything: an empty list proves that the first user's save
    // did not land in a shared place.
    EXPECT_EQ(Call(b, StorySaves())["050005"].Size(), 0u);
    ASSERT_TRUE(Call(b, OpenChapter()).IsMap());
    ASSERT_TRUE(Call(b, StorySave(kFromB)).IsMap());
    // Read after the second user wrote to the same drama, episode and slot, so this fails if that
    // write replaced the first user's save.
    EXPECT_EQ(Call(a, StorySaves())["050005"].At(0)["data"].AsString(), kFromA);
    EXPECT_EQ(Call(b, StorySaves())["050005"].At(0)["data"].AsString(), kFromB);

    // Each group save moves its user's own scenario save; both are handed back to either.
    ASSERT_TRUE(Call(a, GroupSave(b.MatchingIdentifier, 101, "7")).IsMap());
    // No room was confirmed in this test, so 101 belongs to no pair and both users may send it.
    // The differing commands, 7 and 9, tell the two saves apart below.
    ASSERT_TRUE(Call(b, GroupSave(a.MatchingIdentifier, 101, "9")).IsMap());
    const Value saves = Call(b, ScenarioSaves())["050019"];
    ASSERT_EQ(saves.Size(), 2u);
    // The order of the two saves is left open; each is matched by its identifier. The second
    // user's own must stand at 9 and the other at 7, and an identifier of neither user fails.
    for (const Value& save : saves.AsArray()) {
        const bool own = save["matching_identifier"].AsString() == b.MatchingIdentifier;
        EXPECT_TRUE(own || save["matching_identifier"].AsString() == a.MatchingIdentifier);
        EXPECT_EQ(save["command_id"].AsInt(), own ? 9 : 7);
    }

    // The state seen as each user.
    EXPECT_TRUE(h.WithUser("device-b", [&](standin::StandinState& s) {
        EXPECT_EQ(s.UserStatus["matching_identifier"].AsString(), b.MatchingIdentifier);
    }));
    // Outside WithUser the state is the first user's view again, so the switch to the second user
    // lasted only for the callback.
    EXPECT_EQ(h.State().UserStatus["matching_identifier"].AsString(), a.MatchingIdentifier);
}

TEST_F(StandinUsers, WithoutUsersByLoginEveryLoginIsTheOneSeededUser) {
    // The way of a server of one player, whose tests make a new device (a new login name) for
    // each case.
    standin::StandinHandlers one;
    // These handlers are separate from the fixture's, and UsersByLogin is left as it is after
    // seeding, which is the setting under test.
    ASSERT_TRUE(one.Seed(kSeed).Ok());
    HandlerBatch a("device-a"), b("device-b");
    ASSERT_TRUE(a.Call(one, OpenChapter()).IsMap());
    ASSERT_TRUE(a.Call(one, StorySave(kFromA)).IsMap());
    // The second device never saved anything; it reads the first one's text because both logins
    // share one set of saves.
    EXPECT_EQ(b.Call(one, StorySaves())["050005"].At(0)["data"].AsString(), kFromA);
    EXPECT_EQ(b.Call(one, Status())["050001"]["matching_identifier"].AsString(), "standin-match");
    // The list holds only users beyond the first, so it stays empty here even after two logins,
    // and WithUser finds nobody under a login name.
    EXPECT_TRUE(one.State().Users.empty());
    EXPECT_FALSE(one.WithUser("device-b", [](standin::StandinState&) {}));
}

TEST_F(StandinUsers, TheCreatorsRoomConfirmationPairsItWithThePartnerUser) {
    // All three users exist before the first confirmation, so the server can find each partner by
    // its matching identifier.
    User a(h, "device-a"), b(h, "device-b"), c(h, "device-c");
    const Value confirm = Call(a, GroupConfirm(b.MatchingIdentifier))["010008"];
    ASSERT_TRUE(confirm.IsMap());
    // Find gives a pointer that is null when the key is absent, so this checks that the answer
    // carries no error entry at all.
    EXPECT_FALSE(confirm.Find("error"));
    const std::int32_t pair = confirm["player_data"]["player_id"].AsInt();
    EXPECT_EQ(pair, 101) << "a first pair takes the creator's player id";
    EXPECT_EQ(Call(b, PlayerData())["010009"]["player_id"].AsInt(), pair) << "the joiner's player data";
    // The third user's id is taken while it belongs to no pair; it is used below both for calls
    // that must pass and as the id its later pair is expected to get.
    const std::int32_t cOwn = Call(c, PlayerData())["010009"]["player_id"].AsInt();
    EXPECT_NE(cOwn, pair);

    // One count of event begins for the pair; a third user is refused the pair's id.
    EXPECT_EQ(Call(a, EventBegin(b.MatchingIdentifier, pair))["050034"]["penalty_num"].AsInt(-1), 0);
    // The answer is the number of begins before this one. The first user's gave 0, so the
    // partner's under the same id gives 1; separate counts would give 0 again.
    EXPECT_EQ(Call(b, EventBegin(a.MatchingIdentifier, pair))["050034"]["penalty_num"].AsInt(-1), 1);
    EXPECT_TRUE(Call(c, EventBegin(a.MatchingIdentifier, pair)).IsNil());
    // Naming a member of the pair as partner does not help: the caller itself has to be one of the
    // two.
    EXPECT_TRUE(Call(c, GroupSave(a.MatchingIdentifier, pair, "5")).IsNil());
    EXPECT_EQ(Call(c, ScenarioSaves())["050019"].Size(), 0u) << "the refused save moved nothing";
    // Its own id starts at 0, untouched by the two begins already counted for the pair.
    EXPECT_EQ(Call(c, EventBegin(a.MatchingIdentifier, cOwn))["050034"]["penalty_num"].AsInt(-1), 0);
    // The same command that was refused from the third user passes from a member, so it was the
    // caller and not the content that decided.
    EXPECT_TRUE(Call(b, GroupSave(a.MatchingIdentifier, pair, "5")).IsMap());

    // The pair keeps its id whoever creates the room; another pair gets another.
    EXPECT_EQ(Call(a, GroupConfirm(b.MatchingIdentifier, pair))["010008"]["player_data"]["player_id"].AsInt(), pair);
    // Here the second user creates the room and sends -1, yet gets the existing id: the pair is
    // recognised in either order.
    EXPECT_EQ(Call(b, GroupConfirm(a.MatchingIdentifier))["010008"]["player_data"]["player_id"].AsInt(), pair);
    const std::int32_t other =
        Call(c, GroupConfirm(a.MatchingIdentifier))["010008"]["player_data"]["player_id"].AsInt();
    EXPECT_EQ(other, cOwn) << "the creator's own id, no pair's yet";
    // The first user now belongs to two pairs and may use both ids, while the second user, being
    // in only one of them, is refused the new id.
    EXPECT_TRUE(Call(a, EventBegin(c.MatchingIdentifier, other)).IsMap());
    EXPECT_TRUE(Call(b, EventBegin(c.MatchingIdentifier, other)).IsNil());
    // Four confirmations were made but only two pairs exist; confirming a known pair again adds no
    // entry.
    EXPECT_EQ(h.State().GroupPlayers.size(), 2u);
}

TEST_F(StandinUsers, APartnerWhoIsNoUserOfTheServerPairsNobody) {
    User a(h, "device-a");
    const struct {
        const char* name;
        std::string partner;
    } cases[] = {{"a partner the server does not know", "pa-1"},
                 {"no partner named", ""},
                 {"the player itself", "standin-match"}};
    // The cases share one set of handlers. That works because none of them may record a pair,
    // which is checked after each.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Value answer = Call(a, GroupConfirm(c.partner))["010008"];
        ASSERT_TRUE(answer.IsMap());
        EXPECT_TRUE(h.State().GroupPlayers.empty());
        // The first user carries the seeded identifier, so the "standin-match" case lands here and
        // must report same_user; the other two still get the creator's id 101, only without a
        // pair.
        if (c.partner == a.MatchingIdentifier) {
            EXPECT_NE(answer["error"].Find("same_user"), nullptr);
        } else {
            EXPECT_EQ(answer["player_data"]["player_id"].AsInt(), 101);
        }
    }
    EXPECT_TRUE(Call(a, EventBegin("pa-1", 55)).IsMap()) << "an id of no pair is taken as before";
}

TEST_F(StandinUsers, ATokenOfNoUserIsRefused) {
    // One real user exists, so the refusals below come from the token and not from an empty
    // server.
    User a(h, "device-a");
    const std::string batch = standin_test::PackedBatch({Status()});
    // In turn: a token given to nobody here, a scheme with no token, an empty header, and a token
    // without the "Bearer " scheme.
    for (const char* authorization : {"Bearer standin-token-999", "Bearer ", "", "standin-token-1"}) {
        SCOPED_TRACE(authorization);
        const standin::Reply reply = h.Batch(authorization, batch);
        ASSERT_FALSE(reply.Headers.empty());
        // The status is expected as the first header, so its position matters as well as its
        // value.
        EXPECT_EQ(reply.Headers[0], std::make_pair(std::string("X-Status"), std::string("4")));
    }
    // Shows that the callback is not run for an unknown name, which the false result alone would
    // not prove.
    bool ran = false;
    EXPECT_FALSE(h.WithUser("nobody", [&](standin::StandinState&) { ran = true; }));
    EXPECT_FALSE(ran);
    // The refusals made no user either; the one real user does not count here, as it is the first.
    EXPECT_TRUE(h.State().Users.empty());
}

TEST_F(StandinUsers, AGrantBeyondTheLastUserTheServerKeepsIsRefused) {
    // Each name is new, so each grant must answer 0; the loop stops the test at the first one that
    // does not.
    for (std::size_t i = 0; i < standin::MaxUsers; ++i) ASSERT_EQ(IsInitOf(h, "device-" + std::to_string(i)), 0);
    // The first user is kept outside the list, hence the one added: with a limit of 8, the list
    // would hold 7.
    EXPECT_EQ(h.State().Users.size() + 1, standin::MaxUsers);
    const standin::Reply refused = h.Token("grant_type=password&client_id=2&username=one-more&password=p");
    EXPECT_EQ(refused.Headers.at(0).second, "2");
    EXPECT_EQ(refused.Body.find("access_token"), std::string::npos);
    // The same count as before the refused grant, so nothing was left behind for the extra name.
    EXPECT_EQ(h.State().Users.size() + 1, standin::MaxUsers);
    // This name was granted in the loop only while MaxUsers is at least 8; a lower limit would
    // need another name here. The answer is still 0 because the user never sent its Login call.
    EXPECT_EQ(IsInitOf(h, "device-7"), 0) << "a user the server keeps still logs in";
}

// Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string,
// which then fails the search made in it.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct SeededServer {
    standin::StandinServer Server;
    SeededServer() {
        // The handlers are seeded before a test calls KeepStateIn, so kept state is restored over
        // the seed and with users by login already on.
        Server.ServeInProcess();
        Server.WithHandlers([](standin::StandinHandlers& h) {
            EXPECT_TRUE(h.Seed(kSeed).Ok());
            h.State().UsersByLogin = true;
        });
    }
};

TEST(StandinUsersState, EveryUsersPartIsFoundAgainByItsLoginName) {
    platform::testing::TempDirs dirs;
    const auto file = dirs.Root() / "state.json";
    std::string matchingB;
    std::int32_t pair = 0;
    {
        // The block ends the first server before the second one opens the same file; only the file
        // and the two variables declared outside carry anything across.
        SeededServer first;
        ASSERT_TRUE(first.Server.KeepStateIn(file).Ok());
        standin_test::ServerDevice a(first.Server, "device-a"), b(first.Server, "device-b");
        ASSERT_TRUE(a.Batch({Login(), OpenChapter(), StorySave(kFromA)}).IsMap());
        ASSERT_TRUE(b.Batch({Login(), OpenChapter(), StorySave(kFromB)}).IsMap());
        matchingB = b.Batch({Status()})["050001"]["matching_identifier"].AsString();
        ASSERT_FALSE(matchingB.empty());
        // Only the first user confirms the room, yet after the restart the second user must also
        // be given this id.
        pair = a.Batch({GroupConfirm(matchingB)})["010008"]["player_data"]["player_id"].AsInt();
    }
    ASSERT_NE(ReadAll(file).find("\"users\""), std::string::npos) << ReadAll(file);

    SeededServer second;
    ASSERT_TRUE(second.Server.KeepStateIn(file).Ok());
    // The second user logs in first this time: its part is still its own.
    standin_test::ServerDevice b(second.Server, "device-b"), a(second.Server, "device-a"),
        c(second.Server, "device-c");
    // The two known users sent Login to the first server, so their 1 comes from the file; the
    // third name is not in it and starts at 0.
    EXPECT_EQ(b.TokenIsInit(), 1);
    EXPECT_EQ(a.TokenIsInit(), 1);
    EXPECT_EQ(c.TokenIsInit(), 0);
    const Value answerB = b.Batch({Status(), StorySaves(), PlayerData()});
    EXPECT_EQ(answerB["050001"]["matching_identifier"].AsString(), matchingB);
    EXPECT_EQ(answerB["050005"].At(0)["data"].AsString(), kFromB);
    EXPECT_EQ(answerB["010009"]["player_id"].AsInt(), pair);
    EXPECT_EQ(a.Batch({StorySaves()})["050005"].At(0)["data"].AsString(), kFromA);
    // This device logged in second on this server and still has the seeded identity: the kept
    // login name decides who the first user is, not the order of logins.
    EXPECT_EQ(a.Batch({Status()})["050001"]["matching_identifier"].AsString(), "standin-match");
    const std::string matchingC = c.Batch({Status()})["050001"]["matching_identifier"].AsString();
    EXPECT_NE(matchingC, matchingB);
    // The pair is remembered: its id stays the two users'.
    EXPECT_TRUE(c.Batch({EventBegin(matchingB, pair)}).IsNil());
    // The first user is named by the seeded identifier, and the call passes, so the refusal just
    // before was about the caller and not about the id.
    EXPECT_TRUE(b.Batch({EventBegin("standin-match", pair)}).IsMap());
}

TEST(StandinUsersState, AFileOfOneUserIsTheFirstLoginsAndBrokenUserListsAreRefused) {
    // Today's form: no login name, no other users.
    const std::string oneUser =
        R"({"version": 1, "is_init": 1, "finished_tutorial": true,
            "story_saves": [{"drama_id": 1, "episode_id": 1, "save_slot": 1, "save": {"data": "kept"}}]})";
    {
        SCOPED_TRACE("one user");
        standin::StandinHandlers h;
        h.State().UsersByLogin = true;
        ASSERT_TRUE(standin::RestoreKeptState(h.State(), oneUser).Ok());
        // The file names no login, so the first name to ask takes over its content: the finished
        // start and the story save go to "any-name".
        EXPECT_EQ(IsInitOf(h, "any-name"), 1);
        EXPECT_EQ(IsInitOf(h, "another-name"), 1) << "the seed of a handler without a seed folder is known";
        HandlerBatch first("any-name"), second("another-name");
        EXPECT_EQ(first.Call(h, StorySaves())["050005"].At(0)["data"].AsString(), "kept");
        // The kept save belongs to the first login alone; a later name gets none of it.
        EXPECT_EQ(second.Call(h, StorySaves())["050005"].Size(), 0u);
    }
    const struct {
        const char* name;
        const char* users;
        const char* reason;
    } cases[] = {
        {"users without the first login", R"("users": [])", "without the first user's"},
        {"a user without a login", R"("login": "a", "users": [{"identity": {"user_id": 2, "matching_identifier": "m"}}])",
         "\"login\" is no name"},
        {"a user without an identity", R"("login": "a", "users": [{"login": "b"}])", "\"identity\""},
        {"an identity without a matching identifier",
         R"("login": "a", "users": [{"login": "b", "identity": {"user_id": 2}}])", "\"identity\""},
        {"the first login listed again",
         R"("login": "a", "users": [{"login": "a", "identity": {"user_id": 2, "matching_identifier": "m"}}])",
         "listed twice"},
        {"a user's save that is no object",
         R"("login": "a", "users": [{"login": "b", "identity": {"user_id": 2, "matching_identifier": "m"},
                                     "drama_saves": [3]}])",
         "user b:"},
        {"users that are no list", R"("login": "a", "users": {})", "\"users\" is no list"},
        {"a group player without its partner",
         R"("login": "a", "group_players": [{"player_id": 101, "creator": "m"}])", "a group player needs"},
        {"a group player of id 0",
         R"("login": "a", "group_players": [{"player_id": 0, "creator": "m", "partner": "n"}])",
         "a group player needs"},
    };
    // Fresh handlers for each case, so anything wrongly taken from one text cannot show up in the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        standin::StandinHandlers h;
        // The first case becomes {"version": 1, "is_init": 0, "users": []}. The 0 is deliberate:
        // the state holds 1 by default, so a restore that took the field before finding the fault
        // would be noticed.
        const std::string text = R"({"version": 1, "is_init": 0, )" + std::string(c.users) + "}";
        const auto restored = standin::RestoreKeptState(h.State(), text);
        // Fatal, because the message read next belongs to a failed result.
        ASSERT_FALSE(restored.Ok());
        EXPECT_NE(restored.Message().find(c.reason), std::string::npos) << restored.Message();
        EXPECT_EQ(h.State().IsInit, 1) << "nothing is taken";
        // The login name appears in most of the texts before the faulty part, so these checks show
        // that the whole text is judged before the state is touched.
        EXPECT_TRUE(h.State().FirstLogin.empty());
        EXPECT_TRUE(h.State().Users.empty());
        EXPECT_TRUE(h.State().GroupPlayers.empty());
    }
}

}  // namespace
