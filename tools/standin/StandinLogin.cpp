/*
 * Answers the calls a client makes around login from the StandinLogin held in the shared server
 * state. A seed object is checked by SeedLogin and stored field by field through a table of member
 * pointers; handlers registered by code then return those fields, some after checking the call's
 * own fields. A few calls also change the state: they keep account ids and push tokens, mark the
 * user as known or add points to the user status. AddLoginHandlers wraps the "020001" handler it
 * finds, so that handler has to be registered before it runs.
 */
#include "tools/standin/StandinLogin.h"

#include <string>
#include <utility>

#include "tools/standin/CallFields.h"
#include "tools/standin/StandinHandlers.h"

namespace standin {

using platform::MakeError;
using platform::Result;
using platform::Value;
using platform::ValueArray;
using platform::ValueMap;

namespace {

constexpr const char* kDemoLogin = R"({
  "login_bonus": {"bonus": {"ticket": 1, "ruby": 0}, "is_finish_tutorial": 1, "is_exist_player": 1,
                  "voicechat_app_id": "standin-voice", "is_voicechat_enabled": 0},
  "analytics_user_id": "standin-analytics-1001",
  "ad_config": {"is_rewarded_ads_enabled": false, "is_video_ads_enabled": false},
  "ad_urls": {"dramas": [{"title_key": "AD_DEMO_TITLE", "detail_key": "AD_DEMO_DETAIL", "image": "",
                          "package_name": "net.sorvane.other", "url": "https://example.invalid/other",
                          "at": ["top"], "weight": 1}]},
  "constants": {"constants_version": "1", "max_name_size": "12"},
  "invite": {"title": "INVITE_TITLE", "message": "INVITE_MESSAGE", "action_text": "INVITE_ACTION",
             "deeplink": "sorvane://invite", "referrer": {"src": "invite"}},
  "video_bonus": {"bonus": 1, "deeplink": "primary"},
  "minigame_status": {"game": "", "badge": false},
  "minigame_start": {"point": 10, "prize": 0, "ad": 0, "adnetwork": "primary"},
  "minigame_ad_bonus": {"point": 5}
})";

// The seed's keys and the answers they fill, each a map.
struct SeedKey {
    const char* Key;
    Value StandinLogin::*Field;
};
// "analytics_user_id" has no row because it is a text and not a map; SeedLogin reads it on its
// own. A new map answer needs a row here, or its seed key is ignored without an error.
constexpr SeedKey kSeedKeys[] = {
    {"login_bonus", &StandinLogin::LoginBonus},     {"ad_config", &StandinLogin::AdConfig},
    {"ad_urls", &StandinLogin::AdUrls},             {"constants", &StandinLogin::Constants},
    {"invite", &StandinLogin::Invite},              {"video_bonus", &StandinLogin::VideoBonus},
    {"minigame_status", &StandinLogin::MiniGameStatus}, {"minigame_start", &StandinLogin::MiniGameStart},
    {"minigame_ad_bonus", &StandinLogin::MiniGameAdBonus},
};

Result<Value> Account(const Value& call, StandinState& state) {
    auto account = Text(call, "account_id");
    if (!account) return account.Err();
    // Reached only once the call has given its account id, so a refused call neither keeps an
    // account nor marks the user as known.
    Keep(state.Login.Accounts, std::move(*account));
    // From its first login on, the server knows the user: later tokens answer "is_init" 1.
    state.IsInit = 1;
    return state.Login.LoginBonus;
}

Result<Value> AnalyticsUserId(const Value&, StandinState& state) {
    return Map({{"analytics_user_id", Value(state.Login.AnalyticsUserId)}});
}

// The token is a text, or nil before the device has one; only whether it came is kept.
Result<Value> PushToken(const Value& call, StandinState& state) {
    const Value& token = call["token"];
    if (!token.IsString() && !token.IsNil()) return Bad(call, "token must be a string or nil");
    // The call is const and a form of it goes into the state, so the token's text is replaced in a
    // copy before that copy is kept.
    Value kept = call;
    if (token.IsString()) kept.Set("token", Value("<redacted>"));
    Keep(state.Login.PushTokens, std::move(kept));
    return Value(true);
}

Result<Value> ConstantList(const Value& call, StandinState& state) {
    auto version = Text(call, "version");
    if (!version) return version.Err();
    // The versions are compared as texts: with the demo's "1", a call with "1" gets the empty map
    // and one with "01" gets all constants. Constants without a version text are sent in full.
    const std::string* current = state.Login.Constants["constants_version"].GetString();
    // The client holds these constants already.
    if (current && *current == *version) return Value(ValueMap{});
    return state.Login.Constants;
}

Result<Value> LanguageList(const Value& call, StandinState& state) {
    if (auto app = Text(call, "app_type_id"); !app) return app.Err();
    if (auto package = Text(call, "package_name"); !package) return package.Err();
    return state.Languages.IsArray() ? state.Languages : Value(ValueArray{});
}

Result<Value> Invite(const Value& call, StandinState& state) {
    if (auto package = Text(call, "package_name"); !package) return package.Err();
    return state.Login.Invite;
}

void AddPoints(StandinState& state, const Value& record) {
    // With 40 points and a record of 10 the status ends at 50; a status without an integer "point"
    // counts from 0. A record without one, or a status that is no map, adds nothing, and the
    // caller still answers.
    const auto points = record["point"].GetInteger();
    if (!points || !state.UserStatus.IsMap()) return;
    const auto now = state.UserStatus["point"].GetInteger().value_or(0);
    state.UserStatus.Set("point", Value(static_cast<std::int32_t>(now + *points)));
}

Result<Value> MiniGameStart(const Value&, StandinState& state) {
    // Nothing here remembers an earlier start, so a repeated call adds the points again.
    AddPoints(state, state.Login.MiniGameStart);
    return state.Login.MiniGameStart;
}

Result<Value> MiniGameAdBonus(const Value&, StandinState& state) {
    AddPoints(state, state.Login.MiniGameAdBonus);
    return state.Login.MiniGameAdBonus;
}

// "010004": the house ads, each picture named by a store path ("/store/...") given as an
// address of the store this server serves.
Result<Value> AdUrls(const Value&, StandinState& state) {
    // A copy, so the state keeps the bare store path and each call puts the current base URL in
    // front of it.
    Value answer = state.Login.AdUrls;
    const Value* dramas = answer.Find("dramas");
    if (!dramas || !dramas->IsArray()) return answer;
    ValueArray ads = dramas->AsArray();
    for (Value& ad : ads) {
        const std::string* image = ad.IsMap() ? ad["image"].GetString() : nullptr;
        if (image && image->rfind("/store/", 0) == 0)
            ad.Set("image", Value(state.Catalogue.StoreBaseUrl + *image));
    }
    answer.Set("dramas", Value(std::move(ads)));
    return answer;
}

// What a key answers as it stands in the state.
StandinHandlers::CallHandler Answer(Value StandinLogin::*field) {
    // The lambda holds the member pointer and not the value, so answers seeded after the
    // registration are the ones sent.
    return [field](const Value&, StandinState& state) -> Result<Value> { return state.Login.*field; };
}

}  // namespace

StandinLogin DemoLogin() {
    StandinLogin login;
    bool ok = false;
    const Value seed = StandinHandlers::FromJson(kDemoLogin, ok);
    (void)SeedLogin(login, seed);
    return login;
}

platform::Status SeedLogin(StandinLogin& login, const Value& seed) {
    if (!seed.IsMap()) return MakeError(platform::ErrorCode::Format, "login.json is no JSON object");
    // Fields without a key in the seed keep the login's present value, as do the kept accounts and
    // push tokens. An error return drops this copy and leaves the login alone.
    StandinLogin read = login;
    for (const SeedKey& key : kSeedKeys) {
        const Value* value = seed.Find(key.Key);
        if (!value) continue;
        if (!value->IsMap())
            return MakeError(platform::ErrorCode::Format, std::string("login.json: ") + key.Key + " is no object");
        read.*key.Field = *value;
    }
    if (const Value* id = seed.Find("analytics_user_id")) {
        const std::string* text = id->GetString();
        if (!text) return MakeError(platform::ErrorCode::Format, "login.json: analytics_user_id is no text");
        read.AnalyticsUserId = *text;
    }
    login = std::move(read);
    return {};
}

void AddLoginHandlers(StandinHandlers& handlers) {
    handlers.SetHandler("010001", Account);
    handlers.SetHandler("050036", AnalyticsUserId);
    handlers.SetHandler("010012", PushToken);
    handlers.SetHandler("020009", Answer(&StandinLogin::AdConfig));
    handlers.SetHandler("010004", AdUrls);
    handlers.SetHandler("010006", ConstantList);
    handlers.SetHandler("013003", Answer(&StandinLogin::MiniGameStatus));
    handlers.SetHandler("070001", LanguageList);
    handlers.SetHandler("010005", Invite);
    handlers.SetHandler("010007", Answer(&StandinLogin::VideoBonus));
    handlers.SetHandler("013001", MiniGameStart);
    handlers.SetHandler("013002", MiniGameAdBonus);
    // The login asks for the package's drama record by its package name; the catalogue's
    // answer by drama id stays as it is.
    handlers.SetHandler("020001", [byId = handlers.Handler("020001")](const Value& call,
                                                                      StandinState& state) -> Result<Value> {
        // A call with a "drama_id" goes unchanged to the handler captured at registration; if
        // there was none, each call is refused here.
        if (call.Find("drama_id") || !byId) return byId ? byId(call, state) : Bad(call, "no drama handler");
        auto package = Text(call, "package_name");
        if (!package) return package.Err();
        const Value* drama = FindDramaOfPackage(state.Catalogue, *package);
        // A package the catalogue does not hold has no record: nil.
        if (!drama) return Value();
        const auto id = (*drama)["drama_id"].GetInteger();
        // The earlier handler does the answering here too, given a new call that carries the drama
        // id as a text, so 7 becomes "7". Other fields of the client's call are not passed on.
        return byId(Map({{"id", Value("020001")}, {"drama_id", Value(std::to_string(id.value_or(0)))}}), state);
    });
}

}  // namespace standin
