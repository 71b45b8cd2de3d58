// ApiManager's logins: the full login of fourteen calls with its follow-up steps (mini-game
// status, shop lists, the store, the login stamp) and the short start-up login.
#include <memory>
#include <utility>

#include "api/ApiManager.h"
#include "api/LoginRecords.h"
#include "api/ShopRecords.h"
#include "base/UnixTimeUtil.h"
#include "data/DeviceInfoUtil.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/log/Log.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::Status;
using platform::formats::MsgPackView;
using platform::log::Log;

namespace {

// The nine headers both logins send, read when the call is made.
ApiHeadersPtr LoginHeaders() {
    auto headers = std::make_shared<ApiHeaders>();
    headers->Set("X-appVersion", DeviceInfoUtil::GetAppVersion());
    headers->Set("X-osType", DeviceInfoUtil::GetOsType());
    headers->Set("X-osVersion", DeviceInfoUtil::GetOsVersion());
    headers->Set("X-versionCheck", "1");
    headers->Set("X-countryCode", DeviceInfoUtil::GetCountryCode());
    headers->Set("X-deviceName", DeviceInfoUtil::GetDeviceName());
    headers->Set("X-referrer", DeviceInfoUtil::GetReferrer());
    headers->Set("X-appType", DeviceInfoUtil::GetAppType());
    headers->Set("X-packagename", DeviceInfoUtil::GetPackageName());
    return headers;
}

}  // namespace

void ApiManager::RequestLogin(std::function<void()> onSuccess, std::function<void()> onFailure) {
    SendRequest(
        LoginRequest().packed(),
        [onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
            // Read as a whole first: a bad entry applies nothing.
            if (auto st = LoginResponse::Check(answer); !st) return st;
            UserDataManager* users = UserDataManager::Instance();
            MasterDataManager* master = MasterDataManager::Instance();
            if (!users || !master)
                return MakeError(ErrorCode::State, "no user or master data manager for the login answer");
            if (auto st = LoginResponse::Unpack(answer); !st) return st;
            // Replaced in every full login by what the answer holds, none or empty.
            if (auto st = users->ResponseMiniGameStatus(answer.ToValue()); !st) return st;
            auto lists = ShopProductResponseReader::Unpack(answer);
            if (!lists) return lists.Err();
            master->ShopProductResponseData = std::move(*lists);
            if (PurchaseContext::InitializePurchasing) PurchaseContext::InitializePurchasing();
            UserLocalData& local = users->UserLocal();
            local.LastLoginAt(UnixTimeUtil::GetUnixTimeNow());
            local.IsPlayed(false);
            if (!users->SaveUserLocalData()) Log::Warning("The login time is not saved in the local settings");
            if (onSuccess) onSuccess();
            return {};
        },
        std::move(onFailure), LoginHeaders());
}

void ApiManager::RequestStartupLogin(std::function<void()> onSuccess, std::function<void()> onFailure) {
    SendRequest(
        StartupLoginRequest().packed(),
        [onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
            if (auto st = StartupLoginResponse::Check(answer); !st) return st;
            if (auto st = StartupLoginResponse::Unpack(answer); !st) return st;
            if (onSuccess) onSuccess();
            return {};
        },
        std::move(onFailure), LoginHeaders());
}

}  // namespace game
