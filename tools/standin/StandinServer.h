// StandinServer: the stand-in API server over HTTP on a loopback address (HttpListener), running
// the StandinHandlers on its own threads. Tests script the next replies of a path (status,
// headers, body, delay, a dropped connection) and read a bounded record of the requests it
// answered. GETs and HEADs under "/store/" are answered by the object store. Serve answers one
// request without a socket, for the in-process transport of tools/standin/StandinInProcess.h.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/standin/HttpListener.h"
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

// The record keeps the newest RecordedRequests requests, of each body its first
// RecordedBodyBytes bytes, and of all kept bodies together at most RecordedBodyBudget bytes (the
// oldest kept bodies are let go first; their sizes and operation ids stay).
inline constexpr std::size_t RecordedRequests = 4096;
inline constexpr std::size_t RecordedBodyBytes = 256 * 1024;
inline constexpr std::size_t RecordedBodyBudget = 16 * 1024 * 1024;

struct StandinLimits {
    HttpLimits Http;
    std::size_t Requests = RecordedRequests;
    std::size_t BodyBytes = RecordedBodyBytes;
    std::size_t BodyBudget = RecordedBodyBudget;
};

struct RecordedRequest {
    std::string Method;
    std::string Path;
    HeaderList Headers;
    std::string Body;                       // the body's first bytes (all of a body within the bounds)
    std::size_t BodySize = 0;               // of the whole body
    std::vector<std::string> OperationIds;  // "/api": the batch's call ids, in order
    bool BodyTruncated() const { return Body.size() < BodySize; }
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
    explicit StandinServer(StandinLimits limits);
    ~StandinServer();
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;

    // Binds a loopback host (127.0.0.0/8, ::1, localhost) only; port 0 takes a free port.
    platform::Status Start(const std::string& host = "127.0.0.1", int port = 0);
    // Stops listening and waits for the handlers running; safe to call twice.
    void Stop();
    int Port() const { return m_port; }
    std::string BaseUrl() const;
    // Serves without listening, for requests handed to Serve: BaseUrl then names a host that
    // never resolves, so a request that still goes to a socket fails at once.
    void ServeInProcess();

    // Whether the server answers this method and path at all (others get 404 unrecorded).
    static bool Routes(const std::string& method, const std::string& path);
    // Records the request, takes the path's next script and answers it from the store or the
    // handlers, with the script's status, headers and body applied. The caller paces the
    // script's delay, stall and drop.
    ServedReply Serve(const HttpRequest& request);

    // The next request to the path gets this reply (queued, first in first out).
    void Script(const std::string& path, ScriptedReply reply);
    // The recorded requests, oldest first (see RecordedRequests for the bounds).
    std::vector<RecordedRequest> Requests() const;
    std::vector<RecordedRequest> Requests(const std::string& path) const;
    // The call ids of each "/api" batch recorded after the first `seen` requests (of those still
    // kept), oldest first; `seen` becomes the count of requests recorded so far.
    std::vector<std::vector<std::string>> BatchIdsSince(std::uint64_t& seen) const;
    // Runs f on the handlers under the server's lock.
    void WithHandlers(const std::function<void(StandinHandlers&)>& f);
    // Objects served by GET under "/store/"; runs f under the server's lock.
    void WithStore(const std::function<void(ObjectStore&)>& f);
    // Time since the last request (or the start).
    std::chrono::steady_clock::duration IdleFor() const;

    // Keeps the returning players' part of the state (tools/standin/StandinPersist.h) in the
    // file: read now over the seeded state, written atomically after each batch that changed
    // it. A broken file is the error: the state stays as seeded, and the file is moved aside to
    // "<file>.broken" before the first write, so what it held is not lost.
    platform::Status KeepStateIn(const std::filesystem::path& file);

private:
    void Answer(const HttpRequest& request, HttpReply& out);
    void Record(const HttpRequest& request);
    // Writes the kept state when it differs from what the file holds; under m_mutex.
    void WriteKeptState();

    StandinLimits m_limits;
    std::unique_ptr<HttpListener> m_listener;
    StandinHandlers m_handlers;
    ObjectStore m_store;
    mutable std::mutex m_mutex;
    std::map<std::string, std::deque<ScriptedReply>> m_scripts;
    std::deque<RecordedRequest> m_requests;
    std::size_t m_recordedBodyBytes = 0;
    std::uint64_t m_recordedTotal = 0;  // every request recorded, also those let go
    std::chrono::steady_clock::time_point m_lastActivity;
    int m_port = 0;
    std::string m_host;
    bool m_inProcess = false;
    std::filesystem::path m_stateFile;  // empty: the state is not kept
    std::string m_keptText;             // what the state file holds (or held when read)
    bool m_moveBrokenAside = false;
};

}  // namespace standin
