// ApiManager: the client-side face of the API server. Each operation packs its request record
// into a batch of maps keyed by six-digit API ids, and SendRequest posts it through
// NetworkManager with the pending analytics attached, applying the server's acknowledgement.
// It also forwards error and exception log entries to the server as stack-trace reports.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "api/ApiRecordBase.h"
#include "api/NetworkManager.h"
#include "app/ManagerSingleton.h"
#include "platform/core/Signal.h"
#include "platform/core/Value.h"
#include "platform/log/Log.h"

namespace game {

// The batch of the ticket refill: {"id": "050011"}, {"id": "050001"}.
class TicketRefillRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050011";
    platform::ValueArray packed() const override;
};

class ApiManager : public ManagerSingleton<ApiManager> {
    PF_COMPONENT(ApiManager, ManagerSingleton<ApiManager>)

public:
    static constexpr const char* BatchPath = "/api";
    // The API server's base address (scheme, host, port), a setting shared with the token request.
    static inline std::string BaseAddress;
    // Stack-trace reports allowed per ReportWindow; the entries past it are dropped.
    static constexpr int ReportsPerWindow = 10;
    static constexpr std::chrono::seconds ReportWindow{60};

    // While non-empty, every batch carries it as "X-adid"; the first successful batch empties it.
    std::string AdvertisingId;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Init() { AdvertisingId.clear(); }

    // Posts the maps as one batch. Without a token nothing is sent and onFailure runs on the
    // next frame. `requests` gets the pending-analytics map appended, so it is not reused.
    void SendRequest(platform::ValueArray requests, ApiSuccessHandler onSuccess,
                     std::function<void()> onFailure, ApiHeadersPtr headers = nullptr);

    // "050001": the answer's user status goes to the user data.
    void RequestUserStatus(std::function<void()> onSuccess, std::function<void()> onFailure);
    // "050011" then "050001": claims the free ticket that has come due; on success the user
    // status is applied and the refill countdown starts again. The UserDataManager countdown
    // sends it, without callbacks.
    void RequestTicketRefill(std::function<void()> onSuccess, std::function<void()> onFailure);
    // "011004" and "011005": fire-and-forget reports; the callbacks are never called.
    void RequestErrorReport(const std::string& request, const std::string& response,
                            std::function<void()> onSuccess = {},
                            std::function<void(const std::string&)> onFailure = {});
    void RequestStackTraceReport(const std::string& condition, const std::string& type,
                                 const std::string& trace, std::function<void()> onSuccess = {},
                                 std::function<void(const std::string&)> onFailure = {});

private:
    struct LogEntry {
        std::string Condition, Type, Trace;
    };
    void OnLogMessage(const std::string& message, const std::string& trace, platform::log::LogType type);

    std::vector<std::function<void()>> m_deferredFailures;
    std::deque<LogEntry> m_logEntries;
    std::deque<std::chrono::steady_clock::time_point> m_reportTimes;
    bool m_sendingLogReport = false;
    bool m_listening = false;
    platform::Signal<const std::string&, const std::string&, platform::log::LogType>::Id m_logListener = 0;
};

}  // namespace game
