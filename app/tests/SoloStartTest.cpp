// The solo start against the stand-in server, answering in process on the next frame: the room
// confirmation leads to the default avatar, the title scene or the first story as the server's
// answer says.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api/testing/ApiTestServer.h"
#include "app/AppManager.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "app/testing/LoginSceneTest.h"
#include "data/FileIOManager.h"
#include "data/UserDramaSaveData.h"
#include "data/UserSaveData.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneManager.h"
#include "tools/standin/StandinHandlers.h"

namespace {

namespace fs = std::filesystem;
using game::GlobalSceneManager;

// These two ids are also written out as 7 and 11 in the save paths, in the expected starts and in
// the drama_id check, so a new value here has to be carried into all of them.
constexpr std::int32_t kDrama = 7;
constexpr std::int32_t kEpisode = 11;
constexpr const char* kPackage = "net.sorvane.demo";

// Records the episode starts the solo flow asks for; the game start itself is not under test.
class StartRecordingGameManager : public game::GameManager {
    PF_COMPONENT(StartRecordingGameManager, game::GameManager)
public:
    // Does not call the base method, so no game starts. The entry it adds is also the signal that
    // the test's wait looks for. Drama 7, episode 11, ending 0 and resume true give "7/11/0/true".
    void RequestGroupGameStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t endingId,
                               bool isResume) override {
        Starts.push_back(fmt::format("{}/{}/{}/{}", dramaId, episodeId, endingId, isResume));
    }
    std::vector<std::string> Starts;
};

class SoloStartTest : public game::testing::LoginSceneTest<StartRecordingGameManager> {
protected:
    // Names ApiTestServer's SetUp directly, so an override in LoginSceneTest would be skipped. The
    // drama and the default name are in place before the login scene starts; "Rin" is the name
    // expected later on a registered default avatar.
    void SetUp() override {
        ApiTestServer::SetUp();
        SetUpDrama(kPackage, true, kDrama, kEpisode);
        Users->UserLocal().DefaultName("Rin");
        StartAtLoginScene();
    }

    // Sets what the server will answer to the room confirmation, so it has to run before the solo
    // start. A failed ASSERT leaves only this helper: the old answer stays and the test body goes
    // on.
    void Answer(const std::string& json) {
        bool ok = false;
        platform::Value answer = standin::StandinHandlers::FromJson(json, ok);
        ASSERT_TRUE(ok) << json;
        Server.WithHandlers([&](standin::StandinHandlers& h) { h.State().RoomConfirm = answer; });
    }
    // Replaces the loaded save with a fresh one in which only the nickname is set.
    void Named(const std::string& name) {
        Game->LoadedDramaSaveData = std::make_shared<game::UserDramaSaveData>();
        Game->LoadedDramaSaveData->NickName = name;
    }
    std::vector<platform::Value> AvatarChoices() {
        std::vector<platform::Value> out;
        Server.WithHandlers([&](standin::StandinHandlers& h) { out = h.State().AvatarChoices; });
        return out;
    }
    static std::string SavePath() {
        return game::FileIOManagerBase::PersistentDataPath() + "/data/ep/7/11/1";
    }
    static std::string BackupPath() {
        return game::FileIOManagerBase::PersistentDataPath() + "/data/bk/7/11/3/1";
    }
    static void WriteSave(const std::string& path) {
        game::UserSaveData save(path);
        save.DramaId = kDrama;
        save.EpisodeId = kEpisode;
        game::FileIOManagerBase io;
        ASSERT_TRUE(io.WriteBinary(save));
    }
};

struct AnswerCase {
    const char* name;
    const char* answer;
    const char* playerName;  // the loaded drama save's; null: none loaded
    // Expected entries in the recorder's format, in order; empty means that no episode start may
    // be asked for.
    std::vector<std::string> starts;
    int avatarChoices;
    bool titleScene;
    // Holds for the save and its backup alike: both stay or both are gone.
    bool saveKept;
};

// The last two rows both have is_clear 1. With a scenario save on the server the story still
// starts, after one avatar registration; without one the title scene opens and both local files
// go.
const AnswerCase kAnswerCases[] = {
    {"NamedPlayerGoesToTheFirstStory",
     R"({"player_data": {"player_id": 101, "is_clear": 0}, "is_exist_scenario_save_data": false})",
     "Mia",
     {"7/11/0/true"},
     0,
     false,
     true},
    {"ScenarioSaveOnTheServerRegistersTheDefaultAvatarFirst",
     R"({"player_data": {"player_id": 102, "is_clear": 1}, "is_exist_scenario_save_data": true})",
     nullptr,
     {"7/11/0/true"},
     1,
     false,
     true},
    {"ClearedDramaRemovesTheSoloSaveAndReturnsToTheTitle",
     R"({"player_data": {"player_id": 103, "is_clear": 1}, "is_exist_scenario_save_data": false})",
     "Mia",
     {},
     0,
     true,
     false},
};

class SoloStartAnswer : public SoloStartTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SoloStartAnswer, ChoosesTheWay) {
    const AnswerCase& c = GetParam();
    Answer(c.answer);
    if (c.playerName) Named(c.playerName);
    WriteSave(SavePath());
    WriteSave(BackupPath());
    Scenes->StartSoloScenario();
    // Either outcome ends the wait, so a wrong turn shows up in the comparisons below and not as a
    // timeout.
    ASSERT_TRUE(Pump([&] {
        return !Game->Starts.empty() || platform::scene::SceneManager::GetSceneByName("TitleScene");
    }));
    Settle();
    EXPECT_EQ(Game->Starts, c.starts);
    ASSERT_TRUE(Game->GroupScenarioIdentity);
    ASSERT_TRUE(Users->PlayerData);
    EXPECT_EQ(Game->GroupScenarioIdentity->PlayerId, Users->PlayerData->PlayerId);
    EXPECT_EQ(Game->GroupScenarioIdentity->PartnerMatchingIdentifiers, std::vector<std::string>{});
    const auto choices = AvatarChoices();
    // Must stop on a mismatch: with no choices the loop below checks nothing and would pass
    // silently.
    ASSERT_EQ(static_cast<int>(choices.size()), c.avatarChoices);
    for (const auto& choice : choices) {
        EXPECT_EQ(choice["chara_name"].AsString(), "Rin");
        EXPECT_EQ(choice["chara_resource_id"].AsString(), ",style_0");
        EXPECT_EQ(choice["player_id"].AsInt(), Game->GroupScenarioIdentity->PlayerId);
        EXPECT_EQ(choice["drama_id"].AsString(), "7");
    }
    EXPECT_EQ(Scenes->IsCurrentScene("TitleScene"), c.titleScene);
    EXPECT_EQ(fs::exists(SavePath()), c.saveKept);
    EXPECT_EQ(fs::exists(BackupPath()), c.saveKept);
    EXPECT_EQ(Scenes->SoloFailures(), 0);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(SoloStart, SoloStartAnswer, ::testing::ValuesIn(kAnswerCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
