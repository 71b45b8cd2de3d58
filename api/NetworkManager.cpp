#include "api/NetworkManager.h"

#include <charconv>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <limits>

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "api/AnalyticsStore.h"
#include "api/ApiManager.h"
#include "api/ReportRecords.h"
#include "base/MessagePresenter.h"
#include "data/DeviceInfoUtil.h"
#include "data/DownloadManager.h"
#include "data/FileIOManager.h"
#include "data/MasterDataManager.h"
#include "data/WwwRequest.h"
#include "platform/core/StaticRegistry.h"
#include "platform/formats/MsgPack.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/net/ITransport.h"

namespace game {

using platform::log::Log;
using platform::net::HttpExchange;
using platform::net::HttpRequest;
using platform::net::ITransport;

namespace {

const bool kResetRegistered =
    (platform::StaticRegistry::Add([] { NetworkManager::ClientSecret = platform::Secret(); }), true);

constexpr const char* kDefaultError = "NETWORK_DEFAULT_ERROR";
constexpr const char* kTitleError = "TITLE_ERROR";
constexpr const char* kForceUpdate = "FORCE_UPDATE_MESSAGE";
constexpr const char* kMaintenance = "MAINTENANCE_MESSAGE";

std::string Text(const char* key) {
    if (!key || !*key) return {};
    return MasterDataManager::Localised(key);
}

// The dialog with the localised texts; `then` runs on confirmation.
void Dialog(const char* messageKey, const char* titleKey, std::function<void()> then) {
    MessagePresenter::Show(Text(messageKey), Text(titleKey), std::move(then));
}

void Call(const std::function<void()>& f) {
    if (f) f();
}

// Moves the items that are done out of the list, keeping the others in their order.
template <class T, class Done>
std::vector<T> TakeDone(std::vector<T>& items, Done done) {
    std::vector<T> taken;
    for (auto it = items.begin(); it != items.end();) {
        if (done(*it)) {
            taken.push_back(std::move(*it));
            it = items.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

// The ids of a batch's calls, comma-separated, for a log line.
std::string CallIds(const ApiBatch& batch) {
    std::string out;
    for (const platform::Value& call : batch.Maps()) {
        const platform::Value* id = call.IsMap() ? call.Find("id") : nullptr;
        const std::string* text = id ? id->GetString() : nullptr;
        if (!out.empty()) out += ",";
        out += text ? *text : "?";
    }
    return out;
}

bool HeaderIs(const ApiHeaders& headers, const char* name, const char* value) {
    const std::string* v = headers.Find(name);
    return v && *v == value;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// The integer value of a JSON number or of its decimal text.
std::optional<std::int32_t> JsonInt(const nlohmann::ordered_json& v) {
    if (v.is_number_integer()) {
        const auto n = v.get<std::int64_t>();
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return static_cast<std::int32_t>(n);
    }
    if (v.is_string()) return ParseInt32(v.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<std::string> JsonText(const nlohmann::ordered_json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::string PercentEncode(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

// Reads the token answer into a new record; nothing is stored unless every key reads.
platform::Result<NetworkManager::OauthResponse> ParseTokenAnswer(const nlohmann::ordered_json& body) {
    using platform::ErrorCode;
    using platform::MakeError;
    if (!body.is_object()) return MakeError(ErrorCode::Format, "the token answer is no JSON object");
    NetworkManager::OauthResponse token;
    if (auto it = body.find("is_init"); it != body.end()) {
        auto v = JsonInt(*it);
        if (!v) return MakeError(ErrorCode::Format, "the token answer's is_init is no integer");
        token.is_init = *v;
    }
    auto type = JsonText(body, "token_type");
    auto access = JsonText(body, "access_token");
    auto refresh = JsonText(body, "refresh_token");
    auto expires = body.contains("expires_in") ? JsonInt(body["expires_in"]) : std::nullopt;
    if (!type || !access || !refresh || !expires)
        return MakeError(ErrorCode::Format,
                         "the token answer lacks token_type, expires_in, access_token or "
                         "refresh_token, or one of them has the wrong kind");
    if (access->empty()) return MakeError(ErrorCode::Format, "the token answer's access token is empty");
    token.token_type = std::move(*type);
    token.expires_in = *expires;
    token.access_token = platform::Secret(std::move(*access));
    token.refresh_token = platform::Secret(std::move(*refresh));
    return token;
}

}  // namespace

void NetworkManager::LoadClientSecret() {
    if (const char* env = std::getenv(ClientSecretEnv); env && *env) {
        ClientSecret = platform::Secret(env);
        return;
    }
    std::ifstream file(FileIOManagerBase::PersistentDataPath() + "/" + ClientSecretFile);
    std::string line;
    if (file && std::getline(file, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        ClientSecret = platform::Secret(std::move(line));
    }
}

void NetworkManager::Awake() {
    if (DestroyIfNotInstance()) return;
}

void NetworkManager::Update() {
    // Due starts go first, so none starts on the frame that scheduled it.
    if (!m_delayed.empty()) {
        const double now = platform::loop::Time::UnscaledTime();
        for (Delayed& d : TakeDone(m_delayed, [now](const Delayed& d) { return d.At <= now; })) d.Start();
    }
    ITransport::Current().Poll();
    // Callbacks may start new requests; they join the lists and are looked at next frame.
    for (Pending& p : TakeDone(m_pending, [](const Pending& p) { return p.Exchange->Done; }))
        p.OnDone(*p.Exchange);
    for (PendingToken& t : TakeDone(m_tokens, [](const PendingToken& t) { return t.Request->IsDone(); }))
        OnTokenAnswer(*t.Request, t.OnSuccess, t.OnFailure);
}

void NetworkManager::OauthRequest(std::function<void()> onSuccess, std::function<void()> onFailure) {
    const std::pair<const char*, std::string> fields[] = {
        {"grant_type", "password"},
        {"client_id", ClientId},
        {"client_secret", ClientSecret.Reveal()},
        {"username", DeviceInfoUtil::GetUuid()},
        {"password", DeviceInfoUtil::GetGuid().Reveal()},
        {"package_name", DeviceInfoUtil::GetPackageName()},
        {"app_type_id", DeviceInfoUtil::GetAppType()},
        {"scope", "*"},
    };
    std::string form;
    for (const auto& [name, value] : fields) {
        if (!form.empty()) form.push_back('&');
        form += PercentEncode(name) + "=" + PercentEncode(value);
    }
    auto request = WwwRequest::Create(ApiManager::BaseAddress + TokenPath,
                                      std::vector<std::uint8_t>(form.begin(), form.end()),
                                      {{"Content-Type", "application/x-www-form-urlencoded"}});
    request->Kind = platform::net::ExchangeKind::Token;
    if (!DownloadManager::Instance()) request->Start();
    m_tokens.push_back({std::move(request), std::move(onSuccess), std::move(onFailure)});
}

void NetworkManager::OAuthConnect(std::function<void()> onSuccess, RetryDelayFn delay) {
    Connect(std::move(onSuccess), 0, delay);
}

double NetworkManager::ConnectRetryDelay(int failures) {
    return failures <= 1 ? 1.0 : failures == 2 ? 2.0 : 4.0;
}

void NetworkManager::Connect(std::function<void()> onSuccess, int failures, RetryDelayFn delay) {
    OauthRequest(onSuccess, [this, onSuccess, failures, delay] {
        const int failed = failures + 1;
        const double wait = delay(failed);
        Log::Info("Token request failed ({} in a row); the next starts in {} s", failed, wait);
        m_delayed.push_back({platform::loop::Time::UnscaledTime() + wait,
                             [this, onSuccess, failed, delay] { Connect(onSuccess, failed, delay); }});
    });
}

void NetworkManager::OnTokenAnswer(const WwwRequest& answer, const std::function<void()>& onSuccess,
                                   const std::function<void()>& onFailure) {
    auto fail = [&](const std::string& why) {
        Log::Warning("Token request failed: {}", why);
        Dialog(kDefaultError, kTitleError, onFailure);
    };
    if (!answer.GetError().empty()) return Dialog(kDefaultError, kTitleError, onFailure);
    if (auto status = answer.ResponseHeader("X-Status")) {
        auto code = ParseInt32(*status);
        if (!code) return fail("the X-Status header is no integer");
        if (*code != 1) return Dialog(kDefaultError, kTitleError, onFailure);
    }
    const auto& bytes = answer.GetBytes();
    const auto body = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
    auto token = ParseTokenAnswer(body);
    if (!token) return fail(token.Message());
    m_token = std::move(token.Value());
    if (auto lang = body.find("lang"); lang != body.end()) {
        MasterDataManager* master = MasterDataManager::Instance();
        if (!master) return fail("no master data manager takes the language list");
        if (auto status = master->ResponseLanguageList(*lang); !status)
            return fail("the language list: " + status.Message());
    }
    // The token is stored and the success road taken: what the caller's callback throws is
    // its own fault, so it is logged and no failure (nor another attempt) follows.
    try {
        Call(onSuccess);
    } catch (const std::exception& e) {
        Log::Error("The token request's success callback threw: {}", e.what());
    } catch (...) {
        Log::Error("The token request's success callback threw");
    }
}

void NetworkManager::RequestMsgPack(const std::string& url, ApiBatch request, ApiHeadersPtr headers,
                                    ApiSuccessHandler onSuccess, std::function<void()> onFailure) {
    if (!headers) headers = std::make_shared<ApiHeaders>();
    headers->Set("Content-Type", "application/x-msgpack");
    headers->Set("Accept", "application/json");
    HttpRequest http;
    http.Url = url;
    for (const auto& [name, value] : *headers) http.Headers.emplace_back(name, value);
    // The token goes on the wire only, never into the caller's map.
    http.Headers.emplace_back("Authorization",
                              "Bearer " + (m_token ? m_token->access_token.Reveal() : std::string()));
    http.Body = request.Body();
    auto exchange = ITransport::Current().Start(std::move(http));
    // The batch stays for the failure's log line and report.
    m_pending.push_back(
        {std::move(exchange), [this, request = std::move(request), headers, onSuccess = std::move(onSuccess),
                               onFailure = std::move(onFailure)](HttpExchange& answer) {
             OnBatchAnswer(answer, request, headers, onSuccess, onFailure);
         }});
}

void NetworkManager::OnBatchAnswer(HttpExchange& exchange, const ApiBatch& request,
                                   const ApiHeadersPtr& headers, const ApiSuccessHandler& onSuccess,
                                   const std::function<void()>& onFailure) {
    const bool silent = HeaderIs(*headers, "X-ignoreError", "1");
    const bool isReport = HeaderIs(*headers, "X-report", "1");
    auto commonEnding = [&](const char* message, const char* title) {
        if (silent) return Call(onFailure);
        Dialog(message, title, onFailure);
    };
    if (!exchange.Error.empty()) return commonEnding(kDefaultError, kTitleError);
    if (!onSuccess) return;

    BatchAnswer decoded = DecodeBatchAnswer(exchange.Header("X-Status"), exchange.Body);
    if (!decoded.Failure.empty()) return FailAfterTransfer(decoded.Failure, request, *headers, onFailure);

    switch (decoded.Status) {
        case 1: {
            if (exchange.Header("X-analytics") == std::optional<std::string>("0")) AnalyticsStore::Disable();
            // Handlers report a bad answer by their status and throw nothing themselves; an
            // exception comes from the caller's callback that they end with, so the success
            // road has been taken and the failure callback must not run as well.
            platform::Status handled;
            try {
                handled = onSuccess(decoded.Answer.Root());
            } catch (const std::exception& e) {
                Log::Error("The success callback of batch [{}] threw: {}", CallIds(request), e.what());
                return;
            } catch (...) {
                Log::Error("The success callback of batch [{}] threw", CallIds(request));
                return;
            }
            if (!handled) return FailAfterTransfer(handled.Message(), request, *headers, onFailure);
            return;
        }
        case 2: {
            if (!isReport) {
                if (ApiManager* api = ApiManager::Instance()) {
                    auto body = platform::formats::MsgPack::Unpack(exchange.Body);
                    api->RequestErrorReport(ReportText(platform::Value(request.Maps())),
                                            body ? ReportText(*body) : exchange.BodyText());
                }
            }
            return commonEnding(kDefaultError, kTitleError);
        }
        case 3:
            return Dialog(kForceUpdate, "", [onFailure] {
                DeviceInfoUtil::OpenStorePage();
                Call(onFailure);
            });
        case 4: return OAuthConnect([onFailure] { Dialog(kDefaultError, kTitleError, onFailure); });
        case 100: return commonEnding(kMaintenance, "");
        default: return commonEnding(kDefaultError, kTitleError);
    }
}

void NetworkManager::FailAfterTransfer(const std::string& message, const ApiBatch& request,
                                       const ApiHeaders& headers, const std::function<void()>& onFailure) {
    const bool isReport = HeaderIs(headers, "X-report", "1");
    const std::string text = message + " Stack: " + Log::StackTrace();
    // A failing report is only a warning: as an error it would become another report.
    if (isReport) {
        Log::Warning("API report failed: {}", message);
    } else {
        Log::Error("API request failed: {}", message);
        if (ApiManager* api = ApiManager::Instance())
            api->RequestErrorReport(ReportText(platform::Value(request.Maps())), text);
    }
    if (HeaderIs(headers, "X-ignoreError", "1")) return Call(onFailure);
    Dialog(kDefaultError, kTitleError, onFailure);
}

NetworkManager::BatchAnswer NetworkManager::DecodeBatchAnswer(const std::optional<std::string>& xStatus,
                                                              std::span<const std::uint8_t> body) {
    BatchAnswer out;
    if (!xStatus) {
        out.Failure = "Response status header not found";
        return out;
    }
    const auto status = ParseInt32(*xStatus);
    if (!status) {
        out.Failure = "Response status header is no integer";
        return out;
    }
    out.Status = *status;
    if (out.Status != 1) return out;
    auto answer = platform::formats::MsgPackDocument::Read(body);
    if (!answer) {
        out.Status = 0;
        out.Failure = "Undecodable answer: " + answer.Message();
        return out;
    }
    out.Answer = std::move(answer.Value());
    return out;
}

std::string NetworkManager::LocalIPAddress() {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) return "0.0.0.0";
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* list = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &list) != 0 || !list) return "0.0.0.0";
    char text[INET_ADDRSTRLEN] = "0.0.0.0";
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr, text, sizeof text);
    freeaddrinfo(list);
    return text;
}

}  // namespace game
