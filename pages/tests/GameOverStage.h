// The game-over page's stage: the in-game UI manager with its fade screen, the API managers
// talking to the stand-in server over loopback, a signed-in player of a one-player game of drama
// 1 (the package's), a loaded save of chapter 2 of its first episode, and the page opened through
// GameUIManager::OpenGameOver. The new episode start the page asks for is recorded instead of
// played; the save file is written as the game writes it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "api/testing/ApiTestServer.h"
#include "base/ServerLogContext.h"
#include "data/MasterDataRecords.h"
#include "data/UserSaveData.h"
#include "gamescreen/GameUIManager.h"
#include "pages/GameOverPageWindow.h"
#include "pages/ItemSearch.h"
#include "platform/drive/UiQuery.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "tools/standin/StandinHandlers.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/UIDataValues.h"

namespace game::testing {

class GameOverStage : public ApiTestServer {
protected:
    static constexpr int RevertId = 12;
    static constexpr int SkipId = 40;

    void SetUp() override {
        ApiTestServer::SetUp();
        ServerLogContext::Reset();
        Game().IsSolo = true;
        Game().PackageName = "net.sorvane.demo";
        SetDrama(0);
        // The save of slot 1, with its file's place.
        auto save = Game().LoadSaveDataCreateIfMissing(1, 1, 1);
        save->ChapterId = 2;
        save->CommandId = 77;
        save->SaveSlot = 1;
        Game().LoadedSaveData = save;
        GroupScenarioIdentity identity;
        identity.PlayerId = 101;
        identity.PartnerMatchingIdentifiers = std::vector<std::string>{};
        Game().GroupScenarioIdentity = identity;
        ui = &CreateObject("GameUIManager").AddComponent<GameUIManager>();
        ui->BuildScreen();
        m_startEpisode =
            std::exchange(GameOverPageHooks::StartEpisode, [this](std::int32_t drama, std::int32_t episode) {
                starts.push_back({drama, episode});
            });
        ASSERT_TRUE(Authorize());
    }
    void TearDown() override {
        GameOverPageHooks::StartEpisode = std::move(m_startEpisode);
        ApiTestServer::TearDown();
    }

    // The package's drama record: drama 1 with episode 1, and its chapter lock.
    void SetDrama(int chapterLockType) {
        DramaMasterData drama;
        drama.DramaId = 1;
        drama.PackageName = "net.sorvane.demo";
        drama.ChapterLockType = chapterLockType;
        EpisodeMasterData episode;
        episode.EpisodeId = 1;
        drama.EpisodeList.push_back(episode);
        Master->SetDramaMasterData(drama);
    }
    // The server's prices for drama 1.
    void Prices(int continueGroup, int continueNum, int skipGroup, int skipNum) {
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            h.State().GameOver.Prices[1] = {continueGroup, continueNum, skipGroup, skipNum};
        });
    }
    // The balance on both sides.
    void Wallet(int rubies, int tickets) {
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            h.State().UserStatus.Set("ruby", platform::Value(rubies));
            h.State().UserStatus.Set("ticket", platform::Value(tickets));
        });
        // Stored as a status reply stores it, so the counters show it.
        game::UserProfileRecord status = std::move(Users->UserStatus());
        status.Ruby = rubies;
        status.Ticket = tickets;
        Users->UserStatus(std::move(status));
    }

    // Opens the page as the runner's game over does and returns it.
    GameOverPageWindow* OpenPage() {
        ui->OpenGameOver(RevertId, SkipId, nullptr);
        platform::scene::GameObject* object = platform::drive::UiQuery::Find("GameOverPage");
        gameOver =
            platform::Ref<GameOverPageWindow>(object ? object->GetComponent<GameOverPageWindow>() : nullptr);
        return gameOver.Get();
    }
    // Opens the page and runs until its buttons act.
    GameOverPageWindow* OpenUntilOpe() {
        GameOverPageWindow* opened = OpenPage();
        if (!opened) return nullptr;
        EXPECT_TRUE(Pump([&] { return !gameOver || gameOver->State() == GameOverState::Ope; }));
        return gameOver.Get();
    }
    GameOverState State() const { return gameOver ? gameOver->State() : GameOverState::End; }

    // The page's child of this name, inactive ones included.
    platform::scene::GameObject* Child(const std::string& name) const {
        return gameOver ? FindDescendant(gameOver->GetTransform(), name) : nullptr;
    }
    // A tap through the input path on the pressable part of one of the page's buttons.
    bool Press(const std::string& name) {
        platform::scene::GameObject* object = Child(name);
        auto* button = object ? object->GetComponentInChildren<platform::ui::Button>(true) : nullptr;
        return TapObject("GameOverPage/" + PathOf(button ? button->GetGameObject() : *object));
    }

    // The open message dialog's title; empty when none is open.
    std::string OpenDialogTitle() {
        const ModalMessage* dialog = ModalFacade::FindOpenModal<ModalMessage>();
        if (!dialog || !dialog->GetGameObject().ActiveInHierarchy()) return {};
        std::any title;
        dialog->Data().TryGetValue(ModalMessage::PARAM_TITLE_TEXT, title);
        return ui_data::AsText(title);
    }

    GameUIManager* ui = nullptr;
    platform::Ref<GameOverPageWindow> gameOver;
    std::vector<std::pair<int, int>> starts;  // the episode starts asked for: drama, episode

private:
    // The path of the object below the page's root.
    std::string PathOf(const platform::scene::GameObject& object) const {
        std::string path = object.Name();
        for (const platform::scene::Transform* t = object.GetTransform().Parent();
             t && t != &gameOver->GetTransform(); t = t->Parent())
            path = t->GetGameObject().Name() + "/" + path;
        return path;
    }

    std::function<void(std::int32_t, std::int32_t)> m_startEpisode;
};

}  // namespace game::testing
