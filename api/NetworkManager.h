// NetworkManager: the one component that talks HTTP to the API server. It obtains the OAuth
// token with the password grant and posts MessagePack batches with it, turning the answer's
// "X-Status" header into success, an error dialog, a forced update, a token renewal or the
// maintenance notice. Transfers run on the transport's own thread; Update takes their answers
// in, once per frame, without blocking.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "api/ApiBatch.h"
#include "base/ManagerSingleton.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Result.h"
#include "platform/core/Secret.h"
#include "platform/core/Value.h"
#include "platform/formats/MsgPackDocument.h"

namespace platform::net {
class HttpExchange;
}  // namespace platform::net

namespace game {

class WwwRequest;

// Request header name -> value; the caller owns it and reads it again after the request.
using ApiHeaders = platform::OrderedMap<std::string, std::string>;
using ApiHeadersPtr = std::shared_ptr<ApiHeaders>;
// Decodes and applies an answer; an error turns the request into a failure (logged, reported
// and the failure callback), so a handler checks the whole answer before it applies any of it.
using ApiSuccessHandler = std::function<platform::Status(platform::formats::MsgPackView answer)>;

class NetworkManager : public ManagerSingleton<NetworkManager> {
    PF_COMPONENT(NetworkManager, ManagerSingleton<NetworkManager>)

public:
    struct OauthResponse {
        std::int32_t is_init = 0;
        std::string token_type;
        std::int32_t expires_in = 0;
        platform::Secret access_token;
        platform::Secret refresh_token;
    };

    static constexpr const char* ClientId = "2";
    static constexpr const char* TokenPath = "/oauth/token";
    static constexpr const char* ClientSecretEnv = "SORVANE_OAUTH_CLIENT_SECRET";
    static constexpr const char* ClientSecretFile = "client_secret";  // in the data folder
    // The OAuth client secret, a setting; empty until LoadClientSecret or a caller sets it.
    static inline platform::Secret ClientSecret;
    // The environment variable when set, else the first line of the data folder's file.
    static void LoadClientSecret();

    void Awake() override;
    void Update() override;

    // Starts a token request; returns at once. The transfer goes to the download queue, which
    // starts it when a slot is free (at once without a download manager). onSuccess runs once a
    // usable token is stored, onFailure after the error dialog is confirmed; never both. An
    // exception thrown by onSuccess is logged and ends the request there.
    void OauthRequest(std::function<void()> onSuccess, std::function<void()> onFailure);
    // A token request that starts again after each confirmed failure, until a token is stored.
    // Each new attempt waits on the frames after the confirmation: ConnectRetryDelay of the
    // failures so far, so an error dialog answered at once cannot make it loop at network pace.
    // `delay` gives the wait after the n-th failure (ConnectRetryDelay unless given).
    using RetryDelayFn = double (*)(int failures);
    void OAuthConnect(std::function<void()> onSuccess, RetryDelayFn delay = &ConnectRetryDelay);
    // Token requests waiting for their later frame.
    std::size_t PendingConnects() const { return m_delayed.size(); }
    // Seconds of unscaled time before the attempt that follows the n-th failure in a row
    // (n from 1): 1, 2, then 4 from the third on.
    static double ConnectRetryDelay(int failures);
    // Posts the batch's bytes; returns at once. Adds the content headers to `headers`
    // (created when null) and sends the bearer token with them. An exception thrown by
    // onSuccess, which hands the answer on to the caller's own callback, is logged and ends the
    // request there: the failure callback does not follow.
    void RequestMsgPack(const std::string& url, ApiBatch request, ApiHeadersPtr headers,
                        ApiSuccessHandler onSuccess, std::function<void()> onFailure);

    bool IsAuthed() const { return m_token.has_value(); }
    // Read only once a token exists.
    bool IsInitializedUser() const { return m_token && m_token->is_init > 0; }
    const std::optional<OauthResponse>& TokenAnswer() const { return m_token; }

    // The outcome of a batch answer's status header and body: the X-Status code (0 with a
    // failure text when it is missing or no integer, or when a status-1 body does not decode)
    // and, for status 1, the decoded answer, read where it lies.
    struct BatchAnswer {
        std::int32_t Status = 0;
        std::string Failure;
        platform::formats::MsgPackDocument Answer;
    };
    static BatchAnswer DecodeBatchAnswer(const std::optional<std::string>& xStatus,
                                         std::span<const std::uint8_t> body);

    // The first IPv4 address of this host's name; "0.0.0.0" when there is none.
    static std::string LocalIPAddress();

private:
    struct Pending {
        std::shared_ptr<platform::net::HttpExchange> Exchange;
        std::function<void(platform::net::HttpExchange&)> OnDone;
    };
    struct PendingToken {
        std::shared_ptr<WwwRequest> Request;
        std::function<void()> OnSuccess, OnFailure;
    };

    // Work that Update starts once the unscaled time reaches At.
    struct Delayed {
        double At = 0;
        std::function<void()> Start;
    };

    // OAuthConnect after `failures` failed attempts in a row.
    void Connect(std::function<void()> onSuccess, int failures, RetryDelayFn delay);

    void OnTokenAnswer(const WwwRequest& answer, const std::function<void()>& onSuccess,
                       const std::function<void()>& onFailure);
    void OnBatchAnswer(platform::net::HttpExchange& exchange, const ApiBatch& request,
                       const ApiHeadersPtr& headers, const ApiSuccessHandler& onSuccess,
                       const std::function<void()>& onFailure);
    // Anything failing after the transfer: logged, reported unless the batch is a report, then
    // the failure callback (after the dialog unless the batch is silent).
    void FailAfterTransfer(const std::string& message, const ApiBatch& request, const ApiHeaders& headers,
                           const std::function<void()>& onFailure);

    std::vector<Pending> m_pending;
    std::vector<PendingToken> m_tokens;
    std::vector<Delayed> m_delayed;
    std::optional<OauthResponse> m_token;
};

}  // namespace game
