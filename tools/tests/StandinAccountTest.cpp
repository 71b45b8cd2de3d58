// The stand-in's account and device calls: the e-mail verdict (a plausible address taken into
// the user status, others refused with the message), one event stamped per time-stamp call,
// the subscribers of a key, presents moving currency from the user status to a known partner
// (and refused without moving anything), one random voice token per channel and the store
// address of the package.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tools/standin/StandinAccount.h"
#include "tools/standin/StandinHandlers.h"
#include "tools/tests/HandlerBatch.h"

namespace {

using platform::Value;
using platform::ValueArray;
using standin_test::CallMap;
using standin_test::HandlerBatch;

TEST(StandinAccount, APlausibleAddressIsTakenAndAnyOtherRefusedWithTheMessage) {
    const struct {
        const char* address;
        bool taken;
    } cases[] = {
        {"mia.r+demo@example.co.jp", true},
        {"mia.example.com", false},
        {"@example.com", false},
        {"mia@example", false},
        {"mia@@example.com", false},
        {"mia r@example.com", false},
        {"mia@example.com.", false},
        {"mia@.example.com", false},
        {"", false},
    };
    standin::StandinHandlers h;
    h.State().UserStatus.Set("email", Value("old@example.com"));
    HandlerBatch batch;
    std::string kept = "old@example.com";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const Value answer = batch.Call(h, CallMap("050012", {{"email", Value(c.address)}}));
        // Both verdicts come back as a two-element array under the command's key: [true, ""] when
        // taken, [false, message] when refused. Comparing the whole value pins the order and kind
        // of both elements, not just the flag.
        const Value expected = c.taken ? Value(ValueArray{Value(true), Value("")})
                                       : Value(ValueArray{Value(false), Value(standin::EmailRefusedMessage)});
        EXPECT_EQ(answer["050012"], expected);
        // This must come before the status check below, which on a taken row expects the new
        // address.
        if (c.taken) kept = c.address;
        EXPECT_EQ(h.State().UserStatus["email"].AsString(), kept)
            << "a refused address leaves the last taken";
    }
    // A wrong kind of value gets a nil answer to the whole call, unlike an implausible text, which
    // still gets a [false, message] verdict.
    EXPECT_TRUE(batch.Call(h, CallMap("050012", {{"email", Value(std::int32_t{5})}})).IsNil())
        << "an address that is no text is refused";
}

TEST(StandinAccount, ATimeStampNeedsFourBooleansWithExactlyOneSet) {
    // The order matches the flags array of each row: flags[0] is sent as last_login and flags[3]
    // as last_remote_purchase. Reordering one without the other would send flags under the wrong
    // keys.
    const char* keys[] = {"last_login", "last_ticket_consumed", "last_local_purchase",
                          "last_remote_purchase"};
    const struct {
        const char* name;
        // A nil Value() marks a key to be left out of the call, which is how the last row sends
        // three flags instead of four.
        Value flags[4];
        const char* stamped;  // nullptr: refused
    } cases[] = {
        {"the login", {Value(true), Value(false), Value(false), Value(false)}, "last_login"},
        {"a remote purchase",
         {Value(false), Value(false), Value(false), Value(true)},
         "last_remote_purchase"},
        {"two events", {Value(true), Value(false), Value(true), Value(false)}, nullptr},
        {"none", {Value(false), Value(false), Value(false), Value(false)}, nullptr},
        {"a flag as text", {Value("true"), Value(false), Value(false), Value(false)}, nullptr},
        {"a flag missing", {Value(true), Value(false), Value(false), Value()}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh handlers for each row keep earlier stamps out of the count, so the expected size
        // is 1 for an accepted call and 0 for a refused one.
        standin::StandinHandlers h;
        HandlerBatch batch;
        Value call = CallMap("050010", {});
        for (int i = 0; i < 4; ++i)
            if (!c.flags[i].IsNil()) call.Set(keys[i], c.flags[i]);
        const Value answer = batch.Call(h, call);
        EXPECT_EQ(answer.IsNil(), c.stamped == nullptr);
        const auto& stamps = h.State().Account.TimeStamps;
        EXPECT_EQ(stamps.size(), c.stamped ? 1u : 0u);
        if (c.stamped) {
            // The count check comes first because at() throws on a missing key. A stamp under the
            // wrong key thus reads as 0 and fails the comparison instead of ending the test with
            // an exception. The exact time is left open; it just has to be positive.
            EXPECT_GT(stamps.count(c.stamped) ? stamps.at(c.stamped) : 0, 0);
        }
    }
}

// The steps build on each other, so their order matters. For "news" the count goes 1 with t1,
// stays 1 when t1 registers again, rises to 2 with t2, and falls to 1 when t1 leaves.
// Unregistering t3, which was not subscribed, is accepted without effect, while a text flag, an
// empty token and an empty key are refused.
TEST(StandinAccount, TheSubscribersOfAKeyFollowRegisterAndUnregister) {
    standin::StandinHandlers h;
    HandlerBatch batch;
    const struct {
        const char* key;
        const char* token;
        Value regist;
        bool refused;
        // This counts "news" whatever key the row itself uses, so the "sale" row expects 2 still
        // and shows that keys do not mix.
        std::size_t subscribers;  // of "news" afterwards
    } steps[] = {
        {"news", "t1", Value(true), false, 1},   {"news", "t1", Value(true), false, 1},
        {"news", "t2", Value(true), false, 2},   {"sale", "t1", Value(true), false, 2},
        {"news", "t1", Value(false), false, 1},  {"news", "t3", Value(false), false, 1},
        {"news", "t2", Value("false"), true, 1}, {"news", "", Value(true), true, 1},
        {"", "t9", Value(true), true, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.key) + "/" + s.token + "/" + s.regist.ToString());
        const Value answer = batch.Call(
            h, CallMap("090001", {{"key", Value(s.key)}, {"token", Value(s.token)}, {"regist", s.regist}}));
        EXPECT_EQ(answer.IsNil(), s.refused);
        const auto& subscriptions = h.State().Account.Subscriptions;
        EXPECT_EQ(subscriptions.count("news") ? subscriptions.at("news").size() : 0u, s.subscribers);
    }
    // The sizes above don't say who remains. After t1 left, the one subscriber of "news" must be
    // t2, and t1 must still be under "sale", since unregistering applies to a single key.
    EXPECT_EQ(h.State().Account.Subscriptions.at("news").count("t2"), 1u);
    EXPECT_EQ(h.State().Account.Subscriptions.at("sale").size(), 1u);
}

// Balances run on from row to row: rubies go 40 - 15 = 25, then 25 - 5 = 20, and tickets 3 - 3 =
// 0. Each refused row repeats the balance before it, so a row that moves something shifts the
// expected values of all rows after it.
TEST(StandinAccount, APresentMovesCurrencyToAKnownPartnerAndARefusalMovesNothing) {
    standin::StandinHandlers h;
    h.State().UserStatus.Set("ruby", Value(std::int32_t{40}));
    h.State().UserStatus.Set("ticket", Value(std::int32_t{3}));
    // A scenario save under drama 1 is what makes pa-9 a known partner there. The same partner is
    // refused when the call names drama 2.
    h.State().GroupEpisodes.ScenarioSaves[1].push_back(
        CallMap("x", {{"matching_identifier", Value("pa-9")}}));
    // This partner already holds the largest 32-bit amount, so a present of even one ruby would
    // overflow. The last row expects a refusal rather than a wrapped or capped balance.
    h.State().Account.Users["full"] =
        CallMap("x", {{"ruby", Value(INT32_MAX)}, {"ticket", Value(std::int32_t{0})}});
    HandlerBatch batch;
    const struct {
        const char* name;
        const char* partner;
        // All three travel as text. In these rows group "2" moves rubies, "3" moves tickets and
        // "5" is refused; an amount sent as an integer is refused too.
        Value drama, group, amount;
        bool withLog;
        bool moved;
        std::int32_t ruby, ticket;  // the sender's afterwards
    } cases[] = {
        {"rubies", "standin-partner", Value("1"), Value("2"), Value("15"), true, true, 25, 3},
        {"tickets", "standin-partner", Value("1"), Value("3"), Value("3"), true, true, 25, 0},
        {"a player of another drama's saves", "pa-9", Value("2"), Value("2"), Value("5"), true, false, 25, 0},
        {"a player of the drama's saves", "pa-9", Value("1"), Value("2"), Value("5"), true, true, 20, 0},
        {"an unknown partner", "nobody", Value("1"), Value("2"), Value("1"), true, false, 20, 0},
        {"oneself", "standin-match", Value("1"), Value("2"), Value("1"), true, false, 20, 0},
        {"more than held", "standin-partner", Value("1"), Value("2"), Value("21"), true, false, 20, 0},
        {"nothing", "standin-partner", Value("1"), Value("2"), Value("0"), true, false, 20, 0},
        {"less than nothing", "standin-partner", Value("1"), Value("2"), Value("-4"), true, false, 20, 0},
        {"no currency", "standin-partner", Value("1"), Value("5"), Value("1"), true, false, 20, 0},
        {"the amount as an integer", "standin-partner", Value("1"), Value("2"), Value(std::int32_t{1}), true,
         false, 20, 0},
        {"no server-log record", "standin-partner", Value("1"), Value("2"), Value("1"), false, false, 20, 0},
        {"past what the partner can hold", "full", Value("1"), Value("2"), Value("1"), true, false, 20, 0},
    };
    // This must be set before the loop, so that the "oneself" row names the sender's own
    // identifier as its partner.
    h.State().UserStatus.Set("matching_identifier", Value("standin-match"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, not a reference: a reference would follow the live map and the comparison after
        // a refusal would hold whatever had changed.
        const auto before = h.State().Account.Users;
        const std::size_t presents = h.State().Account.Presents.size();
        Value call = CallMap("060007", {{"partner_matching_identifier", Value(c.partner)},
                                        {"drama_id", c.drama},
                                        {"asset_group_id", c.group},
                                        {"present_num", c.amount}});
        // The row without this key is otherwise a valid present of 1 ruby out of 20, so its
        // refusal comes from the missing record alone.
        if (c.withLog) call.Set("analytics_datas", Value("{}"));
        const Value answer = batch.Call(h, call);
        EXPECT_EQ(answer.IsNil(), !c.moved);
        EXPECT_EQ(h.State().UserStatus["ruby"].AsInt(), c.ruby);
        EXPECT_EQ(h.State().UserStatus["ticket"].AsInt(), c.ticket);
        EXPECT_EQ(h.State().Account.Presents.size(), presents + (c.moved ? 1 : 0));
        if (!c.moved) {
            // Comparing the whole map catches a changed balance as well as a new entry, such as
            // one created for "nobody" while looking the partner up.
            EXPECT_EQ(h.State().Account.Users, before) << "no partner gains or appears";
        }
    }
    const auto& users = h.State().Account.Users;
    // What the sender lost has arrived in full: 15 rubies here and 5 with pa-9 make up the 20 gone
    // from the starting 40, and all 3 tickets are here.
    EXPECT_EQ(users.at("standin-partner")["ruby"].AsInt(), 15);
    EXPECT_EQ(users.at("standin-partner")["ticket"].AsInt(), 3);
    EXPECT_EQ(users.at("pa-9")["ruby"].AsInt(), 5);
    EXPECT_EQ(users.at("pa-9")["ticket"].AsInt(), 0);
}

TEST(StandinAccount, EachChannelHasOneRandomTokenAndTheStoreAddressNamesThePackage) {
    // Two separate handler objects, so that the same channel name can be compared across them.
    standin::StandinHandlers a, b;
    HandlerBatch batchA, batchB;
    // The uid is passed as a Value so a call can send the wrong kind. A refusal becomes a marker
    // text that no hexadecimal token can equal.
    auto token = [](standin::StandinHandlers& h, HandlerBatch& batch, const char* channel, Value uid) {
        const Value answer =
            batch.Call(h, CallMap("050037", {{"channel_name", Value(channel)}, {"uid", uid}}));
        return answer.IsNil() ? std::string("<refused>") : answer["050037"]["token"].AsString();
    };
    const std::string first = token(a, batchA, "room_abc", Value(std::int32_t{7}));
    // An assertion, because the checks below compare against this token. A refusal would give the
    // 9-character marker and stop the test here.
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The uid changes from 7 to 8 while the channel stays, so the token depends on the channel and
    // not on who asks.
    EXPECT_EQ(token(a, batchA, "room_abc", Value(std::int32_t{8})), first) << "one token per channel";
    EXPECT_NE(token(a, batchA, "room_xyz", Value(std::int32_t{7})), first);
    EXPECT_NE(token(b, batchB, "room_abc", Value(std::int32_t{7})), first)
        << "random, not derived from the name";
    EXPECT_EQ(token(a, batchA, "", Value(std::int32_t{7})), "<refused>");
    EXPECT_EQ(token(a, batchA, "room_abc", Value("7")), "<refused>") << "the user id is an integer";

    // The package name ends up as the last part of the address. The same call without os_type is
    // refused below, so both fields are required.
    const Value store = batchA.Call(
        a, CallMap("010003", {{"package_name", Value("net.sorvane.demo")}, {"os_type", Value("2")}}));
    EXPECT_EQ(store["010003"]["url"].AsString(), "https://store.standin.invalid/app/net.sorvane.demo");
    EXPECT_TRUE(batchA.Call(a, CallMap("010003", {{"package_name", Value("net.sorvane.demo")}})).IsNil())
        << "without os_type";
}

}  // namespace
