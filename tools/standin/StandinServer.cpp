#include "tools/standin/StandinServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

#include <arpa/inet.h>

namespace standin {

namespace {

constexpr const char* kInProcessBase = "https://standin.invalid";

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

bool IsLoopback(const std::string& host) {
    if (host == "localhost" || host == "::1") return true;
    in_addr v4{};
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

}  // namespace

struct StandinServer::Impl {
    httplib::Server Server;
};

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

StandinServer::StandinServer()
    : m_impl(std::make_unique<Impl>()), m_lastActivity(std::chrono::steady_clock::now()) {}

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
    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest record{req.method, req.path, {}, req.body};
        for (const auto& [k, v] : req.headers) record.Headers.emplace_back(k, v);
        ServedReply served = Serve(std::move(record));
        const std::optional<ScriptedReply>& script = served.Script;
        Reply& reply = served.Answer;
        const std::shared_ptr<const std::string>& object = served.Object;
        if (script && script->DelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(script->DelayMs));
        res.status = reply.HttpStatus;
        std::string type = "application/octet-stream";
        for (const auto& [k, v] : reply.Headers) {
            if (Lower(k) == "content-type") {
                type = v;
            } else {
                res.set_header(k, v);
            }
        }
        if (script && script->Drop) {
            // Announces a body and closes the connection before sending it.
            res.set_content_provider(reply.Body.size() + 16, type,
                                     [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            return;
        }
        if (object && res.status < 300) {
            // Served from the shared bytes, without a copy per request.
            const std::size_t stallAt =
                script && script->StallMs > 0 ? script->StallAfterBytes : object->size();
            const int stallMs = script ? script->StallMs : 0;
            res.set_content_provider(
                object->size(), type,
                [object, stallAt, stallMs](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                    if (offset < stallAt) length = std::min(length, stallAt - offset);
                    if (offset == stallAt && stallMs > 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
                    return sink.write(object->data() + offset, length);
                });
            return;
        }
        res.set_content(reply.Body, type);
    };
    // One request per connection, so Stop never waits for an idle keep-alive connection.
    m_impl->Server.set_keep_alive_max_count(1);
    m_impl->Server.Post("/oauth/token", handle);
    m_impl->Server.Post("/api", handle);
    m_impl->Server.Get("/store/.*", handle);
    if (port == 0) {
        m_port = m_impl->Server.bind_to_any_port(host);
        if (m_port <= 0) return platform::MakeError(platform::ErrorCode::Io, "no free port on " + host);
    } else {
        if (!m_impl->Server.bind_to_port(host, port))
            return platform::MakeError(platform::ErrorCode::Io,
                                       "cannot bind " + host + ":" + std::to_string(port));
        m_port = port;
    }
    m_host = host;
    {
        std::lock_guard lock(m_mutex);
        m_handlers.State().Catalogue.StoreBaseUrl = BaseUrl();
    }
    m_thread = std::thread([this] { m_impl->Server.listen_after_bind(); });
    // Stop() before the loop runs would be lost, so Start returns once it is running.
    for (int i = 0; i < 2000 && !m_impl->Server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return {};
}

void StandinServer::ServeInProcess() {
    m_inProcess = true;
    std::lock_guard lock(m_mutex);
    m_handlers.State().Catalogue.StoreBaseUrl = BaseUrl();
}

bool StandinServer::Routes(const std::string& method, const std::string& path) {
    if (method == "POST") return path == "/oauth/token" || path == "/api";
    return method == "GET" && path.rfind("/store/", 0) == 0;
}

ServedReply StandinServer::Serve(RecordedRequest record) {
    ServedReply served;
    Reply& reply = served.Answer;
    {
        std::lock_guard lock(m_mutex);
        m_lastActivity = std::chrono::steady_clock::now();
        m_requests.push_back(record);
        if (auto it = m_scripts.find(record.Path); it != m_scripts.end() && !it->second.empty()) {
            served.Script = std::move(it->second.front());
            it->second.pop_front();
        }
        if (record.Method == "GET" && record.Path.rfind("/store/", 0) == 0) {
            auto answer = m_store.Get(record.Path.substr(7), record.Headers);
            reply.HttpStatus = answer.HttpStatus;
            reply.Headers = std::move(answer.Headers);
            reply.Body = std::move(answer.ErrorBody);
            served.Object = std::move(answer.Bytes);
        } else if (record.Path == "/oauth/token") {
            reply = m_handlers.Token(record.Body);
        } else {
            reply = m_handlers.Batch(record.Header("Authorization"), record.Body);
        }
    }
    if (const auto& script = served.Script) {
        if (script->HttpStatus) reply.HttpStatus = *script->HttpStatus;
        if (script->XStatus || script->OmitXStatus) {
            std::erase_if(reply.Headers, [](const auto& h) { return h.first == "X-Status"; });
            if (script->XStatus) reply.Headers.emplace_back("X-Status", *script->XStatus);
        }
        for (const auto& h : script->Headers) reply.Headers.push_back(h);
        if (script->Body) {
            reply.Body = *script->Body;
            served.Object.reset();
        }
    }
    return served;
}

void StandinServer::Stop() {
    if (!m_thread.joinable()) return;
    m_impl->Server.stop();
    m_thread.join();
}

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
    return m_requests;
}

std::vector<RecordedRequest> StandinServer::Requests(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    std::vector<RecordedRequest> out;
    for (const auto& r : m_requests)
        if (r.Path == path) out.push_back(r);
    return out;
}

void StandinServer::WithHandlers(const std::function<void(StandinHandlers&)>& f) {
    std::lock_guard lock(m_mutex);
    f(m_handlers);
}

std::chrono::steady_clock::duration StandinServer::IdleFor() const {
    std::lock_guard lock(m_mutex);
    return std::chrono::steady_clock::now() - m_lastActivity;
}

}  // namespace standin
