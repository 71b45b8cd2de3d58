/*
 * Packs the save upload and takes comparable copies of what it sends. Dirty flags decide whether
 * the story and drama saves go out, while the sound settings follow any story save that is given.
 * SentForm applies the same dirty test as packed(), so its copies correspond to the calls in the
 * batch.
 */
#include "api/UploadRecords.h"

#include <charconv>

#include "base/AudioManager.h"
#include "data/DeviceInfoUtil.h"
#include "data/UserDramaSaveData.h"
#include "data/UserSaveData.h"

namespace game {

using platform::Value;
using platform::ValueMap;

namespace {

// A float's shortest decimal text; a whole value has no fractional part.
std::string FloatText(float value) {
    // to_chars writes no terminating zero, so the end comes from result.ptr; 0.5 becomes "0.5" and
    // 1.0 becomes "1".
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The device's music-stream volume as a share of its maximum; 0 when the maximum is not above 0.
float SystemVolume() {
    // A volume of 3 with a maximum of 15 gives 0.2; the test on the maximum prevents a division by
    // zero.
    const float max = DeviceInfoUtil::GetMaxMusicVolume();
    return max > 0.0f ? DeviceInfoUtil::GetMusicVolume() / max : 0.0f;
}

}  // namespace

// Does not check IsDirty; the caller decides whether the save is due.
void AddStorySaveCall(ApiBatch& batch, const UserSaveData& save) {
    batch.Call(SaveUserDataRequest::SaveApiId)
        .DecimalText("drama_id", save.DramaId)
        .DecimalText("episode_id", save.EpisodeId)
        .DecimalText("story_id", save.StoryId)
        .DecimalText("point", save.Point)
        .DecimalText("chapter_id", save.ChapterId)
        .DecimalText("command_id", save.CommandId)
        .DecimalText("save_slot", save.SaveSlot)
        .Text("data", save.Data.ToJson());
}

// Sound settings do not count here: with a clean story save this is false, although packed() would
// still produce the sound call.
bool SaveUserDataRequest::HasChanges() const {
    return (SaveData && SaveData->IsDirty) || (DramaSaveData && DramaSaveData->IsDirty);
}

Value SaveUserDataRequest::SentForm(const UserSaveData* save) {
    // A form must be taken while the record is still dirty; once the flag is cleared the result is
    // nil whatever the fields hold.
    if (!save || !save->IsDirty) return Value();
    ValueMap map;
    // These keys have to stay in step with AddStorySaveCall, or a change to a field left out here
    // would go unnoticed in a comparison. The numbers stay numbers, since this map is for
    // comparing and not for sending.
    map.Set("drama_id", Value(save->DramaId));
    map.Set("episode_id", Value(save->EpisodeId));
    map.Set("story_id", Value(save->StoryId));
    map.Set("point", Value(save->Point));
    map.Set("chapter_id", Value(save->ChapterId));
    map.Set("command_id", Value(save->CommandId));
    map.Set("save_slot", Value(save->SaveSlot));
    map.Set("data", Value(save->Data.ToJson()));
    return Value(std::move(map));
}

Value SaveUserDataRequest::SentForm(const UserDramaSaveData* dramaSave) {
    if (!dramaSave || !dramaSave->IsDirty) return Value();
    ValueMap map;
    map.Set("drama_id", Value(dramaSave->DramaId));
    map.Set("nickname", Value(dramaSave->NickName));
    return Value(std::move(map));
}

ApiBatch SaveUserDataRequest::packed() const {
    ApiBatch batch;
    if (SaveData && SaveData->IsDirty) AddStorySaveCall(batch, *SaveData);
    if (DramaSaveData && DramaSaveData->IsDirty)
        batch.Call(DramaSaveApiId)
            .DecimalText("drama_id", DramaSaveData->DramaId)
            .Text("nickname", DramaSaveData->NickName);
    // Needs only a story save, dirty or not, because the save supplies the drama, episode and
    // chapter the volumes are reported for.
    if (SaveData)
        batch.Call(SoundApiId)
            .DecimalText("drama_id", SaveData->DramaId)
            .DecimalText("episode_id", SaveData->EpisodeId)
            .DecimalText("chapter_id", SaveData->ChapterId)
            .Text("systemvol", FloatText(SystemVolume()))
            .Text("appvol", FloatText(AudioManager::GetVolume(AudioGroupType::Master)));
    return batch;
}

}  // namespace game
