#include "api/LanguageRecords.h"

#include <string>

#include "api/UserStatusRecords.h"
#include "data/DeviceInfoUtil.h"
#include "data/MasterDataManager.h"

namespace game {

using platform::Value;

platform::ValueArray LanguageSelectRequest::packed() const {
    const std::string id = std::to_string(language_id);
    Value select = ApiCallMap(ApiId, 2);
    select.Set("language_id", Value(id));
    platform::ValueArray maps{std::move(select), ApiCallMap(UserStatusResponse::ApiId)};
    MasterDataManager* master = MasterDataManager::Instance();
    if (!master || !master->LoadLocalI18n(language_id)) {
        Value texts = ApiCallMap(I18nApiId, 3);
        texts.Set("language_id", Value(id));
        texts.Set("package_name", Value(DeviceInfoUtil::GetPackageName()));
        maps.push_back(std::move(texts));
    }
    return maps;
}

}  // namespace game
