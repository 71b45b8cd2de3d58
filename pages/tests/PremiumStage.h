// The story-page stage with the server client: the live choice page and modal on the in-game
// UI manager, the API managers talking to the stand-in server over loopback, a signed-in
// player of a one-player game in episode 1 of drama 1, and the episode's in-story products
// read from the server. Products: 1 "CHOICE_PREMIUM_1" (30 rubies), 2 "HINT_1" (10 rubies).
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "base/ServerLogContext.h"
#include "api/testing/ApiTestServer.h"
#include "data/UserSaveData.h"
#include "engine/CommandThreadV1.h"
#include "gamescreen/GameUIPageHost.h"
#include "engine/SceneStateManager.h"
#include "gamescreen/GameUIManager.h"
#include "pages/ChoiceSelectPageWindow.h"

namespace game::testing {

class PremiumStage : public ApiTestServer {
protected:
    void SetUp() override {
        ApiTestServer::SetUp();
        Game().IsSolo = true;
        Game().LoadedSaveData = std::make_shared<UserSaveData>();
        Game().LoadedSaveData->DramaId = 1;
        Game().LoadedSaveData->EpisodeId = 1;
        GroupScenarioIdentity identity;
        identity.PlayerId = 101;
        identity.PartnerMatchingIdentifiers = std::vector<std::string>{};
        Game().GroupScenarioIdentity = identity;
        ui = &CreateObject("GameUIManager").AddComponent<GameUIManager>();
        ui->BuildScreen();
        StoryPageHost::SetCurrent(&host);
        SceneStateManager::Init();
        ASSERT_TRUE(Authorize());
    }
    void TearDown() override {
        StoryPageHost::SetCurrent(nullptr);
        ApiTestServer::TearDown();
    }

    // The balance on both sides, and the pieces of product 2 the player already owns; then the
    // product list as the episode start would bring it.
    void Wallet(int rubies, int ownedHints = 0) {
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            h.State().UserStatus.Set("ruby", platform::Value(rubies));
            h.State().Products.Owned[2] = ownedHints;
        });
        // Stored as a status reply stores it, so the counter shows it.
        game::UserProfileRecord status = std::move(Users->UserStatus());
        status.Ruby = rubies;
        Users->UserStatus(std::move(status));
        bool done = false;
        Api->RequestLocalProductList(
            *Game().GroupScenarioIdentity, 1, 1, [&] { done = true; }, [] {});
        ASSERT_TRUE(Pump([&] { return done; }));
        ASSERT_NE(Master->GetLocalProduct(1, "CHOICE_PREMIUM_1"), nullptr);
    }
    int ServerOwned(int id) {
        int n = 0;
        Server.WithHandlers([&](standin::StandinHandlers& h) { n = h.State().Products.Owned[id]; });
        return n;
    }

    // Plays the script until its choice page is open.
    ChoiceSelectPageWindow* Open(const std::string& script) {
        runner = &StartChapter<CommandThreadV1>(script);
        runner->Load(1);
        EXPECT_TRUE(RunUntil([&] { return runner->STATUS() != COMMAND_STATUS::INITIALIZING; }, 60));
        runner->Run();
        EXPECT_TRUE(RunUntil([&] { return host.ChoicePage() != nullptr; }, 60));
        return host.ChoicePage();
    }
    bool Waiting() const { return runner->STATUS() == COMMAND_STATUS::WAITING; }

    GameUIPageHost host;
    GameUIManager* ui = nullptr;
    CommandThreadV1* runner = nullptr;
};

}  // namespace game::testing
