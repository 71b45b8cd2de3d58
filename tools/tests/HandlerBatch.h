// Test support for the stand-in handlers' tests: call maps, and batches sent straight to the
// handlers or to a server in process with the bearer a password grant hands out to a login name.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/core/Value.h"
#include "platform/formats/MsgPack.h"
#include "tools/standin/StandinHandlers.h"
#include "tools/standin/StandinServer.h"

namespace standin_test {

// The call map of request `id` with these fields.
inline platform::Value CallMap(const char* id,
                               std::initializer_list<std::pair<const char*, platform::Value>> fields) {
    platform::ValueMap map;
    map.Set("id", platform::Value(id));
    for (const auto& [k, v] : fields) map.Set(k, v);
    return platform::Value(std::move(map));
}

// "Bearer <token>" for a token the handlers grant to a password login of that name.
inline std::string GrantedBearer(standin::StandinHandlers& h, const std::string& login = "u") {
    const auto granted = h.Token("grant_type=password&client_id=2&username=" + login + "&password=p");
    const auto at = granted.Body.find("standin-token-");
    return "Bearer " + granted.Body.substr(at, granted.Body.find('"', at) - at);
}

// The answer map of a batch reply, or nil on a refusal.
inline platform::Value AnswerOf(const std::string& body) {
    auto answer =
        platform::formats::MsgPack::Unpack({reinterpret_cast<const std::uint8_t*>(body.data()), body.size()});
    return answer && answer->IsMap() ? *answer : platform::Value();
}

inline std::string PackedBatch(std::initializer_list<platform::Value> calls) {
    const auto bytes = platform::formats::MsgPack::Pack(platform::Value(platform::ValueArray(calls)));
    return std::string(bytes.begin(), bytes.end());
}

// Sends one call a batch as the user of the login name, asking for the bearer on the first.
class HandlerBatch {
public:
    explicit HandlerBatch(std::string login = "u") : m_login(std::move(login)) {}

    // The answer map, or nil on a refusal.
    platform::Value Call(standin::StandinHandlers& h, const platform::Value& call) {
        if (m_bearer.empty()) m_bearer = GrantedBearer(h, m_login);
        return AnswerOf(h.Batch(m_bearer, PackedBatch({call})).Body);
    }

private:
    std::string m_login;
    std::string m_bearer;
};

// A device of its own login name talking to a server in process: the token grant, then
// batches with its bearer.
class ServerDevice {
public:
    explicit ServerDevice(standin::StandinServer& server, std::string login = "u")
        : m_server(server), m_login(std::move(login)) {}

    // The token answer's "is_init"; -1 without a grant.
    int TokenIsInit() {
        standin::HttpRequest request{"POST", "/oauth/token", "", {},
                                     "grant_type=password&client_id=2&username=" + m_login + "&password=p"};
        const std::string body = m_server.Serve(request).Answer.Body;
        bool ok = false;
        const platform::Value answer = standin::StandinHandlers::FromJson(body, ok);
        const std::string* token = answer["access_token"].GetString();
        if (!ok || !token) return -1;
        m_bearer = "Bearer " + *token;
        return answer["is_init"].AsInt(-1);
    }

    // The batch's answer map; nil when it is refused.
    platform::Value Batch(std::initializer_list<platform::Value> calls) {
        if (m_bearer.empty()) TokenIsInit();
        standin::HttpRequest request{"POST", "/api", "", {{"Authorization", m_bearer}}, PackedBatch(calls)};
        return AnswerOf(m_server.Serve(request).Answer.Body);
    }

private:
    standin::StandinServer& m_server;
    std::string m_login;
    std::string m_bearer;
};

}  // namespace standin_test
