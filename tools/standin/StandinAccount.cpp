#include "tools/standin/StandinAccount.h"

#include <array>
#include <ctime>
#include <random>
#include <string>

#include "tools/standin/CallFields.h"
#include "tools/standin/StandinChapterEnd.h"
#include "tools/standin/StandinHandlers.h"

namespace standin {

using platform::Result;
using platform::Value;
using platform::ValueArray;

namespace {

constexpr std::array<const char*, 4> kTimeStampKeys{"last_login", "last_ticket_consumed",
                                                    "last_local_purchase", "last_remote_purchase"};

// "050012": [true, ""] with the address taken into the user status, or [false, message].
Result<Value> UpdateEmail(const Value& call, StandinState& state) {
    auto email = Text(call, "email");
    if (!email) return email.Err();
    if (!PlausibleEmail(*email)) return Value(ValueArray{Value(false), Value(EmailRefusedMessage)});
    if (state.UserStatus.IsMap()) state.UserStatus.Set("email", Value(*email));
    return Value(ValueArray{Value(true), Value("")});
}

// "050010": the four flags are booleans and exactly one is set; its event is stamped now.
Result<Value> UpdateTimeStamp(const Value& call, StandinState& state) {
    const char* happened = nullptr;
    for (const char* key : kTimeStampKeys) {
        const auto flag = call[key].GetBool();
        if (!flag) return Bad(call, std::string(key) + " must be a boolean");
        if (!*flag) continue;
        if (happened) return Bad(call, "more than one event is set");
        happened = key;
    }
    if (!happened) return Bad(call, "no event is set");
    state.Account.TimeStamps[happened] = static_cast<std::int64_t>(std::time(nullptr));
    return Value(true);
}

// "090001": the token joins or leaves the key's subscribers.
Result<Value> SubscribeEvent(const Value& call, StandinState& state) {
    auto key = Text(call, "key");
    if (!key) return key.Err();
    auto token = Text(call, "token");
    if (!token) return token.Err();
    const auto regist = call["regist"].GetBool();
    if (!regist) return Bad(call, "regist must be a boolean");
    if (key->empty() || token->empty()) return Bad(call, "key and token must not be empty");
    auto& subscribers = state.Account.Subscriptions;
    if (*regist) {
        subscribers[*key].insert(*token);
    } else if (const auto it = subscribers.find(*key); it != subscribers.end()) {
        it->second.erase(*token);
        if (it->second.empty()) subscribers.erase(it);
    }
    return Value(true);
}

// The partner's user: the status of another user of the server, a kept one, or a new empty one
// for a player of the drama's scenario saves; none for anybody else.
Value* PartnerUser(StandinState& state, const std::string& partner, std::int32_t drama) {
    if (StandinUser* user = OtherUserByMatchingIdentifier(state, partner); user && user->UserStatus.IsMap())
        return &user->UserStatus;
    if (const auto it = state.Account.Users.find(partner); it != state.Account.Users.end())
        return &it->second;
    const auto saves = state.GroupEpisodes.ScenarioSaves.find(drama);
    if (saves == state.GroupEpisodes.ScenarioSaves.end()) return nullptr;
    for (const Value& save : saves->second) {
        if (save["matching_identifier"].AsString() != partner) continue;
        return &(state.Account.Users[partner] = Map({{"matching_identifier", Value(partner)},
                                                     {"ruby", Value(std::int32_t{0})},
                                                     {"ticket", Value(std::int32_t{0})}}));
    }
    return nullptr;
}

// "060007": the amount leaves the user status and reaches the partner's user. A present to
// oneself or to an unknown partner, of no currency, of nothing, or of more than is held is
// refused and moves nothing.
Result<Value> PresentAsset(const Value& call, StandinState& state) {
    auto partner = Text(call, "partner_matching_identifier");
    if (!partner) return partner.Err();
    auto drama = DecimalText(call, "drama_id");
    if (!drama) return drama.Err();
    auto group = DecimalText(call, "asset_group_id");
    if (!group) return group.Err();
    auto amount = DecimalText(call, "present_num");
    if (!amount) return amount.Err();
    if (auto log = Text(call, "analytics_datas"); !log) return log.Err();
    const char* key = *group == RubyAssetGroup ? "ruby" : *group == TicketAssetGroup ? "ticket" : nullptr;
    if (!key) return Bad(call, "asset group " + std::to_string(*group) + " is no currency");
    if (*amount <= 0) return Bad(call, "present_num must be above 0");
    if (partner->empty() || *partner == state.UserStatus["matching_identifier"].AsString())
        return Bad(call, "the partner is not another player");
    Value* balance = state.UserStatus.IsMap() ? state.UserStatus.Find(key) : nullptr;
    const auto held = balance ? balance->GetInteger() : std::nullopt;
    if (!held || *held < *amount) return Bad(call, std::string("not enough ") + key);
    Value* receiver = PartnerUser(state, *partner, *drama);
    if (!receiver) return Bad(call, "no partner " + *partner);
    const auto has = (*receiver)[key].GetInteger().value_or(0);
    if (has > INT32_MAX - *amount) return Bad(call, std::string("the partner cannot hold more ") + key);
    *balance = Value(static_cast<std::int32_t>(*held - *amount));
    receiver->Set(key, Value(static_cast<std::int32_t>(has + *amount)));
    Keep(state.Account.Presents, call);
    return Value(true);
}

std::string RandomToken() {
    static std::mt19937_64 engine{std::random_device{}()};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 32; ++i) token.push_back(kHex[engine() % 16]);
    return token;
}

// "050037": {"token": ...}, the same for every ask of one channel.
Result<Value> VoiceToken(const Value& call, StandinState& state) {
    auto channel = Text(call, "channel_name");
    if (!channel) return channel.Err();
    if (channel->empty()) return Bad(call, "channel_name must not be empty");
    if (auto uid = Integer(call, "uid"); !uid) return uid.Err();
    auto [it, made] = state.Account.VoiceTokens.try_emplace(*channel);
    if (made) it->second = RandomToken();
    return Map({{"token", Value(it->second)}});
}

// "010003": {"url": the prefix and the package}.
Result<Value> StoreUrl(const Value& call, StandinState& state) {
    auto package = Text(call, "package_name");
    if (!package) return package.Err();
    if (auto os = Text(call, "os_type"); !os) return os.Err();
    return Map({{"url", Value(state.Account.StoreUrlPrefix + *package)}});
}

}  // namespace

bool PlausibleEmail(const std::string& address) {
    const auto at = address.find('@');
    if (at == std::string::npos || at == 0 || address.find('@', at + 1) != std::string::npos) return false;
    if (address.find_first_of(" \t\r\n") != std::string::npos) return false;
    const std::string domain = address.substr(at + 1);
    const auto dot = domain.find('.');
    return dot != std::string::npos && dot != 0 && domain.back() != '.';
}

StandinAccount DemoAccount() {
    StandinAccount account;
    account.Users["standin-partner"] = Map({{"user_id", Value(std::int32_t{1002})},
                                            {"matching_identifier", Value("standin-partner")},
                                            {"ruby", Value(std::int32_t{0})},
                                            {"ticket", Value(std::int32_t{0})}});
    return account;
}

void AddAccountHandlers(StandinHandlers& handlers) {
    handlers.SetHandler("050012", UpdateEmail);
    handlers.SetHandler("050010", UpdateTimeStamp);
    handlers.SetHandler("090001", SubscribeEvent);
    handlers.SetHandler("060007", PresentAsset);
    handlers.SetHandler("050037", VoiceToken);
    handlers.SetHandler("010003", StoreUrl);
}

}  // namespace standin
