#include "api/LoginRecords.h"

#include <string>
#include <string_view>

#include "api/ShopRecords.h"
#include "api/UserStatusRecords.h"
#include "data/DeviceInfoUtil.h"
#include "data/MasterDataManager.h"
#include "data/MasterDataRecords.h"
#include "data/MiniGameRecords.h"
#include "data/UserDataManager.h"
#include "data/UserProfileRecord.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/services/IPushMessaging.h"
#include "platform/services/Services.h"

namespace game {

using platform::ErrorCode;
using platform::MakeError;
using platform::Status;
using platform::Value;
using platform::formats::MsgPackKey;
using platform::formats::MsgPackView;
using platform::log::Log;

namespace {

const bool kResetRegistered = (platform::StaticRegistry::Add([] {
                                   LoginContext::PlatformAccountId = nullptr;
                                   LoginContext::PushToken = nullptr;
                               }),
                               true);

constexpr const char* kAnalyticsUserIdKey = "analytics_user_id";

void AddAccount(ApiBatch& batch) {
    batch.Call(LoginRequest::AccountApiId)
        .Text("account_id", LoginContext::PlatformAccountId ? LoginContext::PlatformAccountId() : std::string());
}

void AddLanguageList(ApiBatch& batch) {
    batch.Call(LoginRequest::LanguageListApiId)
        .Text("app_type_id", DeviceInfoUtil::GetAppType())
        .Text("package_name", DeviceInfoUtil::GetPackageName());
}

std::string KeyText(const MsgPackKey& key) {
    return key.IsString() ? std::string(key.String()) : std::to_string(key.Integer());
}

void LogKeys(MsgPackView answer) {
    std::string keys;
    for (const auto& [key, value] : answer.Entries()) {
        (void)value;
        if (!keys.empty()) keys += ",";
        keys += KeyText(key);
    }
    Log::Info("<color=orange>Received login keys: {}</color>", keys);
}

Status WithId(std::string_view apiId, const Status& st) {
    if (st) return st;
    return MakeError(st.Err().Code, "the login's \"" + std::string(apiId) + "\" entry: " + st.Message());
}

Status NoManagers() {
    return MakeError(ErrorCode::State, "no user or master data manager for the login answer");
}

// One entry of a login answer: how it is read without applying it, and how it is applied.
// The mini-game status and the shop lists are only checked here: the login's follow-up steps
// apply them from the whole answer.
struct EntryHandler {
    const char* ApiId;
    Status (*Check)(const Value& entry, const UserDataManager& users);
    Status (*Apply)(const Value& entry, UserDataManager& users, MasterDataManager& master);
};

constexpr EntryHandler kLoginBonus{
    LoginRequest::AccountApiId,
    [](const Value& e, const UserDataManager& u) { return u.CheckLoginBonus(e); },
    [](const Value& e, UserDataManager& u, MasterDataManager&) { return u.ResponseLoginBonus(e); }};

constexpr EntryHandler kUserStatus{
    LoginRequest::UserStatusApiId,
    [](const Value& e, const UserDataManager&) -> Status {
        auto record = UserProfileRecord::Unpack(e);
        return record ? Status() : Status(record.Err());
    },
    [](const Value& e, UserDataManager& u, MasterDataManager&) { return u.ResponseUserStatusRequest(e); }};

constexpr EntryHandler kLanguageList{
    LoginRequest::LanguageListApiId,
    [](const Value& e, const UserDataManager&) { return MasterDataManager::CheckLanguageList(e); },
    [](const Value& e, UserDataManager&, MasterDataManager& m) { return m.ResponseLanguageList(e); }};

constexpr EntryHandler kLoginEntries[] = {
    kLoginBonus,
    {LoginRequest::AnalyticsUserApiId,
     [](const Value& e, const UserDataManager&) -> Status {
         auto id = ReadAnalyticsUserId(e);
         return id ? Status() : Status(id.Err());
     },
     [](const Value& e, UserDataManager&, MasterDataManager&) -> Status {
         auto id = ReadAnalyticsUserId(e);
         if (!id) return id.Err();
         if (*id) platform::services::Services::PushMessaging().SetUserId(**id);
         return {};
     }},
    // Nil for a package the server holds no drama of: nothing to store.
    {LoginRequest::DramaApiId,
     [](const Value& e, const UserDataManager&) -> Status {
         if (e.IsNil()) return {};
         auto drama = DramaMasterData::Unpack(e);
         return drama ? Status() : Status(drama.Err());
     },
     [](const Value& e, UserDataManager&, MasterDataManager& m) -> Status {
         if (e.IsNil()) return {};
         auto drama = DramaMasterData::Unpack(e);
         if (!drama) return drama.Err();
         m.SetDramaMasterData(std::move(*drama));
         return {};
     }},
    {LoginRequest::AdConfigApiId, [](const Value& e, const UserDataManager& u) { return u.CheckAdConfig(e); },
     [](const Value& e, UserDataManager& u, MasterDataManager&) { return u.ResponseAdConfig(e); }},
    {LoginRequest::AdUrlApiId, [](const Value& e, const UserDataManager&) { return UserDataManager::CheckAdURL(e); },
     [](const Value& e, UserDataManager& u, MasterDataManager&) { return u.ResponseAdURL(e); }},
    {LoginRequest::ConstantsApiId,
     [](const Value& e, const UserDataManager&) { return MasterDataManager::CheckConstantList(e); },
     [](const Value& e, UserDataManager&, MasterDataManager& m) { return m.ResponseConstantList(e); }},
    kUserStatus,
    {LoginRequest::MiniGameStatusApiId,
     [](const Value& e, const UserDataManager&) -> Status {
         auto badge = BadgeRecord::Unpack(e);
         return badge ? Status() : Status(badge.Err());
     },
     nullptr},
    kLanguageList,
    {LoginRequest::InviteApiId,
     [](const Value& e, const UserDataManager&) { return UserDataManager::CheckInviteData(e); },
     [](const Value& e, UserDataManager& u, MasterDataManager&) { return u.ResponseInviteData(e); }},
    {LoginRequest::VideoBonusApiId,
     [](const Value& e, const UserDataManager&) { return UserDataManager::CheckVideoBonus(e); },
     [](const Value& e, UserDataManager& u, MasterDataManager&) { return u.ResponseVideoBonus(e); }},
    {LoginRequest::DramaListApiId,
     [](const Value& e, const UserDataManager&) { return MasterDataManager::CheckDramaList(e); },
     [](const Value& e, UserDataManager&, MasterDataManager& m) { return m.ResponseDramaList(e); }},
};

constexpr EntryHandler kStartupEntries[] = {kLoginBonus, kUserStatus, kLanguageList};

template <std::size_t N>
const EntryHandler* FindHandler(const EntryHandler (&table)[N], const MsgPackKey& key) {
    if (!key.IsString()) return nullptr;
    for (const EntryHandler& h : table)
        if (key.String() == h.ApiId) return &h;
    return nullptr;
}

template <std::size_t N>
Status CheckEntries(MsgPackView answer, const EntryHandler (&table)[N]) {
    if (!answer.IsMap()) return MakeError(ErrorCode::Format, "the login answer is no map");
    const UserDataManager* users = UserDataManager::Instance();
    if (!users || !MasterDataManager::Instance()) return NoManagers();
    for (const auto& [key, value] : answer.Entries()) {
        const EntryHandler* h = FindHandler(table, key);
        if (!h) continue;
        if (auto st = h->Check(value.ToValue(), *users); !st) return WithId(h->ApiId, st);
    }
    return {};
}

template <std::size_t N>
Status ApplyEntries(MsgPackView answer, const EntryHandler (&table)[N]) {
    LogKeys(answer);
    UserDataManager* users = UserDataManager::Instance();
    MasterDataManager* master = MasterDataManager::Instance();
    if (!users || !master) return NoManagers();
    for (const auto& [key, value] : answer.Entries()) {
        const EntryHandler* h = FindHandler(table, key);
        if (!h || !h->Apply) continue;
        if (auto st = h->Apply(value.ToValue(), *users, *master); !st) return WithId(h->ApiId, st);
    }
    return {};
}

}  // namespace

ApiBatch LoginRequest::packed() const {
    const std::string package = DeviceInfoUtil::GetPackageName();
    ApiBatch batch;
    AddAccount(batch);
    batch.Call(AnalyticsUserApiId);
    const platform::Secret token = LoginContext::PushToken ? LoginContext::PushToken() : platform::Secret();
    batch.Call(PushTokenApiId)
        .TextOrNil("token", token.Empty() ? std::nullopt : std::optional<std::string>(token.Reveal()));
    batch.Call(DramaApiId).Text("package_name", package);
    batch.Call(AdConfigApiId);
    batch.Call(AdUrlApiId);
    const MasterDataManager* master = MasterDataManager::Instance();
    batch.Call(ConstantsApiId)
        .Text("version", master ? master->GetStringConstant(MasterDataManager::ConstantsVersionKey, "") : "");
    batch.Call(UserStatusApiId);
    batch.Call(MiniGameStatusApiId);
    AddLanguageList(batch);
    batch.Call(ShopProductApiId);
    batch.Call(ShopExchangeApiId);
    batch.Call(InviteApiId).Text("package_name", package);
    batch.Call(VideoBonusApiId);
    return batch;
}

ApiBatch StartupLoginRequest::packed() const {
    ApiBatch batch;
    AddAccount(batch);
    batch.Call(LoginRequest::UserStatusApiId);
    AddLanguageList(batch);
    return batch;
}

platform::Result<std::optional<std::string>> ReadAnalyticsUserId(const Value& entry) {
    if (entry.IsNil()) return std::optional<std::string>();
    if (!entry.IsMap())
        return MakeError(ErrorCode::Format,
                         std::string("the analytics user id entry is ") + entry.KindName() + ", not a map");
    const Value* id = entry.Find(kAnalyticsUserIdKey);
    if (!id || id->IsNil()) return std::optional<std::string>();
    const std::string* text = id->GetString();
    if (!text) return MakeError(ErrorCode::Format, "the analytics user id is no text");
    if (text->empty()) return std::optional<std::string>();
    return std::optional<std::string>(*text);
}

Status LoginResponse::Check(MsgPackView answer) {
    if (auto st = CheckEntries(answer, kLoginEntries); !st) return st;
    if (auto lists = ShopProductResponseReader::Unpack(answer); !lists) return lists.Err();
    return {};
}

Status LoginResponse::Unpack(MsgPackView answer) { return ApplyEntries(answer, kLoginEntries); }

Status StartupLoginResponse::Check(MsgPackView answer) { return CheckEntries(answer, kStartupEntries); }

Status StartupLoginResponse::Unpack(MsgPackView answer) { return ApplyEntries(answer, kStartupEntries); }

}  // namespace game
