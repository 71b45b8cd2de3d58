// The stand-in's state between runs: a returning player's state (known, the tutorial finished by
// questionnaire 1, the name, the saves) written by one server and found again by the next
// through the state file, written only after a batch that changed it; a broken file reported,
// the seed's state used and the file kept aside; a state that has no JSON form left unwritten;
// the seed's new player with its one package and language; and the solo room confirmation
// telling a player with a save apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "platform/formats/MsgPack.h"
#include "platform/testing/LogCapture.h"
#include "platform/testing/TempDirs.h"
#include "tools/standin/CallFields.h"
#include "tools/standin/StandinPersist.h"
#include "tools/standin/StandinServer.h"
#include "tools/tests/HandlerBatch.h"

namespace {

using platform::Value;
using standin_test::CallMap;

// The seed folder gives a new player. All tests but the one on seed texts start from it, then lay
// a state file, a batch or a direct change over it and look at what is answered and written.
const std::filesystem::path kSeed = std::filesystem::path(SORVANE_SOURCE_DIR) / "tools/standin/seed";

// Reads the bytes unchanged, so two results can be compared exactly. A missing file gives an empty
// string just as an empty one does, because inserting from a buffer that yields nothing only sets
// the fail bit of text; a test that needs the file to be there has to check that itself.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The stream is a temporary that closes at the end of the statement,
// so the text can be read back as soon as this returns.
void WriteAll(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

using Device = standin_test::ServerDevice;

// A server seeded from the program's seed folder, serving in process.
struct SeededServer {
    standin::StandinServer Server;
    // Seeds before any test calls KeepStateIn, so a kept state is laid over the seed and not
    // replaced by it. A fatal assertion in the lambda would leave only the lambda, so a failed
    // seed is marked with EXPECT_TRUE and the test goes on.
    SeededServer() {
        Server.ServeInProcess();
        Server.WithHandlers([](standin::StandinHandlers& h) { EXPECT_TRUE(h.Seed(kSeed).Ok()); });
    }
};

// The call that turns a new player into a known one: the tests read TokenIsInit as 0 before it and
// 1 after it.
Value Login() { return CallMap("010001", {{"account_id", Value("device-1")}}); }
Value StorySaves() { return CallMap("050005", {{"drama_id", Value("1")}}); }
Value DramaSaves() { return CallMap("050014", {{"drama_id", Value("1")}}); }
Value SoloRoom() {
    return CallMap("010008",
                   {{"drama_id", Value("1")}, {"app_version", Value("1.0.0")}, {"os_type", Value("2")}});
}

// The first server lives in a scope of its own and is gone before the second opens the same file.
// What the second one answers can therefore come only from that file or from the seed, and the
// seed has none of the saves, the name or the finished tutorial.
TEST(StandinState, AReturningPlayerIsFoundAgainByTheNextServer) {
    platform::testing::TempDirs dirs;
    const auto file = dirs.Root() / "state.json";
    {
        SeededServer first;
        ASSERT_TRUE(first.Server.KeepStateIn(file).Ok()) << "a missing file is a new player";
        Device device(first.Server);
        EXPECT_EQ(device.TokenIsInit(), 0);
        const Value login = device.Batch({Login()});
        // The fallback is a value the check rejects, so an answer without the field fails instead
        // of passing as 0.
        EXPECT_EQ(login["010001"]["is_finish_tutorial"].AsInt(-1), 0);
        EXPECT_FALSE(device.Batch({SoloRoom()})["010008"]["is_exist_scenario_save_data"].AsBool(true));
        // Opening the chapter already makes a save for drama 1, episode 1, slot 1. The 050004 call
        // below writes to the same three numbers, so one story save is expected later, not two,
        // and it carries command id 7 and the flags.
        device.Batch({CallMap("050008", {{"drama_id", Value("1")},
                                         {"episode_id", Value("1")},
                                         {"chapter_id", Value("1")},
                                         {"save_slot", Value("1")}})});
        device.Batch({CallMap("050004", {{"drama_id", Value("1")},
                                         {"episode_id", Value("1")},
                                         {"story_id", Value("1")},
                                         {"point", Value("0")},
                                         {"chapter_id", Value("1")},
                                         {"command_id", Value("7")},
                                         {"save_slot", Value("1")},
                                         {"data", Value(R"({"met_mia": true})")}}),
                      CallMap("050015", {{"drama_id", Value("1")}, {"nickname", Value("Rin")}})});
        // The player id goes out as an integer while the other ids go out as decimal text; the
        // check at the end reads command id "7" and serial "2" back as the integers 7 and 2.
        device.Batch({CallMap("050020", {{"partner_matching_identifiers", Value(platform::ValueArray{})},
                                         {"player_id", Value(std::int32_t{101})},
                                         {"drama_id", Value("1")},
                                         {"command_id", Value("7")},
                                         {"sync_command_id", Value("7")},
                                         {"episode_id", Value("1")},
                                         {"chapter_id", Value("1")},
                                         {"serial", Value("2")},
                                         {"another_act_scenario_ids", Value("[]")}})});
        // Only questionnaire 1 is answered. Number 2 stays open so that the loop over both can
        // tell a kept answer from a server that calls every questionnaire answered.
        device.Batch({CallMap("011007", {{"question_id", Value("1")},
                                         {"is_skip", Value(false)},
                                         {"answer_data", Value(R"([{"page_no":1,"text":"[2]"}])")}})});
    }

    SeededServer second;
    ASSERT_TRUE(second.Server.KeepStateIn(file).Ok());
    Device device(second.Server);
    // Asked before the batch with the login: a login makes a new player known as well, so a 1 read
    // after it would say nothing about the file.
    EXPECT_EQ(device.TokenIsInit(), 1) << "the player is known";
    const Value answer = device.Batch({Login(), StorySaves(), DramaSaves(), SoloRoom()});
    EXPECT_EQ(answer["010001"]["is_finish_tutorial"].AsInt(), 1);
    for (const auto& [question, answered] : {std::pair{"1", true}, std::pair{"2", false}}) {
        SCOPED_TRACE(question);
        const Value fetched = device.Batch({CallMap("010011", {{"question_id", Value(question)}})})["010011"];
        // The fallback is the opposite of what is expected, so a missing field fails in both rows.
        EXPECT_EQ(fetched["is_answered"].AsBool(!answered), answered);
    }
    ASSERT_EQ(answer["050005"].Size(), 1u);
    EXPECT_EQ(answer["050005"].At(0)["chapter_id"].AsInt(), 1);
    EXPECT_EQ(answer["050005"].At(0)["command_id"].AsInt(), 7);
    EXPECT_EQ(answer["050005"].At(0)["data"].AsString(), R"({"met_mia": true})");
    ASSERT_EQ(answer["050014"].Size(), 1u);
    EXPECT_EQ(answer["050014"].At(0)["nickname"].AsString(), "Rin");
    EXPECT_TRUE(answer["010008"]["is_exist_scenario_save_data"].AsBool());
    // The scenario saves are read from the state itself, under drama id 1. The size is asserted
    // first because own[0] on an empty list would be undefined; the assertion leaves the lambda
    // before that.
    second.Server.WithHandlers([](standin::StandinHandlers& h) {
        const auto& own = h.State().GroupEpisodes.ScenarioSaves[1];
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(own[0]["command_id"].AsInt(), 7);
        EXPECT_EQ(own[0]["serial"].AsInt(), 2);
    });
}

// The test begins without a file, so the file's appearance is the sign of a write.
TEST(StandinState, TheFileIsWrittenOnlyAfterABatchThatChangedTheState) {
    platform::testing::TempDirs dirs;
    const auto file = dirs.Root() / "state.json";
    SeededServer server;
    ASSERT_TRUE(server.Server.KeepStateIn(file).Ok());
    Device device(server.Server);
    // The result is not needed; asking for a token is one more step that must not cause a write.
    device.TokenIsInit();
    device.Batch({CallMap("050001", {}), StorySaves(), SoloRoom()});
    EXPECT_FALSE(std::filesystem::exists(file)) << "nothing kept changed";
    // The first login changes the kept state, is_init going from 0 to 1, and so brings the first
    // write.
    device.Batch({Login()});
    ASSERT_TRUE(std::filesystem::exists(file));
    standin::StandinState read;
    // Set to 0 beforehand so that the 1 checked below must come from the file and not from the
    // default of a fresh state.
    read.IsInit = 0;
    ASSERT_TRUE(standin::ReadStateFile(file, read).Ok());
    EXPECT_EQ(read.IsInit, 1);
}

// Each row has its own folder and goes through two servers. The first meets the broken file,
// reports it, plays on from the seed and writes a good file after a login; the second must be able
// to read that file.
TEST(StandinState, ABrokenFileIsReportedKeptAsideAndTheSeedUsed) {
    struct Case {
        const char* name;
        std::string text;
        // A piece of text the error message must contain, next to the file's path.
        const char* reason;
    };
    const Case cases[] = {
        {"cut short", R"({"version": 1, "is_init)", "no JSON object"},
        {"empty", "", "no JSON object"},
        {"a list", "[1]", "no JSON object"},
        {"another version", R"({"version": 2, "is_init": 1})", "\"version\" is not 1"},
        {"no version", R"({"is_init": 1})", "\"version\" is not 1"},
        {"is_init as text", R"({"version": 1, "is_init": "1"})", "\"is_init\""},
        {"tutorial as a number", R"({"version": 1, "finished_tutorial": 1})", "\"finished_tutorial\""},
        // The good keys before the bad one are not taken either: the token still says new.
        {"a story save without its slot",
         R"({"version": 1, "is_init": 1, "story_saves": [{"drama_id": 1, "episode_id": 1, "save": {}}]})",
         "\"save_slot\""},
        {"a drama save that is no object", R"({"version": 1, "is_init": 1, "drama_saves": [3]})",
         "no object"},
        {"a scenario save that is no object",
         R"({"version": 1, "is_init": 1, "scenario_saves": [{"drama_id": 1, "saves": [3]}]})", "no object"},
        {"an answered questionnaire that is no number",
         R"({"version": 1, "is_init": 1, "answered_questionnaires": ["1"]})", "\"answered_questionnaires\""},
        {"player data that is a list", R"({"version": 1, "is_init": 1, "player_data": []})",
         "\"player_data\""},
        {"larger than a state file may be", "", "more than a state file may"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::TempDirs dirs;
        const auto file = dirs.Root() / "state.json";
        WriteAll(file, c.text);
        // This row is told by its reason and not by its text, which is empty like that of the
        // second row. Growing the file fills it with zero bytes up to one byte over the limit, so
        // the case follows KeptStateMaxBytes if that changes.
        if (std::string(c.reason) == "more than a state file may")
            std::filesystem::resize_file(file, standin::KeptStateMaxBytes + 1);
        // Read after the resize, so the comparisons below use the file just as the server finds
        // it.
        const std::string original = ReadAll(file);
        {
            SeededServer server;
            const auto kept = server.Server.KeepStateIn(file);
            ASSERT_FALSE(kept.Ok());
            EXPECT_NE(kept.Message().find(c.reason), std::string::npos) << kept.Message();
            EXPECT_NE(kept.Message().find(file.string()), std::string::npos) << kept.Message();
            Device device(server.Server);
            EXPECT_EQ(device.TokenIsInit(), 0) << "the seed's new player";
            EXPECT_EQ(device.Batch({DramaSaves()})["050014"].Size(), 0u);
            // The token and the drama saves asked for above only read, so the broken text must
            // still be in place here.
            EXPECT_EQ(ReadAll(file), original) << "not overwritten before something changed";
            // The first change to the kept state. After it the old text is looked for under the
            // .broken name and a readable file under the usual one.
            device.Batch({Login()});
        }
        // Appending keeps the whole name: state.json becomes state.json.broken, where
        // replace_extension would give state.broken.
        auto aside = file;
        aside += ".broken";
        EXPECT_EQ(ReadAll(aside), original) << "the broken file is kept aside as it was";
        SeededServer next;
        ASSERT_TRUE(next.Server.KeepStateIn(file).Ok()) << ReadAll(file);
        // The 1 comes from the login made on the server before, so the replacement file holds real
        // state and is not just well formed.
        EXPECT_EQ(Device(next.Server).TokenIsInit(), 1);
    }
}

// A good file is written first; then a value JSON cannot express is put into the state and another
// batch makes the server try to write again.
TEST(StandinState, AStateWithoutAJsonFormLeavesTheFileAsItWas) {
    platform::testing::TempDirs dirs;
    const auto file = dirs.Root() / "state.json";
    platform::testing::LogCapture log;
    SeededServer server;
    ASSERT_TRUE(server.Server.KeepStateIn(file).Ok());
    Device device(server.Server);
    device.Batch({Login()});
    const std::string written = ReadAll(file);
    // Without this, two empty strings would compare equal below if no file had ever been written.
    ASSERT_FALSE(written.empty());
    server.Server.WithHandlers([](standin::StandinHandlers& h) {
        // Raw bytes have no JSON counterpart, so this nickname cannot be written. It is set
        // directly in the state, not through a call.
        h.State().Catalogue.DramaSaves[1] = standin::Map({{"nickname", Value(platform::ValueBytes{1, 2})}});
    });
    // The name for drama 2 is a good change by itself and prompts the write. The bytes under drama
    // 1 stop the whole write, so the new name does not reach the file either and no half state
    // replaces the old one.
    device.Batch({CallMap("050015", {{"drama_id", Value("2")}, {"nickname", Value("Aki")}})});
    EXPECT_EQ(ReadAll(file), written);
    EXPECT_TRUE(log.Contains("drama_saves")) << log.Tail();
}

TEST(StandinState, TheSeedIsANewPlayerOfTheDemoPackageInOneLanguage) {
    SeededServer seeded;
    Device device(seeded.Server);
    EXPECT_EQ(device.TokenIsInit(), 0);
    const Value answer = device.Batch(
        {CallMap("020008", {{"package_name", Value(standin::DemoPackage)}}),
         CallMap("070001", {{"app_type_id", Value("1")}, {"package_name", Value(standin::DemoPackage)}}),
         Login()});
    ASSERT_EQ(answer["020008"].Size(), 1u);
    EXPECT_EQ(answer["020008"].At(0)["package_name"].AsString(), standin::DemoPackage);
    EXPECT_TRUE(answer["020008"].At(0)["is_solo"].AsBool());
    ASSERT_EQ(answer["070001"].Size(), 1u);
    EXPECT_EQ(answer["070001"].At(0)["id"].AsInt(), 1);
    EXPECT_EQ(answer["010001"]["is_finish_tutorial"].AsInt(-1), 0);
    // The token is asked for through a new device, and the change comes from the Login at the end
    // of the batch above.
    EXPECT_EQ(Device(seeded.Server).TokenIsInit(), 1) << "known after its first login";

    // The language's texts are the demo's own, so the pages a new player sees read as words.
    const Value texts = device.Batch({CallMap(
        "070002", {{"language_id", Value("1")}, {"package_name", Value(standin::DemoPackage)}})})["070002"]["i18n"];
    // Stops the test here if the texts are no list, before the loop walks them as one.
    ASSERT_TRUE(texts.IsArray());
    // Each entry is a key followed by its text. The search depends neither on the order of the
    // entries nor on how many there are, so texts can be added to the seed without touching this
    // test.
    bool found = false;
    for (const Value& pair : texts.AsArray())
        found = found || (pair.At(0).AsString() == "QUESTIONNAIRE1_P1" && pair.At(1).AsString() == "How did you find this game?");
    EXPECT_TRUE(found) << "questionnaire 1's first question in the seed's texts";
}

TEST(StandinState, ASeedTextFileThatIsNotKeyTextPairsIsRefused) {
    platform::testing::TempDirs dirs;
    const std::filesystem::path dir = dirs.Root();
    // Names language 1, which is what ties the folder to i18n_1.json; the list itself is good, so
    // only the text file can be at fault below.
    std::ofstream(dir / "languages.json") << R"([{"id": 1, "title": "English", "version": "1"}])";
    // In turn: an object instead of a list, a key without a text, a text that is a number, an
    // entry of three, and JSON that is cut short.
    for (const char* bad : {"{}", R"([["ONLY_KEY"]])", R"([["KEY", 3]])", R"([["A", "a", "extra"]])", "["}) {
        std::ofstream(dir / "i18n_1.json") << bad;
        standin::StandinHandlers h;
        EXPECT_FALSE(h.Seed(dir).Ok()) << bad;
        // The texts of language 1 must be absent, not present and empty; count looks without
        // adding an entry.
        EXPECT_EQ(h.State().I18n.count(1), 0u) << bad;
    }
    // The same folder with one good pair is accepted, which shows that the refusals above came
    // from the texts and not from something else in the folder.
    std::ofstream(dir / "i18n_1.json") << R"([["A", "a"]])";
    standin::StandinHandlers h;
    ASSERT_TRUE(h.Seed(dir).Ok());
    EXPECT_EQ(h.State().I18n.at(1).Size(), 1u);
}

TEST(StandinState, TheSoloRoomConfirmationSaysWhetherThePlayerHasASaveOfTheDrama) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // each changes only the state it is handed.
        void (*prepare)(standin::StandinState&);
        bool exists;
    };
    const Case cases[] = {
        {"no save", [](standin::StandinState&) {}, false},
        {"a story save of the drama",
         [](standin::StandinState& s) {
             // The key is drama, episode and slot, so this is drama 1, episode 1, slot 2. The save
             // is an empty map: that it exists is what counts, not what it holds.
             s.Catalogue.Saves[{1, 1, 2}] = standin::Map({});
         },
         true},
        {"a story save of another drama",
         [](standin::StandinState& s) {
             // Only the first number differs in kind from the row before: drama 2, while the
             // confirmation asks about drama 1.
             s.Catalogue.Saves[{2, 1, 1}] = standin::Map({});
         },
         false},
        {"the player's scenario save",
         [](standin::StandinState& s) {
             // The identifier is copied from the player's own status, since it is what marks a
             // scenario save as the player's. The partner row below differs only in this value and
             // expects false.
             s.GroupEpisodes.ScenarioSaves[1].push_back(
                 standin::Map({{"matching_identifier", s.UserStatus["matching_identifier"]}}));
         },
         true},
        {"only the partner's scenario save",
         [](standin::StandinState& s) {
             s.GroupEpisodes.ScenarioSaves[1].push_back(
                 standin::Map({{"matching_identifier", Value("partner")}}));
         },
         false},
        {"no save but the seeded answer says there is one",
         [](standin::StandinState& s) { s.RoomConfirm.Set("is_exist_scenario_save_data", Value(true)); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New handlers for each row, so a save made by one row cannot turn the answer of the next.
        standin::StandinHandlers h;
        ASSERT_TRUE(h.Seed(kSeed).Ok());
        // Runs after Seed so that the row's change lies on top of the seeded state and is not
        // overwritten by it.
        c.prepare(h.State());
        standin_test::HandlerBatch batch;
        const Value answer = batch.Call(h, SoloRoom())["010008"];
        // The fallback is the wrong answer for the row, so a confirmation without the field fails
        // whether true or false is expected.
        EXPECT_EQ(answer["is_exist_scenario_save_data"].AsBool(!c.exists), c.exists);
        EXPECT_EQ(answer["player_data"]["player_id"].AsInt(), 101);
    }
}

}  // namespace
