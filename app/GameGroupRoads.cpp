/*
 * Connects the group-play screens to the app, game and scene managers, the header and the chat
 * launcher. Requests that start something or hand over a group identity or package log an error
 * when their manager is missing, while queries return an empty, false or null answer. The state
 * lives in GameManager rather than here, so what one screen sets through these roads another can
 * read back. Playback and ScenarioSave also create what they return when it is missing.
 * InstallGroupRoads registers the finder for the one shared object.
 */
#include "app/GameGroupRoads.h"

#include "app/AppManager.h"
#include "app/ChatAppLauncher.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "data/MasterDataRecords.h"
#include "data/UserSaveData.h"
#include "data/UserScenarioSaveData.h"
#include "gamescreen/GameHeaderUI.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "outgame/GroupRoads.h"
#include "outgame/MatchingScreen.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

namespace game {

namespace {

using platform::log::Log;

class GameGroupRoads final : public GroupRoads {
public:
    void LoadAvatarScene() override { GlobalSceneManager::LoadAvatarScene(); }
    void LoadTitleScene() override { GlobalSceneManager::LoadTitleScene(); }
    void ReturnToLogin() override { GlobalSceneManager::ReturnToLogin(); }
    void StartSavedEpisode() override {
        if (AppManager* app = AppManager::Instance())
            app->StartLastEpisodeGroupScenario();
        else
            Log::Error("The saved group episode cannot start: there is no app manager");
    }
    // Empty both without a game manager and while no identity has been set on it, so a caller
    // cannot tell the two apart from the result.
    std::optional<GroupScenarioIdentity> Identity() const override {
        const GameManager* game = GameManager::Instance();
        return game ? game->GroupScenarioIdentity : std::nullopt;
    }
    void SetIdentity(const GroupScenarioIdentity& identity) override {
        if (GameManager* game = GameManager::Instance())
            game->GroupScenarioIdentity = identity;
        else
            Log::Error("The group identity has no game manager to go to");
    }
    // Made when missing, beside the kept managers, as a group chapter needs it after the scene
    // changes; it registers itself with the game manager.
    GroupScenarioPlaybackController* Playback() override {
        GameManager* game = GameManager::Instance();
        if (!game) return nullptr;
        // The new component is not assigned here: its own registration fills the game manager's
        // field, and that keeps a later call from creating a second one.
        if (!game->GroupScenarioPlaybackController) {
            platform::scene::GameObject* kept =
                platform::scene::GameObject::Find(MatchingScreen::KeptManagersRoot);
            // Without the kept root the object is created with no parent.
            platform::scene::GameObject::Create("GroupScenarioPlayback", false,
                                                kept ? &kept->GetTransform() : nullptr)
                .AddComponent<GroupScenarioPlaybackController>();
        }
        // Read again from the game manager, not from AddComponent, so the caller gets the
        // controller the game itself uses.
        return game->GroupScenarioPlaybackController.Get();
    }
    // Creates the save when the slot has none, whereas SlotSave asks for a plain load of the same
    // default slot; use SlotSave where a lookup must not make a new save.
    std::shared_ptr<UserSaveData> GroupSave(std::int32_t dramaId, std::int32_t episodeId) override {
        GameManager* game = GameManager::Instance();
        return game ? game->LoadSaveDataCreateIfMissing(dramaId, episodeId, GameManager::DEFAULT_SAVE_SLOT)
                    : nullptr;
    }
    void RequestGroupGameStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t endingId,
                               bool resume) override {
        if (GameManager* game = GameManager::Instance())
            game->RequestGroupGameStart(dramaId, episodeId, endingId, resume);
        else
            Log::Error("The group game cannot start: there is no game manager");
    }
    std::shared_ptr<UserSaveData> SlotSave(std::int32_t dramaId, std::int32_t episodeId) override {
        GameManager* game = GameManager::Instance();
        return game ? game->LoadSaveData(dramaId, episodeId, GameManager::DEFAULT_SAVE_SLOT) : nullptr;
    }
    // Ownership of the caller's save reference moves on to the game manager; without one the save
    // is released and only the error remains.
    void StartGame(const DramaMasterData& drama, std::shared_ptr<UserSaveData> save) override {
        if (GameManager* game = GameManager::Instance())
            game->StartGame(drama, std::move(save));
        else
            Log::Error("The chapter of drama {} cannot start: there is no game manager", drama.DramaId);
    }
    // The matching scene's callback is an empty function, since nothing here has to follow the
    // load.
    void LoadMatchingScene() override {
        GlobalSceneManager::LoadMatchingScene([] {});
    }
    void ReloadLoginFromEnding() override {
        // Set before the reload is requested, so the flag is already in place when the login scene
        // starts over. Without a scene manager instance the flag is skipped, but the reload is
        // still asked for.
        if (GlobalSceneManager* scenes = GlobalSceneManager::Instance()) scenes->fromEnding = true;
        GlobalSceneManager::ReloadLoginScene();
    }
    void RestartEpisode() override {
        if (AppManager* app = AppManager::Instance())
            app->RestartEpisodeGroupScenario();
        else
            Log::Error("The episode cannot start again: there is no app manager");
    }
    bool IsSolo() const override {
        const GameManager* game = GameManager::Instance();
        return game && game->IsSolo;
    }
    // Without a game manager the value is lost, and IsSolo goes on answering false.
    void SetSolo(bool solo) override {
        if (GameManager* game = GameManager::Instance()) game->IsSolo = solo;
    }
    // Returns a copy, so changing the list does not touch the game manager's own.
    std::vector<std::string> PackageNames() const override {
        const GameManager* game = GameManager::Instance();
        return game ? game->PackageNameList : std::vector<std::string>{};
    }
    void SetPackageName(const std::string& packageName, bool solo) override {
        if (GameManager* game = GameManager::Instance())
            game->SetPackageName(packageName, solo);
        else
            Log::Error("The package '{}' has no game manager to go to", packageName);
    }
    // Made at the first request and stored in the game manager, so later callers share the same
    // object and see each other's changes. Null only without a game manager.
    std::shared_ptr<UserScenarioSaveData> ScenarioSave() override {
        GameManager* game = GameManager::Instance();
        if (!game) return nullptr;
        if (!game->LoadedScenarioSaveData)
            game->LoadedScenarioSaveData = std::make_shared<UserScenarioSaveData>();
        return game->LoadedScenarioSaveData;
    }
    // Removes the backup along with the save, both for the default slot, so that no backup of the
    // deleted save stays behind.
    void DeleteSlotSave(std::int32_t dramaId, std::int32_t episodeId) override {
        GameManager* game = GameManager::Instance();
        if (!game) return;
        game->DeleteBackupData(dramaId, episodeId, GameManager::DEFAULT_SAVE_SLOT);
        game->DeleteSaveData(dramaId, episodeId, GameManager::DEFAULT_SAVE_SLOT);
    }
    // Without a game manager there is no room to leave, so done runs at once and the caller's next
    // step still happens. An empty done is allowed there and is simply not called.
    void LeaveRoom(std::function<void()> done) override {
        if (GameManager* game = GameManager::Instance())
            game->LeaveRoom(std::move(done));
        else if (done)
            done();
    }
    void TutorialEnd() override { GameManager::TutorialEnd(); }
    // Only raises a static request flag, so no header has to exist at this moment.
    void PauseBalloonHelp() override { GameHeaderUI::Request_BallonHelp_PauseStop = true; }
    void OpenChatApp(ChatApp app) override { ChatAppLauncher::OpenChatApp(app, false); }
    // False selects the store link used outside the menu; an empty head shares the link alone.
    void ShareInvite(std::string_view headText) override {
        ChatAppLauncher::ShareInviteText(false, headText);
    }
};

}  // namespace

// Can run at every boot: the finder captures nothing and leads to the same static object, which is
// built at the first request.
void InstallGroupRoads() {
    GroupRoads::SetFinder([]() -> GroupRoads* {
        static GameGroupRoads roads;
        return &roads;
    });
}

}  // namespace game
