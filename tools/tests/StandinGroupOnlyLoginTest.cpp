// A stand-in server of the group demo alone: a program of the solo demo's package is given the
// group demo's package only, the tutorial counts as done for the seeded user and for a new one,
// and the login chain, run in process, takes the group road to the matching scene once the
// device has seen its first-run introduction (the device's own "title_tutorial" preference;
// without it the first scene comes first).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "api/testing/ApiTestServer.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "app/LoginManager.h"
#include "app/PushTokenManager.h"
#include "app/testing/LoginStage.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Preferences.h"
#include "tools/standin/StandinHandlers.h"
#include "tools/tests/HandlerBatch.h"
#include "ui/PrefabManager.h"
#include "ui/TRUIManager.h"

namespace {

using platform::Value;
using standin_test::CallMap;
using standin_test::HandlerBatch;

const std::filesystem::path kSeed = std::filesystem::path(SORVANE_SOURCE_DIR) / "tools/standin/seed";

TEST(StandinGroupOnly, ListsTheGroupPackageAloneAndEveryUserFinishedTheTutorial) {
    standin::StandinHandlers h;
    ASSERT_TRUE(h.Seed(kSeed).Ok());
    h.State().UsersByLogin = true;
    HandlerBatch plain("a");
    const Value before =
        plain.Call(h, CallMap("020008", {{"package_name", Value(standin::DemoPackage)}}))["020008"];
    ASSERT_TRUE(before.IsArray());
    ASSERT_EQ(before.AsArray().size(), 1u);
    EXPECT_EQ(before.AsArray()[0]["package_name"].AsString(), standin::DemoPackage) << "the usual server";

    standin::OfferOnlyGroupDemo(h.State());
    for (const char* package : {standin::DemoPackage, standin::GroupDemoPackage, "net.sorvane.other"}) {
        const Value listed = plain.Call(h, CallMap("020008", {{"package_name", Value(package)}}))["020008"];
        ASSERT_TRUE(listed.IsArray()) << package;
        ASSERT_EQ(listed.AsArray().size(), 1u) << package;
        EXPECT_EQ(listed.AsArray()[0]["package_name"].AsString(), standin::GroupDemoPackage);
        EXPECT_FALSE(listed.AsArray()[0]["is_solo"].AsBool());
    }
    for (const char* login : {"a", "b"}) {
        HandlerBatch user(login);
        const Value answer = user.Call(h, CallMap("010001", {{"account_id", Value("device")}}))["010001"];
        EXPECT_EQ(answer["is_finish_tutorial"].AsInt(), 1) << login;
    }
}

class StandinGroupOnlyLogin : public game::testing::LoginStage {
protected:
    void SetUp() override {
        LoginStage::SetUp();
        AddLoginManagers<game::GameManager>(standin::DemoPackage);
        Users->UserLocal().DefaultName("");
        Step();
        bool ok = false;
        const Value languages = standin::StandinHandlers::FromJson(
            R"([{"id": 1, "title": "English", "version": "1", "iso": "en"}])", ok);
        ASSERT_TRUE(ok);
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            h.State().Languages = languages;
            standin::OfferOnlyGroupDemo(h.State());
        });
    }

    // The scene manager loads the login scene when it starts; frames until a scene of the
    // names is loaded, which it names.
    std::string LoginLandsOn(const std::vector<std::string>& scenes) {
        CreateObject("SceneManagers").AddComponent<game::GlobalSceneManager>();
        std::string landed;
        Pump(
            [&] {
                for (const std::string& name : scenes)
                    if (platform::scene::SceneManager::GetSceneByName(name)) landed = name;
                return !landed.empty();
            },
            60);
        return landed;
    }
};

TEST_F(StandinGroupOnlyLogin, ThePlainProgramTakesTheGroupRoadToTheMatchingScene) {
    platform::storage::Preferences::SetInt("title_tutorial", 1);
    EXPECT_EQ(LoginLandsOn({"MatchingScene", "FirstScene", "IndividualScene", "GameScene"}), "MatchingScene");
    EXPECT_EQ(Game().PackageName, standin::GroupDemoPackage);
    EXPECT_FALSE(Game().IsSolo);
}

TEST_F(StandinGroupOnlyLogin, ADeviceWithoutItsIntroductionSeenGoesToTheFirstScene) {
    platform::storage::Preferences::SetInt("title_tutorial", 0);
    EXPECT_EQ(LoginLandsOn({"MatchingScene", "FirstScene", "IndividualScene", "GameScene"}), "FirstScene");
}

}  // namespace
