#include "devtools/AuthoringLink.h"

#include <exception>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "devtools/AuthoringAccess.h"
#include "devtools/AuthoringToken.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/formats/Json.h"
#include "platform/log/Log.h"

namespace game {

using platform::Error;
using platform::ErrorCode;
using platform::formats::JsonValue;
using platform::log::Log;

// The listener's callbacks hold a plain pointer: the listener is the last member, so it is
// stopped and joined before anything else here goes. What runs on the main thread holds a
// weak pointer, as the link may be gone by the time it runs.
struct AuthoringLink::Shared {
    Handler handler;
    platform::Secret token;
    std::atomic<int> pending{0};
    OneClientListener listener;
};

AuthoringLink::AuthoringLink(Handler handler) : m_shared(std::make_shared<Shared>()) {
    m_shared->handler = std::move(handler);
}

AuthoringLink::~AuthoringLink() { Stop(); }

namespace {

// The text with every copy of the token blanked: a message that does not parse may still hold
// the right token, which must not reach the log.
std::string WithoutToken(std::string text, const platform::Secret& token) {
    static constexpr std::string_view Mark = "<redacted>";
    const std::string& secret = token.Reveal();
    if (secret.empty()) return text;
    // The search goes on past the mark: a token found inside the mark itself (one letter, say)
    // would otherwise be replaced for ever.
    for (std::size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + Mark.size()))
        text.replace(at, secret.size(), Mark);
    return text;
}

}  // namespace

std::optional<std::string> AuthoringLink::Admit(const std::string& object, const platform::Secret& token) {
    JsonValue message = JsonValue::parse(object, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        Log::Warning("authoring link: a message that is no JSON object is ignored: {}",
                     AuthoringAccess::LogText(WithoutToken(object, token)));
        return std::nullopt;
    }
    const auto it = message.find("token");
    const bool matches = it != message.end() && it->is_string() &&
                         AuthoringToken::Matches(token, it->get_ref<const std::string&>());
    if (!matches) {
        // The message with its token member taken out: a near miss of the token is not logged.
        const bool given = it != message.end();
        if (given) message.erase(it);
        Log::Warning(
            "authoring link: a message with {} token is ignored: {}", given ? "a wrong" : "no",
            AuthoringAccess::LogText(message.dump(-1, ' ', false, JsonValue::error_handler_t::replace)));
        return std::nullopt;
    }
    message.erase(it);
    return message.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

platform::Result<std::uint16_t> AuthoringLink::Start(Options options) {
    // The listener thread reads the token: a second Start must not change it under that thread.
    if (m_shared->listener.Running()) {
        Log::Error("The authoring link is started already, on port {}", m_shared->listener.Port());
        return Error{ErrorCode::State, "the authoring link is started already"};
    }
    if (options.Token.Empty()) {
        Log::Error(
            "The authoring link does not start: no pairing token is set ({} or the file {} in the data "
            "folder)",
            AuthoringToken::EnvironmentVariable, AuthoringToken::FileName);
        return Error{ErrorCode::State, "no pairing token"};
    }
    m_shared->token = std::move(options.Token);
    Shared* shared = m_shared.get();
    std::weak_ptr<Shared> weak = m_shared;
    OneClientListener::Options listen;
    listen.Name = "authoring link";
    listen.Address = options.Address;
    listen.Port = options.Port;
    listen.MaxObjectBytes = options.MaxMessageBytes;
    OneClientListener::Callbacks callbacks;
    callbacks.OnObject = [shared, weak](std::uint64_t connection, std::string object) {
        std::optional<std::string> admitted = Admit(object, shared->token);
        if (!admitted) return;
        if (shared->pending.load() >= MaxPendingMessages) {
            Log::Warning("authoring link: {} messages wait for the game; this one is dropped",
                         MaxPendingMessages);
            return;
        }
        ++shared->pending;
        platform::MainThreadDispatcher::Instance().Post([weak, connection, text = std::move(*admitted)] {
            const std::shared_ptr<Shared> link = weak.lock();
            if (!link) return;
            --link->pending;
            std::optional<std::string> reply;
            try {
                if (link->handler) reply = link->handler(text);
            } catch (const std::exception& e) {
                Log::Error("authoring link: the message failed: {}", e.what());
            }
            if (!reply || reply->empty()) return;
            // One line per reply: a line break can only be white space between JSON tokens.
            for (char& c : *reply)
                if (c == '\n' || c == '\r') c = ' ';
            link->listener.Send(connection, std::move(*reply) + "\n");
        });
    };
    auto started = m_shared->listener.Start(std::move(listen), std::move(callbacks));
    if (!started) Log::Error("The authoring link does not start: {}", started.Message());
    return started;
}

void AuthoringLink::Stop() { m_shared->listener.Stop(); }

bool AuthoringLink::Running() const { return m_shared->listener.Running(); }

std::uint16_t AuthoringLink::Port() const { return m_shared->listener.Port(); }

int AuthoringLink::PendingMessages() const { return m_shared->pending.load(); }

}  // namespace game
