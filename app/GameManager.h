// GameManager: the game shell. Creates and drives the chapter runner, holds the loaded drama
// and save, and answers the questions other subsystems ask of the running game.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/ApiRecordBase.h"
#include "base/ManagerSingleton.h"
#include "data/IndividualScenarioSaveData.h"
#include "data/MasterDataRecords.h"
#include "data/SaveFileTree.h"
#include "data/StandaloneConfigAsset.h"
#include "engine/DramaManifest.h"
#include "engine/RunningStory.h"
#include "gamescreen/ScenarioRef.h"
#include "platform/core/Object.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/loop/Screen.h"
#include "platform/routine/Routine.h"
#include "platform/routine/Task.h"

namespace game {

class CommandEngine;
class CommandThread;
class GroupScenarioPlaybackController;
class IBinarySaveRecord;
class PlayerEndingSaveData;
class UserDramaSaveData;
class UserSaveData;
class UserScenarioSaveData;
class GroupEpisodeClearResponse;
class ModalWaitingScenario;
enum class GroupEventType : std::int32_t;

class GameManager : public ManagerSingleton<GameManager>, public RunningStory {
    PF_COMPONENT(GameManager, ManagerSingleton<GameManager>)
public:
    // The save record of the chapter being played; null when no drama is loaded.
    std::shared_ptr<UserSaveData> LoadedSaveData;
    // Makes `save` the loaded save, kept in memory only: a chapter played on its own (the
    // desktop's play mode) keeps its flags, lives and place in it, and it is never written.
    void UseSaveInMemory(std::shared_ptr<UserSaveData> save);
    // True while the loaded save is the one UseSaveInMemory set.
    bool SaveIsInMemory() const { return LoadedSaveData && LoadedSaveData == m_saveInMemory; }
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
    // The scenario save of the drama played (with the partner's matching identifier in group
    // play); read when the episode ends, when none is kept.
    std::shared_ptr<UserScenarioSaveData> LoadedScenarioSaveData;

    // The running story's view of the fields above.
    UserSaveData* LoadedSave() const override { return LoadedSaveData.get(); }
    UserDramaSaveData* LoadedDramaSave() const override { return LoadedDramaSaveData.get(); }
    bool IsSoloPlay() const override { return IsSolo; }
    const std::optional<game::GroupScenarioIdentity>& PlayerIdentity() const override {
        return GroupScenarioIdentity;
    }
    CommandEngine* StoryEngine() const override;
    CommandThread* ActiveRunner() const override;
    GroupChoicePlayback* GroupPlayback() const override;

    // The player's name in the loaded drama save; empty when none is loaded.
    std::string PlayerName() const override;
    bool InGame() const override { return m_isInGame; }
    // Sets the drama package and the solo flag together, logging both as an info line.
    void SetPackageName(const std::string& packageName, bool isSolo);
    // Ends the running drama: the music fades out; with a save file of the loaded chapter (and not
    // in the tutorial) the save is marked for upload and, in group play, uploaded before the room
    // is left; otherwise only the room is left. Then the game objects are reset, the in-game
    // flags cleared, the drama unloaded and the callback runs. In editor mode the game only stops.
    virtual void EndGame(std::function<void()> onFinish);
    // Leaves the group room, then runs the callback. A failure with a client that is already
    // idle counts as left; otherwise the player is told and the OK tries again.
    virtual void LeaveRoom(std::function<void()> onFinish);
    // The common tail of EndGame.
    void OnSavedGameAfterEnd(std::function<void()> onFinish);
    // The group event end of the loaded save ("another act" when the flag is set); failures are
    // sent again on the retry schedule, then the callback runs.
    void RequestGroupEpisodeEventEnd(bool isAnotherAct, std::function<void()> onFinish);
    // Uploads the loaded save and drama save, with no callbacks (not in editor mode during the
    // tutorial).
    void UpdateRemoteUserData();
    // Uploads the loaded save and drama save, passing the callbacks through.
    void RequestSaveData(std::function<void()> onSuccess, std::function<void()> onFailure);
    // The episode ends with the loaded chapter: the running manifest has no chapter after it in
    // the loaded save's episode (true without a manifest or save).
    bool IsEndEpisode() const;
    // Chapter ends that reported to the server (an end without a drama, save or identity only
    // logs and does not count).
    int ChapterEnds() const { return m_chapterEnds; }
    // EndGame, then the main scene loads.
    void BackToHome() override;
    // A developer operation (callable by name, "EndChapter"): ends the running runner, marks the
    // chapter played to its end, then asks whether to count it as a middle chapter (the
    // questionnaire page) or the last one (the page after the last chapter); a second no resets
    // the story's save slot on the server and starts its first episode again.
    void EndChapter();
    static void Describe(platform::scene::Schema<GameManager>& s);
    // Asks the server to open the slot's chapter (chapter 1 without a save) under the loading
    // display; its saves are merged into the local files, then the chapter starts. A failure
    // only closes the loading display (the network layer has told the player).
    virtual void RequestGameStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot);
    // Enters "GameScene", resets the game objects and prepares the chapter of the save: the
    // manifest, the chapter's missing files, the canvas and the script; then the runner starts
    // at the save's command. Any failure of the preparation asks the player to try again.
    // Without a save the player is told the download failed. With a script (the authoring
    // tool's) the script itself is run; with a manifest text that manifest's chapter is run
    // from the files already in the cache, without asking the server.
    void StartGame(const DramaMasterData& drama, std::shared_ptr<UserSaveData> save,
                   std::optional<std::string> manifest = std::nullopt,
                   std::optional<std::string> script = std::nullopt);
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
    // A chapter (or the tutorial) starts: the in-game flags are set here and in the user's local
    // settings, with the save's drama and episode as the last played, and the settings saved
    // (those flags are for this run: the settings file does not keep them).
    void SetInGameFlg(const UserSaveData& save);
    void SetInTutorialFlg(const UserSaveData& save);
    // Play has ended: both flags are cleared, here and in the local settings.
    void SetOutGameFlg();

    // The standalone build configuration, loaded on first use; its defaults when the built-in
    // resource is missing or unreadable (logged).
    const StandaloneConfigAsset& individualConfig() override {
        if (!m_individualConfig)
            m_individualConfig = StandaloneConfigAsset::Load().ValueOr(StandaloneConfigAsset{});
        return *m_individualConfig;
    }

    // The device's orientation; when it reports none, portrait for a screen narrower than it
    // is tall and landscape left otherwise.
    static platform::loop::ScreenOrientation getOrientation();
    static bool IsPortrait();
    // Locks the screen to landscape (both landscapes may rotate) or to portrait (both portraits).
    static void FixLandScape();
    static void FixPortrait();
    // The first-run introduction is still to be shown: the preference "title_tutorial" is 0 or missing.
    static bool IsTutorial();
    // Marks it shown: "title_tutorial" = 1, and the preferences saved.
    static void TutorialEnd();

    // The running story's operations (engine/RunningStory.h says what each does); IsAutoPlay,
    // ReplaceTextTags and ReplacePlayerName come with it.
    void SaveGame(bool moveSyncPoint) override;
    void AddHistoryLog(int commandId) override;
    void JumpCommand(int commandId) override;
    void SetSystemScenarioFlag(const std::string& name, bool value, bool send) override;
    void SetSystemScenarioFlag(const std::string& name, float value, bool send) override;
    void SetSystemScenarioFlag(const std::string& expression) override;
    bool GetScenarioFlag(const std::string& expression, bool checkSelf) const override;
    void GoToGameOver(int commandId) override;
    void AutoStop() override;
    // The chapter just played is reported (save, then clear) and its bonuses kept, then the
    // chapter-clear screen opens, whose choice starts the next chapter, or the episode ends. Each
    // server step that fails is sent again on the retry schedule. Without a loaded drama, save or
    // identity it only logs, and the runner stays.
    void EndChapterScenarioSolo() override;
    // The same with the partner: the scenario-end syncs between the steps, the host's save as
    // ScenarioEndHost, and only the host (or a player whose room is gone) asks for the clear and
    // hands the partner its bonuses.
    void EndChapterScenarioGroup() override;
    // The waiting modal of the in-game UI (ShowWaitingScenario without timer or menu button);
    // nothing without an in-game UI.
    void ShowWaitingForPartner(bool shown) override;
    // The character name of the group player whose character id this is.
    std::optional<std::string> GroupPlayerCharaName(const std::string& characterId) const override;

    // Playback control and auto mode of the active runner; each does nothing without one.
    // Normal auto mode advances a text once the longer of AutoModeWaitPerChar seconds a
    // character and AutoModeWaitMin seconds has passed.
    float AutoModeWaitMin = 6;
    float AutoModeWaitPerChar = 0;
    void Pause();
    // Stops the auto mode, then advances to the next command.
    void Next();
    // Stores 1 or 0 under the preference "auto_play" (IsAutoPlay) and saves the preferences.
    static void ChangeOutoPlay(bool on);
    // The in-game UI hears OnDramaAccelerate (OnDramaAccelerateStops for AutoStop), and the
    // runner starts normal auto mode with the waits above, or the fast one (every 0.02 s).
    void AutoNormal() override;
    void Auto() override;
    // The value is kept as given as the user's auto dialog speed; clamped to 0..1 it sets the
    // waits: 0 waits at least 3 s and 0.05 s a character, 1 at least 1 s and 0.01 s.
    void SetAutoSpeed(float percent);
    // The speed, 0 to 1, that the two waits stand for: the mean of what each gives alone.
    float GetAutoModeSpeed() const;
    // With a loaded save whose text history ends at an id not below restoreCommandId, only the
    // ids up to it stay, in their order; a history that would be left empty is kept whole.
    void RestoreHistoryLog(int restoreCommandId);

    // The save-file tree (data/SaveFileTree, which lays it out): the operations below forward
    // to the tree of the running game's solo flag, evaluated anew on every call.
    static constexpr const char* USER_SAVE_DATA_ROOT = SaveFileTree::USER_SAVE_DATA_ROOT;
    static constexpr const char* USER_GS_SAVE_DATA_ROOT = SaveFileTree::USER_GS_SAVE_DATA_ROOT;
    static constexpr const char* USER_EPISODE_SAVE_DATA_DIRECTORY =
        SaveFileTree::USER_EPISODE_SAVE_DATA_DIRECTORY;
    static constexpr const char* USER_DRAMA_SAVE_DATA_DIRECTORY =
        SaveFileTree::USER_DRAMA_SAVE_DATA_DIRECTORY;
    static constexpr const char* USER_SCENARIO_SAVE_DATA_DIRECTORY =
        SaveFileTree::USER_SCENARIO_SAVE_DATA_DIRECTORY;
    static constexpr const char* USER_SAVE_BACKUP_DIRECTORY = SaveFileTree::USER_SAVE_BACKUP_DIRECTORY;
    static constexpr const char* DRAMA_ASSET_DIRECTORY = SaveFileTree::DRAMA_ASSET_DIRECTORY;
    static constexpr const char* DRAMA_MANIFEST_DIRECTORY = SaveFileTree::DRAMA_MANIFEST_DIRECTORY;
    static constexpr const char* PRODUCT_PACKAGE_NAME = SaveFileTree::PRODUCT_PACKAGE_NAME;
    static constexpr std::int32_t DEFAULT_SAVE_SLOT = 1;
    static constexpr std::int32_t TEMPORARY_SLOT = 0;

    // The login's package group: index 0 the solo package, index 1 the group package.
    std::vector<std::string> PackageNameList;
    void SetPackageNameList(std::vector<std::string> packageNames) {
        PackageNameList = std::move(packageNames);
    }
    // DeviceInfoUtil::GetPackageName is the main package.
    static bool IsProductPackage();
    // "data" for solo play in a package of its own, else "gsdata/<player id>" with the group
    // player id of GroupScenarioIdentity; "" (logged) without an identity, and then every path
    // of the tree under it is "" too, so no such save is read or written.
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
    // The loaded save records that its chapter was played to its end (Point = ChapterId) and is
    // written; a later start of that chapter begins at its first command.
    void ReachChapterEnd();
    // The save of a chapter played to its end, made to begin it again at its first command: the
    // chapter's start backup when there is one, the save itself otherwise; written.
    std::shared_ptr<UserSaveData> RestartEndedChapter(std::shared_ptr<UserSaveData> save);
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
    platform::Status ResponseSaveData(platform::formats::MsgPackView answer) override;

    // Missing files and folders are no error.
    void DeleteSaveData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot) override;
    // Every chapter and every slot of the episode's backups; the slot does not narrow it.
    void DeleteBackupData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot) override;
    void DeleteBackupData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                          std::int32_t slot);
    void DeleteDramaSaveData(std::int32_t dramaId);
    // The solo tree's drama, episode and backup folders and every group tree; "data/ss" stays.
    static void DeleteAllSaveData();
    // The package's downloaded-assets folder exists / is deleted with everything in it.
    static bool ExistAssets(const std::string& packageName);
    static void DeleteAssets(const std::string& packageName);

    // ---- Group-capable starts, resume and the reset of the game objects
    // (GameManagerGroupStart.cpp) ----

    // A group-capable start whose request fails is sent again after GroupStartRetryFirstDelay
    // seconds, twice as long before each next, at most GroupStartRetryLimit times; then a
    // message lets the player try again.
    static constexpr int GroupStartRetryLimit = 3;
    static constexpr double GroupStartRetryFirstDelay = 1.0;
    // Set while the started drama is the tutorial.
    bool m_isInTutorial = false;
    // The group players' scenario saves by character id; filled as a group chapter starts.
    std::map<std::string, IndividualScenarioSaveData> GroupScenarioPlayerSaveDataDict;

    // The solo start of a group-capable drama, through the group episode start: the save of
    // slot 1 gives the chapter (1 without one). A reply without the player's own scenario
    // save, or with one at chapter 0, is asked once more as a fresh start (resume false); the
    // scenario save is then copied into slot 1 and that chapter starts. Each try reads the save
    // and opens the loading display again.
    virtual void RequestSoloGameStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t endingId,
                                      bool isResume);
    // The same for group play, and to resume the last group episode (resume true); the save is
    // read and the loading display opened once for all tries.
    virtual void RequestGroupGameStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t endingId,
                                       bool isResume);
    // Copies a group player's scenario save (and the ending state's end flags, or none) into
    // the episode save of the slot and writes it, with the chapter's backup when it stands at
    // command 1. Nothing changes when the local file names another drama or episode, or is at
    // that chapter already.
    void UserScenarioSaveDataIndividualToUserSaveData(const IndividualScenarioSaveData& save,
                                                      const PlayerEndingSaveData* ending,
                                                      std::int32_t dramaId, std::int32_t episodeId,
                                                      std::int32_t slot);
    // Before the first command of a group chapter: the loading bar goes, the two players' places
    // are swapped on the canvas when the avatar scene says so, and both scenario saves are kept
    // in GroupScenarioPlayerSaveDataDict; each player's character wears that player's look
    // from then on (InstallPlayerStyles).
    void SetupGroupScenario();
    // The look id (the second part of chara_resource_id) of the group player whose character
    // id is the resource id; empty when no group player plays it or without a game manager.
    static std::string OverridePlayerSytle(std::string_view resourceId);
    // The character module takes each character's look from OverridePlayerSytle, over the
    // script's outfit, until RemovePlayerStyles; InitAllSceneObjects removes it, so a chapter
    // outside group play wears what its script says.
    static void InstallPlayerStyles();
    static void RemovePlayerStyles();
    // Restarts the running chapter at the command id (fast-forwarding to it); nothing without an
    // active runner.
    void ResumeGame(int commandId);
    // Resets the scene state, stops the sounds (the music too when asked) with a 0.5 s fade,
    // destroys the command engine with its runner, clears the in-game UI and empties the texture
    // and audio caches.
    void InitAllSceneObjects(bool stopMusic);
    // Points the UI template tables at the content's overrides for the master data's current
    // language (only the general ones without a current language); run as the manager starts.
    void ConfigurePrefabs();
    // The engine object with its runner goes; engine and activeThread read false.
    void Clear();
    // Stops the running game: the runner goes and the game objects are reset, music included.
    void Stop();

    // ---- Authoring-tool and local asset server starts (GameManagerEditorStart.cpp) ----

    // Starts the manifest's chapter (episode and chapter ids count as positions from 1) at the
    // command, from the files already in the cache; a text that is no manifest starts nothing.
    void StartWithManifest(const std::string& manifestText, std::int32_t episode, std::int32_t chapter,
                           std::int32_t commandId, std::int32_t slot);
    // The same at the position the slot's save holds.
    void StartWithManifest(const std::string& manifestText, std::int32_t episode, std::int32_t slot);
    // Plays a bare script at the command; nothing happens for an empty script or when the
    // canvas path given does not load.
    void StartWithScript(const std::string& script, std::optional<std::string> canvasPath,
                         std::int32_t commandId, std::int32_t slot);
    // Completes at once and does nothing.
    platform::routine::Task<> StartOnLocalServer(std::string address, std::string languageCode,
                                                 std::int32_t episode, std::int32_t chapter,
                                                 std::int32_t commandId, std::int32_t slot);
    // Downloads the files of the manifest's chapter (episode and chapter by id) from the asset
    // server at the address, then starts the chapter at the command; false, starting nothing,
    // when a file did not download or the text is no manifest. A chapter the manifest lacks
    // downloads nothing and is started.
    platform::routine::Task<bool> DownloadFromLocalServer(std::string address, std::int32_t episode,
                                                          std::int32_t chapter, std::int32_t commandId,
                                                          std::string manifestText, std::int32_t slot);
    // Fetches "<address>/<path>" of each asset in turn into the cache under its hash; a failure
    // is remembered and the next asset follows. True when every asset came.
    platform::routine::Task<bool> DownloadAssetsFromLocalServer(std::string address, std::string packageName,
                                                                std::vector<ManifestAsset> assets);

protected:
    // Installs the finder of the running story (and the loaded session), which answers this
    // manager's Instance; a second live GameManager then destroys itself and does nothing else.
    void Awake() override;
    // Writes the loaded save to its slot; false when it could not be written.
    virtual bool WriteLoadedSave();

    // Free storage in whole megabytes; below 0 when unknown.
    virtual int AvailableSpaceMegabytes() const;
    // The command engine object, made when missing, and the scene state manager.
    void LoadComponents();

    // Dropped: a newer start dropped this one's downloads; it ends without a word.
    enum class StartOutcome { Started, Failed, NoSpace, Dropped };
    platform::routine::Routine DownloadAssetAndStart();
    platform::routine::Routine PrepareChapter(std::shared_ptr<StartOutcome> outcome);
    // Sets the engine's manifest for the loaded drama and save; Started once it is set.
    platform::routine::Routine LoadManifest(std::shared_ptr<StartOutcome> outcome);
    platform::routine::Routine DownloadAssetManifests(std::vector<ManifestAsset> own,
                                                      std::vector<ManifestAsset> others,
                                                      std::shared_ptr<StartOutcome> outcome);
    platform::routine::Routine StartGameV1(ManifestAsset asset, std::shared_ptr<bool> started);
    platform::routine::Routine FadeAnimation();

    // The group-capable starts' steps (GameManagerGroupStart.cpp).
    struct GroupStart;
    void RunGroupStart(std::shared_ptr<GroupStart> start);
    void SendGroupStart(std::shared_ptr<GroupStart> start);
    void OnGroupStartAnswer(std::shared_ptr<GroupStart> start);
    void OnGroupStartFailed(std::shared_ptr<GroupStart> start);
    platform::routine::Routine AfterSeconds(double seconds, std::function<void()> action);
    platform::routine::Routine ResumeAt(int commandId);
    // The authoring tool's chapter starts (GameManagerEditorStart.cpp).
    platform::routine::Routine StartInEditorWithScript(std::string script, std::string name);
    platform::routine::Routine StartInEditorMode(std::string manifestText);

    // The chapter end's steps (GameManagerChapterEnd.cpp).
public:
    struct PlayedChapterIds {
        std::int32_t EpisodeId = 0;
        std::int32_t ChapterId = 0;
    };
    // The ids of the chapter just played: the player's individual scenario save from the
    // server when it names a chapter, else the loaded save's own.
    PlayedChapterIds ChapterPlayed() const;
    // The chapter-clear screen's references: the chapter just played, and the next one unless
    // the episode ends.
    ScenarioRef CurrentScenarioRef() const;
    std::vector<ScenarioRef> NextScenarioRefs() const;
    // The next-chapter start the chapter-clear screen hands over.
    void StartNextChapter(const ScenarioRef& next);

protected:
    bool CanEndChapter(const char* mode) const;
    void ForgetActiveThread();
    // The start both chapter ends share: nothing when no chapter can end or the editor stops
    // instead; else the chapter end is counted and the ids of the chapter just played returned.
    std::optional<PlayedChapterIds> BeginChapterEnd(const char* mode);
    void SendChapterSave(GroupEventType type, std::function<void()> onSaved);
    void SendChapterClear(const PlayedChapterIds& played,
                          std::function<void(const GroupEpisodeClearResponse&)> onCleared);
    static void StoreGroupClearBonuses(const GroupEpisodeClearResponse& reply);
    // The partner's nickname in the group room; empty outside one.
    static std::string PartnerNickname();
    void ShowChapterEnd();
    void OnNextChapterOpened(std::int32_t dramaId, const ScenarioRef& next);
    void EndEpisode();
    void OpenEpisodeEnding();

private:
    std::shared_ptr<UserSaveData> m_saveInMemory;
    std::optional<StandaloneConfigAsset> m_individualConfig;
    int m_chapterEnds = 0;
    int m_startAttempts = 0;
    platform::Ref<ModalWaitingScenario> m_partnerWaiting;  // ShowWaitingForPartner's modal
};

}  // namespace game
