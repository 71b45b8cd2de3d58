/*
 * Accepts a computer's connection, announces the device name to it and turns its "Play" messages
 * into a started drama. The listener's callbacks append each text to a shared queue and post a
 * task; on the main thread that task runs DrainMessages, which passes the texts to OnMessage and
 * from there to Play. The queue's mutex guards the texts, the current connection and the owner
 * pointer. The owner is cleared on teardown so that tasks still waiting do nothing.
 */
#include "devtools/TCPServer.h"

#include <utility>

#include <fmt/format.h>

#include "devtools/AuthoringAccess.h"
#include "devtools/DebugRoads.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/formats/Json.h"
#include "platform/log/Log.h"

namespace game {

using platform::formats::JsonValue;
using platform::log::Log;

TCPServer::TCPServer() : m_queue(std::make_shared<Queue>()) { m_queue->owner = this; }

TCPServer::~TCPServer() {
    // The listener stops before the owner is cleared, because its callbacks use raw pointers to
    // the listener and the queue.
    m_listener.Stop();
    std::lock_guard lock(m_queue->mutex);
    m_queue->owner = nullptr;
}

void TCPServer::Describe(platform::scene::Schema<TCPServer>&) {}

void TCPServer::Awake() { DestroyIfNotInstance(); }

void TCPServer::OnDestroy() {
    // Stopping first means no callback can add a text after the queue has been emptied below.
    StopListening();
    std::lock_guard lock(m_queue->mutex);
    m_queue->owner = nullptr;
    m_queue->m_messages.clear();
}

platform::Result<std::uint16_t> TCPServer::StartListening(Options options) {
    OneClientListener::Options listen;
    listen.Name = "announcer";
    listen.Address = std::move(options.Address);
    listen.Port = options.Port;
    listen.AllowedPeers = std::move(options.AllowedPeers);
    OneClientListener::Callbacks callbacks;
    OneClientListener* listener = &m_listener;
    std::weak_ptr<Queue> weak = m_queue;
    Queue* queue = m_queue.get();
    // The connection is recorded before the name is sent, and the lock is released first so that
    // sending does not hold up the main thread.
    callbacks.OnConnect = [listener, queue](std::uint64_t connection) {
        {
            std::lock_guard lock(queue->mutex);
            queue->client = connection;
        }
        listener->Send(connection, DeviceNameJson());
    };
    callbacks.OnObject = [queue, weak](std::uint64_t, std::string text) {
        Log::Info("client message received as: {}", AuthoringAccess::LogText(text));
        {
            std::lock_guard lock(queue->mutex);
            queue->m_messages.push_back(std::move(text));
        }
        // The task holds only a weak pointer, so it may run after the component is gone: either
        // the lock fails or the owner is null.
        platform::MainThreadDispatcher::Instance().Post([weak] {
            const std::shared_ptr<Queue> q = weak.lock();
            if (!q) return;
            TCPServer* owner = nullptr;
            {
                std::lock_guard lock(q->mutex);
                owner = q->owner;
            }
            // Called outside the lock because DrainMessages takes the same non-recursive mutex.
            if (owner) owner->DrainMessages();
        });
    };
    auto started = m_listener.Start(std::move(listen), std::move(callbacks));
    if (!started) {
        Log::Error("SocketException {}", started.Message());
        return started;
    }
    Log::Info("Server is listening");
    return started;
}

void TCPServer::StopListening() { m_listener.Stop(); }

std::string TCPServer::DeviceNameJson() {
    std::string out = "{\"deviceName\":\"";
    bool inCharacter = false;  // inside a multi-byte character, whose "?" is written
    for (const char ch : deviceName) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x80) {
            // One "?" per character: its lead byte writes it, its continuation bytes do not.
            const bool continuation = (c & 0xC0) == 0x80;
            // A stray continuation byte with no lead before it also gets a "?". For example, C3 A9
            // gives one "?", C3 A9 C3 A9 gives two, and a lone A9 gives one.
            if (!continuation || !inCharacter) out += '?';
            inCharacter = true;
            continue;
        }
        inCharacter = false;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            out += fmt::format("\\u{:04x}", c);
        } else {
            out += ch;
        }
    }
    out += "\"}";
    return out;
}

void TCPServer::SendToClient(const std::string& text) {
    std::uint64_t client = 0;
    {
        std::lock_guard lock(m_queue->mutex);
        client = m_queue->client;
    }
    // Zero means that no computer has connected yet.
    if (client == 0) return;
    m_listener.Send(client, text);
}

int TCPServer::DrainMessages() {
    std::deque<std::string> taken;
    {
        std::lock_guard lock(m_queue->mutex);
        // Swapping empties the queue in one step, so messages are handled without the lock and new
        // ones can arrive meanwhile. If three texts are queued before the first task runs, it
        // takes all three and the other two tasks find nothing and return 0.
        taken.swap(m_queue->m_messages);
    }
    for (const std::string& text : taken) OnMessage(text);
    return static_cast<int>(taken.size());
}

std::size_t TCPServer::QueuedMessages() const {
    std::lock_guard lock(m_queue->mutex);
    return m_queue->m_messages.size();
}

void TCPServer::OnMessage(const std::string& text) {
    // With these arguments malformed text yields a discarded value instead of an exception.
    const JsonValue message = JsonValue::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        Log::Error("Json parse error:{} Json:{}", message.is_discarded() ? "not JSON" : "not a JSON object",
                   AuthoringAccess::LogText(text));
        return;
    }
    // A missing member and one that is not a string both read as empty, so a numeric "url" counts
    // as no address.
    const auto member = [&](const char* key) {
        const auto it = message.find(key);
        return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (member("msgType") != "Play") return;
    const std::string url = member("url");
    // An address from the network is followed only to this machine or an allowed host.
    if (!url.empty() && !AuthoringAccess::IsAllowedUrl(url)) {
        Log::Error(
            "Json parse error:the address {} is not http or https on a loopback or allowed host Json:{}",
            AuthoringAccess::LogText(url), AuthoringAccess::LogText(text));
        return;
    }
    Play(url, member("langCode"), text);
}

// The strings are taken by value so that the coroutine owns them across the co_await, when the
// caller's message may already be gone.
platform::routine::Task<> TCPServer::Play(std::string url, std::string languageCode, std::string text) {
    DebugRoads* roads = DebugRoads::Current();
    if (!roads) {
        Log::Error("Json parse error:no game to start Json:{}", AuthoringAccess::LogText(text));
        co_return;
    }
    auto started = co_await roads->StartOnLocalServer(url, languageCode);
    if (!started)
        Log::Error("Json parse error:{} Json:{}", started.Message(), AuthoringAccess::LogText(text));
}

}  // namespace game
