/*
 * Converts call-by-name arguments to the types methods take, and provides the component lookup and
 * type names for field binding. The ArgAs functions look at the first argument only and leave out
 * untouched when they return false.
 */
#include "platform/scene/Schema.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/Value.h"

namespace platform::scene {

// A method of one parameter reads the first argument; later ones are ignored.

bool ArgAsBool(const ArgList& args, bool& out) {
    if (args.empty()) return false;
    auto b = args[0].GetBool();
    if (!b) return false;
    out = *b;
    return true;
}

bool ArgAsInt(const ArgList& args, int& out) {
    if (args.empty()) return false;
    const Value& v = args[0];
    if (auto i = v.GetInteger()) {
        // Refuses values that would be cut off, such as 3000000000 for a 32-bit int.
        if (*i < std::numeric_limits<int>::min() || *i > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(*i);
        return true;
    }
    if (auto d = v.GetDouble()) {
        // Only whole numbers: 2.0 is an int, 2.5 is not.
        if (!std::isfinite(*d) || std::trunc(*d) != *d) return false;
        // Checked before the cast, as converting an out-of-range double to int is undefined.
        if (*d < static_cast<double>(std::numeric_limits<int>::min()) ||
            *d > static_cast<double>(std::numeric_limits<int>::max()))
            return false;
        out = static_cast<int>(*d);
        return true;
    }
    return false;
}

bool ArgAsFloat(const ArgList& args, float& out) {
    if (args.empty()) return false;
    const Value& v = args[0];
    if (auto i = v.GetInteger()) {
        // Large integers may round: 16777217 becomes 16777216.
        out = static_cast<float>(*i);
        return true;
    }
    if (auto d = v.GetDouble()) {
        // A finite value too big for a float, such as 1e39, is refused, while infinity and NaN
        // pass through.
        if (std::isfinite(*d) && std::fabs(*d) > static_cast<double>(std::numeric_limits<float>::max()))
            return false;
        out = static_cast<float>(*d);
        return true;
    }
    return false;
}

bool ArgAsString(const ArgList& args, std::string& out) {
    if (args.empty()) return false;
    const std::string* s = args[0].GetString();
    if (!s) return false;
    out = *s;
    return true;
}

}  // namespace platform::scene

// Field helpers.
#include <cxxabi.h>

#include <cstdlib>

#include "platform/scene/GameObject.h"

namespace platform::scene {

Component* FindLinkedComponent(GameObject& obj, const TypeInfo* named, const std::function<bool(Component&)>& accept) {
    for (const auto& c : obj.Components()) {
        // The type test comes first, so accept only sees components of the named type; the first
        // match in component order wins.
        if (named && !c->GetType().IsA(*named)) continue;
        if (accept(*c)) return c.get();
    }
    return nullptr;
}

std::string DisplayTypeName(const std::type_info& type) {
    int status = 0;
    // The returned buffer is malloc'd, hence the free below, which accepts null when demangling
    // failed.
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    // "platform::render::Sprite" -> "Sprite"
    if (auto pos = out.rfind("::"); pos != std::string::npos && out.find('<') == std::string::npos)
        out = out.substr(pos + 2);
    // Template types keep their full name, since cutting at the last \"::\" would turn
    // a::Box<b::C> into \"C>\".
    return out;
}

}  // namespace platform::scene
