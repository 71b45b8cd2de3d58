// The group room confirmation's road for a pair of users: a new pair creates avatars under its
// group player id; once both chose (their avatar choices are kept in their scenario saves) the
// pair resumes; a pair that played the drama to its ending goes to the title, which the
// creator's own clears do not decide; a test's scripted answers come first, one per call that
// reads well; the pair's cleared dramas are kept in the state file.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "tools/standin/CallFields.h"
#include "tools/standin/StandinPersist.h"
#include "tools/tests/HandlerBatch.h"

namespace {

using platform::Value;
using platform::ValueArray;
using standin::Map;
using standin::RoomConfirmScript;
using standin_test::CallMap;
using standin_test::HandlerBatch;

const std::filesystem::path kSeed = std::filesystem::path(SORVANE_SOURCE_DIR) / "tools/standin/seed";

Value Partners(const std::string& partner) {
    return partner.empty() ? Value(ValueArray{}) : Value(ValueArray{Value(partner)});
}

Value Confirm(const std::string& partner, const char* version = "1.0") {
    return CallMap("010008", {{"partner_matching_identifiers", Partners(partner)},
                              {"player_id", Value(std::int32_t{-1})},
                              {"drama_id", Value("1")},
                              {"app_version", Value(version)},
                              {"os_type", Value("2")},
                              {"partner_app_version", Value("1.0")},
                              {"partner_os_type", Value("2")}});
}

Value Choice(const std::string& partner, std::int32_t player, const char* name, const char* resource) {
    return CallMap("010010", {{"partner_matching_identifiers", Partners(partner)},
                              {"player_id", Value(player)},
                              {"drama_id", Value("1")},
                              {"chara_name", Value(name)},
                              {"chara_resource_id", Value(resource)}});
}

// The clear of the demo episode's chapter; its second is the last, which reaches the ending.
Value Clear(const std::string& partner, std::int32_t player, const char* chapter) {
    return CallMap("050030", {{"drama_id", Value("1")},
                              {"episode_id", Value("1")},
                              {"chapter_id", Value(chapter)},
                              {"player_id", Value(std::to_string(player))},
                              {"partner_matching_identifier", Partners(partner)},
                              {"analytics_datas", Value("{}")}});
}

struct User {
    HandlerBatch Batch;
    std::string MatchingIdentifier;
    User(standin::StandinHandlers& h, const std::string& login) : Batch(login) {
        MatchingIdentifier = Batch.Call(h, CallMap("050001", {}))["050001"]["matching_identifier"].AsString();
    }
};

class StandinRoomRoads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(seeded.Ok);
        ASSERT_FALSE(a.MatchingIdentifier.empty());
        ASSERT_NE(a.MatchingIdentifier, b.MatchingIdentifier);
    }
    // The creator's confirmation answer (nil when refused).
    Value Confirmed(const char* version = "1.0") {
        return a.Batch.Call(h, Confirm(b.MatchingIdentifier, version));
    }
    static std::string Road(const Value& answer) {
        const Value& confirm = answer["010008"];
        if (!confirm.IsMap()) return "refused";
        if (const Value* error = confirm.Find("error")) {
            if (error->Find("same_user")) return "same user";
            return "version " + std::to_string((*error)["version_check"]["error_type"].AsInt());
        }
        if (confirm["is_exist_scenario_save_data"].AsBool()) return "resume";
        return confirm["player_data"]["is_clear"].AsInt() > 0 ? "title" : "avatar";
    }
    static std::int32_t PlayerId(const Value& answer) {
        return answer["010008"]["player_data"]["player_id"].AsInt();
    }

    // The seeded server with a user per login name, before the users are made.
    struct Seeded {
        bool Ok = false;
        explicit Seeded(standin::StandinHandlers& handlers) {
            Ok = handlers.Seed(kSeed).Ok();
            handlers.State().UsersByLogin = true;
        }
    };
    standin::StandinHandlers h;
    Seeded seeded{h};
    User a{h, "device-a"};  // the room's creator
    User b{h, "device-b"};
};

TEST_F(StandinRoomRoads, APairCreatesAvatarsThenResumesWithBothChoicesInItsSaves) {
    const Value first = Confirmed();
    EXPECT_EQ(Road(first), "avatar");
    const std::int32_t pair = PlayerId(first);
    ASSERT_GE(pair, 1);
    EXPECT_EQ(b.Batch.Call(h, CallMap("010009", {{"drama_id", Value("1")}}))["010009"]["player_id"].AsInt(),
              pair)
        << "the partner's player data takes the pair's id";

    // One choice is not yet the pair's save; the other's makes it.
    ASSERT_TRUE(a.Batch.Call(h, Choice(b.MatchingIdentifier, pair, "Lena", "lena,blue")).IsMap());
    EXPECT_EQ(Road(Confirmed()), "avatar");
    ASSERT_TRUE(b.Batch.Call(h, Choice(a.MatchingIdentifier, pair, "Tom", "tom,gold")).IsMap());
    const Value again = Confirmed();
    EXPECT_EQ(Road(again), "resume");
    EXPECT_EQ(PlayerId(again), pair);

    // Both saves carry their own choice, at the episode's first line.
    const Value saves = b.Batch.Call(h, CallMap("050019", {{"drama_id", Value("1")}}))["050019"];
    ASSERT_TRUE(saves.IsArray());
    std::map<std::string, std::string> chosen;
    for (const Value& save : saves.AsArray()) {
        chosen[save["matching_identifier"].AsString()] =
            save["chara_name"].AsString() + "/" + save["chara_resource_id"].AsString();
        EXPECT_EQ(save["chapter_id"].AsInt(), 1);
        EXPECT_EQ(save["command_id"].AsInt(), 1);
    }
    EXPECT_EQ(chosen, (std::map<std::string, std::string>{{a.MatchingIdentifier, "Lena/lena,blue"},
                                                          {b.MatchingIdentifier, "Tom/tom,gold"}}));

    // A choice again replaces the name and look but keeps the place reached.
    h.State().GroupEpisodes.ScenarioSaves[1][0].Set("chapter_id", Value(std::int32_t{2}));
    ASSERT_TRUE(a.Batch.Call(h, Choice(b.MatchingIdentifier, pair, "Mia", "mia,red")).IsMap());
    const Value& save = h.State().GroupEpisodes.ScenarioSaves[1][0];
    EXPECT_EQ(save["chara_resource_id"].AsString(), "mia,red");
    EXPECT_EQ(save["chapter_id"].AsInt(), 2);
}

TEST_F(StandinRoomRoads, AChoiceWithoutPartnersIsRecordedButMakesNoScenarioSave) {
    ASSERT_TRUE(a.Batch.Call(h, Choice("", 101, "Mia", ",style_0")).IsMap());
    EXPECT_EQ(h.State().AvatarChoices.size(), 1u);
    EXPECT_TRUE(h.State().GroupEpisodes.ScenarioSaves[1].empty())
        << "the solo name leaves the group saves alone";
    EXPECT_TRUE(a.Batch.Call(h, Choice(b.MatchingIdentifier, 101, "Mia", ",style_0")).IsMap());
    Value wrongDrama = Choice(b.MatchingIdentifier, 101, "Mia", ",style_0");
    wrongDrama.Set("drama_id", Value("one"));
    EXPECT_TRUE(a.Batch.Call(h, wrongDrama).IsNil());
    EXPECT_EQ(h.State().GroupEpisodes.ScenarioSaves[1].size(), 1u);
}

TEST_F(StandinRoomRoads, OnlyThePairsOwnEndingSendsItToTheTitle) {
    const std::int32_t pair = PlayerId(Confirmed());
    a.Batch.Call(h, Choice(b.MatchingIdentifier, pair, "Lena", "lena,blue"));
    b.Batch.Call(h, Choice(a.MatchingIdentifier, pair, "Tom", "tom,gold"));

    // The creator's record says cleared (a solo play to the ending): the pair still resumes.
    h.State().RoomConfirm.Set("player_data",
                              Map({{"player_id", Value(pair)}, {"is_clear", Value(std::int32_t{1})}}));
    EXPECT_EQ(Road(Confirmed()), "resume");
    // A chapter before the last is no ending; the last is, and the title outranks the saves.
    ASSERT_TRUE(b.Batch.Call(h, Clear(a.MatchingIdentifier, pair, "1")).IsMap());
    EXPECT_EQ(Road(Confirmed()), "resume");
    ASSERT_TRUE(b.Batch.Call(h, Clear(a.MatchingIdentifier, pair, "2")).IsMap());
    const Value title = Confirmed();
    EXPECT_EQ(Road(title), "title");
    EXPECT_FALSE(title["010008"]["is_exist_scenario_save_data"].AsBool());

    // Kept in the state file and found again; a broken list is refused whole.
    auto text = standin::KeptStateText(h.State());
    ASSERT_TRUE(text.Ok()) << text.Message();
    EXPECT_NE(text->find("\"cleared_dramas\""), std::string::npos);
    standin::StandinHandlers again;
    ASSERT_TRUE(standin::RestoreKeptState(again.State(), *text).Ok());
    EXPECT_EQ(again.State().GroupPlayers.at(pair).ClearedDramas, std::set<std::int32_t>{1});
    std::string broken = *text;
    broken.replace(broken.find("\"cleared_dramas\""), 16, "\"cleared_dramas\": [\"1\"], \"x\"");
    standin::StandinHandlers other;
    EXPECT_FALSE(standin::RestoreKeptState(other.State(), broken).Ok());
    EXPECT_TRUE(other.State().GroupPlayers.empty());
}

TEST_F(StandinRoomRoads, ScriptedAnswersComeFirstOnePerCallThatReadsWell) {
    const struct {
        RoomConfirmScript script;
        const char* road;
    } cases[] = {
        {RoomConfirmScript::Resume, "resume"},         {RoomConfirmScript::Title, "title"},
        {RoomConfirmScript::VersionSelf, "version 1"}, {RoomConfirmScript::VersionPartner, "version 2"},
        {RoomConfirmScript::VersionBoth, "version 3"}, {RoomConfirmScript::SameUser, "same user"},
        {RoomConfirmScript::Refuse, "refused"},        {RoomConfirmScript::Avatar, "avatar"},
    };
    for (const auto& c : cases) h.State().GroupEpisodes.RoomConfirmScripts.push_back(c.script);
    // A call that does not read well takes no script.
    EXPECT_TRUE(a.Batch.Call(h, Confirm(b.MatchingIdentifier, "one")).IsNil());
    std::int32_t pair = 0;
    for (const auto& c : cases) {
        const Value answer = Confirmed();
        EXPECT_EQ(Road(answer), c.road);
        if (c.road == std::string("resume") || c.road == std::string("title") ||
            c.road == std::string("avatar")) {
            if (pair == 0) pair = PlayerId(answer);
            EXPECT_EQ(PlayerId(answer), pair) << c.road << ": a scripted road still names the pair";
        }
    }
    EXPECT_GE(pair, 1);
    EXPECT_EQ(h.State().GroupEpisodes.RoomConfirms.size(), std::size(cases)) << "the refused one is kept too";
    // The queue is spent: the server decides again (the minimum version makes the creator's old).
    h.State().GroupEpisodes.MinimumAppVersion = "2.0";
    EXPECT_EQ(Road(Confirmed()), "version 3");
    EXPECT_EQ(Road(Confirmed("2.1")), "version 2");
}

}  // namespace
