// The two logins. LoginRequest is the full batch of fourteen calls: the platform account
// "010001", the analytics user id "050036", the push token "010012", the package's drama record
// "020001", the advert switches "020009", cross-promotion "010004", the server constants
// "010006", the user status "050001", the mini-game status "013003", the languages "070001",
// the shop lists "060001" and "060002", invite texts "010005" and the rewarded-video bonus
// "010007". StartupLoginRequest is the short one of start-up: "010001", "050001", "070001".
// Every value is a string; an absent push token goes as nil.
//
// The answers are read as a whole before anything is applied: LoginResponse::Check reads every
// entry the login knows without changing anything, then LoginResponse::Unpack hands each entry
// to its user-data or master-data handler in the order the answer lists them.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "api/ApiRecordBase.h"
#include "platform/core/Result.h"
#include "platform/core/Secret.h"
#include "platform/core/Value.h"
#include "platform/formats/MsgPackDocument.h"

namespace game {

// What the login batch sends that the app's managers know: the platform account id (the login
// manager) and the push-messaging token (the push-token manager). Each manager sets its hook
// when it wakes and clears it when it goes; unset, the account id is empty and the token absent.
struct LoginContext {
    static inline std::function<std::string()> PlatformAccountId;
    // Empty while no token has arrived.
    static inline std::function<platform::Secret()> PushToken;
};

class LoginRequest : public ApiRequestBase {
public:
    static constexpr const char* AccountApiId = "010001";
    static constexpr const char* AnalyticsUserApiId = "050036";
    static constexpr const char* PushTokenApiId = "010012";
    static constexpr const char* DramaApiId = "020001";
    static constexpr const char* AdConfigApiId = "020009";
    static constexpr const char* AdUrlApiId = "010004";
    static constexpr const char* ConstantsApiId = "010006";
    static constexpr const char* UserStatusApiId = "050001";
    static constexpr const char* MiniGameStatusApiId = "013003";
    static constexpr const char* LanguageListApiId = "070001";
    static constexpr const char* ShopProductApiId = "060001";
    static constexpr const char* ShopExchangeApiId = "060002";
    static constexpr const char* InviteApiId = "010005";
    static constexpr const char* VideoBonusApiId = "010007";
    // Not asked for, but taken from a login answer that carries it: the drama list.
    static constexpr const char* DramaListApiId = "020004";

    // Built afresh on each read, from the values as they are then.
    ApiBatch packed() const override;
};

class StartupLoginRequest : public ApiRequestBase {
public:
    ApiBatch packed() const override;
};

// The analytics user id of a login answer's "050036" entry: a map whose "analytics_user_id" is
// a non-empty text. None for nil or an empty or missing id; another kind is an error. The
// login hands it to the push-messaging and analytics service.
platform::Result<std::optional<std::string>> ReadAnalyticsUserId(const platform::Value& entry);

class LoginResponse : public ApiResponseBase {
public:
    // Reads every entry the full login takes (the mini-game status and the shop lists too)
    // without applying anything; the first bad one is the error.
    static platform::Status Check(platform::formats::MsgPackView answer);
    // Logs the answer's keys, then hands each entry to its handler in the answer's order;
    // entries of other keys are skipped. Check first.
    static platform::Status Unpack(platform::formats::MsgPackView answer);
};

class StartupLoginResponse : public ApiResponseBase {
public:
    // The same for the three entries of the start-up login; any other key is skipped.
    static platform::Status Check(platform::formats::MsgPackView answer);
    static platform::Status Unpack(platform::formats::MsgPackView answer);
};

}  // namespace game
