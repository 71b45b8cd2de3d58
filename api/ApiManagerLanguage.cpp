// ApiManager's language selection.
#include "api/ApiManager.h"
#include "api/LanguageRecords.h"
#include "api/UserStatusRecords.h"
#include "data/DeviceInfoUtil.h"
#include "data/MasterDataManager.h"

namespace game {

void ApiManager::RequestLanguageSelect(std::int32_t languageId, std::function<void()> onSuccess,
                                       std::function<void()> onFailure) {
    LanguageSelectRequest request;
    request.language_id = languageId;
    auto headers = std::make_shared<ApiHeaders>();
    headers->Set("X-appType", DeviceInfoUtil::GetAppType());
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](platform::formats::MsgPackView answer) -> platform::Status {
            if (auto checked = UserStatusResponse::Check(answer); !checked) return checked;
            // The texts go first: a table that cannot be read fails the call before the user
            // status (and with it the user's language) changes.
            if (const auto texts = answer.Find(LanguageSelectRequest::I18nApiId)) {
                MasterDataManager* master = MasterDataManager::Instance();
                if (!master)
                    return platform::MakeError(platform::ErrorCode::State,
                                               "no master data manager for the localised texts");
                if (auto applied = master->ResponseI18NList(texts->ToValue()); !applied) return applied;
            }
            if (auto applied = UserStatusResponse::Unpack(answer); !applied) return applied;
            if (onSuccess) onSuccess();
            return {};
        },
        [onFailure = std::move(onFailure)] {
            if (onFailure) onFailure();
        },
        std::move(headers));
}

}  // namespace game
