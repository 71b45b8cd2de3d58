#include "api/StoryProgressRecords.h"

#include <string>

#include "data/UserDataManager.h"
#include "data/UserSaveData.h"

namespace game {

using platform::Value;
using platform::ValueArray;

namespace {

Value Text(std::int32_t n) { return Value(std::to_string(n)); }

// [{id, drama_id, episode_id, chapter_id, save_slot}, {"050001"}, {"050005", drama_id
// (, episode_id)}, {"050014", drama_id}]
ValueArray OpeningBatch(const char* id, const ChapterOpenFields& f, bool savesOfEpisode) {
    Value open = ApiCallMap(id, 5);
    open.Set("drama_id", Text(f.DramaId));
    open.Set("episode_id", Text(f.EpisodeId));
    open.Set("chapter_id", Text(f.ChapterId));
    open.Set("save_slot", Text(f.SaveSlot));
    Value saves = ApiCallMap("050005", 3);
    saves.Set("drama_id", Text(f.DramaId));
    if (savesOfEpisode) saves.Set("episode_id", Text(f.EpisodeId));
    Value dramaSaves = ApiCallMap("050014", 2);
    dramaSaves.Set("drama_id", Text(f.DramaId));
    return {std::move(open), ApiCallMap("050001"), std::move(saves), std::move(dramaSaves)};
}

}  // namespace

ValueArray EpisodeStartRequest::packed() const { return OpeningBatch(ApiId, *this, false); }

ValueArray UserStoryOpenRequest::packed() const { return OpeningBatch(ApiId, *this, true); }

ValueArray UserStoryRestartRequest::packed() const { return OpeningBatch(ApiId, *this, true); }

ValueArray UserStoryResetRequest::packed() const {
    if (!SaveData) return {};
    Value map = ApiCallMap(ApiId, 4);
    map.Set("drama_id", Text(SaveData->DramaId));
    map.Set("episode_id", Text(SaveData->EpisodeId));
    map.Set("save_slot", Text(SaveData->SaveSlot));
    return {std::move(map)};
}

ValueArray StartOverRequest::packed() const {
    if (!group_scenario_identity) return {};
    ValueArray partners;
    if (const auto& ids = group_scenario_identity->PartnerMatchingIdentifiers)
        for (const std::string& id : *ids) partners.push_back(Value(id));
    Value map = ApiCallMap(ApiId, 5);
    map.Set("partner_matching_identifiers", Value(std::move(partners)));
    map.Set("player_id", Value(group_scenario_identity->PlayerId));
    map.Set("drama_id", Text(drama_id));
    map.Set("episode_id", Text(episode_id));
    return {std::move(map)};
}

ValueArray StoryEndRequest::packed() const {
    if (!SaveData) return {};
    const UserSaveData& s = *SaveData;
    Value end = ApiCallMap(ApiId, 4);
    end.Set("drama_id", Text(s.DramaId));
    end.Set("episode_id", Text(s.EpisodeId));
    end.Set("chapter_id", Text(s.ChapterId));
    Value save = ApiCallMap(SaveApiId, 9);
    save.Set("drama_id", Text(s.DramaId));
    save.Set("episode_id", Text(s.EpisodeId));
    save.Set("story_id", Text(s.StoryId));
    save.Set("point", Text(s.Point));
    save.Set("chapter_id", Text(s.ChapterId));
    save.Set("command_id", Text(s.CommandId));
    save.Set("save_slot", Text(s.SaveSlot));
    save.Set("data", Value(s.Data.ToJson()));
    return {std::move(end), std::move(save), ApiCallMap("050001")};
}

platform::Status StoryEndResponse::Unpack(const Value& answer) {
    const Value* entry = answer.Find(ApiId);
    if (!entry) return {};
    UserDataManager* users = UserDataManager::Instance();
    if (!users)
        return platform::MakeError(platform::ErrorCode::State, "no user data manager for the chapter bonus");
    if (auto st = users->ResponseEpisodeBonus(*entry); !st)
        return platform::MakeError(st.Err().Code, "the story end's bonus: " + st.Message());
    return {};
}

}  // namespace game
