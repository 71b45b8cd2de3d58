#include "base/JsonTypeRegistrar.h"

#include "platform/log/Log.h"

namespace game {

std::optional<platform::formats::JsonValue> JsonTypeRegistrar::ParseJson(std::string_view text) {
    auto r = platform::formats::Json::Parse(text);
    if (!r) {
        platform::log::Log::Warning("JSON text does not parse: {}", r.Message());
        return std::nullopt;
    }
    return std::move(r).Value();
}

void JsonTypeRegistrar::LogReadError(const std::string& message) {
    platform::log::Log::Warning("JSON text does not fit the record: {}", message);
}

}  // namespace game
