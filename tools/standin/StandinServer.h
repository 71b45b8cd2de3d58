// StandinServer: the stand-in API server over HTTP on a loopback address (cpp-httplib), running
// the StandinHandlers on its own threads. Tests script the next replies of a path (status,
// headers, body, delay, a dropped connection) and read every request it recorded. GETs under
// "/store/" are answered by the object store. Serve answers one request without a socket, for
// the in-process transport of tools/standin/StandinInProcess.h.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/standin/ObjectStore.h"
#include "tools/standin/StandinHandlers.h"

namespace standin {

struct ScriptedReply {
    std::optional<int> HttpStatus;
    std::optional<std::string> XStatus;  // replaces the handler's "X-Status"
    bool OmitXStatus = false;            // sends none
    HeaderList Headers;                  // added to the reply
    std::optional<std::string> Body;     // replaces the handler's body
    int DelayMs = 0;
    bool Drop = false;  // the connection closes before the body is sent
    // An object's body pauses for StallMs after its first StallAfterBytes bytes.
    std::size_t StallAfterBytes = 0;
    int StallMs = 0;
};

struct RecordedRequest {
    std::string Method;
    std::string Path;
    HeaderList Headers;
    std::string Body;
    // Case-insensitive; empty when absent.
    std::string Header(const std::string& name) const;
    bool HasHeader(const std::string& name) const;
};

// One request's answer before the socket paces it: the store's object (served instead of the
// reply's body when the status is below 300) and the script taken for it, already applied.
struct ServedReply {
    Reply Answer;
    std::shared_ptr<const std::string> Object;
    std::optional<ScriptedReply> Script;
};

class StandinServer {
public:
    StandinServer();
    ~StandinServer();
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;

    // Binds a loopback host (127.0.0.0/8, ::1, localhost) only; port 0 takes a free port.
    platform::Status Start(const std::string& host = "127.0.0.1", int port = 0);
    // Stops listening and waits for the server thread; safe to call twice.
    void Stop();
    int Port() const { return m_port; }
    std::string BaseUrl() const;
    // Serves without listening, for requests handed to Serve: BaseUrl then names a host that
    // never resolves, so a request that still goes to a socket fails at once.
    void ServeInProcess();

    // Whether the server answers this method and path at all (others get 404 unrecorded).
    static bool Routes(const std::string& method, const std::string& path);
    // Records the request, takes the path's next script and answers it from the store or the
    // handlers, with the script's status, headers and body applied.
    ServedReply Serve(RecordedRequest request);

    // The next request to the path gets this reply (queued, first in first out).
    void Script(const std::string& path, ScriptedReply reply);
    std::vector<RecordedRequest> Requests() const;
    std::vector<RecordedRequest> Requests(const std::string& path) const;
    // Runs f on the handlers under the server's lock.
    void WithHandlers(const std::function<void(StandinHandlers&)>& f);
    // Objects served by GET under "/store/"; runs f under the server's lock.
    void WithStore(const std::function<void(ObjectStore&)>& f);
    // Time since the last request (or the start).
    std::chrono::steady_clock::duration IdleFor() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    StandinHandlers m_handlers;
    ObjectStore m_store;
    mutable std::mutex m_mutex;
    std::map<std::string, std::deque<ScriptedReply>> m_scripts;
    std::vector<RecordedRequest> m_requests;
    std::chrono::steady_clock::time_point m_lastActivity;
    std::thread m_thread;
    int m_port = 0;
    std::string m_host;
    bool m_inProcess = false;
};

}  // namespace standin
