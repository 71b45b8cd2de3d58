#include "api/ServerLogger.h"

#include "api/ApiManager.h"
#include "api/GroupEpisodeRecords.h"
#include "api/StorySession.h"
#include "data/DeviceInfoUtil.h"
#include "data/MasterDataManager.h"
#include "devtools/EditorInteractManager.h"
#include "platform/log/Log.h"

namespace game {

using platform::log::Log;

void ServerLogger::LogStoryChapterStart() {
    if (ApiManager* api = ApiManager::Instance()) api->LogStoryChapterStart();
}

void ServerLogger::LogStoryEvaluate(std::int32_t rating) {
    if (EditorInteractManager::IsInEditorMode()) return;
    ApiManager* api = ApiManager::Instance();
    const MasterDataManager* master = MasterDataManager::Instance();
    const DramaMasterData* drama =
        master ? master->GetDramaMasterData(DeviceInfoUtil::GetPackageName()) : nullptr;
    if (!api || !drama) {
        Log::Warning("The story rating is not logged: no API client or no drama record of the package {}",
                     DeviceInfoUtil::GetPackageName());
        return;
    }
    ServerLoggingRequest request;
    request.LogType = "story_evaluate";
    request.DramaId = drama->DramaId;
    if (const StorySession* session = StorySession::Current(); session && session->PlayerIdentity()) {
        request.PlayerId = session->PlayerIdentity()->PlayerId;
        request.PartnerMatchingIdentifiers = session->PlayerIdentity()->PartnerMatchingIdentifiers;
    }
    request.Data = ServerLogStoryEvaluateData::Make(rating).ToJson();
    api->RequestServerLogging(request);
}

}  // namespace game
