// The stand-in's group events and game over: dotted versions compare part by part; the group
// room confirmation and the event begin refuse keys of the wrong kind; the paid continue and
// skip take their price from the right balance and refuse a short one without taking anything;
// the restart resets only the saves of its episode and pair.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tools/standin/StandinHandlers.h"
#include "tools/tests/HandlerBatch.h"

namespace {

using platform::Value;
using standin_test::CallMap;

// Apart from the version comparison, which is a plain function, the tests send calls through a
// fixture that holds the handlers and one batch, then read balances, saves and counters from the
// state. The refusal tests first show that a call is accepted and then spoil one key, or send a
// spoilt call and then correct it, so the key is known to be the cause. Partners builds the list
// of identifiers that the group calls carry; the player's own identifier comes from the status set
// in SetUp, and the two together make up the pair that a restart works on.
Value Partners(std::initializer_list<const char*> ids) {
    platform::ValueArray list;
    for (const char* id : ids) list.push_back(Value(id));
    return Value(std::move(list));
}

// Parts are compared as numbers, so "1.10" is above "1.9", and a missing part counts as 0, so
// "1.2.0" equals "1.2". An empty optional stands for a text that is no version: an empty part, a
// letter, a sign, a dot at the end or no text at all. That result is distinct from 0, which means
// equal.
TEST(StandinVersions, DottedVersionsComparePartByPart) {
    const struct {
        const char* a;
        const char* b;
        std::optional<int> order;
    } cases[] = {
        {"1.2.0", "1.2", 0},  {"1.10", "1.9", 1}, {"1.1.9", "1.2", -1}, {"2", "1.99.99", 1},
        {"0.9", "0", 1},      {"1..2", "1", {}},  {"1.2a", "1", {}},    {"", "1", {}},
        {"-1", "1", {}},      {"1.2.", "1", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(standin::CompareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
}

class StandinGroupAndGameOver : public ::testing::Test {
protected:
    // The balances allow exactly one continue, for 10 of the 15 rubies, and one skip, for the
    // single ticket, so a second try of either falls short.
    void SetUp() override {
        h.State().UserStatus.Set("matching_identifier", Value("me-1"));
        h.State().UserStatus.Set("ruby", Value(std::int32_t{15}));
        h.State().UserStatus.Set("ticket", Value(std::int32_t{1}));
    }
    Value Call(const Value& call) { return batch.Call(h, call); }
    // The continue and the skip share this form and differ only in their id. The player id is an
    // integer and the drama id is text.
    static Value Recover(const char* id, Value player = Value(std::int32_t{101})) {
        return CallMap(id, {{"player_id", std::move(player)},
                            {"drama_id", Value("1")},
                            {"analytics_datas", Value("{}")},
                            {"analytics_datas_story_game_over", Value("{}")}});
    }
    std::int32_t Status(const char* key) { return h.State().UserStatus[key].AsInt(); }

    standin::StandinHandlers h;
    standin_test::HandlerBatch batch;
};

TEST_F(StandinGroupAndGameOver, CallsWithAKeyOfTheWrongKindAreRefused) {
    const Value confirm = CallMap("010008", {{"partner_matching_identifiers", Partners({"pa-1"})},
                                             {"player_id", Value(std::int32_t{101})},
                                             {"drama_id", Value("1")},
                                             {"app_version", Value("1.2")},
                                             {"os_type", Value("2")},
                                             {"partner_app_version", Value("1.2")},
                                             {"partner_os_type", Value("1")}});
    const Value begin = CallMap("050034", {{"partner_matching_identifiers", Partners({"pa-1"})},
                                           {"player_id", Value(std::int32_t{101})},
                                           {"drama_id", Value("1")},
                                           {"is_another_act", Value("0")},
                                           {"event_type", Value("CODE")}});
    // Both calls have to be accepted unchanged, otherwise the refusals below could come from
    // something other than the changed key.
    ASSERT_TRUE(Call(confirm).IsMap());
    ASSERT_TRUE(Call(begin).IsMap());
    // Some rows have the right kind and a wrong value: "one" is no version, "2" is not accepted
    // for "is_another_act", and the event type may not be empty.
    const struct {
        const Value* call;
        const char* key;
        Value value;
    } cases[] = {
        {&confirm, "player_id", Value("101")},
        {&confirm, "partner_app_version", Value("one")},
        {&confirm, "partner_os_type", Value(std::int32_t{1})},
        {&begin, "player_id", Value("101")},
        {&begin, "is_another_act", Value(true)},
        {&begin, "is_another_act", Value("2")},
        {&begin, "event_type", Value("")},
        {&begin, "drama_id", Value(std::int32_t{1})},
    };
    for (const auto& c : cases) {
        // The copy keeps the accepted call intact, so each row changes one key only.
        Value call = *c.call;
        call.Set(c.key, c.value);
        EXPECT_TRUE(Call(call).IsNil()) << call.ToString();
    }
    EXPECT_EQ(h.State().GroupEpisodes.EventBegins.size(), 1u) << "a refused begin is not counted";
}

TEST_F(StandinGroupAndGameOver, AContinueAndASkipTakeTheirPriceOrAreRefusedTakingNothing) {
    // The rows run on one state. The continue takes 15 rubies to 5, and the second one needs 10
    // and leaves the 5 alone. The skip takes the ticket from 1 to 0 and does not touch the rubies.
    const struct {
        const char* name;
        Value call;
        bool ok;
        std::int32_t ruby, ticket;  // afterwards
    } cases[] = {
        {"a continue for 10 rubies", Recover("050027"), true, 5, 1},
        {"a second continue: 5 rubies are short", Recover("050027"), false, 5, 1},
        {"a skip for 1 ticket", Recover("050028"), true, 5, 0},
        {"a second skip: no ticket left", Recover("050028"), false, 5, 0},
        {"the player id as text", Recover("050027", Value("101")), false, 5, 0},
    };
    h.State().UserStatus.Set("ruby", Value(std::int32_t{15}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Call(c.call).IsMap(), c.ok);
        EXPECT_EQ(Status("ruby"), c.ruby);
        EXPECT_EQ(Status("ticket"), c.ticket);
    }
    // Two of the five calls were accepted, one continue and one skip, and only those are recorded.
    EXPECT_EQ(h.State().GameOver.Recovers.size(), 2u);
    Value other = Recover("050027");
    other.Set("drama_id", Value("9"));
    EXPECT_TRUE(Call(other).IsNil()) << "a drama without prices";
}

TEST_F(StandinGroupAndGameOver, ARestartResetsOnlyItsEpisodesSavesOfThePair) {
    // This is a reference, so the sizes checked below follow what the restart removes. The keys
    // end in the episode and the slot: two slots belong to episode 1 and one to episode 2.
    auto& saves = h.State().Catalogue.Saves;
    saves[{1, 1, 1}] = Value("episode 1, slot 1");
    saves[{1, 1, 2}] = Value("episode 1, slot 2");
    saves[{1, 2, 1}] = Value("episode 2");
    auto scenario = [](const char* who, std::int32_t episode) {
        platform::ValueMap save;
        save.Set("matching_identifier", Value(who));
        save.Set("episode_id", Value(episode));
        save.Set("chapter_id", Value(std::int32_t{3}));
        save.Set("command_id", Value(std::int32_t{40}));
        save.Set("sync_command_id", Value(std::int32_t{39}));
        return Value(std::move(save));
    };
    // The four saves cover the player, the partner, someone outside the pair, and the player in
    // another episode. All start at chapter 3, command 40, so only a reset can bring one to 1/1.
    h.State().GroupEpisodes.ScenarioSaves[1] = {scenario("me-1", 1), scenario("pa-1", 1), scenario("other", 1),
                                                scenario("me-1", 2)};
    Value restart = CallMap("050029", {{"partner_matching_identifiers", Partners({"pa-1"})},
                                       {"player_id", Value(std::int32_t{101})},
                                       {"drama_id", Value("1")},
                                       {"episode_id", Value("1")}});
    EXPECT_TRUE(Call(restart).IsNil()) << "the episode id is an integer";
    // The refused restart must not have removed a slot before it found the wrong kind.
    EXPECT_EQ(saves.size(), 3u);
    restart.Set("episode_id", Value(std::int32_t{1}));
    ASSERT_TRUE(Call(restart).IsMap());
    EXPECT_EQ(saves.size(), 1u);
    EXPECT_TRUE(saves.count({1, 2, 1}));
    // Writes each save as its owner with chapter and command, in the stored order. One comparison
    // thus shows that the pair's saves of episode 1 went to 1/1, that the other two kept 3/40, and
    // that none was dropped or moved.
    std::string places;
    for (const Value& save : h.State().GroupEpisodes.ScenarioSaves[1])
        places += save["matching_identifier"].AsString() + ":" + std::to_string(save["chapter_id"].AsInt()) + "/" +
                  std::to_string(save["command_id"].AsInt()) + " ";
    EXPECT_EQ(places, "me-1:1/1 pa-1:1/1 other:3/40 me-1:3/40 ");
}

}  // namespace
