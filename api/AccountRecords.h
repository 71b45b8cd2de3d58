// The account and device calls: the e-mail address "050012" (with the user status "050001")
// and the server's verdict on it, the time stamp of a user event "050010", a push-event
// subscription "090001", a present of rubies or tickets to the partner "060007" (with
// "050001"), the voice-chat token of a channel "050037" and the store page address "010003".
// Ids and amounts of the present travel as decimal text, the event flags as booleans, the
// voice-chat user id as an integer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "api/ApiRecordBase.h"
#include "api/ServerLogRecords.h"
#include "platform/core/Result.h"
#include "platform/formats/MsgPackDocument.h"

namespace game {

class UpdateEmailRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050012";
    std::string email;

    ApiBatch packed() const override;
};

// The "050012" entry of an answer: an array whose element 0 is the boolean verdict and element 1
// the server's message. A missing entry, or one of another shape, is an error.
struct UpdateEmailVerdict {
    bool Accepted = false;
    std::string Message;

    static platform::Result<UpdateEmailVerdict> Unpack(platform::formats::MsgPackView answer);
};

// Which user event just happened (the argument of ApiManager::UpdateTimeStamp).
enum class TimeStampKind : std::int32_t {
    LOGIN = 0,
    TICKET_CONSUMED = 1,
    LOCAL_PURCHASE = 2,
    REMOTE_PURCHASE = 3,
};

class UpdateTimeStampRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050010";
    bool LastLogin = false;
    bool LastTicketConsumed = false;
    bool LastLocalPurchase = false;
    bool LastRemotePurchase = false;

    // The flag of the kind set, the other three clear.
    static UpdateTimeStampRequest Make(TimeStampKind kind);
    ApiBatch packed() const override;
};

class SubscribeEventRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "090001";
    std::string key;
    std::string token;
    bool remoteRegist = false;  // true registers the token, false unregisters it

    ApiBatch packed() const override;
};

class PresentAssetRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "060007";
    std::string partner_matching_identifier;
    std::int32_t drama_id = 0;
    std::int32_t asset_group_id = 0;  // 2 rubies, 3 tickets
    std::int32_t present_num = 0;
    // Sent as "analytics_datas" when present.
    std::optional<ServerLogMenuPresentData> log_data;

    ApiBatch packed() const override;
};

class VoiceTokenRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050037";
    std::string ChannelName;
    std::int32_t Uid = 0;  // the user id of the user status

    ApiBatch packed() const override;
};

class VoiceTokenResponse : public ApiResponseBase {
public:
    std::optional<std::string> Token;  // none when the answer has none

    // "token" of the "050037" map; an entry that is no map, or a token that is no text, is an
    // error.
    static platform::Result<VoiceTokenResponse> Unpack(platform::formats::MsgPackView answer);
};

class StoreUrlRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "010003";
    std::string package_name;
    std::string os_type;

    ApiBatch packed() const override;
};

class StoreUrlResponse : public ApiResponseBase {
public:
    std::string Url;  // empty when the answer has none

    // Logs the answer's keys, then reads "url" of the "010003" map; an entry that is no map, or
    // an address that is no text, is an error.
    static platform::Result<StoreUrlResponse> Unpack(platform::formats::MsgPackView answer);
};

}  // namespace game
