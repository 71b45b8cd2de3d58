// The stand-in's endings: the list answers each ending map with "ending_id" first; opening an
// ending takes its price from the rubies and adds it to the player's record as a new one, and
// refuses a short balance, an ending open already or unknown, and keys of the wrong kind
// without taking anything; the list seen clears the new mark, and the "010009" of its batch
// answers the same record as the plain one.
#include <gtest/gtest.h>

#include <string>

#include "tools/standin/StandinHandlers.h"
#include "tools/tests/HandlerBatch.h"

namespace {

using platform::Value;
using standin_test::CallMap;

// The tests build calls as Values, send them through the fixture and check the rubies, the
// player's record and the lists of accepted requests. List and Open give a call in its accepted
// form, and a refusal is tested by changing one part of it, so that the changed part is the
// reason. The kinds of the keys differ between the calls: "050023" and "050025" name one partner
// and take the player as text, while "050024" takes a list of partners, which Partners builds, and
// the player as an integer. Opening an ending sets a new mark in the record, and "050024" clears
// it.
Value Partners(std::initializer_list<const char*> ids) {
    platform::ValueArray list;
    for (const char* id : ids) list.push_back(Value(id));
    return Value(std::move(list));
}

class StandinEndingsTest : public ::testing::Test {
protected:
    // With 25 rubies the player is short of ending 1, which costs 30, but can pay the 20 for
    // ending 2 and keeps 5.
    void SetUp() override { h.State().UserStatus.Set("ruby", Value(std::int32_t{25})); }
    Value Call(const Value& call) { return batch.Call(h, call); }
    static Value List(Value player = Value("15"), Value drama = Value("1")) {
        return CallMap(
            "050023",
            {{"partner_matching_identifier", Value("ab")}, {"player_id", player}, {"drama_id", drama}});
    }
    // The "analytics_datas" value is text that holds a JSON object, not a map. A text that does
    // not parse as an object refuses the opening.
    static Value Open(const char* ending, Value record = Value(R"({"is_situation":5})")) {
        return CallMap("050025", {{"partner_matching_identifier", Value("ab")},
                                  {"player_id", Value("15")},
                                  {"drama_id", Value("1")},
                                  {"ending_id", Value(ending)},
                                  {"analytics_datas", record}});
    }
    std::int32_t Rubies() { return h.State().UserStatus["ruby"].AsInt(); }
    // Refers to the record inside the handlers' state, so each use sees the changes of the calls
    // made before it.
    const Value& Record() { return h.State().RoomConfirm["player_data"]; }

    standin::StandinHandlers h;
    standin_test::HandlerBatch batch;
};

TEST_F(StandinEndingsTest, TheListAnswersTheDramasEndingsWithTheirIdFirst) {
    const Value answer = Call(List());
    ASSERT_TRUE(answer.IsMap());
    // The comparison is made on the text, because the order of the keys counts here and not only
    // their values. A changed price in the catalogue would fail here and in the opening test.
    EXPECT_EQ(answer["050023"].ToString(),
              R"({"endings":[{"ending_id":1,"title_key":"ENDING_TITLE_1","detail_key":"ENDING_DETAIL_1",)"
              R"("ending_type":1,"priority":1,"open_ruby_num":30},)"
              R"({"ending_id":2,"title_key":"ENDING_TITLE_2","detail_key":"ENDING_DETAIL_2",)"
              R"("ending_type":2,"priority":2,"open_ruby_num":20},)"
              R"({"ending_id":3,"title_key":"ENDING_TITLE_3","detail_key":"ENDING_DETAIL_3",)"
              R"("ending_type":2,"priority":3,"open_ruby_num":20}]})");
    ASSERT_EQ(h.State().Endings.ListRequests.size(), 1u);

    // Each row departs from the accepted call in one respect, and the request count must stay at
    // the 1 left by the accepted call.
    const struct {
        const char* name;
        Value call;
    } refused[] = {
        {"the player as an integer", List(Value(std::int32_t{15}))},
        {"the drama as an integer", List(Value("15"), Value(std::int32_t{1}))},
        {"a drama without endings", List(Value("15"), Value("9"))},
        {"no partner", CallMap("050023", {{"player_id", Value("15")}, {"drama_id", Value("1")}})},
    };
    for (const auto& c : refused) EXPECT_TRUE(Call(c.call).IsNil()) << c.name;
    EXPECT_EQ(h.State().Endings.ListRequests.size(), 1u) << "refusals are not recorded";
}

TEST_F(StandinEndingsTest, OpeningTakesThePriceAndRefusesWithoutTakingAnything) {
    // The rows share one state and their order matters. The refused first row leaves 25 rubies,
    // the second pays 20 and leaves 5, and the rows after it must keep both the 5 rubies and the
    // list [2].
    const struct {
        const char* name;
        Value call;
        bool opened;
        std::int32_t rubies;  // afterwards
        const char* open;     // the record's open endings afterwards
    } cases[] = {
        {"ending 1 for 30 of 25 rubies", Open("1"), false, 25, "[]"},
        {"ending 2 for 20", Open("2"), true, 5, "[2]"},
        {"ending 2 again", Open("2"), false, 5, "[2]"},
        {"an ending the drama lacks", Open("7"), false, 5, "[2]"},
        {"the ending as an integer",
         [] {
             // Open takes the ending as text, so the wrong kind is put in after the call is built.
             Value call = Open("3");
             call.Set("ending_id", Value(std::int32_t{3}));
             return call;
         }(),
         false, 5, "[2]"},
        {"a record that is no JSON object", Open("3", Value("is_situation=5")), false, 5, "[2]"},
    };
    std::size_t opens = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Value answer = Call(c.call);
        EXPECT_EQ(answer.IsMap(), c.opened);
        EXPECT_EQ(Rubies(), c.rubies);
        EXPECT_EQ(Record()["open_ending_ids"].ToString(), c.open);
        if (c.opened) {
            EXPECT_EQ(Record()["is_ending_new"].AsInt(), 1) << "an opened ending is new";
        }
        // The expected count goes up inside the check itself, which works because the macro
        // evaluates its arguments once. It is 0 after the first row and 1 from the second on.
        EXPECT_EQ(h.State().Endings.Opens.size(), opens += c.opened ? 1 : 0);
    }
    const Value afterwards =
        Call(CallMap("010009", {{"partner_matching_identifier", Value("ab")}, {"drama_id", Value("1")}}));
    EXPECT_EQ(afterwards["010009"]["open_ending_ids"].ToString(), "[2]") << "the player data answers it";
}

TEST_F(StandinEndingsTest, TheListSeenClearsTheNewMarkAndItsPlayerDataTakesIntegers) {
    // The new mark has to be set first, or its later 0 would not show that anything was cleared.
    ASSERT_TRUE(Call(Open("2")).IsMap());
    ASSERT_EQ(Record()["is_ending_new"].AsInt(), 1);
    const Value seen = CallMap("050024", {{"partner_matching_identifiers", Partners({"ab"})},
                                          {"player_id", Value(std::int32_t{15})},
                                          {"drama_id", Value("1")}});
    const Value player = CallMap("010009", {{"partner_matching_identifiers", Partners({"ab"})},
                                            {"player_id", Value(std::int32_t{15})},
                                            {"drama_id", Value(std::int32_t{1})}});
    // Both calls travel in one batch, with the list seen ahead of the player data. The 0 expected
    // below rests on this order: the mark is cleared before the record is read for the answer.
    const auto bytes = platform::formats::MsgPack::Pack(Value(platform::ValueArray{seen, player}));
    const auto reply = h.Batch(standin_test::GrantedBearer(h), std::string(bytes.begin(), bytes.end()));
    const auto answer = platform::formats::MsgPack::Unpack(
        {reinterpret_cast<const std::uint8_t*>(reply.Body.data()), reply.Body.size()});
    ASSERT_TRUE(answer && answer->IsMap()) << reply.Body;
    EXPECT_EQ((*answer)["010009"]["is_ending_new"].AsInt(), 0) << "cleared before the record is answered";
    EXPECT_EQ((*answer)["010009"]["open_ending_ids"].ToString(), "[2]");
    ASSERT_EQ(h.State().Endings.Displayed.size(), 1u);

    // The lambdas change copies, so "seen" and "player" stay valid for the rows after them. A
    // "010009" with the drama as an integer is held to the rules of the list seen: it needs the
    // partner list and the player as an integer.
    const struct {
        const char* name;
        Value call;
    } refused[] = {
        {"050024 with the player as text",
         [&] {
             Value call = seen;
             call.Set("player_id", Value("15"));
             return call;
         }()},
        {"050024 with the drama as an integer",
         [&] {
             Value call = seen;
             call.Set("drama_id", Value(std::int32_t{1}));
             return call;
         }()},
        {"050024 without partners",
         CallMap("050024", {{"player_id", Value(std::int32_t{15})}, {"drama_id", Value("1")}})},
        {"010009 of the list seen without partners",
         CallMap("010009", {{"player_id", Value(std::int32_t{15})}, {"drama_id", Value(std::int32_t{1})}})},
        {"010009 of the list seen with the player as text",
         [&] {
             Value call = player;
             call.Set("player_id", Value("15"));
             return call;
         }()},
    };
    for (const auto& c : refused) EXPECT_TRUE(Call(c.call).IsNil()) << c.name;
    // Still the one from the batch above; a refused "050024" leaves no entry.
    EXPECT_EQ(h.State().Endings.Displayed.size(), 1u);

    // The forms with the drama as text (the plain one, and the chapter jump's with a partner
    // list) stay the player data's own.
    for (const Value& call :
         {CallMap("010009", {{"partner_matching_identifier", Value("ab")}, {"drama_id", Value("1")}}),
          CallMap("010009", {{"partner_matching_identifiers", Partners({"ab"})}, {"drama_id", Value("1")}})})
        EXPECT_EQ(Call(call)["010009"]["open_ending_ids"].ToString(), "[2]") << call.ToString();
}

}  // namespace
