/*
 * Packs the requests that open, reset, start over and finish a story, and hands the finished
 * story's answer on to the user data manager. The three opening requests share one builder and
 * differ only in call id and in how far the save query is narrowed. Requests that depend on a save
 * or an identity give an empty batch when it is missing, so a caller has to set it before packing.
 */
#include "api/StoryProgressRecords.h"

#include <string>

#include "api/UploadRecords.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"

namespace game {

using platform::Value;

namespace {

// [{id, drama_id, episode_id, chapter_id, save_slot}, {"050001"}, {"050005", drama_id
// (, episode_id)}, {"050014", drama_id}]
ApiBatch OpeningBatch(const char* id, const ChapterOpenFields& f, bool savesOfEpisode) {
    // With savesOfEpisode false, "050005" names only the drama; with true it names the episode
    // too. The "050014" call names only the drama in both cases.
    ApiBatch batch;
    batch.Call(id)
        .DecimalText("drama_id", f.DramaId)
        .DecimalText("episode_id", f.EpisodeId)
        .DecimalText("chapter_id", f.ChapterId)
        .DecimalText("save_slot", f.SaveSlot);
    batch.Call("050001");
    ApiCall saves = batch.Call("050005");
    saves.DecimalText("drama_id", f.DramaId);
    if (savesOfEpisode) saves.DecimalText("episode_id", f.EpisodeId);
    batch.Call("050014").DecimalText("drama_id", f.DramaId);
    return batch;
}

}  // namespace

// The request is passed as its ChapterOpenFields base, which is all the builder reads.
ApiBatch EpisodeStartRequest::packed() const { return OpeningBatch(ApiId, *this, false); }

ApiBatch UserStoryOpenRequest::packed() const { return OpeningBatch(ApiId, *this, true); }

ApiBatch UserStoryRestartRequest::packed() const { return OpeningBatch(ApiId, *this, true); }

ApiBatch UserStoryResetRequest::packed() const {
    ApiBatch batch;
    if (!SaveData) return batch;
    batch.Call(ApiId)
        .DecimalText("drama_id", SaveData->DramaId)
        .DecimalText("episode_id", SaveData->EpisodeId)
        .DecimalText("save_slot", SaveData->SaveSlot);
    return batch;
}

ApiBatch StartOverRequest::packed() const {
    ApiBatch batch;
    if (!group_scenario_identity) return batch;
    batch.Call(ApiId)
        .Texts("partner_matching_identifiers", group_scenario_identity->PartnerMatchingIdentifiers)
        .Int32("player_id", group_scenario_identity->PlayerId)
        .DecimalText("drama_id", drama_id)
        .DecimalText("episode_id", episode_id);
    return batch;
}

ApiBatch StoryEndRequest::packed() const {
    ApiBatch batch;
    if (!SaveData) return batch;
    const UserSaveData& s = *SaveData;
    batch.Call(ApiId)
        .DecimalText("drama_id", s.DramaId)
        .DecimalText("episode_id", s.EpisodeId)
        .DecimalText("chapter_id", s.ChapterId);
    // Added without looking at the save's IsDirty flag, unlike the ordinary upload, so a finished
    // story sends its save even when nothing changed.
    AddStorySaveCall(batch, s);
    batch.Call("050001");
    return batch;
}

platform::Status StoryEndResponse::Unpack(platform::formats::MsgPackView answer) {
    const auto entry = answer.Find(ApiId);
    // Tested before the manager is looked up, so an answer without this entry succeeds even when
    // no manager exists.
    if (!entry) return {};
    UserDataManager* users = UserDataManager::Instance();
    if (!users)
        return platform::MakeError(platform::ErrorCode::State, "no user data manager for the chapter bonus");
    // Keeps the original error code and only prefixes the message, so callers can still tell
    // failures apart by code.
    if (auto st = users->ResponseEpisodeBonus(*entry); !st)
        return platform::MakeError(st.Err().Code, "the story end's bonus: " + st.Message());
    return {};
}

}  // namespace game
