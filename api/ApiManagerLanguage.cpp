// ApiManager's language calls: the list the server offers, the selection and one language's
// text table.
#include <memory>
#include <utility>

#include "api/ApiManager.h"
#include "api/LanguageRecords.h"
#include "api/UserStatusRecords.h"
#include "data/DeviceInfoUtil.h"
#include "data/MasterDataManager.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::Status;
using platform::formats::MsgPackView;

namespace {

// The answer's "070002" table, when present, to the master data.
Status ApplyTexts(MsgPackView answer) {
    // An answer without the table counts as success and leaves the current texts alone, so callers
    // cannot tell from the status whether texts were replaced.
    const auto texts = answer.Find(LanguageSelectRequest::I18nApiId);
    if (!texts) return {};
    MasterDataManager* master = MasterDataManager::Instance();
    // The manager is needed only if there is a table to store, so its absence does not fail an
    // answer without texts.
    if (!master) return MakeError(ErrorCode::State, "no master data manager for the localised texts");
    return master->ResponseI18NList(texts->ToValue());
}

}  // namespace

// Selects a language and applies the answer in three steps: check the user status, store the
// texts, apply the user status. The early check matters because the texts are replaced before the
// status is unpacked; an unreadable status is thus found while both are still unchanged.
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
            if (auto applied = ApplyTexts(answer); !applied) return applied;
            if (auto applied = UserStatusResponse::Unpack(answer); !applied) return applied;
            if (onSuccess) onSuccess();
            return {};
        },
        [onFailure = std::move(onFailure)] {
            // SendRequest is always given a callable wrapper here, so the test for an empty
            // callback has to be made inside it.
            if (onFailure) onFailure();
        },
        std::move(headers));
}

// Fetches the languages on offer and puts them in the master data. onSuccess gets no list and has
// to read it from there.
void ApiManager::RequestLanguageList(std::function<void()> onSuccess, std::function<void()> onFailure) {
    auto headers = std::make_shared<ApiHeaders>();
    headers->Set("X-versionCheck", "0");
    headers->Set("X-appType", DeviceInfoUtil::GetAppType());
    headers->Set("X-packagename", DeviceInfoUtil::GetPackageName());
    SendRequest(
        LanguageListRequest().packed(),
        [onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
            // Without the entry the stored list stays and the call still succeeds.
            if (const auto list = answer.Find(LanguageListRequest::ApiId)) {
                MasterDataManager* master = MasterDataManager::Instance();
                if (!master) return MakeError(ErrorCode::State, "no master data manager for the languages");
                // Converted once, so the check and the rebuilding work on the same value.
                const platform::Value languages = list->ToValue();
                // Read whole before the list is rebuilt: a bad element keeps the old list.
                if (auto st = MasterDataManager::CheckLanguageList(languages); !st) return st;
                if (auto st = master->ResponseLanguageList(languages); !st) return st;
            }
            if (onSuccess) onSuccess();
            return {};
        },
        std::move(onFailure), std::move(headers));
}

// Loads one language's text table without touching the user status, so the user's selected
// language is not changed by this call. RequestLanguageSelect stores its texts through the same
// ApplyTexts.
void ApiManager::RequestI18nMaster(std::int32_t languageId, std::function<void()> onSuccess,
                                   std::function<void()> onFailure) {
    I18nMasterRequest request;
    request.LangugeId = languageId;
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
            // A table that cannot be stored fails the call before onSuccess, so the callback can
            // rely on the texts being in place if the answer held them.
            if (auto st = ApplyTexts(answer); !st) return st;
            if (onSuccess) onSuccess();
            return {};
        },
        std::move(onFailure));
}

}  // namespace game
