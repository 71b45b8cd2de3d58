// The stand-in's chapter end: a fresh start of a later chapter takes its ticket once and is
// refused without one; the clear grants each player of the call one bonus per chapter and adds
// only the own one to the user status; calls of the wrong kind are refused and change nothing;
// a check point moves the player's own scenario save.
#include <gtest/gtest.h>

#include <string>

#include "platform/formats/MsgPack.h"
#include "tools/standin/StandinHandlers.h"
#include "tools/tests/HandlerBatch.h"

namespace {

using platform::Value;
using standin_test::CallMap;

// GoogleTest builds a new fixture for each test, so saves, cleared chapters and tickets do not
// leak from one test to the next. Within a test, all calls work on the same state.
class StandinChapterEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // OwnSave looks for this same identifier, so the two must be changed together. The single
        // ticket set next is the balance the refusal test expects to find untouched.
        h.State().UserStatus.Set("matching_identifier", Value("me-1"));
        h.State().UserStatus.Set("ticket", Value(std::int32_t{1}));
    }
    // One batch through the handlers with a granted token; the answer map, or nil on a refusal.
    Value Call(const Value& call) { return batch.Call(h, call); }
    static Value FreshStart(const char* chapter) {
        return CallMap("050031", {{"drama_id", Value("1")},
                                  {"episode_id", Value("1")},
                                  {"chapter_id", Value(chapter)},
                                  {"analytics_datas", Value("{}")}});
    }
    // The player is sent as text by default, which is the kind this call accepts. Passing an
    // integer in its place is one of the refused cases below.
    static Value Clear(const char* chapter, Value partners, Value player = Value("101")) {
        return CallMap("050030", {{"drama_id", Value("1")},
                                  {"episode_id", Value("1")},
                                  {"chapter_id", Value(chapter)},
                                  {"player_id", std::move(player)},
                                  {"partner_matching_identifier", std::move(partners)},
                                  {"analytics_datas", Value("{}")}});
    }
    static Value Texts(std::initializer_list<const char*> texts) {
        platform::ValueArray list;
        for (const char* t : texts) list.push_back(Value(t));
        return Value(std::move(list));
    }
    std::int32_t Status(const char* key) { return h.State().UserStatus[key].AsInt(); }
    // The pointer leads into the live list of saves for drama 1, so fetch it again after each call
    // rather than keeping it, as a call may change the list. It is null while the player has no
    // save.
    const Value* OwnSave() {
        for (const Value& save : h.State().GroupEpisodes.ScenarioSaves[1])
            if (save["matching_identifier"].AsString() == "me-1") return &save;
        return nullptr;
    }

    standin::StandinHandlers h;
    standin_test::HandlerBatch batch;
};

// The chapters already started carry over between rows. Chapter 2 takes the one ticket, 1 to 0,
// and can then be started again with 0. Chapter 3 is refused with 0 and later takes one of 4,
// leaving 3.
TEST_F(StandinChapterEnd, AFreshStartOfALaterChapterTakesItsTicketOnce) {
    const struct {
        const char* Name;
        const char* Chapter;
        std::int32_t Tickets;  // before the call
        bool Started;
        std::int32_t TicketsAfter;
    } cases[] = {
        {"TheFirstChapterIsFree", "1", 0, true, 0},
        {"ALaterChapterCostsOne", "2", 1, true, 0},
        {"StartedAgainItCostsNothing", "2", 0, true, 0},
        {"TooFewTickets", "3", 0, false, 0},
        {"EnoughLater", "3", 4, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The balance is set anew for each row, so TicketsAfter depends on this row's Tickets and
        // on the chapters started earlier, not on what the last row left.
        h.State().UserStatus.Set("ticket", Value(c.Tickets));
        const Value answer = Call(FreshStart(c.Chapter));
        EXPECT_EQ(answer.IsMap(), c.Started);
        EXPECT_EQ(Status("ticket"), c.TicketsAfter);
        // The refused row must find a save too, the one left by the chapter 2 start. The assertion
        // also guards the dereference below against null.
        ASSERT_TRUE(OwnSave());
        if (c.Started) {
            // The chapter is sent as text but kept in the save as an integer, hence the
            // conversion.
            EXPECT_EQ((*OwnSave())["chapter_id"].AsInt(), std::stoi(c.Chapter));
        }
    }
    EXPECT_EQ((*OwnSave())["chapter_id"].AsInt(), 3);
}

TEST_F(StandinChapterEnd, TheClearGrantsEachPlayerOnceAndOnlyTheOwnBonusReachesTheStatus) {
    // Read before the first clear, so the checks below measure the gain and do not depend on the
    // starting balance.
    const std::int32_t rubies = Status("ruby");
    // The own identifier is passed among the partners on purpose: the answer must still list me-1
    // once, and first, ahead of pa-1.
    const Value first = Call(Clear("1", Texts({"pa-1", "me-1"})));
    ASSERT_TRUE(first.IsMap());
    const Value& record = first["050030"];
    ASSERT_EQ(record["clear_bonuses"].AsArray().size(), 2u) << "one per player, the own not twice";
    EXPECT_EQ(record["clear_bonuses"].AsArray()[0]["matching_identifier"].AsString(), "me-1");
    EXPECT_EQ(record["clear_bonuses"].AsArray()[1]["matching_identifier"].AsString(), "pa-1");
    // At the same index, pa-1 gets rubies as the clear bonus and tickets as the video bonus.
    EXPECT_EQ(record["clear_bonuses"].AsArray()[1]["asset_group_id"].AsInt(), standin::RubyAssetGroup);
    EXPECT_EQ(record["video_bonuses"].AsArray()[1]["asset_group_id"].AsInt(), standin::TicketAssetGroup);
    EXPECT_EQ(record["clear_ending_info"]["ending_id"].AsInt(), 0);
    // Two bonuses were granted but the status rises by one, since the partner's share stays out of
    // the own balance.
    EXPECT_EQ(Status("ruby"), rubies + h.State().ChapterEnd.ClearBonusRubies);

    // Clearing the same chapter again is still answered, but with an empty bonus list and no
    // further rubies.
    const Value again = Call(Clear("1", Texts({"pa-1"})));
    EXPECT_TRUE(again["050030"]["clear_bonuses"].AsArray().empty());
    EXPECT_EQ(Status("ruby"), rubies + h.State().ChapterEnd.ClearBonusRubies);

    // Clearing chapter 2 reports ending 1, where chapter 1 reported 0, and adds one entry to the
    // player's open endings.
    const Value last = Call(Clear("2", Texts({})));
    EXPECT_EQ(last["050030"]["clear_ending_info"]["ending_id"].AsInt(), 1);
    EXPECT_EQ(h.State().RoomConfirm["player_data"]["open_ending_ids"].AsArray().size(), 1u);
    Call(Clear("2", Texts({})));
    EXPECT_EQ(h.State().RoomConfirm["player_data"]["open_ending_ids"].AsArray().size(), 1u)
        << "an ending is opened once";
    EXPECT_EQ(h.State().RoomConfirm["player_data"]["is_ending_new"].AsInt(), 0);
}

// All rows run against one state that must stay as SetUp left it, so a single refused call that
// changed something would fail its own row and those after it.
TEST_F(StandinChapterEnd, CallsOfTheWrongKindAreRefusedAndChangeNothing) {
    // The fields fixed here are valid, so a refusal comes from the one argument a row alters. This
    // call wants the player as an integer and the command as text, whereas the clear wants the
    // player as text.
    auto save = [](Value player, Value command, Value another) {
        return CallMap("050020", {{"partner_matching_identifiers", Texts({})},
                                  {"player_id", std::move(player)},
                                  {"drama_id", Value("1")},
                                  {"command_id", std::move(command)},
                                  {"sync_command_id", Value("4")},
                                  {"episode_id", Value("1")},
                                  {"chapter_id", Value("1")},
                                  {"serial", Value("1")},
                                  {"another_act_scenario_ids", std::move(another)}});
    };
    const struct {
        const char* Name;
        // This member holds the request; the Call used in the loop is the fixture's method that
        // sends it.
        Value Call;
    } refused[] = {
        {"ClearPlayerAsInteger", Clear("1", Texts({}), Value(std::int32_t{101}))},
        {"ClearPartnerAsText", Clear("1", Value("pa-1"))},
        {"ClearOfAnUnknownChapterList", CallMap("050030", {{"drama_id", Value("1")},
                                                           {"episode_id", Value("9")},
                                                           {"chapter_id", Value("1")},
                                                           {"player_id", Value("1")},
                                                           {"partner_matching_identifier", Texts({})},
                                                           {"analytics_datas", Value("{}")}})},
        {"SavePlayerAsText", save(Value("101"), Value("5"), Value("[]"))},
        {"SaveCommandAsInteger", save(Value(std::int32_t{101}), Value(std::int32_t{5}), Value("[]"))},
        {"SaveOtherActs", save(Value(std::int32_t{101}), Value("5"), Value("[3]"))},
        {"EventEndActNotAFlag", CallMap("050035", {{"partner_matching_identifiers", Texts({})},
                                                   {"player_id", Value(std::int32_t{101})},
                                                   {"drama_id", Value("1")},
                                                   {"is_another_act", Value("2")}})},
        {"BonusWithoutLog", CallMap("050018", {{"player_id", Value(std::int32_t{0})}})},
    };
    const std::int32_t rubies = Status("ruby");
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(Call(c.Call).IsNil());
        EXPECT_EQ(Status("ruby"), rubies);
        EXPECT_EQ(Status("ticket"), 1);
        // No accepted call has come before, so even an empty save created by a refused one would
        // show up here.
        EXPECT_FALSE(OwnSave());
        EXPECT_TRUE(h.State().ChapterEnd.Cleared.empty());
    }

    // The same helper with the right kinds is accepted, which shows that the refusals above came
    // from the altered argument and not from the fixed fields.
    ASSERT_TRUE(Call(save(Value(std::int32_t{101}), Value("5"), Value("[]"))).IsMap());
    ASSERT_TRUE(OwnSave());
    // The command ids are sent as the texts "5" and "4" and are kept in the save as integers.
    EXPECT_EQ((*OwnSave())["command_id"].AsInt(), 5);
    EXPECT_EQ((*OwnSave())["sync_command_id"].AsInt(), 4);
}

}  // namespace
