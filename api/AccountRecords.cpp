/*
 * Packs the account and device requests into API batches and reads back the answers that carry
 * data. Each packed() opens a call under the request's ApiId and adds its parameters; the e-mail
 * and present requests then open a second call that asks for the user status. The Unpack functions
 * look up the entry under that same ApiId and report a wrong shape as a format error built by Bad.
 * A missing entry is an error for the e-mail verdict, but an empty successful result for the voice
 * token and the store address.
 */
#include "api/AccountRecords.h"

#include <string_view>

#include "api/UserStatusRecords.h"
#include "platform/core/Text.h"
#include "platform/log/Log.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::formats::MsgPackView;

namespace {

// Bad("050012", "missing") gives the text: answer "050012": missing.
platform::Error Bad(const char* id, const std::string& what) {
    return MakeError(ErrorCode::Format, std::string("answer \"") + id + "\": " + what);
}

// The entry of the id when it is a map; none when the answer has no entry of the id.
platform::Result<std::optional<MsgPackView>> MapEntry(MsgPackView answer, const char* id) {
    const auto entry = answer.Find(id);
    // Absence is a success that holds an empty optional, so callers test twice: first the result
    // for an error, then the optional inside it for an entry.
    if (!entry) return std::optional<MsgPackView>();
    if (!entry->IsMap()) return Bad(id, std::string("a map expected, got ") + entry->KindName());
    return std::optional<MsgPackView>(*entry);
}

// The map's text under the key; none without the key, an error for anything but text.
platform::Result<std::optional<std::string>> TextOf(MsgPackView map, const char* id, const char* key) {
    const auto value = map.Find(key);
    if (!value) return std::optional<std::string>();
    const auto text = value->GetString();
    if (!text) return Bad(id, std::string("\"") + key + "\" is no text but " + value->KindName());
    return std::optional<std::string>(std::string(*text));
}

}  // namespace

ApiBatch UpdateEmailRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId).Text("email", email);
    // The e-mail call must be complete by now, because a call takes no more keys once the next one
    // is opened.
    batch.Call(UserStatusResponse::ApiId);
    return batch;
}

platform::Result<UpdateEmailVerdict> UpdateEmailVerdict::Unpack(MsgPackView answer) {
    const auto entry = answer.Find(UpdateEmailRequest::ApiId);
    if (!entry) return Bad(UpdateEmailRequest::ApiId, "missing");
    // The size is checked before At(0) and At(1) are read. A longer array passes, and its further
    // elements are ignored.
    if (!entry->IsArray() || entry->Size() < 2)
        return Bad(UpdateEmailRequest::ApiId, "a verdict and a message expected");
    const auto accepted = entry->At(0).GetBool();
    const auto message = entry->At(1).GetString();
    // Both are optionals, so this tests for the right kinds and not for the verdict itself: a
    // verdict of false is still unpacked as a success.
    if (!accepted || !message)
        return Bad(UpdateEmailRequest::ApiId, "a boolean verdict and a text message expected");
    return UpdateEmailVerdict{*accepted, std::string(*message)};
}

UpdateTimeStampRequest UpdateTimeStampRequest::Make(TimeStampKind kind) {
    UpdateTimeStampRequest request;
    // One comparison per flag: TICKET_CONSUMED gives false, true, false, false. A kind added to
    // the enum without a line here would send four false flags.
    request.LastLogin = kind == TimeStampKind::LOGIN;
    request.LastTicketConsumed = kind == TimeStampKind::TICKET_CONSUMED;
    request.LastLocalPurchase = kind == TimeStampKind::LOCAL_PURCHASE;
    request.LastRemotePurchase = kind == TimeStampKind::REMOTE_PURCHASE;
    return request;
}

ApiBatch UpdateTimeStampRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId)
        .Bool("last_login", LastLogin)
        .Bool("last_ticket_consumed", LastTicketConsumed)
        .Bool("last_local_purchase", LastLocalPurchase)
        .Bool("last_remote_purchase", LastRemotePurchase);
    return batch;
}

ApiBatch SubscribeEventRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId).Text("key", key).Text("token", token).Bool("regist", remoteRegist);
    return batch;
}

ApiBatch PresentAssetRequest::packed() const {
    ApiBatch batch;
    // The call is held in a variable so that the optional log data can join it below. It has to be
    // used up before the status call opens, since AddKey asserts that only the last call takes
    // keys.
    ApiCall call = batch.Call(ApiId);
    call.Text("partner_matching_identifier", partner_matching_identifier)
        .DecimalText("drama_id", drama_id)
        .DecimalText("asset_group_id", asset_group_id)
        .DecimalText("present_num", present_num);
    if (log_data) call.Text("analytics_datas", log_data->ToJson());
    batch.Call(UserStatusResponse::ApiId);
    return batch;
}

ApiBatch VoiceTokenRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId).Text("channel_name", ChannelName).Int32("uid", Uid);
    return batch;
}

platform::Result<VoiceTokenResponse> VoiceTokenResponse::Unpack(MsgPackView answer) {
    VoiceTokenResponse out;
    auto entry = MapEntry(answer, VoiceTokenRequest::ApiId);
    if (!entry) return entry.Err();
    // The first test was for an error, this one is for absence: without an entry the caller gets a
    // success with no token.
    if (!*entry) return out;
    auto token = TextOf(**entry, VoiceTokenRequest::ApiId, "token");
    if (!token) return token.Err();
    // The whole optional is moved, so a map without "token" also succeeds and leaves Token empty.
    out.Token = std::move(*token);
    return out;
}

ApiBatch StoreUrlRequest::packed() const {
    ApiBatch batch;
    batch.Call(ApiId).Text("package_name", package_name).Text("os_type", os_type);
    return batch;
}

platform::Result<StoreUrlResponse> StoreUrlResponse::Unpack(MsgPackView answer) {
    // The keys are gathered and logged before any check, so they reach the log even when the entry
    // turns out malformed. Keys that are not strings are printed as integers.
    std::string keys;
    for (const auto& [key, value] : answer.Entries()) {
        (void)value;
        if (!keys.empty()) keys += ",";
        keys += key.IsString() ? platform::Text::Printable(key.String()) : std::to_string(key.Integer());
    }
    platform::log::Log::Info("<color=orange>Received shop keys: {}</color>", keys);

    StoreUrlResponse out;
    auto entry = MapEntry(answer, StoreUrlRequest::ApiId);
    if (!entry) return entry.Err();
    if (!*entry) return out;
    auto url = TextOf(**entry, StoreUrlRequest::ApiId, "url");
    if (!url) return url.Err();
    // A map without "url" leaves Url empty, just as a missing entry does; the caller cannot tell
    // the two apart.
    if (*url) out.Url = std::move(**url);
    return out;
}

}  // namespace game
