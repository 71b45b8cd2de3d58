/*
 * Builds the paths of the save files and downloaded assets, and reads, writes, restores, merges
 * and deletes what lies there. Save paths grow in steps: SaveDataRoot picks the solo or group
 * tree, UnderData adds the data folder and the kind of save, and Below or UnderRoot adds the ids.
 * A refusal at one step is an empty string that later steps pass on and that ReadData, WriteData
 * and the delete helpers stop at. ResponseSaveData combines these pieces: it unpacks the server's
 * whole answer, then loads, changes and writes the local saves one by one.
 */
#include "data/SaveFileTree.h"

#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "base/FileUtil.h"
#include "data/DeviceInfoUtil.h"
#include "data/FileIOManager.h"
#include "data/UserDramaSaveData.h"
#include "data/UserSaveData.h"
#include "data/UserScenarioSaveData.h"
#include "platform/log/Log.h"

namespace game {

using platform::log::Log;

namespace {

std::string Num(std::int32_t n) { return std::to_string(n); }

// Under root, or "" (logged) when a name is not one safe path component.
std::string UnderRoot(const std::string& root, std::initializer_list<std::string_view> names) {
    auto path = FileUtil::CombineUnderRoot(root, names);
    if (!path) {
        Log::Error("Save tree: refused a path under {}: {}", root, path.Message());
        return {};
    }
    return *path;
}

// The path of the parts under base; "" when base is "" (a refused root or path).
std::string Below(const std::string& base, std::initializer_list<std::string> parts) {
    // Passing "" on keeps a refused root refused in every longer path. The parts get no component
    // check because callers hand in only Num results, digits with perhaps a minus sign; a text
    // from outside goes through UnderRoot instead.
    if (base.empty()) return {};
    std::vector<std::string> all{base};
    all.insert(all.end(), parts);
    return FileUtil::CombinePath(all);
}

// A folder of the tree under the data folder; "" when the root is refused.
std::string UnderData(const std::string& root, const char* folder) {
    if (root.empty()) return root;
    // For the root "gsdata/42" and the folder "ep" this gives P/gsdata/42/ep, where P is the
    // persistent data folder.
    return FileUtil::CombinePath({FileIOManagerBase::PersistentDataPath(), root, folder});
}

void DeleteFolder(const std::string& folder) {
    // An empty path stands for a refusal and must not reach a recursive delete.
    if (folder.empty()) return;
    if (auto st = FileUtil::DeleteDirectoryRecursive(folder); !st) Log::Error("Save tree: {}", st.Message());
}

void DeleteFile(const std::string& path) {
    if (path.empty()) return;
    FileIOManagerBase io;
    if (auto st = io.Delete(path); !st) Log::Error("Save tree: {}", st.Message());
}

}  // namespace

bool SaveFileTree::IsProductPackage() { return DeviceInfoUtil::GetPackageName() == PRODUCT_PACKAGE_NAME; }

std::string SaveFileTree::SaveDataRoot() const {
    // In the product package the solo flag is ignored: solo play by group player 42 saves under
    // gsdata/42 there, but under data in any other package.
    if (!IsProductPackage() && m_solo) return USER_SAVE_DATA_ROOT;
    // Without an id the path would end at gsdata itself, the folder above the trees of all group
    // players, so the root is refused instead.
    if (!m_groupPlayerId) {
        Log::Error("Save tree: no group player identity yet; the group save is refused");
        return {};
    }
    return FileUtil::CombinePath({USER_GS_SAVE_DATA_ROOT, Num(*m_groupPlayerId)});
}

std::string SaveFileTree::SaveDataPath() const { return UnderData(SaveDataRoot(), USER_EPISODE_SAVE_DATA_DIRECTORY); }

std::string SaveFileTree::BackupPath() const { return UnderData(SaveDataRoot(), USER_SAVE_BACKUP_DIRECTORY); }

std::string SaveFileTree::DramaSaveDataPath() const {
    return UnderData(SaveDataRoot(), USER_DRAMA_SAVE_DATA_DIRECTORY);
}

std::string SaveFileTree::ScenarioSaveDataPath() const {
    return UnderData(SaveDataRoot(), USER_SCENARIO_SAVE_DATA_DIRECTORY);
}

std::string SaveFileTree::ToSaveDataPath(std::int32_t dramaId, std::int32_t episodeId,
                                         std::int32_t slot) const {
    return Below(SaveDataPath(), {Num(dramaId), Num(episodeId), Num(slot)});
}

std::string SaveFileTree::ToBackupDirectory(std::int32_t dramaId, std::int32_t episodeId) const {
    return Below(BackupPath(), {Num(dramaId), Num(episodeId)});
}

std::string SaveFileTree::ToBackupPath(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                       std::int32_t slot) const {
    return Below(ToBackupDirectory(dramaId, episodeId), {Num(chapterId), Num(slot)});
}

std::string SaveFileTree::ToDramaSaveDataPath(std::int32_t dramaId) const {
    return Below(DramaSaveDataPath(), {Num(dramaId)});
}

std::string SaveFileTree::ToScenarioSaveDataPath(std::int32_t dramaId,
                                                 const std::string& partnerIdentifier) const {
    const std::string base = ScenarioSaveDataPath();
    // The list holds string_views, and the text made by Num lives only until the end of this full
    // expression. That covers the call; a list kept in a variable of its own would point at freed
    // text.
    return base.empty() ? base : UnderRoot(base, {Num(dramaId), partnerIdentifier});
}

std::string SaveFileTree::ToDramaAssetPath(const std::string& fileName, const std::string& packageName) {
    // The cache folder and the fixed directory name form the root, and just the two names handed
    // in go through the component check.
    return UnderRoot(FileUtil::CombinePath({FileIOManagerBase::TemporaryCachePath(), DRAMA_ASSET_DIRECTORY}),
                     {packageName, fileName});
}

std::string SaveFileTree::GetDramaManifestPath(const std::string& packageName, const std::string& hash) {
    return UnderRoot(
        FileUtil::CombinePath({FileIOManagerBase::TemporaryCachePath(), DRAMA_MANIFEST_DIRECTORY}),
        {packageName, hash});
}

bool SaveFileTree::ReadData(IBinarySaveRecord& record) {
    if (record.Path.empty()) return false;
    FileIOManagerBase io;
    return io.ReadBinary(record);
}

bool SaveFileTree::WriteData(const IBinarySaveRecord& record) {
    if (record.Path.empty()) return false;
    FileIOManagerBase io;
    return io.WriteBinary(record);
}

bool SaveFileTree::WriteBackupData(const UserSaveData& save) const {
    FileIOManagerBase io;
    // The path comes from the ids the record holds now, so ChapterId must be final before the
    // call: a save with ChapterId 4 goes to bk/<drama>/<episode>/4/<slot>. Writing through a
    // callback leaves the record's own Path out of it, so the save can stay const.
    return io.WriteBinary(ToBackupPath(save.DramaId, save.EpisodeId, save.ChapterId, save.SaveSlot),
                          [&save](BinaryWriter& writer) { save.Write(writer); });
}

bool SaveFileTree::ExistsSaveData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot) const {
    UserSaveData save(ToSaveDataPath(dramaId, episodeId, slot));
    FileIOManagerBase io;
    if (!io.Exists(save.Path)) return false;
    return ReadData(save);
}

bool SaveFileTree::ExistsBackupData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                    std::int32_t slot) const {
    UserSaveData backup(ToBackupPath(dramaId, episodeId, chapterId, slot));
    return ReadData(backup);
}

std::shared_ptr<UserSaveData> SaveFileTree::LoadSaveData(std::int32_t dramaId, std::int32_t episodeId,
                                                         std::int32_t slot) const {
    auto save = std::make_shared<UserSaveData>(ToSaveDataPath(dramaId, episodeId, slot));
    // The read fills the record in place, so after a failure it may hold part of a broken file; it
    // is dropped rather than returned.
    if (!ReadData(*save)) return nullptr;
    return save;
}

std::shared_ptr<UserSaveData> SaveFileTree::LoadSaveDataCreateIfMissing(std::int32_t dramaId,
                                                                        std::int32_t episodeId,
                                                                        std::int32_t slot) const {
    if (auto save = LoadSaveData(dramaId, episodeId, slot)) return save;
    // A fresh record, not one holding the fields a broken file left behind.
    auto save = std::make_shared<UserSaveData>(ToSaveDataPath(dramaId, episodeId, slot));
    // The ids make the new record pass the comparison in ResponseSaveData, which skips a local
    // save that names another drama or episode.
    save->DramaId = dramaId;
    save->EpisodeId = episodeId;
    save->SaveSlot = slot;
    return save;
}

std::shared_ptr<UserDramaSaveData> SaveFileTree::LoadDramaSaveData(std::int32_t dramaId) const {
    auto save = std::make_shared<UserDramaSaveData>(ToDramaSaveDataPath(dramaId));
    if (!ReadData(*save)) return nullptr;
    return save;
}

std::shared_ptr<UserDramaSaveData> SaveFileTree::LoadDramaSaveDataCreateIfMissing(
    std::int32_t dramaId) const {
    if (auto save = LoadDramaSaveData(dramaId)) return save;
    auto save = std::make_shared<UserDramaSaveData>(ToDramaSaveDataPath(dramaId));
    save->DramaId = dramaId;
    return save;
}

UserScenarioSaveData SaveFileTree::LoadScenarioSaveDataCreateIfMissing(
    std::int32_t dramaId, const std::string& partnerIdentifier) const {
    UserScenarioSaveData save(ToScenarioSaveDataPath(dramaId, partnerIdentifier));
    if (ReadData(save)) {
        // The ids asked for replace those in the file, so the caller gets a record that matches
        // its arguments even after a successful read. Episode saves differ:
        // LoadSaveDataCreateIfMissing leaves the ids it read as they are.
        save.DramaID = dramaId;
        save.PartnerMatchingIdentifier = partnerIdentifier;
        return save;
    }
    UserScenarioSaveData fresh(save.Path);
    fresh.DramaID = dramaId;
    fresh.PartnerMatchingIdentifier = partnerIdentifier;
    return fresh;
}

bool SaveFileTree::CopyBackupToSaveIfExists(std::int32_t dramaId, std::int32_t episodeId,
                                            std::int32_t chapterId, std::int32_t slot) const {
    UserSaveData backup(ToBackupPath(dramaId, episodeId, chapterId, slot));
    if (!ReadData(backup)) return false;
    // The path alone does not prove what a file holds. A backup whose content names another drama,
    // episode, chapter or slot would overwrite this slot with a foreign save, so all four are
    // compared.
    if (backup.DramaId != dramaId || backup.EpisodeId != episodeId || backup.ChapterId != chapterId ||
        backup.SaveSlot != slot)
        return false;
    // WriteData writes to the record's own Path, so pointing it at the slot's file is what turns
    // the loaded backup into the restored save. The backup file stays and can be restored again.
    backup.Path = ToSaveDataPath(dramaId, episodeId, slot);
    if (!WriteData(backup)) Log::Error("Save tree: the backup could not be restored to {}", backup.Path);
    return true;
}

platform::Status SaveFileTree::ResponseSaveData(platform::formats::MsgPackView answer,
                                                std::shared_ptr<UserDramaSaveData>& dramaSave) const {
    const auto episodes = answer.Find("050005");
    if (!episodes || !episodes->IsArray())
        return platform::MakeError(platform::ErrorCode::Format, "save answer: no \"050005\" list of saves");
    // Both lists are unpacked into records before the first write. Unpacking inside the writing
    // loops would leave the earlier entries merged when a later one turns out malformed.
    std::vector<UserSaveData> remote;
    for (platform::formats::MsgPackView entry : episodes->Items()) {
        auto record = UserSaveData::Unpack(entry);
        if (!record)
            return platform::MakeError(record.Err().Code, "save answer \"050005\": " + record.Message());
        remote.push_back(std::move(*record));
    }
    std::vector<UserDramaSaveData> dramas;
    // This list may be absent: then no drama save is touched and dramaSave keeps what the caller
    // passed in. If it is present it must be an array.
    if (const auto list = answer.Find("050014")) {
        if (!list->IsArray())
            return platform::MakeError(platform::ErrorCode::Format, "save answer: \"050014\" is no list");
        for (platform::formats::MsgPackView entry : list->Items()) {
            auto record = UserDramaSaveData::Unpack(entry);
            if (!record)
                return platform::MakeError(record.Err().Code, "save answer \"050014\": " + record.Message());
            dramas.push_back(std::move(*record));
        }
    }

    for (const UserSaveData& r : remote) {
        auto local = LoadSaveDataCreateIfMissing(r.DramaId, r.EpisodeId, r.SaveSlot);
        // A new record always matches here. A mismatch means the slot's file read well but names
        // another drama or episode, and such a file is left as it is.
        if (local->DramaId != r.DramaId || local->EpisodeId != r.EpisodeId) continue;
        // A different chapter means the server's copy wins, whichever chapter is higher: with the
        // local save at 3 and the server at 5, the local one gets ChapterId 5 and Point 4. When
        // the chapters agree and the server's CommandId is not 0, nothing is written and the local
        // progress inside the chapter stays.
        if (local->ChapterId != r.ChapterId) {
            local->ChapterId = r.ChapterId;
            local->StoryId = r.StoryId;
            local->LanguageId = r.LanguageId;
            local->CommandId = r.CommandId;
            local->SaveSlot = r.SaveSlot;
            local->LastPlayedAt = r.LastPlayedAt;
            local->Serial = r.Serial;
            local->Version = r.Version;
            local->Point = r.ChapterId - 1;
            WriteData(*local);
            // The backup is taken after ChapterId has changed, so it lands under the new chapter,
            // where the restart branch below will look for it.
            if (local->CommandId == 1) WriteBackupData(*local);
        } else if (r.CommandId == 0) {
            // The server restarts the chapter: back to how it stood when the chapter began.
            CopyBackupToSaveIfExists(r.DramaId, r.EpisodeId, r.ChapterId, r.SaveSlot);
            // The restore changes the file and not `local`, so the save is loaded again. Without a
            // matching backup this gives the slot's present save, or a new record, and the restart
            // goes on from that.
            auto restored = LoadSaveDataCreateIfMissing(r.DramaId, r.EpisodeId, r.SaveSlot);
            // The server's 0 is the request to restart, so it is not copied; the save itself is
            // set to 1.
            restored->CommandId = 1;
            restored->Serial = r.Serial;
            restored->LastPlayedAt = r.LastPlayedAt;
            restored->Point = r.ChapterId - 1;
            WriteData(*restored);
        }
    }
    for (const UserDramaSaveData& r : dramas) {
        // The caller's pointer is replaced before the comparison below, so it changes even for an
        // entry that is then skipped. After several entries it holds the last one.
        dramaSave = LoadDramaSaveDataCreateIfMissing(r.DramaId);
        if (dramaSave->DramaId != r.DramaId) continue;
        dramaSave->NickName = r.NickName;
        WriteData(*dramaSave);
    }
    return {};
}

void SaveFileTree::DeleteSaveData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot) const {
    DeleteFile(ToSaveDataPath(dramaId, episodeId, slot));
}

void SaveFileTree::DeleteBackupData(std::int32_t dramaId, std::int32_t episodeId) const {
    DeleteFolder(ToBackupDirectory(dramaId, episodeId));
}

void SaveFileTree::DeleteBackupData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                    std::int32_t slot) const {
    DeleteFile(ToBackupPath(dramaId, episodeId, chapterId, slot));
}

void SaveFileTree::DeleteDramaSaveData(std::int32_t dramaId) const {
    DeleteFile(ToDramaSaveDataPath(dramaId));
}

void SaveFileTree::DeleteAllSaveData() {
    const std::string root = FileIOManagerBase::PersistentDataPath();
    // The folders are named one by one because the solo root is not removed as a whole.
    for (const char* folder :
         {USER_DRAMA_SAVE_DATA_DIRECTORY, USER_EPISODE_SAVE_DATA_DIRECTORY, USER_SAVE_BACKUP_DIRECTORY})
        DeleteFolder(FileUtil::CombinePath({root, USER_SAVE_DATA_ROOT, folder}));
    // Removing the group root takes the trees of all player ids at once, scenario saves included,
    // so no id is needed and the method can be static.
    DeleteFolder(FileUtil::CombinePath({root, USER_GS_SAVE_DATA_ROOT}));
}

bool SaveFileTree::ExistAssets(const std::string& packageName) {
    // "tmp" only fills the file name's place, so that the package name gets the same component
    // check as a real asset path. Cutting it off again turns C/assets/<package>/tmp into the
    // package's folder.
    const std::string probe = ToDramaAssetPath("tmp", packageName);
    if (probe.empty()) return false;
    std::error_code ec;
    // With the error code overload a failed lookup does not throw and counts as no folder.
    return std::filesystem::is_directory(FileUtil::GetDirectoryPart(probe), ec);
}

void SaveFileTree::DeleteAssets(const std::string& packageName) {
    const std::string probe = ToDramaAssetPath("tmp", packageName);
    if (!probe.empty()) DeleteFolder(FileUtil::GetDirectoryPart(probe));
}

}  // namespace game
