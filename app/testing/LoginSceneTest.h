// Test fixture of the application tests against the stand-in server, answering in process on the
// next frame: a game manager playing a drama of one episode, and the start as the application
// makes it, up to the login scene.
#pragma once

#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

#include "api/testing/ApiTestServer.h"
#include "app/AppManager.h"
#include "app/GlobalSceneManager.h"
#include "data/MasterDataManager.h"
#include "platform/scene/SceneManager.h"

namespace game::testing {

template <class Manager>
class LoginSceneTest : public ApiTestServer {
protected:
    LoginSceneTest() : ApiTestServer(ServerLink::InProcess) {}

    // The game manager playing `package` (solo or not), and the drama of that package with one
    // episode in the master data.
    void SetUpDrama(const char* package, bool isSolo, std::int32_t dramaId, std::int32_t episodeId) {
        Game = &AddGameManager<Manager>();
        Game->SetPackageName(package, isSolo);
        DramaMasterData drama;
        drama.DramaId = dramaId;
        drama.PackageName = package;
        drama.EpisodeList.push_back(EpisodeMasterData{});
        drama.EpisodeList.back().EpisodeId = episodeId;
        Master->SetDramaMasterData(std::move(drama));
    }

    // The scene managers, whose scene manager makes the application manager as at start-up, the
    // authorization, and the login scene loaded.
    void StartAtLoginScene() {
        Scenes = &CreateObject("SceneManagers").AddComponent<GlobalSceneManager>();
        App = AppManager::Instance();
        ASSERT_NE(App, nullptr);
        ASSERT_TRUE(Authorize());
        ASSERT_TRUE(RunUntil([] { return platform::scene::SceneManager::GetSceneByName("LoginScene"); }, 10));
    }

    Manager* Game = nullptr;
    GlobalSceneManager* Scenes = nullptr;
    AppManager* App = nullptr;
};

}  // namespace game::testing
