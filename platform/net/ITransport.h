// ITransport: how the game exchanges HTTP requests. Start hands a request over; Poll, on the
// main thread, completes the exchanges whose answers came, so nothing completes inside Start and
// every result is seen on the main thread. Current() is the process's transport: the libcurl one
// (CurlTransport) unless a test installs another (FakeTransport). The address rules are the
// same for every transport, so they live here: HTTPS always, plain HTTP only to a loopback host
// with AllowInsecureLoopback set. The API client, the downloads and the desktop app use it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/HttpExchange.h"

namespace platform::net {

class ITransport {
public:
    // Plain HTTP to 127.0.0.0/8, ::1 or localhost; the desktop's --allow-insecure-loopback.
    static inline bool AllowInsecureLoopback = false;

    virtual ~ITransport() = default;

    // Starts the transfer; a refused address completes with its error at the next Poll.
    virtual std::shared_ptr<HttpExchange> Start(HttpRequest request) = 0;
    // Aborts a running transfer: it is done at once with the error "cancelled". Done ones stay.
    virtual void Cancel(const std::shared_ptr<HttpExchange>& exchange) = 0;
    // Completes the exchanges whose transfers ended since the last call; never blocks.
    virtual void Poll() = 0;
    // Exchanges started and not yet completed.
    virtual std::size_t InFlight() const = 0;

    // The process's transport; CurlTransport::Instance() unless another is installed.
    static ITransport& Current();
    // Installs a transport the caller keeps alive until it installs null (back to libcurl).
    static void SetCurrent(ITransport* transport);

    // Why the address may not be used; empty when it may.
    static std::string CheckAddress(std::string_view url);
    // An absolute http or https URL with a host.
    static bool IsWebAddress(std::string_view url);
    static bool IsLoopbackHost(std::string_view host);
    // "host[:port]/path" of a URL, without its query, for log lines.
    static std::string LogTarget(std::string_view url);
};

}  // namespace platform::net
