// Json: thin wrappers over nlohmann ordered_json for documents and plain records. Records
// list their fields with PF_JSON_FIELDS; used by saves, templates, settings and replies.
// Nothing here throws or logs: the caller knows the source and logs the returned error.
#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <concepts>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/OrderedMap.h"
#include "platform/core/Result.h"

namespace platform::formats {

using JsonValue = nlohmann::ordered_json;  // keys keep insertion order

// A double rounded to the nearest float, as the JSON reader narrows numbers: past FLT_MAX but
// below the rounding midpoint to 2^128 gives +-FLT_MAX, from that midpoint on +-infinity; NaN
// stays NaN. A plain cast is undefined past the float range.
inline float NarrowToFloat(double d) {
    constexpr double kMax = static_cast<double>(std::numeric_limits<float>::max());
    if (std::isnan(d) || std::fabs(d) <= kMax) return static_cast<float>(d);
    const float magnitude = std::fabs(d) >= std::ldexp(1.0, 128) - std::ldexp(1.0, 103)
                                ? std::numeric_limits<float>::infinity()
                                : std::numeric_limits<float>::max();
    return d < 0 ? -magnitude : magnitude;
}

// Inside a plain record, after its fields: lists the public fields that go to JSON. The keys
// are the member names, written in this order.
//   struct BgState {
//       std::string name; float fade = 0; std::vector<int> ids;
//       PF_JSON_FIELDS(name, fade, ids)
//   };
// Works in local classes too (no member templates).
#define PF_JSON_FIELDS(...)                                                      \
    static constexpr std::string_view PfJsonFieldList() { return #__VA_ARGS__; } \
    auto PfJsonFieldRefs() { return std::tie(__VA_ARGS__); }                     \
    auto PfJsonFieldRefs() const { return std::tie(__VA_ARGS__); }

struct Json {
    // Parses one JSON document; the error names the line, column and fault. Nesting deeper
    // than MaxDepth fails with ErrorCode::Limit.
    static Result<JsonValue> Parse(std::string_view text);
    static constexpr int MaxDepth = 512;

    // Compact text, no blanks. Invalid UTF-8 in strings becomes U+FFFD.
    static std::string Dump(const JsonValue& v);

    // T is a PF_JSON_FIELDS record, a type with its own shape (ToJsonValue / FromJsonValue),
    // or a plain kind: bool, integers, enums, floats, strings, JsonValue, glm float vectors
    // ({"x", "y"(, "z", "w")}), and vectors, optionals and string-keyed maps of those.
    template <class T>
    static JsonValue ToValue(const T& record);
    template <class T>
    static std::string ToJson(const T& record);

    // Missing keys keep the values already in `out`; unknown keys are ignored. On failure
    // `out` is left as it was and the error names the field ("bg.ids[2]: expected an integer").
    template <class T>
    static Status FromValue(const JsonValue& v, T& out);

    template <class T>
    static Result<T> FromJson(std::string_view text);
};

// ---- Details: the field walk behind ToValue and FromValue.

namespace json_detail {

template <class T>
concept Record = requires(T& t, const T& c) {
    T::PfJsonFieldList();
    t.PfJsonFieldRefs();
    c.PfJsonFieldRefs();
};

// A type with its own JSON shape: `JsonValue ToJsonValue() const` and
// `Status FromJsonValue(const JsonValue&)`.
template <class T>
concept CustomShape = requires(T& t, const T& c, const JsonValue& j) {
    { c.ToJsonValue() } -> std::same_as<JsonValue>;
    t.FromJsonValue(j);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T>
struct IsOrderedStringMap : std::false_type {};
template <class T, class H, class E>
struct IsOrderedStringMap<OrderedMap<std::string, T, H, E>> : std::true_type {};
template <class T>
struct IsFloatVec : std::false_type {};
template <glm::length_t L, glm::qualifier Q>
struct IsFloatVec<glm::vec<L, float, Q>> : std::true_type {};

template <class T>
inline constexpr bool kAlwaysFalse = false;

constexpr std::size_t CountNames(std::string_view list) {
    std::size_t n = 1;
    for (char c : list)
        if (c == ',') ++n;
    return n;
}

template <std::size_t N>
constexpr std::array<std::string_view, N> SplitNames(std::string_view list) {
    std::array<std::string_view, N> out{};
    std::size_t i = 0;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos <= list.size(); ++pos) {
        if (pos < list.size() && list[pos] != ',') continue;
        std::size_t b = start;
        std::size_t e = pos;
        while (b < e && (list[b] == ' ' || list[b] == '\n' || list[b] == '\t')) ++b;
        while (e > b && (list[e - 1] == ' ' || list[e - 1] == '\n' || list[e - 1] == '\t')) --e;
        if (i < N) out[i++] = list.substr(b, e - b);
        start = pos + 1;
    }
    return out;
}

template <Record T>
constexpr std::size_t FieldCount() {
    return std::tuple_size_v<decltype(std::declval<const T&>().PfJsonFieldRefs())>;
}

template <Record T>
const std::array<std::string_view, FieldCount<T>()>& FieldNames() {
    static_assert(CountNames(T::PfJsonFieldList()) == FieldCount<T>(),
                  "PF_JSON_FIELDS lists plain member names");
    static constexpr auto names = SplitNames<FieldCount<T>()>(T::PfJsonFieldList());
    return names;
}

// A float as the double whose shortest text is the float's shortest text (0.3f -> 0.3).
double WidenFloat(float v);

// Where a read failed ("bg.ids[2]") and why.
struct ReadError {
    std::string Path;
    std::string What;
};

std::string KindName(const JsonValue& v);
void PrependKey(ReadError& err, std::string_view key);
void PrependIndex(ReadError& err, std::size_t index);
bool Fail(ReadError& err, std::string what, const JsonValue& got);

template <class T>
JsonValue Write(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return JsonValue(v);
    } else if constexpr (std::is_enum_v<T>) {
        return JsonValue(static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::is_integral_v<T>) {
        return JsonValue(v);
    } else if constexpr (std::is_same_v<T, float>) {
        return JsonValue(WidenFloat(v));
    } else if constexpr (std::is_same_v<T, double>) {
        return JsonValue(v);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return JsonValue(v);
    } else if constexpr (std::is_same_v<T, JsonValue>) {
        return v;
    } else if constexpr (IsFloatVec<T>::value) {
        static constexpr const char* kNames[] = {"x", "y", "z", "w"};
        JsonValue out = JsonValue::object();
        for (glm::length_t i = 0; i < T::length(); ++i) out[kNames[i]] = WidenFloat(v[i]);
        return out;
    } else if constexpr (IsVector<T>::value) {
        JsonValue out = JsonValue::array();
        for (const auto& e : v) out.push_back(Write(static_cast<const typename T::value_type&>(e)));
        return out;
    } else if constexpr (IsOptional<T>::value) {
        return v.has_value() ? Write(*v) : JsonValue(nullptr);
    } else if constexpr (IsStringMap<T>::value || IsOrderedStringMap<T>::value) {
        JsonValue out = JsonValue::object();
        for (const auto& [key, value] : v) out[key] = Write(value);
        return out;
    } else if constexpr (CustomShape<T>) {
        return v.ToJsonValue();
    } else if constexpr (Record<T>) {
        JsonValue out = JsonValue::object();
        const auto& names = FieldNames<T>();
        std::apply(
            [&](const auto&... field) {
                std::size_t i = 0;
                ((out[std::string(names[i++])] = Write(field)), ...);
            },
            v.PfJsonFieldRefs());
        return out;
    } else {
        static_assert(kAlwaysFalse<T>, "type has no JSON form: add PF_JSON_FIELDS or use a supported kind");
    }
}

template <class T>
bool ReadInteger(const JsonValue& j, T& out, ReadError& err) {
    using Lim = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(Lim::max())) return Fail(err, "integer out of range", j);
        out = static_cast<T>(u);
        return true;
    }
    if (j.is_number_integer()) {
        auto s = j.get<std::int64_t>();
        if constexpr (std::is_unsigned_v<T>) {
            if (s < 0 || static_cast<std::uint64_t>(s) > static_cast<std::uint64_t>(Lim::max()))
                return Fail(err, "integer out of range", j);
        } else {
            if (s < static_cast<std::int64_t>(Lim::min()) || s > static_cast<std::int64_t>(Lim::max()))
                return Fail(err, "integer out of range", j);
        }
        out = static_cast<T>(s);
        return true;
    }
    if (j.is_number_float()) {
        // 3.0 from a writer that only knows doubles still reads as 3.
        double d = j.get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d) return Fail(err, "expected an integer", j);
        if (d < static_cast<double>(Lim::min()) || d >= std::ldexp(1.0, Lim::digits))
            return Fail(err, "integer out of range", j);
        out = static_cast<T>(d);
        return true;
    }
    return Fail(err, "expected an integer", j);
}

template <class T>
bool ReadFloating(const JsonValue& j, T& out, ReadError& err) {
    if (j.is_null()) {  // NaN and infinities are written as null
        out = std::numeric_limits<T>::quiet_NaN();
        return true;
    }
    if (!j.is_number()) return Fail(err, "expected a number", j);
    double d = j.get<double>();
    if constexpr (std::is_same_v<T, float>) {
        // Past FLT_MAX but below the rounding midpoint to 2^128 still reads as FLT_MAX.
        const float f = NarrowToFloat(d);
        if (std::isfinite(d) && std::isinf(f)) return Fail(err, "number out of range for a float", j);
        out = f;
    } else {
        out = static_cast<T>(d);
    }
    return true;
}

template <class T>
bool Read(const JsonValue& j, T& out, ReadError& err) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return Fail(err, "expected a boolean", j);
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!ReadInteger(j, raw, err)) return false;
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(j, out, err);
    } else if constexpr (std::is_floating_point_v<T>) {
        return ReadFloating(j, out, err);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return Fail(err, "expected a string", j);
        out = j.get_ref<const std::string&>();
        return true;
    } else if constexpr (std::is_same_v<T, JsonValue>) {
        out = j;
        return true;
    } else if constexpr (IsFloatVec<T>::value) {
        if (!j.is_object()) return Fail(err, "expected an object with x, y", j);
        static constexpr const char* kNames[] = {"x", "y", "z", "w"};
        for (glm::length_t i = 0; i < T::length(); ++i) {
            auto it = j.find(kNames[i]);
            if (it == j.end()) continue;
            if (!ReadFloating(*it, out[i], err)) {
                PrependKey(err, kNames[i]);
                return false;
            }
        }
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) return Fail(err, "expected an array", j);
        T items;
        items.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename T::value_type item{};
            if (!Read(j[i], item, err)) {
                PrependIndex(err, i);
                return false;
            }
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        typename T::value_type item{};
        if (!Read(j, item, err)) return false;
        out = std::move(item);
        return true;
    } else if constexpr (IsStringMap<T>::value || IsOrderedStringMap<T>::value) {
        if (!j.is_object()) return Fail(err, "expected an object", j);
        T items;
        for (auto it = j.begin(); it != j.end(); ++it) {
            typename T::mapped_type item{};
            if (!Read(it.value(), item, err)) {
                PrependKey(err, it.key());
                return false;
            }
            items[it.key()] = std::move(item);
        }
        out = std::move(items);
        return true;
    } else if constexpr (CustomShape<T>) {
        auto status = out.FromJsonValue(j);
        if (!status.Ok()) return Fail(err, status.Message(), j);
        return true;
    } else if constexpr (Record<T>) {
        if (!j.is_object()) return Fail(err, "expected an object", j);
        const auto& names = FieldNames<T>();
        bool ok = true;
        std::apply(
            [&](auto&... field) {
                std::size_t i = 0;
                auto one = [&](auto& f) {
                    std::string_view name = names[i++];
                    if (!ok) return;
                    auto it = j.find(name);
                    if (it == j.end()) return;  // missing keys keep their defaults
                    if (!Read(*it, f, err)) {
                        PrependKey(err, name);
                        ok = false;
                    }
                };
                (one(field), ...);
            },
            out.PfJsonFieldRefs());
        return ok;
    } else {
        static_assert(kAlwaysFalse<T>, "type has no JSON form: add PF_JSON_FIELDS or use a supported kind");
    }
}

Error MakeReadError(const ReadError& err);

}  // namespace json_detail

template <class T>
JsonValue Json::ToValue(const T& record) {
    return json_detail::Write(record);
}

template <class T>
std::string Json::ToJson(const T& record) {
    return Dump(ToValue(record));
}

template <class T>
Status Json::FromValue(const JsonValue& v, T& out) {
    json_detail::ReadError err;
    if constexpr (std::is_copy_constructible_v<T>) {
        T tmp = out;
        if (!json_detail::Read(v, tmp, err)) return json_detail::MakeReadError(err);
        out = std::move(tmp);
    } else {
        if (!json_detail::Read(v, out, err)) return json_detail::MakeReadError(err);
    }
    return {};
}

template <class T>
Result<T> Json::FromJson(std::string_view text) {
    auto parsed = Parse(text);
    if (!parsed) return parsed.Err();
    T out{};
    auto st = FromValue(*parsed, out);
    if (!st) return st.Err();
    return out;
}

}  // namespace platform::formats
