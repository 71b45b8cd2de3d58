// SaveFileTree: where the save files, the downloaded drama assets and the manifests lie, and the
// reads, writes, restores and deletions of the saves, including the merge of the server's save
// copies into the local files. The game manager's save operations forward here with a tree of
// the running game's solo flag, made anew on every call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/formats/MsgPackDocument.h"

namespace game {

class IBinarySaveRecord;
class UserDramaSaveData;
class UserSaveData;
class UserScenarioSaveData;

// Under the data folder P and the cache folder C:
//   P/<root>/ep/<drama>/<episode>/<slot>               episode save of one slot
//   P/<root>/bk/<drama>/<episode>/<chapter>/<slot>     the save as that chapter began
//   P/<root>/dm/<drama>                                drama save
//   P/<root>/ss/<drama>/<partner identifier>           group scenario save
//   C/assets/<package>/<file>, C/manifests/<package>/<hash>
// where <root> is SaveDataRoot. Names from outside (package, partner identifier, hash, file name)
// must be single safe path components: a path builder given any other gives "" (logged), and
// every read and write of "" fails.
class SaveFileTree {
public:
    static constexpr const char* USER_SAVE_DATA_ROOT = "data";
    static constexpr const char* USER_GS_SAVE_DATA_ROOT = "gsdata";
    static constexpr const char* USER_EPISODE_SAVE_DATA_DIRECTORY = "ep";
    static constexpr const char* USER_DRAMA_SAVE_DATA_DIRECTORY = "dm";
    static constexpr const char* USER_SCENARIO_SAVE_DATA_DIRECTORY = "ss";
    static constexpr const char* USER_SAVE_BACKUP_DIRECTORY = "bk";
    static constexpr const char* DRAMA_ASSET_DIRECTORY = "assets";
    static constexpr const char* DRAMA_MANIFEST_DIRECTORY = "manifests";
    static constexpr const char* PRODUCT_PACKAGE_NAME = "com.tavrel.sorvane";

    // solo: the running drama is played alone. groupPlayerId: the group player id of the
    // player's identity, which names the group tree; none before the login has given one, and
    // then every group path is "" (logged), so nothing of a group tree is read or written.
    explicit SaveFileTree(bool solo, std::optional<std::int32_t> groupPlayerId = std::nullopt)
        : m_solo(solo), m_groupPlayerId(groupPlayerId) {}

    // DeviceInfoUtil::GetPackageName is the main package.
    static bool IsProductPackage();
    // "data" for solo play in a package of its own, else "gsdata/<group player id>" ("" without
    // one).
    std::string SaveDataRoot() const;
    std::string SaveDataPath() const;
    std::string BackupPath() const;
    std::string DramaSaveDataPath() const;
    std::string ScenarioSaveDataPath() const;
    std::string ToSaveDataPath(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot) const;
    std::string ToBackupDirectory(std::int32_t dramaId, std::int32_t episodeId) const;
    std::string ToBackupPath(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                             std::int32_t slot) const;
    std::string ToDramaSaveDataPath(std::int32_t dramaId) const;
    std::string ToScenarioSaveDataPath(std::int32_t dramaId, const std::string& partnerIdentifier) const;
    static std::string ToDramaAssetPath(const std::string& fileName, const std::string& packageName);
    static std::string GetDramaManifestPath(const std::string& packageName, const std::string& hash);

    // False when the file is missing or does not read; the fields read before a failure keep
    // their values.
    static bool ReadData(IBinarySaveRecord& record);
    static bool WriteData(const IBinarySaveRecord& record);
    // The save as it stands, written to the backup of its own drama, episode, chapter and slot;
    // its Path stays.
    bool WriteBackupData(const UserSaveData& save) const;
    bool ExistsSaveData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot) const;
    bool ExistsBackupData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                          std::int32_t slot) const;
    // Null when it does not read.
    std::shared_ptr<UserSaveData> LoadSaveData(std::int32_t dramaId, std::int32_t episodeId,
                                               std::int32_t slot) const;
    // Never null: a record that does not read is a new one for its path with the three ids set
    // (not written).
    std::shared_ptr<UserSaveData> LoadSaveDataCreateIfMissing(std::int32_t dramaId, std::int32_t episodeId,
                                                              std::int32_t slot) const;
    std::shared_ptr<UserDramaSaveData> LoadDramaSaveData(std::int32_t dramaId) const;
    std::shared_ptr<UserDramaSaveData> LoadDramaSaveDataCreateIfMissing(std::int32_t dramaId) const;
    UserScenarioSaveData LoadScenarioSaveDataCreateIfMissing(std::int32_t dramaId,
                                                             const std::string& partnerIdentifier) const;
    // Restores the backup to the slot's save file when the backup reads and names exactly this
    // drama, episode, chapter and slot; false otherwise, changing nothing.
    bool CopyBackupToSaveIfExists(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                  std::int32_t slot) const;
    // Merges the server's episode saves ("050005", required) and drama saves ("050014") of an
    // answer into the local files. Every record is checked before any file changes; a missing
    // or malformed entry is an error that changes nothing. Each drama save of the answer is
    // loaded into dramaSave in turn (the game manager's loaded drama save).
    platform::Status ResponseSaveData(platform::formats::MsgPackView answer,
                                      std::shared_ptr<UserDramaSaveData>& dramaSave) const;

    // Missing files and folders are no error.
    void DeleteSaveData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot) const;
    // Every chapter and every slot of the episode's backups.
    void DeleteBackupData(std::int32_t dramaId, std::int32_t episodeId) const;
    void DeleteBackupData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                          std::int32_t slot) const;
    void DeleteDramaSaveData(std::int32_t dramaId) const;
    // The solo tree's drama, episode and backup folders and every group tree; "data/ss" stays.
    static void DeleteAllSaveData();
    // The package's downloaded-assets folder exists / is deleted with everything in it.
    static bool ExistAssets(const std::string& packageName);
    static void DeleteAssets(const std::string& packageName);

private:
    bool m_solo;
    std::optional<std::int32_t> m_groupPlayerId;
};

}  // namespace game
