#include "api/LanguageRecords.h"

#include <string>

#include "api/UserStatusRecords.h"
#include "data/DeviceInfoUtil.h"
#include "data/MasterDataManager.h"

namespace game {

ApiBatch LanguageListRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId)
        .Text("app_type_id", DeviceInfoUtil::GetAppType())
        .Text("package_name", DeviceInfoUtil::GetPackageName());
    return batch;
}

ApiBatch I18nMasterRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId).DecimalText("language_id", LangugeId).Text("package_name", DeviceInfoUtil::GetPackageName());
    return batch;
}

ApiBatch LanguageSelectRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId).DecimalText("language_id", language_id);
    batch.Call(UserStatusResponse::ApiId);
    MasterDataManager* master = MasterDataManager::Instance();
    if (!master || !master->LoadLocalI18n(language_id))
        batch.Call(I18nApiId)
            .DecimalText("language_id", language_id)
            .Text("package_name", DeviceInfoUtil::GetPackageName());
    return batch;
}

}  // namespace game
