// ApiManager's account and device calls: the e-mail address and its verdict, the time stamp of
// a user event, the push-event subscription, a present to the partner, the voice-chat token and
// the store page address.
#include <memory>
#include <utility>

#include "api/AccountRecords.h"
#include "api/ApiManager.h"
#include "api/UserStatusRecords.h"
#include "data/DeviceInfoUtil.h"
#include "data/UserDataManager.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::Status;
using platform::formats::MsgPackView;

// Builds the account and device requests from the caller's values and gives SendRequest two
// handlers, one for the answer and one for a failed call. Where an answer is read here, its
// handler returns the reader's error before any success callback runs, and an empty Status once it
// is done. The e-mail call has three outcomes: accepted, refused by the server, and failed. It
// also applies the user status, which the present call leaves to StatusApplied. Calls whose answer
// carries nothing for the caller go through AnswerIgnored.
void ApiManager::RequestUpdateEmail(const std::string& email, std::function<void()> onSuccess,
                                    std::function<void(const std::string&)> onFailure) {
    UpdateEmailRequest request;
    request.email = email;
    // The headers are made anew for this call, so the extra entry reaches no other request.
    auto headers = std::make_shared<ApiHeaders>();
    headers->Set("X-ignoreError", "1");
    // Both roads reach the one failure callback: a refusal with the server's message, a failed
    // call with the fixed one.
    auto failed = std::make_shared<std::function<void(const std::string&)>>(std::move(onFailure));
    // Both handlers hold the same shared failure callback. Moving onFailure into one of them would
    // leave the other with an emptied function.
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess), failed](MsgPackView answer) -> Status {
            // The whole answer is read before the status is applied: a bad verdict applies nothing.
            if (!answer.Find(UserStatusResponse::ApiId))
                return MakeError(ErrorCode::Format, "the e-mail answer carries no user status");
            if (auto st = UserStatusResponse::Check(answer); !st) return st;
            // Check has passed but nothing is applied yet, so an unreadable verdict can still
            // return here with the user status untouched.
            auto verdict = UpdateEmailVerdict::Unpack(answer);
            if (!verdict) return verdict.Err();
            if (auto st = UserStatusResponse::Unpack(answer); !st) return st;
            // A refusal is a completed call: the status above stays applied and the handler still
            // returns an empty Status. With Accepted false and Message "in use", onFailure gets
            // "in use", not the fixed text.
            if (verdict->Accepted) {
                // Callers may pass no callback. Calling an empty std::function would throw, hence
                // the test.
                if (onSuccess) onSuccess();
            } else if (*failed) {
                (*failed)(verdict->Message);
            }
            return {};
        },
        [failed] {
            // No verdict exists on this road, so the fixed message stands in for the server's.
            if (*failed) (*failed)(UpdateEmailFailMessage);
        },
        std::move(headers));
}

// Nothing here reads the answer; the caller learns only that the call went through or failed.
void ApiManager::UpdateTimeStamp(TimeStampKind kind, std::function<void()> onSuccess,
                                 std::function<void()> onFailure) {
    SendRequest(UpdateTimeStampRequest::Make(kind).packed(), AnswerIgnored(std::move(onSuccess)),
                std::move(onFailure));
}

void ApiManager::RequestSubscribeEvent(const std::string& key, const std::string& token, bool regist,
                                       std::function<void()> onSuccess, std::function<void()> onFailure) {
    SubscribeEventRequest request;
    request.key = key;
    request.token = token;
    request.remoteRegist = regist;
    SendRequest(request.packed(), AnswerIgnored(std::move(onSuccess)), std::move(onFailure));
}

void ApiManager::RequestPresentAsset(const std::string& partnerMatchingIdentifier, std::int32_t dramaId,
                                     std::int32_t assetGroupId, std::int32_t presentNum,
                                     std::function<void()> onSuccess, std::function<void()> onFailure) {
    PresentAssetRequest request;
    request.partner_matching_identifier = partnerMatchingIdentifier;
    request.drama_id = dramaId;
    request.asset_group_id = assetGroupId;
    request.present_num = presentNum;
    // The log data is made at the moment of the call, not taken from the caller.
    request.log_data = ServerLogMenuPresentData::Make();
    SendRequest(request.packed(), StatusApplied(std::move(onSuccess)), std::move(onFailure));
}

void ApiManager::RequestVoiceChatToken(const std::string& channelName,
                                       std::function<void(const std::optional<std::string>&)> onSuccess,
                                       std::function<void()> onFailure) {
    VoiceTokenRequest request;
    request.ChannelName = channelName;
    // Without a user data manager the request is still sent, and Uid keeps the value the request
    // type gives it.
    if (UserDataManager* users = UserDataManager::Instance()) request.Uid = users->UserStatus().UserId;
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
            auto response = VoiceTokenResponse::Unpack(answer);
            if (!response) return response.Err();
            // Token is optional, so onSuccess can run without one; the caller must test it before
            // use.
            if (onSuccess) onSuccess(response->Token);
            return {};
        },
        std::move(onFailure));
}

void ApiManager::RequestStoreUrl(std::function<void(const std::string&)> onSuccess,
                                 std::function<void()> onFailure) {
    StoreUrlRequest request;
    // The package name and system type come from the device, so a caller cannot ask for another
    // app's page.
    request.package_name = DeviceInfoUtil::GetPackageName();
    request.os_type = DeviceInfoUtil::GetOsType();
    SendRequest(
        request.packed(),
        [onSuccess = std::move(onSuccess)](MsgPackView answer) -> Status {
            auto response = StoreUrlResponse::Unpack(answer);
            if (!response) return response.Err();
            // The address is passed by reference to a local response that ends with this handler.
            // A caller that needs it later must copy it.
            if (onSuccess) onSuccess(response->Url);
            return {};
        },
        std::move(onFailure));
}

}  // namespace game
