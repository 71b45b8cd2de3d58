// GameManager's chapter end: the server reports of a chapter played to its end (save, then
// clear), the chapter bonuses, the chapter-clear screen and the next chapter's start, or the
// episode end (ending rank, story review, title scene); in group play the same, synchronised
// with the partner. Every server step that fails is sent again on the retry schedule.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/ApiManager.h"
#include "api/GroupEpisodeRecords.h"
#include "app/GameManager.h"
#include "app/GlobalSceneManager.h"
#include "base/EditorInteractManager.h"
#include "data/DeviceInfoUtil.h"
#include "data/GameClearInfo.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "data/UserScenarioSaveData.h"
#include "engine/CommandEngine.h"
#include "engine/CommandThread.h"
#include "gamescreen/GameUIManager.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "ui/AttributionManager.h"
#include "ui/ModalReview.h"
#include "ui/RetrySchedule.h"
#include "ui/TitleBgmPlayer.h"

namespace game {

using platform::log::Log;

namespace {

// Carries a finished chapter through its server reports to either the next chapter or the title
// scene. EndChapterScenarioSolo passes the checks in BeginChapterEnd, then chains save, clear and
// ShowChapterEnd, each started by the success of the one before. ShowChapterEnd branches: a chosen
// chapter goes through StartNextChapter and OnNextChapterOpened to StartGame, while the last
// chapter goes through EndEpisode and OpenEpisodeEnding. Requests run under RetrySchedule::Run,
// which takes one callback for an attempt and one for its success. Those callbacks can run much
// later, so they hold a Ref to the manager and check it before use.
template <class Entry>
Entry FirstEntry(const std::vector<Entry>& entries) {
    // An empty list gives a value-initialised entry, so callers need no check of their own before
    // taking the first bonus.
    return entries.empty() ? Entry{} : entries.front();
}

}  // namespace

// Takes both ids from one source and never mixes them. The individual scenario save wins when its
// ChapterId is above 0: with episode 2, chapter 5 there and chapter 4 in LoadedSaveData, the
// answer is 2 and 5. With ChapterId 0 there, LoadedSaveData answers instead, and with neither the
// result is default ids.
GameManager::PlayedChapterIds GameManager::ChapterPlayed() const {
    const UserDataManager* users = UserDataManager::Instance();
    if (users && users->UserScenarioSaveDataIndividual && users->UserScenarioSaveDataIndividual->ChapterId > 0)
        return {users->UserScenarioSaveDataIndividual->EpisodeId, users->UserScenarioSaveDataIndividual->ChapterId};
    if (!LoadedSaveData) return {};
    return {LoadedSaveData->EpisodeId, LoadedSaveData->ChapterId};
}

// The next chapter is found by id, not by position: it must be the current ChapterId plus 1 within
// the episode whose Id equals StoryId. With chapters 1, 2 and 4, chapter 2 already ends the
// episode because 3 is absent. Without an engine or a save the episode counts as ended.
bool GameManager::IsEndEpisode() const {
    if (!engine || !LoadedSaveData) return true;
    for (const ManifestChapter& episode : engine->Manifest.Episodes) {
        if (episode.Id != LoadedSaveData->StoryId) continue;
        for (const ManifestScene& scene : episode.Chapters)
            if (scene.Id == LoadedSaveData->ChapterId + 1) return false;
    }
    return true;
}

// The mode serves only the log text. When several things are absent, the log names the first in
// the order drama, save, player identity.
bool GameManager::CanEndChapter(const char* mode) const {
    if (!LoadedDramaData || !LoadedSaveData || !GroupScenarioIdentity) {
        Log::Info("The {} chapter ends without a report: no {} is loaded", mode,
                  !LoadedDramaData ? "drama" : !LoadedSaveData ? "save" : "player identity");
        return false;
    }
    return true;
}

// The thread's object is destroyed before the reference is reset, since the reference is the way
// to reach it. Calling this with no active thread does nothing harmful.
void GameManager::ForgetActiveThread() {
    if (activeThread) platform::scene::Destroy(activeThread->GetGameObject());
    activeThread.Reset();
}

// An empty result tells the caller to report nothing. The check comes first, so a refused end
// leaves the active thread in place. In editor mode the thread is dropped, the tool is told and
// the game stops, without the end being counted.
std::optional<GameManager::PlayedChapterIds> GameManager::BeginChapterEnd(const char* mode) {
    if (!CanEndChapter(mode)) return std::nullopt;
    ForgetActiveThread();
    if (EditorInteractManager::IsInEditorMode()) {
        EditorInteractManager::OnDramaFinish();
        Stop();
        return std::nullopt;
    }
    ++m_chapterEnds;
    return ChapterPlayed();
}

void GameManager::EndChapterScenarioSolo() {
    const std::optional<PlayedChapterIds> begun = BeginChapterEnd("solo");
    if (!begun) return;
    // The ids are fixed here, before any request, so the clear names the chapter that was played
    // even if the save data behind ChapterPlayed changes while the save is being sent.
    const PlayedChapterIds played = *begun;
    Log::Info("Chapter {} of episode {} ends; reporting it", played.ChapterId, played.EpisodeId);
    platform::Ref<GameManager> self(this);
    // The clear is nested in the save's success callback, so it cannot go out until the server has
    // taken the save.
    SendChapterSave(GroupEventType::ScenarioEnd, [self, played] {
        GameManager* saved = self.Get();
        if (!saved) return;
        saved->SendChapterClear(played, [self](const GroupEpisodeClearResponse& reply) {
            GameManager* cleared = self.Get();
            if (!cleared) return;
            // The bonuses are stored before ShowChapterEnd so they are in place when the screen
            // opens. Without a UserDataManager the screen is still shown.
            if (UserDataManager* users = UserDataManager::Instance())
                users->SetGameClearInfo(FirstEntry(reply.ClearBonuses), FirstEntry(reply.VideoBonuses),
                                        reply.ClearEnding);
            cleared->ShowChapterEnd();
        });
    });
}

void GameManager::SendChapterSave(GroupEventType type, std::function<void()> onSaved) {
    platform::Ref<GameManager> self(this);
    // The manager, the API and the save are looked up inside the attempt, so a repeated attempt
    // sends LoadedSaveData as it stands at that moment, not a copy from the first try.
    RetrySchedule::Run(
        *this, "the chapter's save",
        [self, type](std::function<void()> succeeded, std::function<void()> failed) {
            GameManager* gm = self.Get();
            ApiManager* api = ApiManager::Instance();
            // A missing prerequisite is reported through failed() like a server failure; returning
            // without either callback would leave the schedule with no outcome for this attempt.
            if (!gm || !api || !gm->LoadedSaveData || !gm->GroupScenarioIdentity) {
                failed();
                return;
            }
            api->RequestGroupEpisodeSave(*gm->GroupScenarioIdentity, type, *gm->LoadedSaveData,
                                         std::move(succeeded), std::move(failed));
        },
        [onSaved = std::move(onSaved)] {
            Log::Info("The chapter's save was taken by the server");
            onSaved();
        });
}

void GameManager::SendChapterClear(const PlayedChapterIds& played,
                                   std::function<void(const GroupEpisodeClearResponse&)> onCleared) {
    platform::Ref<GameManager> self(this);
    // The schedule's success callback takes no arguments, so the server's answer travels in this
    // shared object from the attempt that succeeded to onCleared.
    auto reply = std::make_shared<GroupEpisodeClearResponse>();
    RetrySchedule::Run(
        *this, "the chapter's clear",
        [self, played, reply](std::function<void()> succeeded, std::function<void()> failed) {
            GameManager* gm = self.Get();
            ApiManager* api = ApiManager::Instance();
            // Unlike the save request, this one needs the loaded drama for its DramaId and does
            // not touch LoadedSaveData; the episode and chapter come from the captured ids.
            if (!gm || !api || !gm->LoadedDramaData || !gm->GroupScenarioIdentity) {
                failed();
                return;
            }
            api->RequestGroupEpisodeClear(
                gm->LoadedDramaData->DramaId, played.EpisodeId, played.ChapterId, *gm->GroupScenarioIdentity,
                [reply, succeeded](const GroupEpisodeClearResponse& answer) {
                    *reply = answer;
                    // Must follow the copy into reply, because the completion callback reads that
                    // object.
                    succeeded();
                },
                std::move(failed));
        },
        [reply, onCleared = std::move(onCleared)] {
            Log::Info("The chapter's clear was taken by the server");
            onCleared(*reply);
        });
}

// Returns no entry or exactly one. It is empty at the episode's end and also when the manifest
// lacks the episode or the following chapter, so a returned entry has a real chapter id behind it.
std::vector<ScenarioRef> GameManager::NextScenarioRefs() const {
    if (IsEndEpisode()) return {};
    const ManifestChapter* episode = GetEpisodeManifest();
    const ManifestScene* next = GetChapterManifest(1);
    if (!episode || !next) return {};
    ScenarioRef ref;
    ref.EpisodeId = ChapterPlayed().EpisodeId;
    ref.EpisodeName = episode->Name.value_or("");
    ref.ChapterId = next->Id;
    ref.ChapterName = next->Name.value_or("");
    ref.CostAssetGroupId = 3;
    ref.CostAssetNum = CHAPTER_TICKET_COST;
    return {ref};
}

// Starts from the ids of ChapterPlayed and refines them from the manifest. If the manifest has no
// matching chapter, the played id stays and the name keeps its default.
ScenarioRef GameManager::CurrentScenarioRef() const {
    ScenarioRef ref;
    if (!LoadedSaveData) return ref;
    const PlayedChapterIds played = ChapterPlayed();
    ref.EpisodeId = played.EpisodeId;
    ref.ChapterId = played.ChapterId;
    if (const ManifestChapter* episode = GetEpisodeManifest()) ref.EpisodeName = episode->Name.value_or("");
    if (const ManifestScene* scene = GetChapterManifest()) {
        // The manifest's id replaces the played one, so id and name describe the same chapter.
        ref.ChapterId = scene->Id;
        ref.ChapterName = scene->Name.value_or("");
    }
    ref.CostAssetGroupId = 3;
    ref.CostAssetNum = 1;
    return ref;
}

void GameManager::ShowChapterEnd() {
    if (!LoadedSaveData) return;
    const ScenarioRef current = CurrentScenarioRef();
    std::vector<ScenarioRef> next = NextScenarioRefs();
    const bool endEpisode = IsEndEpisode();
    const PlayedChapterIds played = ChapterPlayed();
    // Completion is sent before the screen is looked up, so it is counted even when there is no
    // in-game UI. An episode's last chapter sends both events, the chapter first.
    if (AttributionManager* attribution = AttributionManager::Instantiate()) {
        attribution->SendChapterCompleted(std::to_string(played.ChapterId));
        if (endEpisode) attribution->SendEpisodeCompleted(std::to_string(played.EpisodeId));
    }
    GameUIManager* ui = GameUIManager::Instance();
    if (!ui) {
        Log::Info("Chapter {} ended with no in-game screen to show it", played.ChapterId);
        return;
    }
    // The last chapter skips the clear screen: there is no following chapter to offer, and
    // EndEpisode takes over.
    if (endEpisode) {
        EndEpisode();
        return;
    }
    platform::Ref<GameManager> self(this);
    ui->ShowGameClearUI(current, std::move(next), [self](const ScenarioRef& chosen) {
        if (GameManager* gm = self.Get()) gm->StartNextChapter(chosen);
    });
}

void GameManager::StartNextChapter(const ScenarioRef& next) {
    if (!LoadedDramaData || !LoadedSaveData) {
        Log::Error("The next chapter cannot start: no drama is loaded");
        return;
    }
    // Copied now so that later attempts look in the same drama's save slot, even if
    // LoadedDramaData is replaced between them.
    const std::int32_t runningDrama = LoadedDramaData->DramaId;
    platform::Ref<GameManager> self(this);
    // Both shared objects outlive a single attempt: a retry can find the loading display raised
    // earlier, and the success callback sees the drama id last sent.
    auto loading = std::make_shared<platform::Ref<TRUIBase>>();
    auto dramaId = std::make_shared<std::int32_t>(runningDrama);
    RetrySchedule::Run(
        *this, "the next chapter's start",
        [self, next, runningDrama, loading, dramaId](std::function<void()> succeeded, std::function<void()> failed) {
            GameManager* gm = self.Get();
            ApiManager* api = ApiManager::Instance();
            if (!gm || !api || !gm->LoadedSaveData) {
                failed();
                return;
            }
            const auto slot = gm->LoadSaveData(runningDrama, next.EpisodeId, DEFAULT_SAVE_SLOT);
            // The slot's own drama id is preferred. If the running drama is 7 and the slot says
            // 12, the request uses 12; if the slot does not read or holds 0, it uses 7.
            if (slot && slot->DramaId > 0) {
                *dramaId = slot->DramaId;
            } else {
                Log::Info("The slot {} save of episode {} does not read; the next chapter is asked for drama {}",
                          DEFAULT_SAVE_SLOT, next.EpisodeId, runningDrama);
                *dramaId = runningDrama;
            }
            // A display that is still active is reused, so retries do not stack several; one
            // hidden by a failed attempt is replaced by a new one.
            if (TRUIBase* shown = loading->Get(); !shown || !shown->GetGameObject().ActiveSelf())
                *loading = platform::Ref<TRUIBase>(GlobalSceneManager::ShowLoading(true, LoadingStyle::Normal));
            UserSaveData& save = *gm->LoadedSaveData;
            // The ended chapter's text history and the two system flags are removed before the
            // request. This sits inside the attempt, so each retry repeats it.
            save.ClearHistoryTextIds();
            save.ChapterFlags.Clear("SYS_CHOICE_SELECTED_ID");
            save.ChapterFlags.Clear("SYS_CONDITION_SUCCESS_ID");
            gm->ReachChapterEnd();
            if (UserDataManager* users = UserDataManager::Instance()) users->ClearGameClearInfo();
            // The loading display comes down before the failure is reported, so it does not stay
            // up while the schedule waits to try again.
            auto hideThenFail = [loading, failed] {
                if (TRUIBase* shown = loading->Get(); shown && shown->GetGameObject().ActiveSelf()) shown->Hide();
                failed();
            };
            api->RequestGroupEpisodeStart(*dramaId, next.EpisodeId, next.ChapterId, 0, gm->GroupScenarioIdentity,
                                          false, std::move(succeeded), hideThenFail);
        },
        [self, next, loading, dramaId] {
            // Hidden before the manager is checked, so the display goes away even if the manager
            // no longer exists.
            if (TRUIBase* shown = loading->Get(); shown && shown->GetGameObject().ActiveSelf()) shown->Hide();
            GameManager* gm = self.Get();
            if (!gm) return;
            gm->OnNextChapterOpened(*dramaId, next);
        });
}

void GameManager::OnNextChapterOpened(std::int32_t dramaId, const ScenarioRef& next) {
    MasterDataManager* master = MasterDataManager::Instance();
    // Two drama ids are in play: the running one selects the master record, while the dramaId
    // argument, the one sent to the server, selects the save slot.
    const std::int32_t runningDrama = LoadedDramaData ? LoadedDramaData->DramaId : dramaId;
    const DramaMasterData* listed = master ? master->GetDramaMasterData(runningDrama) : nullptr;
    if (!listed && LoadedDramaData) listed = &*LoadedDramaData;
    if (!listed) {
        Log::Error("Chapter {} cannot start: drama {} has no record", next.ChapterId, runningDrama);
        return;
    }
    // A copy, because the pointer may lead into LoadedDramaData, which belongs to this manager and
    // could change while StartGame runs.
    const DramaMasterData drama = *listed;
    UserDataManager* users = UserDataManager::Instance();
    // The scenario save is converted for the slot before the slot is read below; in the reverse
    // order the chapter would start from the older save.
    if (users && users->UserScenarioSaveDataIndividual)
        UserScenarioSaveDataIndividualToUserSaveData(*users->UserScenarioSaveDataIndividual,
                                                     users->PlayerData ? &*users->PlayerData : nullptr, dramaId,
                                                     next.EpisodeId, DEFAULT_SAVE_SLOT);
    else
        Log::Warning("The start of chapter {} brought no scenario save; the slot keeps its own", next.ChapterId);
    auto save = LoadSaveData(dramaId, next.EpisodeId, DEFAULT_SAVE_SLOT);
    if (!save) {
        Log::Error("The save of chapter {} does not read; the chapter cannot start", next.ChapterId);
        GlobalSceneManager::ShowMessageModal(MasterDataManager::Localised("DOWNLOAD_FAILED_MESSAGE"), "", {}, {});
        return;
    }
    Log::Info("Chapter {} of episode {} starts", save->ChapterId, save->EpisodeId);
    StartGame(drama, std::move(save));
}

void GameManager::EndEpisode() {
    if (!LoadedScenarioSaveData) {
        // Group play keeps one per partner; solo play has none on file.
        const std::int32_t drama = LoadedDramaData ? LoadedDramaData->DramaId : 0;
        const std::string partner =
            GroupScenarioIdentity ? GroupScenarioIdentity->GetPartnerMatchingIdentifier() : std::string();
        // With no partner identifier a blank record is made and given the loaded drama's id, or 0
        // when no drama is loaded. Otherwise the partner's record is loaded or created.
        LoadedScenarioSaveData = std::make_shared<UserScenarioSaveData>(
            partner.empty() ? UserScenarioSaveData{} : LoadScenarioSaveDataCreateIfMissing(drama, partner));
        if (partner.empty()) LoadedScenarioSaveData->DramaID = drama;
    }
    UserScenarioSaveData& scenario = *LoadedScenarioSaveData;
    // Solo play takes the drama id listed for the app's own package, even over one already set: a
    // record with 7 becomes 12 if the package is listed as 12. In group play this happens only
    // when the id is 0. An unlisted package changes nothing.
    if (IsSolo || scenario.DramaID == 0) {
        const MasterDataManager* master = MasterDataManager::Instance();
        const DramaMasterData* packaged = master ? master->GetDramaMasterData(DeviceInfoUtil::GetPackageName()) : nullptr;
        if (packaged) scenario.DramaID = packaged->DramaId;
    }
    if (scenario.PartnerMatchingIdentifier.empty()) scenario.PartnerMatchingIdentifier = PartnerNickname();
    platform::Ref<GameManager> self(this);
    RetrySchedule::Run(
        *this, "the player data at the episode end",
        [self](std::function<void()> succeeded, std::function<void()> failed) {
            GameManager* gm = self.Get();
            ApiManager* api = ApiManager::Instance();
            // The scenario record is read again on each attempt, so it has to stay loaded until
            // the player data arrives.
            if (!gm || !api || !gm->LoadedScenarioSaveData) {
                failed();
                return;
            }
            api->RequestGetPlayerData(*gm->LoadedScenarioSaveData, std::move(succeeded), std::move(failed));
        },
        [self] {
            if (GameManager* gm = self.Get()) gm->OpenEpisodeEnding();
        });
}

void GameManager::OpenEpisodeEnding() {
    UserDataManager* users = UserDataManager::Instance();
    // Read into a local before ClearGameClearInfo below wipes the clear info. Without a
    // UserDataManager the ending falls back to 1.
    const std::int32_t endingId = users ? users->EpisodeClearEndingInfo().EndingId : 1;
    GameUIManager* ui = GameUIManager::Instance();
    if (!ui) return;
    UIData data = std::make_shared<UIDataMap>();
    (*data)["ending_id"] = endingId;
    Log::Info("The episode ends with ending {}", endingId);
    platform::Ref<GameManager> self(this);
    // The steps are nested callbacks: closing the rank screen opens the review, and finishing the
    // review starts the fade to the title.
    ui->OpenEndingRank(std::move(data), [self](const UIData&) {
        ModalReview::ShowStoryReview(nullptr, true, [self] {
            GameUIManager* screen = GameUIManager::Instance();
            // The title scene loads even if the manager is gone; only clearing the text history
            // depends on it. With no UI manager left, this runs directly, without a fade.
            auto toTitle = [self] {
                if (GameManager* gm = self.Get(); gm && gm->LoadedSaveData) gm->LoadedSaveData->ClearHistoryTextIds();
                GlobalSceneManager::LoadTitleScene({});
            };
            if (screen)
                screen->FadeCanvas(false, toTitle);
            else
                toTitle();
        });
    });
    // Runs as soon as the rank screen is opened, without waiting for it to close; the screen
    // already has its ending id in data.
    if (users) users->ClearGameClearInfo();
    TitleBgmPlayer::Play();
}

}  // namespace game
