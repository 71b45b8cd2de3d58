/*
 * Answers the in-game menu by looking up the running singletons at each call and passing the
 * request on. No manager is cached here, so the answers follow managers that appear or go away
 * between calls. Where the game or UI manager is missing, queries fall back to false, null, empty
 * or a default, and the setters do nothing. InstallCommonMenuRoads registers a finder that hands
 * out one shared object.
 */
#include "app/GameCommonMenuRoads.h"

#include "app/AppManager.h"
#include "app/ChatAppLauncher.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "data/DeviceInfoUtil.h"
#include "data/MVPConfigAsset.h"
#include "data/MasterDataManager.h"
#include "data/UserSaveData.h"
#include "gamescreen/GameHeaderUI.h"
#include "gamescreen/GameUIManager.h"
#include "outgame/CommonMenuRoads.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneManager.h"
#include "ui/ModalWaitingScenario.h"

namespace game {

namespace {

// Has no fields of its own, which lets one instance serve the whole process.
class GameCommonMenuRoads final : public CommonMenuRoads {
public:
    bool HasGame() const override { return GameManager::Instance() != nullptr; }
    bool IsSolo() const override {
        const GameManager* game = GameManager::Instance();
        return game && game->IsSolo;
    }
    // An empty name counts as not set and falls back to DeviceInfoUtil, just as a missing game
    // manager does.
    std::string PackageName() const override {
        const GameManager* game = GameManager::Instance();
        if (game && !game->PackageName.empty()) return game->PackageName;
        return DeviceInfoUtil::GetPackageName();
    }
    std::optional<GroupScenarioIdentity> Identity() const override {
        const GameManager* game = GameManager::Instance();
        return game ? game->GroupScenarioIdentity : std::nullopt;
    }
    // Without a game manager the identity is dropped without a log entry, unlike in
    // GameGroupRoads.
    void SetIdentity(const GroupScenarioIdentity& identity) override {
        if (GameManager* game = GameManager::Instance()) game->GroupScenarioIdentity = identity;
    }
    void AutoStop() override {
        if (GameManager* game = GameManager::Instance()) game->AutoStop();
    }
    // Finds the save to restart from: the drama comes from the game's package name, the episode
    // from the save now loaded, and the master data must know both. Null from any step means there
    // is nothing to restart from.
    std::shared_ptr<UserSaveData> RestartSave() override {
        GameManager* game = GameManager::Instance();
        MasterDataManager* master = MasterDataManager::Instance();
        if (!game || !master || !game->LoadedSaveData) return nullptr;
        const DramaMasterData* drama = master->GetDramaMasterData(game->PackageName);
        const EpisodeMasterData* episode = master->GetEpisodeMasterData(game->LoadedSaveData->EpisodeId);
        if (!drama || !episode) return nullptr;
        constexpr std::int32_t slot = GameManager::DEFAULT_SAVE_SLOT;
        // Asked before loading, so a slot without a save yields null and no load is tried.
        if (!game->ExistsSaveData(drama->DramaId, episode->EpisodeId, slot)) return nullptr;
        return game->LoadSaveData(drama->DramaId, episode->EpisodeId, slot);
    }

    // The in-game UI manager lives for the whole run: it is a chapter's screen while it takes
    // the modals, that is while a chapter plays.
    bool HasGameUi() const override {
        const GameUIManager* ui = GameUIManager::Instance();
        return ui && ui->TakesModals();
    }
    bool EventUiOpen() const override {
        const GameUIManager* ui = GameUIManager::Instance();
        return ui && ui->IsEnableEventUI;
    }
    bool GameScreenWaiting() const override {
        const GameUIManager* ui = GameUIManager::Instance();
        return ui && ui->IsShowModal<ModalWaitingScenario>();
    }
    void SetMenuPlayVideo(bool playing) override {
        if (GameUIManager* ui = GameUIManager::Instance()) ui->IsMenuPlayVideo = playing;
    }
    // False means there was no UI manager to open the list; true says only that the call was
    // passed on.
    bool OpenInGameEndingList() override {
        GameUIManager* ui = GameUIManager::Instance();
        if (!ui) return false;
        ui->OpenEndingList(nullptr);
        return true;
    }
    // The flag is static, so it can be set whether or not a header exists at the moment.
    void DisableHeaderAutoPlay() override { GameHeaderUI::DisableAutoPlay = true; }

    bool IsTitleSceneLoaded() const override {
        return platform::scene::SceneManager::GetSceneByName("TitleScene") != nullptr;
    }
    void EndMatching() override { GlobalSceneManager::MatchingEnd(false); }
    void ReturnToLogin() override { GlobalSceneManager::ReturnToLogin(); }
    void RestartEpisode() override {
        if (AppManager* app = AppManager::Instance())
            app->RestartEpisodeGroupScenario();
        else
            platform::log::Log::Error("The episode cannot start again: there is no app manager");
    }
    // True selects the menu's store link; GameGroupRoads passes false for the other one.
    void ShareInvite(std::string_view headText) override { ChatAppLauncher::ShareInviteText(true, headText); }
};

}  // namespace

// The finder captures nothing, and its object is a static built at the first request, so
// installing again still leads to the same object.
void InstallCommonMenuRoads() {
    CommonMenuRoads::SetFinder([]() -> CommonMenuRoads* {
        static GameCommonMenuRoads roads;
        return &roads;
    });
}

}  // namespace game
