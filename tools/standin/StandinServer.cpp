#include "tools/standin/StandinServer.h"

#include <algorithm>
#include <cctype>
#include <thread>

#include <arpa/inet.h>

#include "platform/formats/MsgPack.h"
#include "platform/log/Log.h"
#include "tools/standin/StandinPersist.h"

namespace standin {

namespace {

constexpr const char* kInProcessBase = "https://standin.invalid";

std::string Lower(std::string s) {
    // Goes through unsigned char because std::tolower is undefined for a negative char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool IsLoopback(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    in_addr v4{};
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

// The call ids of a MessagePack batch; none when it is no batch.
std::vector<std::string> BatchIds(const std::string& body) {
    std::vector<std::string> ids;
    auto batch =
        platform::formats::MsgPack::Unpack({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()});
    if (!batch || !batch->IsArray()) return ids;
    // A call without a string "id" is passed over, so the list can be shorter than the batch.
    for (const platform::Value& call : batch->AsArray())
        if (const std::string* id = call["id"].GetString()) ids.push_back(*id);
    return ids;
}

}  // namespace

// The first header of that name wins. An empty result can also be a header with an empty value;
// HasHeader tells the two apart.
std::string RecordedRequest::Header(const std::string& name) const {
    const std::string key = Lower(name);
    for (const auto& [k, v] : Headers)
        if (Lower(k) == key) return v;
    return {};
}

bool RecordedRequest::HasHeader(const std::string& name) const {
    const std::string key = Lower(name);
    return std::any_of(Headers.begin(), Headers.end(), [&](const auto& h) { return Lower(h.first) == key; });
}

StandinServer::StandinServer() : StandinServer(StandinLimits{}) {}

StandinServer::StandinServer(StandinLimits limits)
    : m_limits(limits),
      m_listener(std::make_unique<HttpListener>(limits.Http)),
      m_lastActivity(std::chrono::steady_clock::now()) {}

// The listener's callback uses this object, and m_listener, declared early, is destroyed after the
// handlers, the store and the mutex. The threads therefore have to end here, before any member
// goes.
StandinServer::~StandinServer() { Stop(); }

std::string StandinServer::BaseUrl() const {
    if (m_inProcess) return kInProcessBase;
    const std::string host = m_host.find(':') != std::string::npos ? "[" + m_host + "]" : m_host;
    return "http://" + host + ":" + std::to_string(m_port);
}

platform::Status StandinServer::Start(const std::string& host, int port) {
    if (!IsLoopback(host))
        return platform::MakeError(platform::ErrorCode::InvalidArgument,
                                   "the stand-in server binds loopback only");
    if (auto bound = m_listener->Bind(host, port); !bound) return bound;
    // Read back from the listener, since a requested port of 0 is not the one in use.
    m_port = m_listener->Port();
    m_host = host;
    {
        std::lock_guard lock(m_mutex);
        // Set after binding, when the port is known, and before the listener starts, so the first
        // request already sees the right store address.
        m_handlers.State().Catalogue.StoreBaseUrl = BaseUrl();
    }
    m_listener->Start([this](const HttpRequest& request, HttpReply& out) { Answer(request, out); });
    return {};
}

void StandinServer::Stop() { m_listener->Stop(); }

// The caller holds m_mutex.
void StandinServer::Record(const HttpRequest& request) {
    RecordedRequest record{request.Method, request.Path, request.Headers, {}, request.Body.size(), {}};
    record.Body = request.Body.substr(0, m_limits.BodyBytes);
    // Reads the ids from the whole body, because the copy in the record may be cut and a cut batch
    // would not unpack.
    if (request.Path == "/api") record.OperationIds = BatchIds(request.Body);
    m_recordedBodyBytes += record.Body.size();
    m_requests.push_back(std::move(record));
    ++m_recordedTotal;
    // At least one request is kept, even with a limit of 0.
    while (m_requests.size() > std::max<std::size_t>(m_limits.Requests, 1)) {
        m_recordedBodyBytes -= m_requests.front().Body.size();
        m_requests.pop_front();
    }
    // Empties bodies from the oldest on until the sum fits. With a budget of 100 and bodies of 60,
    // 30 and 40 the sum is 130; dropping the first leaves 70 and the loop ends.
    for (auto it = m_requests.begin(); m_recordedBodyBytes > m_limits.BodyBudget && it != m_requests.end();
         ++it) {
        m_recordedBodyBytes -= it->Body.size();
        // The swap gives the memory back, which clear() need not do.
        std::string().swap(it->Body);
    }
}

void StandinServer::ServeInProcess() {
    m_inProcess = true;
    std::lock_guard lock(m_mutex);
    m_handlers.State().Catalogue.StoreBaseUrl = BaseUrl();
}

bool StandinServer::Routes(const std::string& method, const std::string& path) {
    if (method == "POST") return path == "/oauth/token" || path == "/api";
    return (method == "GET" || method == "HEAD") && path.rfind("/store/", 0) == 0;
}

// Does not check the route itself: the caller must have asked Routes first.
ServedReply StandinServer::Serve(const HttpRequest& req) {
    ServedReply served;
    Reply& reply = served.Answer;
    {
        std::lock_guard lock(m_mutex);
        m_lastActivity = std::chrono::steady_clock::now();
        Record(req);
        // A used-up queue stays in the map, so finding the path does not yet mean that a script is
        // waiting.
        if (auto it = m_scripts.find(req.Path); it != m_scripts.end() && !it->second.empty()) {
            served.Script = std::move(it->second.front());
            it->second.pop_front();
        }
        if (req.Method != "POST") {
            // Cuts off "/store/", which is 7 characters long; Routes has made sure that the path
            // starts with it.
            auto answer = m_store.Get(req.Path.substr(7), req.Headers);
            reply.HttpStatus = answer.HttpStatus;
            reply.Headers = std::move(answer.Headers);
            reply.Body = std::move(answer.ErrorBody);
            served.Object = std::move(answer.Bytes);
        } else if (req.Path == "/oauth/token") {
            reply = m_handlers.Token(req.Body);
        } else {
            const std::string* authorization = req.Find("Authorization");
            reply = m_handlers.Batch(authorization ? *authorization : std::string(), req.Body);
            // Still under the lock of the batch, so no other request can change the state between
            // the batch and its writing.
            WriteKeptState();
        }
    }
    // The handler or store has already run, so a scripted status or body changes what the client
    // sees, not what the call did to the state.
    if (const auto& script = served.Script) {
        if (script->HttpStatus) reply.HttpStatus = *script->HttpStatus;
        // XStatus wins when OmitXStatus is set as well: the old header goes and the scripted one
        // is sent.
        if (script->XStatus || script->OmitXStatus) {
            std::erase_if(reply.Headers, [](const auto& h) { return h.first == "X-Status"; });
            if (script->XStatus) reply.Headers.emplace_back("X-Status", *script->XStatus);
        }
        for (const auto& h : script->Headers) reply.Headers.push_back(h);
        if (script->Body) {
            reply.Body = *script->Body;
            // Without this, Answer would prefer the object to the scripted body for a status below
            // 300.
            served.Object.reset();
        }
    }
    return served;
}

void StandinServer::Answer(const HttpRequest& req, HttpReply& out) {
    // An unknown route ends before Serve, so it takes no script and does not count as activity for
    // IdleFor.
    if (!Routes(req.Method, req.Path)) {
        out.Send(ResponseHead(404, {}, 0));
        return;
    }
    const bool head = req.Method == "HEAD";
    ServedReply served = Serve(req);
    const std::optional<ScriptedReply>& script = served.Script;
    const Reply& reply = served.Answer;
    const std::shared_ptr<const std::string>& object = served.Object;
    // Serve has released the lock by now, so a delayed reply does not hold up other requests.
    if (script && script->DelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(script->DelayMs));
    HeaderList headers;
    std::string type = "application/octet-stream";
    for (const auto& [k, v] : reply.Headers) {
        // The last content type wins. Scripted headers come at the end of the list, so a scripted
        // type replaces the handler's and only one is sent.
        if (Lower(k) == "content-type") {
            type = v;
        } else {
            headers.emplace_back(k, v);
        }
    }
    headers.emplace_back("Content-Type", type);
    if (script && script->Drop) {
        // Announces a body and closes the connection before sending it.
        out.Send(ResponseHead(reply.HttpStatus, headers, reply.Body.size() + 16));
        return;
    }
    // A scripted 503 on a stored object fails this test, so the reply's own body is sent instead.
    if (object && reply.HttpStatus < 300) {
        // Served from the shared bytes, without a copy per request.
        if (!out.Send(ResponseHead(reply.HttpStatus, headers, object->size())) || head) return;
        const std::string_view bytes(*object);
        // Stalls only when bytes remain after the pause. A 100-byte object with StallAfterBytes 40
        // goes out as 40 bytes, the wait, then 60; with 100 or more it is sent in one piece. The
        // shared pointer in served keeps the bytes alive during the wait.
        if (script && script->StallMs > 0 && script->StallAfterBytes < bytes.size()) {
            if (!out.Send(bytes.substr(0, script->StallAfterBytes))) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(script->StallMs));
            out.Send(bytes.substr(script->StallAfterBytes));
            return;
        }
        out.Send(bytes);
        return;
    }
    if (!out.Send(ResponseHead(reply.HttpStatus, headers, reply.Body.size())) || head) return;
    out.Send(reply.Body);
}

// The mutex is not recursive, so f must not call a member of this server that locks it, such as
// Script or Requests. The same holds for WithHandlers.
void StandinServer::WithStore(const std::function<void(ObjectStore&)>& f) {
    std::lock_guard lock(m_mutex);
    f(m_store);
}

void StandinServer::Script(const std::string& path, ScriptedReply reply) {
    std::lock_guard lock(m_mutex);
    m_scripts[path].push_back(std::move(reply));
}

std::vector<RecordedRequest> StandinServer::Requests() const {
    std::lock_guard lock(m_mutex);
    return {m_requests.begin(), m_requests.end()};
}

std::vector<RecordedRequest> StandinServer::Requests(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    std::vector<RecordedRequest> out;
    for (const auto& r : m_requests)
        if (r.Path == path) out.push_back(r);
    return out;
}

std::vector<std::vector<std::string>> StandinServer::BatchIdsSince(std::uint64_t& seen) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::vector<std::string>> out;
    // The number of requests already let go, which is also the running number of the oldest one
    // kept. With 10 recorded and 4 kept it is 6: a seen of 3 starts at 6, a seen of 8 reads the
    // entries at 2 and 3.
    const std::uint64_t firstKept = m_recordedTotal - m_requests.size();
    for (std::uint64_t i = std::max(seen, firstKept); i < m_recordedTotal; ++i) {
        const RecordedRequest& r = m_requests[static_cast<std::size_t>(i - firstKept)];
        if (r.Path == "/api") out.push_back(r.OperationIds);
    }
    seen = m_recordedTotal;
    return out;
}

void StandinServer::WithHandlers(const std::function<void(StandinHandlers&)>& f) {
    std::lock_guard lock(m_mutex);
    f(m_handlers);
}

// Call it after seeding the state, since the file is read over what is there.
platform::Status StandinServer::KeepStateIn(const std::filesystem::path& file) {
    std::lock_guard lock(m_mutex);
    m_stateFile = file;
    const platform::Status read = ReadStateFile(file, m_handlers.State());
    m_moveBrokenAside = !read;
    auto text = KeptStateText(m_handlers.State());
    // Compares against the state's own text, not the file's bytes, so a file that is only laid out
    // differently causes no write, and a missing one is first written when a batch changes the
    // state.
    m_keptText = text ? *text : std::string();
    return read;
}

void StandinServer::WriteKeptState() {
    if (m_stateFile.empty()) return;
    auto text = KeptStateText(m_handlers.State());
    if (!text) {
        platform::log::Log::Error("The state is not kept in {}: {}", m_stateFile.string(), text.Message());
        return;
    }
    if (*text == m_keptText) return;
    if (m_moveBrokenAside) {
        std::filesystem::path aside = m_stateFile;
        aside += ".broken";
        std::error_code ec;
        std::filesystem::rename(m_stateFile, aside, ec);
        // A rename that failed because the file is gone is no obstacle: nothing is left to keep,
        // and the write goes on.
        if (ec && std::filesystem::exists(m_stateFile)) {
            platform::log::Log::Error(
                "The broken state file {} cannot be moved aside ({}); it is left as it is",
                m_stateFile.string(), ec.message());
            return;
        }
        // Cleared so that later writes replace the new file and do not move it aside too.
        m_moveBrokenAside = false;
        if (!ec) platform::log::Log::Warning("The broken state file is kept as {}", aside.string());
    }
    if (auto written = WriteStateFile(m_stateFile, *text); !written) {
        platform::log::Log::Error("The state file {} was not written: {}", m_stateFile.string(),
                                  written.Message());
        // m_keptText stays as it was, so the next batch tries again even if it changes nothing
        // itself.
        return;
    }
    m_keptText = std::move(*text);
}

std::chrono::steady_clock::duration StandinServer::IdleFor() const {
    std::lock_guard lock(m_mutex);
    // A steady clock, so setting the system time does not disturb the result.
    return std::chrono::steady_clock::now() - m_lastActivity;
}

}  // namespace standin
