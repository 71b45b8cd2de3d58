// RecordedCalls: the call maps a stand-in server received in its "/api" batches, for the
// tests that check what a screen asked of the server.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Value.h"
#include "platform/formats/MsgPack.h"
#include "tools/standin/StandinServer.h"

namespace standin {

// The calls with that id (every call without one), oldest first; a batch that does not decode
// is skipped.
inline std::vector<platform::Value> RecordedCalls(const StandinServer& server, const std::string& id = {}) {
    std::vector<platform::Value> out;
    for (const RecordedRequest& r : server.Requests("/api")) {
        auto batch = platform::formats::MsgPack::Unpack(
            {reinterpret_cast<const std::uint8_t*>(r.Body.data()), r.Body.size()});
        if (!batch || !batch->IsArray()) continue;
        for (const platform::Value& call : batch->AsArray())
            if (id.empty() || call["id"].AsString() == id) out.push_back(call);
    }
    return out;
}

}  // namespace standin
