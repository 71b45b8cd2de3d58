// GameManager: the game shell. Creates and drives the chapter runner, holds the loaded drama
// and save, and answers the questions other subsystems ask of the running game.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/ApiRecordBase.h"
#include "app/ManagerSingleton.h"
#include "data/MasterDataRecords.h"
#include "data/StandaloneConfigAsset.h"
#include "engine/DramaManifest.h"
#include "platform/core/Object.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/loop/Screen.h"
#include "platform/routine/Routine.h"

namespace game {

class CommandEngine;
class CommandThread;
class GroupScenarioPlaybackController;
class IBinarySaveRecord;
class UserDramaSaveData;
class UserSaveData;
class UserScenarioSaveData;

class GameManager : public ManagerSingleton<GameManager> {
    PF_COMPONENT(GameManager, ManagerSingleton<GameManager>)
public:
    // The save record of the chapter being played; null when no drama is loaded.
    std::shared_ptr<UserSaveData> LoadedSaveData;
    // The running drama's command engine and runner; both read false once destroyed.
    platform::Ref<CommandEngine> engine;
    platform::Ref<CommandThread> activeThread;
    // The drama package of the running game; empty until one is chosen (the device helpers
    // then fall back to the build configuration's).
    std::string PackageName;
    // Set with PackageName: the package is played alone.
    bool IsSolo = false;
    // The drama record of the running game; none when no drama is loaded.
    std::optional<DramaMasterData> LoadedDramaData;
    // The per-drama save of the loaded drama (the player's name in it); null when none is loaded.
    std::shared_ptr<UserDramaSaveData> LoadedDramaSaveData;
    // The player's server identity, alone (empty partner list) or with the group partners.
    std::optional<game::GroupScenarioIdentity> GroupScenarioIdentity;
    // The synchronised-playback controller of group play; false outside it.
    platform::Ref<game::GroupScenarioPlaybackController> GroupScenarioPlaybackController;

    // The player's name in the loaded drama save; empty when none is loaded.
    std::string PlayerName() const;
    // Sets the drama package and the solo flag together, logging both as a warning.
    void SetPackageName(const std::string& packageName, bool isSolo);
    // Ends the running drama: the loaded save is written, the drama unloaded and the room
    // left; then the callback runs.
    virtual void EndGame(std::function<void()> onFinish);
    // Leaves the group room, then runs the callback. Rooms cannot be joined in this build, so
    // there is nothing to leave and the callback runs at once.
    virtual void LeaveRoom(std::function<void()> onFinish);
    // Starts (or resumes) an episode of a drama from the server's episode start. This build
    // has no episode start yet: it logs the request as an error and starts nothing.
    virtual void RequestGroupGameStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t endingId,
                                       bool isResume);
    // Asks the server to open the slot's chapter (chapter 1 without a save) under the loading
    // display; its saves are merged into the local files, then the chapter starts. A failure
    // only closes the loading display (the network layer has told the player).
    virtual void RequestGameStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot);
    // Enters "GameScene" and prepares the chapter of the save: the manifest, the chapter's
    // missing files, the canvas and the script; then the runner starts at the save's command.
    // Any failure of the preparation asks the player to try again. Without a save the player
    // is told the download failed.
    void StartGame(const DramaMasterData& drama, std::shared_ptr<UserSaveData> save);
    // The episode at position StoryId - 1 of the running manifest, and its chapter at position
    // ChapterId - 1 + offset; null outside the lists or without a manifest or save.
    const ManifestChapter* GetEpisodeManifest() const;
    const ManifestScene* GetChapterManifest(int offset = 0) const;
    // The files of the episode's later chapters in chapter order, each hash once.
    std::vector<ManifestAsset> GetAllOtherAssets() const;
    // Creates the runner on the script at the loaded save's command id, fast-forwarding to it,
    // and starts the opening fade, which runs it; false when the script does not parse.
    bool StartGameV1(const std::string& script, const std::string& name);
    // Chapter preparations finished so far, successful or not.
    int StartAttempts() const { return m_startAttempts; }
    // Set while a chapter plays; modals opened then go to the in-game UI manager.
    bool m_isInGame = false;

    // The standalone build configuration, loaded on first use; its defaults when the built-in
    // resource is missing or unreadable (logged).
    const StandaloneConfigAsset& individualConfig() {
        if (!m_individualConfig)
            m_individualConfig = StandaloneConfigAsset::Load().ValueOr(StandaloneConfigAsset{});
        return *m_individualConfig;
    }

    // The stored preference "auto_play" equals 1.
    static bool IsAutoPlay();

    // The device's orientation; when it reports none, portrait for a screen narrower than it
    // is tall and landscape left otherwise.
    static platform::loop::ScreenOrientation getOrientation();
    static bool IsPortrait();
    // Locks the screen to landscape (both landscapes may rotate) or to portrait (both portraits).
    static void FixLandScape();
    static void FixPortrait();
    // The first-run introduction is still to be shown: the preference "title_tutorial" is 0 or missing.
    static bool IsTutorial();
    static void TutorialEnd();

    // Engine version 1 only: stores the runner's current command id in the loaded save (and
    // as the sync point when asked), stamps the last-played time, and writes the save.
    virtual void SaveGame(bool moveSyncPoint);
    // Appends the id to the loaded save's text history unless it is there already.
    virtual void AddHistoryLog(int commandId);
    // Jump on the active runner.
    virtual void JumpCommand(int commandId);

    // Scenario flags of the running chapter. A statement on a name beginning "EFLG_" goes to
    // the loaded save's end flags, any other to its chapter flags; nothing without a save.
    // `send` asks for the value to reach the partner in group play.
    virtual void SetSystemScenarioFlag(const std::string& name, bool value, bool send);
    virtual void SetSystemScenarioFlag(const std::string& name, float value, bool send);
    // A statement as written in the script ("name=expression", "name++").
    virtual void SetSystemScenarioFlag(const std::string& expression);
    // The condition on the chapter flags and the end flags (a chapter flag wins over an end
    // flag of the same name); false without a save.
    virtual bool GetScenarioFlag(const std::string& expression, bool checkSelf) const;
    // Sets "SYS_GAME_OVER" to 1 and jumps the active runner to the id.
    virtual void GoToGameOver(int commandId);
    // Stops the active runner's auto mode.
    virtual void AutoStop();
    // The end of a chapter in group play; the runner calls it for a game over in editor mode.
    virtual void EndChapterScenarioGroup();
    // The text with every swap text tag of the canvas manager replaced; unchanged when empty.
    static std::string ReplaceTextTags(const std::string& text);
    // The text with each "[name:" id "]" tag replaced: in solo play by the player's name, else
    // by the empty text.
    static std::string ReplacePlayerName(const std::string& text);

    // The save-file tree. Under the data folder P and the cache folder C:
    //   P/<root>/ep/<drama>/<episode>/<slot>               episode save of one slot
    //   P/<root>/bk/<drama>/<episode>/<chapter>/<slot>     the save as that chapter began
    //   P/<root>/dm/<drama>                                drama save
    //   P/<root>/ss/<drama>/<partner identifier>           group scenario save
    //   C/assets/<package>/<file>, C/manifests/<package>/<hash>
    // where <root> is SaveDataRoot, evaluated anew on every call. Names from outside (package,
    // partner identifier, hash, file name) must be single safe path components: a path builder
    // given any other gives "" (logged), and every read and write of "" fails.
    static constexpr const char* USER_SAVE_DATA_ROOT = "data";
    static constexpr const char* USER_GS_SAVE_DATA_ROOT = "gsdata";
    static constexpr const char* USER_EPISODE_SAVE_DATA_DIRECTORY = "ep";
    static constexpr const char* USER_DRAMA_SAVE_DATA_DIRECTORY = "dm";
    static constexpr const char* USER_SCENARIO_SAVE_DATA_DIRECTORY = "ss";
    static constexpr const char* USER_SAVE_BACKUP_DIRECTORY = "bk";
    static constexpr const char* DRAMA_ASSET_DIRECTORY = "assets";
    static constexpr const char* DRAMA_MANIFEST_DIRECTORY = "manifests";
    static constexpr const char* PRODUCT_PACKAGE_NAME = "com.tavrel.sorvane";
    static constexpr std::int32_t DEFAULT_SAVE_SLOT = 1;
    static constexpr std::int32_t TEMPORARY_SLOT = 0;

    // The login's package group: index 0 the solo package, index 1 the group package.
    std::vector<std::string> PackageNameList;
    void SetPackageNameList(std::vector<std::string> packageNames) {
        PackageNameList = std::move(packageNames);
    }
    // DeviceInfoUtil::GetPackageName is the main package.
    static bool IsProductPackage();
    // "data" for solo play in a package of its own, else "gsdata/<player id>".
    static std::string SaveDataRoot();
    static std::string SaveDataPath();
    static std::string BackupPath();
    static std::string DramaSaveDataPath();
    static std::string ScenarioSaveDataPath();
    static std::string ToSaveDataPath(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot);
    static std::string ToBackupDirectory(std::int32_t dramaId, std::int32_t episodeId);
    static std::string ToBackupPath(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                    std::int32_t slot);
    static std::string ToDramaSaveDataPath(std::int32_t dramaId);
    static std::string ToScenarioSaveDataPath(std::int32_t dramaId, const std::string& partnerIdentifier);
    static std::string ToDramaAssetPath(const std::string& fileName, const std::string& packageName);
    // The package of the running drama's manifest; "" without one.
    static std::string ToDramaAssetPath(const std::string& fileName);
    static std::string GetDramaManifestPath(const std::string& packageName, const std::string& hash);

    // False when the file is missing or does not read; the fields read before a failure keep
    // their values.
    bool ReadData(IBinarySaveRecord& record);
    bool WriteData(const IBinarySaveRecord& record);
    // The save as it stands, written to the backup of its own drama, episode, chapter and slot;
    // its Path stays.
    bool WriteBackupData(const UserSaveData& save);
    bool ExistsSaveData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot);
    bool ExistsBackupData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                          std::int32_t slot);
    // Null when it does not read.
    std::shared_ptr<UserSaveData> LoadSaveData(std::int32_t dramaId, std::int32_t episodeId,
                                               std::int32_t slot);
    // Never null: a record that does not read is a new one for its path with the three ids set
    // (not written).
    std::shared_ptr<UserSaveData> LoadSaveDataCreateIfMissing(std::int32_t dramaId, std::int32_t episodeId,
                                                              std::int32_t slot);
    std::shared_ptr<UserDramaSaveData> LoadDramaSaveData(std::int32_t dramaId);
    std::shared_ptr<UserDramaSaveData> LoadDramaSaveDataCreateIfMissing(std::int32_t dramaId);
    UserScenarioSaveData LoadScenarioSaveDataCreateIfMissing(std::int32_t dramaId,
                                                             const std::string& partnerIdentifier);
    // Sets SaveSlot of the loaded save, when there is one.
    void SetSlot(std::int32_t slot);
    // Restores the backup to the slot's save file when the backup reads and names exactly this
    // drama, episode, chapter and slot; false otherwise, changing nothing.
    bool CopyBackupToSaveIfExists(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                  std::int32_t slot);
    // Merges the server's episode saves ("050005", required) and drama saves ("050014") of an
    // answer into the local files. Every record is checked before any file changes; a missing
    // or malformed entry is an error that changes nothing.
    platform::Status ResponseSaveData(const platform::Value& answer);

    // Missing files and folders are no error.
    void DeleteSaveData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot);
    // Every chapter and every slot of the episode's backups; the slot does not narrow it.
    void DeleteBackupData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot);
    void DeleteBackupData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                          std::int32_t slot);
    void DeleteDramaSaveData(std::int32_t dramaId);
    // The solo tree's drama, episode and backup folders and every group tree; "data/ss" stays.
    static void DeleteAllSaveData();
    // The package's downloaded-assets folder exists / is deleted with everything in it.
    static bool ExistAssets(const std::string& packageName);
    static void DeleteAssets(const std::string& packageName);

protected:
    // A second live GameManager destroys itself here and does nothing else.
    void Awake() override;
    // Writes the loaded save to its slot; false when it could not be written.
    virtual bool WriteLoadedSave();

    // Free storage in whole megabytes; below 0 when unknown.
    virtual int AvailableSpaceMegabytes() const;
    // The command engine object, made when missing, and the scene state manager.
    void LoadComponents();

    enum class StartOutcome { Started, Failed, NoSpace };
    platform::routine::Routine DownloadAssetAndStart();
    platform::routine::Routine PrepareChapter(std::shared_ptr<StartOutcome> outcome);
    // Sets the engine's manifest for the loaded drama and save.
    platform::routine::Routine LoadManifest(std::shared_ptr<bool> ok);
    platform::routine::Routine DownloadAssetManifests(std::vector<ManifestAsset> own,
                                                      std::vector<ManifestAsset> others,
                                                      std::shared_ptr<StartOutcome> outcome);
    platform::routine::Routine StartGameV1(ManifestAsset asset, std::shared_ptr<bool> started);
    platform::routine::Routine FadeAnimation();

private:
    std::optional<StandaloneConfigAsset> m_individualConfig;
    int m_startAttempts = 0;
};

}  // namespace game
