// JsonTypeRegistrar: JSON reading and writing with the game's number and vector shapes, for
// plain records that list their fields with PF_JSON_FIELDS (scene-state parts, settings).
// Floats print in their shortest exact form; vectors as {"x","y"(,"z")}.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/formats/Json.h"

namespace game {

class JsonTypeRegistrar {
public:
    template <class T>
    static std::string ToJson(const T& record) {
        return platform::formats::Json::ToJson(record);
    }
    // None for empty text or any error (logged).
    template <class T>
    static std::optional<T> FromJson(std::string_view text) {
        if (text.empty()) return std::nullopt;
        auto r = platform::formats::Json::FromJson<T>(text);
        if (!r) {
            LogReadError(r.Message());
            return std::nullopt;
        }
        return std::move(r).Value();
    }
    // The JSON tree, or none (logged) when the text does not parse.
    static std::optional<platform::formats::JsonValue> ParseJson(std::string_view text);

private:
    static void LogReadError(const std::string& message);
};

}  // namespace game
