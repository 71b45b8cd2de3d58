// Test support for the stand-in handlers' tests: call maps, and batches sent straight to the
// handlers with the bearer a password grant hands out.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/core/Value.h"
#include "platform/formats/MsgPack.h"
#include "tools/standin/StandinHandlers.h"

namespace standin_test {

// The call map of request `id` with these fields.
inline platform::Value CallMap(const char* id,
                               std::initializer_list<std::pair<const char*, platform::Value>> fields) {
    platform::ValueMap map;
    map.Set("id", platform::Value(id));
    for (const auto& [k, v] : fields) map.Set(k, v);
    return platform::Value(std::move(map));
}

// "Bearer <token>" for a token the handlers grant to a password login.
inline std::string GrantedBearer(standin::StandinHandlers& h) {
    const auto granted = h.Token("grant_type=password&client_id=2&username=u&password=p");
    const auto at = granted.Body.find("standin-token-");
    return "Bearer " + granted.Body.substr(at, granted.Body.find('"', at) - at);
}

// Sends one call a batch, asking for the bearer on the first.
class HandlerBatch {
public:
    // The answer map, or nil on a refusal.
    platform::Value Call(standin::StandinHandlers& h, const platform::Value& call) {
        if (m_bearer.empty()) m_bearer = GrantedBearer(h);
        const auto bytes = platform::formats::MsgPack::Pack(platform::Value(platform::ValueArray{call}));
        const auto reply = h.Batch(m_bearer, std::string(bytes.begin(), bytes.end()));
        auto answer = platform::formats::MsgPack::Unpack(
            {reinterpret_cast<const std::uint8_t*>(reply.Body.data()), reply.Body.size()});
        return answer && answer->IsMap() ? *answer : platform::Value();
    }

private:
    std::string m_bearer;
};

}  // namespace standin_test
