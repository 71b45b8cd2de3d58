// EditorCommandMessage: one parsed command message of the authoring tool: the command name (the
// member "cmd_") and every other member, in document order, as a converted value. GetArg reads
// an argument only when it holds exactly the type asked for. Made and read by the command bridge.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/core/OrderedMap.h"

namespace game {

// A JSON null, a string, a number that fits a 32-bit integer, a bool, or another number. Other
// values (64-bit integers, objects, arrays) arrive as their JSON text, a string.
using EditorArg = std::variant<std::monostate, std::string, std::int32_t, bool, double>;

struct EditorCommandMessage {
    std::string Command;
    platform::OrderedMap<std::string, EditorArg> Args;

    // The argument when it is there and of exactly type T (string, 32-bit integer, bool or
    // double); the fallback otherwise, null included: "2" or 2.0 for an integer, 1 for a bool
    // all give the fallback.
    template <class T>
    T GetArg(const std::string& name, T fallback) const {
        static_assert(std::is_same_v<T, std::string> || std::is_same_v<T, std::int32_t> ||
                          std::is_same_v<T, bool> || std::is_same_v<T, double>,
                      "an argument is read as a string, a 32-bit integer, a bool or a double");
        const EditorArg* arg = Args.Find(name);
        if (!arg) return fallback;
        if (const T* value = std::get_if<T>(arg)) return *value;
        return fallback;
    }
    std::string GetArg(const std::string& name, const char* fallback) const {
        return GetArg<std::string>(name, std::string(fallback));
    }
};

}  // namespace game
