#include "tools/standin/StandinHandlers.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "platform/core/Text.h"
#include "platform/formats/MsgPack.h"
#include "tools/standin/CallFields.h"
#include "tools/standin/StandinPersist.h"
#include "tools/standin/StandinServerLog.h"

namespace standin {

using platform::Value;
using platform::ValueArray;
using platform::ValueMap;

namespace {

// The outcome travels in the X-Status header while the HTTP status keeps its default of 200. In
// this code 1 is success, 2 a refused request and 4 a bearer token that is not accepted.
Reply StatusReply(int xStatus, std::string body = {}) {
    Reply reply;
    reply.Headers = {{"X-Status", std::to_string(xStatus)}};
    reply.Body = std::move(body);
    return reply;
}

// Recurses through arrays and objects. The object branch is the fall-through for whatever the
// earlier tests let pass, so a failed parse must be caught before calling this, as FromJson does.
Value ToValue(const nlohmann::ordered_json& j) {
    if (j.is_null()) return Value();
    if (j.is_boolean()) return Value(j.get<bool>());
    // Tested before is_number, which is also true for integers and would turn 5 into the double
    // 5.0.
    if (j.is_number_integer()) {
        const auto n = j.get<std::int64_t>();
        if (n >= INT32_MIN && n <= INT32_MAX) return Value(static_cast<std::int32_t>(n));
        return Value(n);
    }
    if (j.is_number()) return Value(j.get<double>());
    if (j.is_string()) return Value(j.get<std::string>());
    if (j.is_array()) {
        ValueArray out;
        for (const auto& e : j) out.push_back(ToValue(e));
        return Value(std::move(out));
    }
    ValueMap out;
    for (const auto& [k, v] : j.items()) out.Set(k, ToValue(v));
    return Value(std::move(out));
}

// Each getter yields something only for a kind it accepts, so the first match decides. A value
// none of them accepts, nil among them, becomes JSON null.
nlohmann::ordered_json ToJson(const Value& v) {
    if (auto i = v.GetInteger()) return *i;
    if (auto d = v.GetDouble()) return *d;
    if (auto b = v.GetBool()) return *b;
    if (const auto* s = v.GetString()) return *s;
    if (const auto* a = v.GetArray()) {
        auto out = nlohmann::ordered_json::array();
        for (const auto& e : *a) out.push_back(ToJson(e));
        return out;
    }
    if (const auto* m = v.GetMap()) {
        auto out = nlohmann::ordered_json::object();
        // JSON object names must be text, so keys of other kinds are written in their text form.
        for (const auto& [k, e] : *m) out[k.ToString()] = ToJson(e);
        return out;
    }
    return nullptr;
}

// Gives -1 for a character that is no hex digit, which lets Decode test both digits before
// combining them.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes URL form encoding in a single pass, so a decoded character is not decoded again: "%2B"
// gives 2 * 16 + 11 = 43, a "+" that stays a plus. A "%" without two hex digits after it is kept
// as it stands.
std::string Decode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out.push_back(' ');
        } else if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

platform::Result<Value> UserStatus(const Value&, StandinState& state) { return state.UserStatus; }

// "050011": a free ticket whose time has come (the client asks with under a second to go) is
// added and no further refill is pending; otherwise nothing changes. Answers whether one was.
platform::Result<Value> TicketRefill(const Value&, StandinState& state) {
    // These point into the user status itself, so the assignments further down change the stored
    // ticket count and time stamp.
    Value* stamp = state.UserStatus.Find("free_ticket_time_stamp");
    Value* tickets = state.UserStatus.Find("ticket");
    const auto due = stamp ? stamp->GetInteger() : std::nullopt;
    const auto count = tickets ? tickets->GetInteger() : std::nullopt;
    // A stamp of 0 means no refill is pending. Since a granted refill sets the stamp to 0, asking
    // again answers false until a new time is set, and one due time cannot pay twice.
    if (!due || !count || *due <= 0 || *due > static_cast<std::int64_t>(std::time(nullptr)) + 1)
        return Value(false);
    *tickets = Value(static_cast<std::int32_t>(*count + 1));
    *stamp = Value(std::int32_t{0});
    ++state.TicketRefills;
    return Value(true);
}

// Stores the ids of the analytics records in the call's JSON text and answers with the ids it
// took. Only a missing text is an error; text that does not parse, or has no "list" array, answers
// an empty list.
platform::Result<Value> Analytics(const Value& call, StandinState& state) {
    const std::string* json = call["json"].GetString();
    if (!json) return platform::MakeError(platform::ErrorCode::Format, "011002 without a json text");
    // With exceptions switched off, malformed text gives a discarded value, which fails the
    // is_object test below.
    const auto doc = nlohmann::ordered_json::parse(*json, nullptr, false);
    ValueArray stored;
    if (doc.is_object() && doc.contains("list") && doc["list"].is_array()) {
        for (const auto& record : doc["list"]) {
            // A record without a text id is passed over, so it is missing from the answer while
            // its neighbours are still stored.
            if (!record.is_object() || !record.contains("id") || !record["id"].is_string()) continue;
            const std::string id = record["id"].get<std::string>();
            // Keep drops the oldest ids past its limit, but the answer still names each id taken
            // from this call.
            Keep(state.AnalyticsIds, id);
            stored.push_back(Value(id));
        }
    }
    return Value(std::move(stored));
}

// Serves both "011004" and "011005". The whole call map is kept, so its "id" still tells the two
// apart.
platform::Result<Value> Report(const Value& call, StandinState& state) {
    Keep(state.Reports, call);
    return Value(true);
}

// The call's key must be of the kind the client sends.
platform::Status Expect(const Value& call, const char* key, bool (Value::*is)() const, const char* kind) {
    // The kind test is passed as a pointer to a Value member function, so one helper serves texts
    // and integers alike.
    if ((call[key].*is)()) return {};
    return platform::MakeError(platform::ErrorCode::Format, std::string("\"") + key + "\" is not " + kind);
}

// Whether the server holds a save of the drama for the player: a story slot save, or the
// player's own scenario save.
bool HoldsSaveOf(const StandinState& state, std::int32_t drama) {
    // The first part of a save's key is its drama, so a save in any slot counts.
    for (const auto& [key, save] : state.Catalogue.Saves)
        if (std::get<0>(key) == drama) return true;
    const auto saves = state.GroupEpisodes.ScenarioSaves.find(drama);
    if (saves == state.GroupEpisodes.ScenarioSaves.end()) return false;
    // Other players' scenario saves lie in the same list. Without a text identifier in the user
    // status none of them can be told to be the player's own, and the answer is false.
    const std::string* own = state.UserStatus["matching_identifier"].GetString();
    for (const Value& save : saves->second)
        if (own && save["matching_identifier"].AsString() == *own) return true;
    return false;
}

// "010008", solo form (the group form is answered by the group episode handlers): the
// player's record; "is_exist_scenario_save_data" is also true once the player has a save of
// the drama, so a returning player is not asked for a name again.
platform::Result<Value> RoomConfirm(const Value& call, StandinState& state) {
    // The version and system texts are checked for their kind only; just the drama id influences
    // the solo answer.
    for (const char* key : {"drama_id", "app_version", "os_type"})
        if (auto st = Expect(call, key, &Value::IsString, "a text"); !st) return st.Err();
    const auto drama = platform::Text::ParseInt(call["drama_id"].AsString());
    // A drama id that is no number is not refused here: the stored answer goes out unchanged.
    if (!drama || !state.RoomConfirm.IsMap() || !HoldsSaveOf(state, *drama)) return state.RoomConfirm;
    // The flag is raised on a copy. Setting it in the state would make it true for later
    // confirmations of dramas that have no save.
    Value answer = state.RoomConfirm;
    answer.Set("is_exist_scenario_save_data", Value(true));
    return answer;
}

// "010010": the avatar choice is recorded; one naming partners (the group's) is also kept in
// the chooser's scenario save of the drama, so the pair's saves carry both choices. The client
// reads nothing of the answer.
platform::Result<Value> AvatarChoice(const Value& call, StandinState& state) {
    auto partners = Texts(call, "partner_matching_identifiers");
    if (!partners) return partners.Err();
    if (auto st = Expect(call, "player_id", &Value::IsInteger, "an integer"); !st) return st.Err();
    for (const char* key : {"chara_name", "chara_resource_id"})
        if (auto st = Expect(call, key, &Value::IsString, "a text"); !st) return st.Err();
    auto drama = DecimalText(call, "drama_id");
    if (!drama) return drama.Err();
    // Recorded only after all the checks above, so a malformed call leaves no trace in the list.
    Keep(state.AvatarChoices, call);
    // An empty partner list is a solo choice, which touches no scenario save.
    if (!partners->empty())
        ChooseOwnAvatar(state, *drama, call["chara_name"].AsString(), call["chara_resource_id"].AsString());
    return Value(true);
}

// A listed language named by the call's "language_id", which must be decimal text; with no
// language list any id is taken. Gives the language's list entry (nil without a list).
platform::Result<Value> ListedLanguage(const Value& call, const StandinState& state, std::int32_t& id) {
    const std::string* text = call["language_id"].GetString();
    if (!text) return platform::MakeError(platform::ErrorCode::Format, "\"language_id\" is not a text");
    const auto parsed = platform::Text::ParseInt(*text);
    if (!parsed) return platform::MakeError(platform::ErrorCode::Format, "\"language_id\" is no number");
    // Written before the list is searched, so the caller's id is set even when the language turns
    // out not to be offered. Callers use it only after a successful result.
    id = *parsed;
    if (!state.Languages.IsArray()) return Value();
    for (const Value& language : state.Languages.AsArray())
        if (language["id"].GetInteger() == std::optional<std::int64_t>(id)) return language;
    return platform::MakeError(platform::ErrorCode::NotFound, "language " + *text + " is not offered");
}

// "050007": the user status takes the language (a "050001" later in the batch answers it).
platform::Result<Value> LanguageSelect(const Value& call, StandinState& state) {
    std::int32_t id = 0;
    // Refused before the status is touched, so the player keeps the former language.
    if (auto listed = ListedLanguage(call, state, id); !listed) return listed.Err();
    state.UserStatus.Set("lang", Value(id));
    return Value(true);
}

// "070002": the language's text table at the version the language list gives.
platform::Result<Value> I18nMaster(const Value& call, StandinState& state) {
    if (auto st = Expect(call, "package_name", &Value::IsString, "a text"); !st) return st.Err();
    std::int32_t id = 0;
    auto listed = ListedLanguage(call, state, id);
    if (!listed) return listed.Err();
    const Value& entry = *listed;
    const std::string* version = entry["version"].GetString();
    const auto texts = state.I18n.find(id);
    ValueMap table;
    table.Set("language_id", Value(id));
    // An entry without a text version answers "1".
    table.Set("version", Value(version ? *version : std::string("1")));
    // A language with no loaded table answers an empty list rather than an error.
    table.Set("i18n", texts == state.I18n.end() ? Value(ValueArray{}) : texts->second);
    return Value(std::move(table));
}

}  // namespace

// Can be run again without doubling anything: the drama and the package are added only when
// absent, and the other entries are keyed by the drama and simply overwritten.
void OfferGroupDemo(StandinState& state) {
    StandinCatalogue& catalogue = state.Catalogue;
    if (!FindDrama(catalogue, GroupDemoDramaId)) catalogue.MoreDramas.push_back(GroupDemoDrama());
    const bool listed = std::any_of(catalogue.Packages.begin(), catalogue.Packages.end(),
                                    [](const Value& p) { return p["package_name"].AsString() == GroupDemoPackage; });
    if (!listed)
        catalogue.Packages.push_back(Map({{"package_name", Value(GroupDemoPackage)}, {"is_solo", Value(false)}}));
    state.ChapterEnd.Endings[{GroupDemoDramaId, 1}] = 1;
    state.Endings.Lists[GroupDemoDramaId] = {{1, 1, 1, 30, "ENDING_TITLE_1", "ENDING_DETAIL_1"}};
    // Takes the solo demo drama's prices as they stand now, so any change to those has to come
    // first.
    state.GameOver.Prices[GroupDemoDramaId] = state.GameOver.Prices[DemoDramaId];
}

void OfferOnlyGroupDemo(StandinState& state) {
    // Has to run before the packages are filtered. If the group package were not yet listed, the
    // filter would leave an empty list.
    OfferGroupDemo(state);
    auto& packages = state.Catalogue.Packages;
    packages.erase(
        std::remove_if(packages.begin(), packages.end(),
                       [](const Value& p) { return p["package_name"].AsString() != GroupDemoPackage; }),
        packages.end());
    // A login bonus that is not a map is replaced by an empty one, so that the tutorial mark has a
    // map to go into.
    if (!state.Login.LoginBonus.IsMap()) state.Login.LoginBonus = Value(ValueMap{});
    state.Login.LoginBonus.Set("is_finish_tutorial", Value(std::int32_t{1}));
    // The developer part holds its own copy of the tutorial mark, which must agree with the
    // login's.
    state.Debug.StartFinishedTutorial = state.Login.LoginBonus["is_finish_tutorial"];
    // A new user starts from the seeded user's part, tutorial done.
    state.SeedUser = CopyUser(state);
}

void ClearDemoForEveryUser(StandinState& state) {
    state.IsInit = 1;
    if (!state.Login.LoginBonus.IsMap()) state.Login.LoginBonus = Value(ValueMap{});
    state.Login.LoginBonus.Set("is_finish_tutorial", Value(std::int32_t{1}));
    state.Debug.StartFinishedTutorial = state.Login.LoginBonus["is_finish_tutorial"];
    if (!state.RoomConfirm.IsMap()) state.RoomConfirm = Value(ValueMap{});
    // Starts from the stored player data when there is some, so fields not set below, such as
    // "player_id", survive.
    Value player =
        state.RoomConfirm["player_data"].IsMap() ? state.RoomConfirm["player_data"] : Value(ValueMap{});
    player.Set("is_clear", Value(std::int32_t{1}));
    player.Set("is_ending_new", Value(std::int32_t{1}));
    player.Set("open_ending_ids", Value(ValueArray{Value(std::int32_t{1})}));
    state.RoomConfirm.Set("player_data", std::move(player));
    state.RoomConfirm.Set("is_exist_scenario_save_data", Value(false));
    // A save would send the login on to the story in place of the title.
    auto& saves = state.Catalogue.Saves;
    // Erasing invalidates the iterator, so the loop goes on from the one erase returns and steps
    // forward itself only when the save is kept.
    for (auto it = saves.begin(); it != saves.end();)
        it = std::get<0>(it->first) == DemoDramaId ? saves.erase(it) : std::next(it);
    // HoldsSaveOf looks in the slot saves and in the scenario saves, so both must be emptied of
    // the drama. One left over for the player would turn the save flag true again in RoomConfirm.
    state.GroupEpisodes.ScenarioSaves.erase(DemoDramaId);
    // Taken last, since a new user would otherwise start without the changes above.
    state.SeedUser = CopyUser(state);
}

// Splits at "&" and "=" before decoding, so encoded separators stay inside their value:
// "a=1%262&b" gives ("a", "1&2") and ("b", ""). Repeated names are all kept, and the caller
// decides which one counts.
HeaderList ParseForm(const std::string& body) {
    HeaderList fields;
    std::stringstream in(body);
    std::string pair;
    while (std::getline(in, pair, '&')) {
        // Only the first "=" separates name from value, so "a=b=c" gives "a" the value "b=c".
        const auto eq = pair.find('=');
        if (eq == std::string::npos) {
            fields.emplace_back(Decode(pair), "");
        } else {
            fields.emplace_back(Decode(pair.substr(0, eq)), Decode(pair.substr(eq + 1)));
        }
    }
    return fields;
}

// Callers must look at ok and not at the value: a valid "null" gives nil with ok true, while text
// that does not parse gives nil with ok false.
Value StandinHandlers::FromJson(const std::string& text, bool& ok) {
    const auto doc = nlohmann::ordered_json::parse(text, nullptr, false);
    ok = !doc.is_discarded();
    return ok ? ToValue(doc) : Value();
}

// Builds a server that works without a seed folder: a default user, a default room answer and the
// full handler table.
StandinHandlers::StandinHandlers() {
    ValueMap status;
    status.Set("user_id", Value(std::int32_t{1}));
    status.Set("point", Value(std::int32_t{0}));
    status.Set("ticket", Value(std::int32_t{5}));
    status.Set("ruby", Value(std::int32_t{100}));
    status.Set("lang", Value(std::int32_t{1}));
    m_state.UserStatus = Value(std::move(status));
    bool ok = false;
    // The text is a fixed, valid literal, so ok is not looked at.
    m_state.RoomConfirm = FromJson(
        R"({"player_data": {"player_id": 101, "end_flags": "", "chapter_flags": "", "is_clear": 0,
            "is_ending_new": 0, "open_ending_ids": []},
            "is_exist_scenario_save_data": false})",
        ok);
    m_table["050001"] = UserStatus;
    m_table["050011"] = TicketRefill;
    m_table["011002"] = Analytics;
    m_table["011004"] = Report;
    m_table["011005"] = Report;
    m_table["010008"] = RoomConfirm;
    m_table["010010"] = AvatarChoice;
    m_table["050007"] = LanguageSelect;
    m_table["070002"] = I18nMaster;
    // SetHandler replaces an id's entry and Handler returns the one in place, so a later
    // registration can take over or wrap an earlier one. Changing the order of these calls, or
    // moving them above the entries set directly, can change which handler answers an id.
    AddStoryHandlers(*this);
    AddProductHandlers(*this);
    AddGroupEpisodeHandlers(*this);
    AddServerLogHandlers(*this);
    AddChapterEndHandlers(*this);
    AddShopHandlers(*this);
    AddGameOverHandlers(*this);
    AddLoginHandlers(*this);
    // Endings.
    AddEndingHandlers(*this);

    // Account operations.
    AddAccountHandlers(*this);

    // Questionnaires.
    AddQuestionnaireHandlers(*this);

    // Developer operations.
    AddDebugHandlers(*this);
    // Gives new users a starting point even when Seed is never called; Seed takes the copy again.
    m_state.SeedUser = CopyUser(m_state);
}

// Stops at the first file that cannot be used. What earlier files set stays in the state, and a
// failure before the user copy leaves new users starting from the former one.
platform::Status StandinHandlers::Seed(const std::filesystem::path& folder) {
    auto read = [&](const char* name, Value& into) -> platform::Status {
        std::ifstream file(folder / name);
        // A missing file counts as success and leaves the target untouched, which is how the
        // defaults survive a folder holding only some of the files.
        if (!file) return {};
        std::stringstream text;
        text << file.rdbuf();
        bool ok = false;
        Value v = FromJson(text.str(), ok);
        if (!ok) return platform::MakeError(platform::ErrorCode::Format, std::string(name) + " is no JSON");
        into = std::move(v);
        return {};
    };
    if (auto st = read("user_status.json", m_state.UserStatus); !st) return st;
    if (auto st = read("room_confirm.json", m_state.RoomConfirm); !st) return st;
    Value shop;
    if (auto st = read("shop.json", shop); !st) return st;
    if (shop.IsMap()) {
        // Both lists are checked before either is assigned, so half a shop never replaces the
        // default one.
        if (!shop["products"].IsArray() || !shop["exchanges"].IsArray())
            return platform::MakeError(platform::ErrorCode::Format,
                                       "shop.json needs its products and exchanges lists");
        m_state.Shop.Products = shop["products"];
        m_state.Shop.Exchanges = shop["exchanges"];
    } else if (!shop.IsNil()) {
        // Nil means the file is absent or holds null, and the default shop stays. Any other kind
        // is refused.
        return platform::MakeError(platform::ErrorCode::Format, "shop.json is no JSON object");
    }
    Value login;
    if (auto st = read("login.json", login); !st) return st;
    if (!login.IsNil())
        if (auto st = SeedLogin(m_state.Login, login); !st) return st;
    if (auto st = ReadStateFile(folder / "player.json", m_state); !st) return st;
    if (auto st = read("languages.json", m_state.Languages); !st) return st;
    // Each listed language's "070002" texts: "i18n_<id>.json", an array of [key, text] pairs.
    // A new user starts from the seeded user's part.
    m_state.SeedUser = CopyUser(m_state);
    // Text tables are looked up only through the language list, so without one no "i18n_" file is
    // read. The user copy is already taken by then.
    if (!m_state.Languages.IsArray()) return {};
    for (const Value& language : m_state.Languages.AsArray()) {
        const auto id = language["id"].GetInteger();
        // Keeps the cast to int32 at the end of the loop within range. An entry with an unusable
        // id is skipped, not refused.
        if (!id || *id < 0 || *id > std::numeric_limits<std::int32_t>::max()) continue;
        const std::string name = "i18n_" + std::to_string(*id) + ".json";
        Value texts;
        if (auto st = read(name.c_str(), texts); !st) return st;
        if (texts.IsNil()) continue;
        // An empty array passes as a valid table; one bad element refuses the whole file.
        bool pairs = texts.IsArray();
        if (pairs)
            for (const Value& pair : texts.AsArray())
                pairs = pairs && pair.IsArray() && pair.AsArray().size() == 2 && pair.AsArray()[0].IsString() &&
                        pair.AsArray()[1].IsString();
        if (!pairs)
            return platform::MakeError(platform::ErrorCode::Format, name + " needs an array of [key, text] pairs");
        // Keyed by the language id, as I18nMaster looks it up: the texts of language 2 come from
        // "i18n_2.json" and are kept under 2.
        m_state.I18n[static_cast<std::int32_t>(*id)] = std::move(texts);
    }
    return {};
}

bool StandinHandlers::WithUser(const std::string& login, const std::function<void(StandinState&)>& f) {
    // The user in play has its part in the state's own fields and the others theirs in Users, so
    // both places are asked. The empty name is ruled out first because InPlay is itself empty at
    // the start and would match it.
    if (login.empty() || (login != m_state.InPlay && !m_state.Users.count(login))) return false;
    return WithUserInPlay(m_state, login, [&] { f(m_state); });
}

Reply StandinHandlers::Token(const std::string& formBody) {
    std::map<std::string, std::string> form;
    // emplace keeps the first value when a field is repeated.
    for (auto& [k, v] : ParseForm(formBody)) form.emplace(k, v);
    // Looking up a missing field creates it as empty text, so absent and empty fields are refused
    // alike.
    if (form["grant_type"] != "password" || form["client_id"] != "2" || form["username"].empty() ||
        form["password"].empty())
        return StatusReply(2, R"({"error":"invalid_request"})");
    if (!m_state.ClientSecret.empty() && form["client_secret"] != m_state.ClientSecret)
        return StatusReply(2, R"({"error":"invalid_client"})");
    // Unless each login is a user of its own, the empty name stands for whatever user name was
    // sent, and all grants lead to the same user.
    const std::string login = m_state.UsersByLogin ? form["username"] : std::string();
    // Asked before the counter moves, so a refused grant uses up no token number and leaves no
    // token behind.
    if (!HasRoomFor(m_state, login)) return StatusReply(2, R"({"error":"too_many_users"})");
    // The running count is what makes tokens distinct: counting from 0, the first grant gives
    // "standin-token-1" and, further down, "standin-refresh-1".
    const std::string token = "standin-token-" + std::to_string(++m_state.TokensIssued);
    m_state.IssuedTokens.insert(token);
    m_state.TokenLogins[token] = login;
    const int isInit = EnsureUser(m_state, login);
    nlohmann::ordered_json answer = {
        {"is_init", isInit},
        {"token_type", "Bearer"},
        {"expires_in", 86400},
        {"access_token", token},
        {"refresh_token", "standin-refresh-" + std::to_string(m_state.TokensIssued)}};
    // The "lang" field is left out altogether when there is no language list.
    if (m_state.Languages.IsArray()) answer["lang"] = ToJson(m_state.Languages);
    Reply reply;
    reply.Headers = {{"X-Status", "1"}, {"Content-Type", "application/json"}};
    reply.Body = answer.dump();
    return reply;
}

// Works through the calls in order on the same state, so a call sees what earlier ones changed.
// The first refusal ends the loop; changes made by calls before it are not undone here, though
// their answers are not sent.
std::optional<Reply> StandinHandlers::AnswerCalls(const platform::ValueArray& calls, ValueMap& answer) {
    for (const Value& call : calls) {
        const std::string* id = call["id"].GetString();
        if (!id) return StatusReply(2, "a call without an id");
        auto it = m_table.find(*id);
        if (it == m_table.end()) return StatusReply(2, "unknown API id " + *id);
        // Runs before the handler, so a call refused here never reaches it.
        if (auto st = CheckGroupPlayer(call, m_state); !st) return StatusReply(2, st.Message());
        auto result = it->second(call, m_state);
        if (!result) return StatusReply(2, *id + ": " + result.Message());
        // Answers are keyed by API id, not by the position of the call in the batch.
        answer.Set(*id, std::move(*result));
    }
    return std::nullopt;
}

Reply StandinHandlers::Batch(const std::string& authorization, const std::string& body) {
    const std::string prefix = "Bearer ";
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // starts-with test. A header without the exact prefix "Bearer " is treated like an unknown
    // token.
    const auto login = authorization.rfind(prefix, 0) == 0
                           ? LoginOfToken(m_state, authorization.substr(prefix.size()))
                           : std::nullopt;
    // Decided before the body is unpacked, so a bad token answers 4 even when the body is
    // malformed too.
    if (!login) return StatusReply(4);
    auto batch =
        platform::formats::MsgPack::Unpack({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()});
    if (!batch || !batch->IsArray()) return StatusReply(2, "the batch is no MessagePack array");
    ValueMap answer;
    // Filled from inside the lambda, because WithUserInPlay's own result only says whether the
    // user is known.
    std::optional<Reply> refused;
    // The token's user is in play for the whole batch.
    const bool known = WithUserInPlay(m_state, *login, [&] { refused = AnswerCalls(batch->AsArray(), answer); });
    if (!known) return StatusReply(4);
    // One refused call replaces the whole answer, so the client never gets a partial batch.
    if (refused) return *refused;
    const auto bytes = platform::formats::MsgPack::Pack(Value(std::move(answer)));
    Reply reply;
    reply.Headers = {{"X-Status", "1"}, {"Content-Type", "application/x-msgpack"}};
    reply.Body.assign(bytes.begin(), bytes.end());
    return reply;
}

}  // namespace standin
