// Test stage of the login chain against the stand-in server, answering in process: a game
// manager for a package and the managers the login uses (template manager, template loader,
// login manager, push token). StartRecordingGame records the group episode starts the solo road
// asks for, so that the chapter itself stays out of these tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "api/testing/ApiTestServer.h"
#include "app/GameManager.h"
#include "app/LoginManager.h"
#include "app/PushTokenManager.h"
#include "ui/PrefabManager.h"
#include "ui/TRUIManager.h"

namespace game::testing {

class StartRecordingGame : public GameManager {
    PF_COMPONENT(StartRecordingGame, GameManager)
public:
    void RequestGroupGameStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t endingId,
                               bool isResume) override {
        Starts.push_back(fmt::format("{}/{}/{}/{}", dramaId, episodeId, endingId, isResume));
    }
    // "<drama>/<episode>/<ending>/<true|false>", in order.
    std::vector<std::string> Starts;
};

class LoginStage : public ApiTestServer {
protected:
    LoginStage() : ApiTestServer(ServerLink::InProcess) {}

    // The game manager of type G playing the package, and the login's managers.
    template <class G>
    G& AddLoginManagers(const std::string& packageName) {
        G& game = AddGameManager<G>();
        game.PackageName = packageName;
        auto& managers = CreateObject("Managers");
        managers.AddComponent<TRUIManager>();
        managers.AddComponent<PrefabManager>();
        managers.AddComponent<LoginManager>();
        managers.AddComponent<PushTokenManager>();
        return game;
    }
};

}  // namespace game::testing
