// CurlTransport: the HTTP exchanges of the API client and the downloads over libcurl's multi
// interface, the process's transport unless a test installs another (ITransport::Current).
// Transfers run on the transport's own thread, which sleeps in the multi handle's poll until a
// socket is ready or a request arrives, so they move at the network's pace rather than the
// frame rate; Poll() on the main thread hands finished exchanges over, so every result is seen
// and every callback runs on the main thread. HTTPS verifies peer and host; plain HTTP is
// refused unless the host is a loopback address and AllowInsecureLoopback is set. Each transfer
// ends with an error once it passes a bound of its request's kind (TransferLimits): its body's
// size, a low speed held too long, or its overall time. Log lines name the method, host and
// path only, never a header value or a body.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/HttpExchange.h"
#include "platform/net/ITransport.h"

namespace platform::net {

class CurlTransport final : public ITransport {
public:
    static inline long ConnectTimeoutSeconds = 15;

    static CurlTransport& Instance();

    std::shared_ptr<HttpExchange> Start(HttpRequest request) override;
    void Cancel(const std::shared_ptr<HttpExchange>& exchange) override;
    void Poll() override;
    std::size_t InFlight() const override { return m_active.size() + m_refused.size(); }

    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

private:
    struct Transfer;

    CurlTransport();
    void Run();
    void Complete(HttpExchange& exchange, Transfer& transfer);

    // Main thread only.
    std::vector<std::shared_ptr<HttpExchange>> m_active;
    std::vector<std::shared_ptr<HttpExchange>> m_refused;

    // Shared with the transfer thread, under m_mutex.
    std::mutex m_mutex;
    std::vector<std::shared_ptr<Transfer>> m_toAdd;
    std::vector<std::shared_ptr<Transfer>> m_toCancel;
    std::vector<std::shared_ptr<Transfer>> m_finished;
    bool m_stop = false;

    void* m_multi = nullptr;  // used by the transfer thread, and by the wakeup
    std::thread m_thread;
};

}  // namespace platform::net
