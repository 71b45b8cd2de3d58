// GameManager's save operations: each forwards to the save-file tree (data/SaveFileTree) of the
// running game's solo flag, made anew on every call; the path of a running drama's asset is
// found through its manifest here.
#include <string>

#include "app/GameManager.h"
#include "data/SaveFileTree.h"
#include "data/UserDramaSaveData.h"
#include "data/UserSaveData.h"
#include "data/UserScenarioSaveData.h"
#include "engine/CommandEngine.h"
#include "platform/log/Log.h"

namespace game {

using platform::log::Log;

namespace {

// The tree of the running game: the solo one only while an instantiated manager plays alone.
// The running game's tree: its solo flag, and the group player id of the player's identity.
SaveFileTree Tree() {
    // Without a manager the tree is built as not solo and without a player id. As both values are
    // read on every call, a path obtained before they change may not match one obtained
    // afterwards.
    const GameManager* manager = GameManager::Instance();
    std::optional<std::int32_t> groupPlayer;
    if (manager && manager->GroupScenarioIdentity) groupPlayer = manager->GroupScenarioIdentity->PlayerId;
    return SaveFileTree(manager && manager->IsSolo, groupPlayer);
}

}  // namespace

bool GameManager::IsProductPackage() { return SaveFileTree::IsProductPackage(); }

std::string GameManager::SaveDataRoot() { return Tree().SaveDataRoot(); }

std::string GameManager::SaveDataPath() { return Tree().SaveDataPath(); }

std::string GameManager::BackupPath() { return Tree().BackupPath(); }

std::string GameManager::DramaSaveDataPath() { return Tree().DramaSaveDataPath(); }

std::string GameManager::ScenarioSaveDataPath() { return Tree().ScenarioSaveDataPath(); }

std::string GameManager::ToSaveDataPath(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot) {
    return Tree().ToSaveDataPath(dramaId, episodeId, slot);
}

// The directory is chosen by drama and episode alone; chapter and slot come in only with
// ToBackupPath.
std::string GameManager::ToBackupDirectory(std::int32_t dramaId, std::int32_t episodeId) {
    return Tree().ToBackupDirectory(dramaId, episodeId);
}

std::string GameManager::ToBackupPath(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                      std::int32_t slot) {
    return Tree().ToBackupPath(dramaId, episodeId, chapterId, slot);
}

std::string GameManager::ToDramaSaveDataPath(std::int32_t dramaId) {
    return Tree().ToDramaSaveDataPath(dramaId);
}

std::string GameManager::ToScenarioSaveDataPath(std::int32_t dramaId, const std::string& partnerIdentifier) {
    return Tree().ToScenarioSaveDataPath(dramaId, partnerIdentifier);
}

std::string GameManager::ToDramaAssetPath(const std::string& fileName, const std::string& packageName) {
    return SaveFileTree::ToDramaAssetPath(fileName, packageName);
}

// The package name comes from the running engine's manifest, so this form works only while a drama
// is loaded. Otherwise it logs an error and returns an empty string, which callers have to check
// for.
std::string GameManager::ToDramaAssetPath(const std::string& fileName) {
    const GameManager* manager = Instance();
    // The order of the tests matters: each one makes the next dereference valid, down to the
    // Package that is dereferenced below.
    if (!manager || !manager->engine || !manager->engine->Manifest.Package) {
        Log::Error("Save tree: no running drama manifest names the package of {}", fileName);
        return {};
    }
    return SaveFileTree::ToDramaAssetPath(fileName, *manager->engine->Manifest.Package);
}

std::string GameManager::GetDramaManifestPath(const std::string& packageName, const std::string& hash) {
    return SaveFileTree::GetDramaManifestPath(packageName, hash);
}

bool GameManager::ReadData(IBinarySaveRecord& record) { return SaveFileTree::ReadData(record); }

// No tree is built here: the record is the sole argument, so where it is written has to come from
// the record itself. ReachChapterEnd checks for an empty Path before calling this.
bool GameManager::WriteData(const IBinarySaveRecord& record) { return SaveFileTree::WriteData(record); }

// Sets Point to the current chapter, so a save in chapter 4 gets Point 4, and writes it out.
// Without a loaded save it does nothing.
void GameManager::ReachChapterEnd() {
    if (!LoadedSaveData) return;
    LoadedSaveData->Point = LoadedSaveData->ChapterId;
    // An empty Path is treated like a failed write. Either way the error is just logged, Point
    // stays changed in memory, and the caller is not told.
    if (LoadedSaveData->Path.empty() || !WriteData(*LoadedSaveData))
        Log::Error("The end of chapter {} of drama {} could not be written to its save",
                   LoadedSaveData->ChapterId, LoadedSaveData->DramaId);
}

// Unlike WriteData this goes through the tree, so the backup is subject to the solo flag and
// player id of the moment.
bool GameManager::WriteBackupData(const UserSaveData& save) { return Tree().WriteBackupData(save); }

bool GameManager::ExistsSaveData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot) {
    return Tree().ExistsSaveData(dramaId, episodeId, slot);
}

bool GameManager::ExistsBackupData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                   std::int32_t slot) {
    return Tree().ExistsBackupData(dramaId, episodeId, chapterId, slot);
}

// The result can be null, and callers test for it: RunGroupStart falls back to chapter 1 in that
// case.
std::shared_ptr<UserSaveData> GameManager::LoadSaveData(std::int32_t dramaId, std::int32_t episodeId,
                                                        std::int32_t slot) {
    return Tree().LoadSaveData(dramaId, episodeId, slot);
}

// UserScenarioSaveDataIndividualToUserSaveData uses this result without a null test, so it relies
// on a record coming back even where no save existed.
std::shared_ptr<UserSaveData> GameManager::LoadSaveDataCreateIfMissing(std::int32_t dramaId,
                                                                       std::int32_t episodeId,
                                                                       std::int32_t slot) {
    return Tree().LoadSaveDataCreateIfMissing(dramaId, episodeId, slot);
}

std::shared_ptr<UserDramaSaveData> GameManager::LoadDramaSaveData(std::int32_t dramaId) {
    return Tree().LoadDramaSaveData(dramaId);
}

std::shared_ptr<UserDramaSaveData> GameManager::LoadDramaSaveDataCreateIfMissing(std::int32_t dramaId) {
    return Tree().LoadDramaSaveDataCreateIfMissing(dramaId);
}

// Returned by value, unlike the shared_ptr of the other loaders, so a change made by one caller is
// not seen by another.
UserScenarioSaveData GameManager::LoadScenarioSaveDataCreateIfMissing(std::int32_t dramaId,
                                                                      const std::string& partnerIdentifier) {
    return Tree().LoadScenarioSaveDataCreateIfMissing(dramaId, partnerIdentifier);
}

// Changes the slot number in memory only. Path is left alone and nothing is written, so the file
// on disk stays the same until a later write.
void GameManager::SetSlot(std::int32_t slot) {
    if (LoadedSaveData) LoadedSaveData->SaveSlot = slot;
}

bool GameManager::CopyBackupToSaveIfExists(std::int32_t dramaId, std::int32_t episodeId,
                                           std::int32_t chapterId, std::int32_t slot) {
    return Tree().CopyBackupToSaveIfExists(dramaId, episodeId, chapterId, slot);
}

// The loaded drama save is passed in because a tree made for this one call knows just the solo
// flag and the player id, not the records of the running game.
platform::Status GameManager::ResponseSaveData(platform::formats::MsgPackView answer) {
    return Tree().ResponseSaveData(answer, LoadedDramaSaveData);
}

void GameManager::DeleteSaveData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t slot) {
    Tree().DeleteSaveData(dramaId, episodeId, slot);
}

// The slot is ignored: slot 1 and slot 2 lead to the same deletion for the whole episode. In this
// overload the third number is a slot, in the next one it is a chapter id, so leaving out the last
// argument of a four-number call still compiles but deletes by episode.
void GameManager::DeleteBackupData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t /*slot*/) {
    Tree().DeleteBackupData(dramaId, episodeId);
}

void GameManager::DeleteBackupData(std::int32_t dramaId, std::int32_t episodeId, std::int32_t chapterId,
                                   std::int32_t slot) {
    Tree().DeleteBackupData(dramaId, episodeId, chapterId, slot);
}

void GameManager::DeleteDramaSaveData(std::int32_t dramaId) { Tree().DeleteDramaSaveData(dramaId); }

// This does not go through Tree(), so the running game's solo flag and player id have no part in
// what is deleted.
void GameManager::DeleteAllSaveData() { SaveFileTree::DeleteAllSaveData(); }

bool GameManager::ExistAssets(const std::string& packageName) {
    return SaveFileTree::ExistAssets(packageName);
}

void GameManager::DeleteAssets(const std::string& packageName) { SaveFileTree::DeleteAssets(packageName); }

}  // namespace game
