// FieldTraits<T>: how a field of type T is set from a plain Value and read back: the fields of
// components' Describe tables (templates, animation curves, debug tools) and, through
// formats/RecordTable, the keys of MessagePack records. Supported: bool, integers, floats,
// strings, enums (by number, or by name when the enum declares PF_ENUM_NAMES), glm vectors
// (arrays), colours (any struct with r, g, b, a members: "#RRGGBB", "#RRGGBBAA" or an array
// of 3-4 numbers, 0..1 for float channels and 0..255 for byte channels) and std::vector of
// any of these (arrays).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>

#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace platform {

// Number is 64 bits wide so that enums of different underlying types share one table type.
struct EnumName {
    std::string Name;
    std::int64_t Number = 0;
};

namespace field_detail {

// "A, B , C" + {a, b, c} -> names paired with numbers.
template <class E>
std::vector<EnumName> MakeEnumNames(std::string_view list, const std::vector<E>& values) {
    // The list is the macro's argument text and the values are the same arguments evaluated, so
    // the nth word belongs to the nth value. i carries over between values: for "Simple, Sliced"
    // the first pass takes Simple, the second skips the comma and space and takes Sliced. The
    // arguments must be plain enumerator names, as a separator inside one would shift the pairing.
    std::vector<EnumName> out;
    std::size_t i = 0;
    for (E v : values) {
        while (i < list.size() && (list[i] == ' ' || list[i] == ',' || list[i] == '\n' || list[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < list.size() && list[i] != ',' && list[i] != ' ' && list[i] != '\n' && list[i] != '\t') ++i;
        out.push_back(EnumName{std::string(list.substr(start, i - start)), static_cast<std::int64_t>(v)});
    }
    return out;
}

// True when a PfEnumNames overload accepts an E*. Argument-dependent lookup finds it through that
// pointer type, which is why the names must sit in the enum's namespace.
template <class E>
concept HasEnumNames = requires(E* e) {
    { PfEnumNames(e) } -> std::convertible_to<const std::vector<EnumName>&>;
};

// Keeps glm vectors out of ColorLike; otherwise a vector with r, g, b, a would match two
// FieldTraits specialisations.
template <class T>
inline constexpr bool IsGlmVec = false;
template <glm::length_t N, class S, glm::qualifier Q>
inline constexpr bool IsGlmVec<glm::vec<N, S, Q>> = true;

// A colour struct (glm vectors also name their members r, g, b, a; they are vectors).
template <class T>
concept ColorLike = !IsGlmVec<T> && requires(T c) {
    c.r;
    c.g;
    c.b;
    c.a;
} && std::is_arithmetic_v<decltype(T::r)> && !std::is_class_v<decltype(T::r)>;

// Value text over 60 bytes is cut to 57 plus "...", so a long array or string can't swamp the
// message.
inline Error Mismatch(const char* want, const Value& v) {
    std::string shown = v.ToString();
    if (shown.size() > 60) {
        shown.resize(57);
        shown += "...";
    }
    return MakeError(ErrorCode::InvalidArgument, fmt::format("expected {}, got {} {}", want, v.KindName(), shown));
}

// Refuses NaN and infinity here, so callers need only a range check. A NaN would slip through one,
// since both *d < 0 and *d > max are false for it.
inline Result<double> Number(const Value& v) {
    if (auto i = v.GetInteger()) return static_cast<double>(*i);
    if (auto d = v.GetDouble()) {
        if (!std::isfinite(*d)) return Mismatch("a finite number", v);
        return *d;
    }
    return Mismatch("a number", v);
}

int HexDigit(char c);

// "#RRGGBB" / "#RRGGBBAA" -> four bytes.
Result<std::array<std::uint8_t, 4>> ParseHexColor(const std::string& text);
std::string FormatHexColor(const std::array<std::uint8_t, 4>& rgba);

}  // namespace field_detail

// With no definition, using an unsupported type fails to compile, while FieldType just turns
// false. The second parameter carries the enable_if conditions below; two that hold for the same
// type would be ambiguous.
template <class T, class = void>
struct FieldTraits;  // not a field type: add a specialisation or use a supported type

template <>
struct FieldTraits<bool> {
    static Status Set(bool& out, const Value& v) {
        auto b = v.GetBool();
        if (!b) return field_detail::Mismatch("a bool", v);
        // b tells whether the value is a bool and *b is the bool itself, so a given false is still
        // written.
        out = *b;
        return {};
    }
    static Value Get(bool v) { return Value(v); }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    // Reads into a std::int64_t and checks T's range before narrowing; out keeps its old value on
    // failure.
    static Status Set(T& out, const Value& v) {
        std::int64_t n = 0;
        if (auto i = v.GetInteger()) {
            n = *i;
        } else if (auto d = v.GetDouble()) {
            // A double must be whole: 3.0 sets 3, 3.5 fails. The 9.0e18 limit stays below the
            // std::int64_t maximum (about 9.22e18), because converting a double beyond that is
            // undefined.
            if (!std::isfinite(*d) || std::trunc(*d) != *d || std::fabs(*d) > 9.0e18)
                return field_detail::Mismatch("a whole number", v);
            n = static_cast<std::int64_t>(*d);
        } else {
            return field_detail::Mismatch("a whole number", v);
        }
        if constexpr (std::is_unsigned_v<T>) {
            // The sign is tested before the cast: for a 64-bit T, -1 would turn into the maximum
            // and pass. For std::uint8_t, 255 passes and 256 fails.
            if (n < 0 || static_cast<std::uint64_t>(n) > std::numeric_limits<T>::max())
                return field_detail::Mismatch("a number in range", v);
        } else {
            if (n < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                n > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                return field_detail::Mismatch("a number in range", v);
        }
        out = static_cast<T>(n);
        return {};
    }
    static Value Get(T v) { return Value(static_cast<std::int64_t>(v)); }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Status Set(T& out, const Value& v) {
        auto d = field_detail::Number(v);
        if (!d) return d.Err();
        // A float field refuses 1e39, which is finite as a double but too large for a float.
        if (std::fabs(*d) > static_cast<double>(std::numeric_limits<T>::max()))
            return field_detail::Mismatch("a number in range", v);
        out = static_cast<T>(*d);
        return {};
    }
    static Value Get(T v) { return Value(static_cast<double>(v)); }
};

template <>
struct FieldTraits<std::string> {
    static Status Set(std::string& out, const Value& v) {
        const std::string* s = v.GetString();
        if (!s) return field_detail::Mismatch("a string", v);
        out = *s;
        return {};
    }
    static Value Get(const std::string& v) { return Value(v); }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Status Set(E& out, const Value& v) {
        using U = std::underlying_type_t<E>;
        // Names must match exactly, case included. known gathers the names passed over, so it is
        // complete when the loop ends without a match and the error needs it.
        if (const std::string* s = v.GetString()) {
            if constexpr (field_detail::HasEnumNames<E>) {
                std::string known;
                for (const EnumName& n : PfEnumNames(static_cast<E*>(nullptr))) {
                    if (n.Name == *s) {
                        out = static_cast<E>(n.Number);
                        return {};
                    }
                    known += known.empty() ? n.Name : ", " + n.Name;
                }
                return MakeError(ErrorCode::InvalidArgument,
                                 fmt::format("unknown name \"{}\" (known: {})", *s, known));
            } else {
                return MakeError(ErrorCode::InvalidArgument,
                                 fmt::format("this enum has no names; give \"{}\" as a number", *s));
            }
        }
        // Numbers are checked against the underlying type's range, not against the enumerators, so
        // a number without a name is accepted.
        U n{};
        if (auto st = FieldTraits<U>::Set(n, v); !st) return st;
        out = static_cast<E>(n);
        return {};
    }
    static Value Get(E v) {
        if constexpr (field_detail::HasEnumNames<E>) {
            // When two names share a number, the first one listed is written; a value without a
            // name falls through to its number.
            for (const EnumName& n : PfEnumNames(static_cast<E*>(nullptr)))
                if (n.Number == static_cast<std::int64_t>(v)) return Value(n.Name);
        }
        return Value(static_cast<std::int64_t>(v));
    }
};

template <glm::length_t N, class S, glm::qualifier Q>
struct FieldTraits<glm::vec<N, S, Q>> {
    using V = glm::vec<N, S, Q>;
    static Status Set(V& out, const Value& v) {
        const ValueArray* a = v.GetArray();
        // A 3D vector may be written with two numbers (z = 0).
        const std::size_t min = N == 3 ? 2 : static_cast<std::size_t>(N);
        if (!a || a->size() < min || a->size() > static_cast<std::size_t>(N))
            return field_detail::Mismatch(N == 2 ? "an array of 2 numbers" : N == 3 ? "an array of 2 or 3 numbers"
                                                                                 : "an array of 4 numbers",
                                          v);
        // Filled aside, so a bad element leaves out as it was. The zero start supplies a missing
        // z: [4, 5] sets a 3D vector to (4, 5, 0).
        V r(0);
        for (std::size_t i = 0; i < a->size(); ++i) {
            S s{};
            if (auto st = FieldTraits<S>::Set(s, (*a)[i]); !st) return st;
            r[static_cast<glm::length_t>(i)] = s;
        }
        out = r;
        return {};
    }
    static Value Get(const V& v) {
        ValueArray a;
        for (glm::length_t i = 0; i < N; ++i) a.push_back(FieldTraits<S>::Get(v[i]));
        return Value(std::move(a));
    }
};

template <class C>
struct FieldTraits<C, std::enable_if_t<field_detail::ColorLike<C>>> {
    using Channel = std::remove_cvref_t<decltype(C::r)>;
    // The type of r decides the scale for all four channels: 0..255 when integral, 0..1 when
    // floating.
    static constexpr bool Bytes = std::is_integral_v<Channel>;
    static Status Set(C& out, const Value& v) {
        if (const std::string* s = v.GetString()) {
            auto rgba = field_detail::ParseHexColor(*s);
            if (!rgba) return rgba.Err();
            // A parsed 128 stays 128 in a byte channel and becomes about 0.502 in a float one.
            auto ch = [](std::uint8_t b) {
                if constexpr (Bytes) return static_cast<Channel>(b);
                else return static_cast<Channel>(b / 255.0);
            };
            out.r = ch((*rgba)[0]);
            out.g = ch((*rgba)[1]);
            out.b = ch((*rgba)[2]);
            out.a = ch((*rgba)[3]);
            return {};
        }
        const ValueArray* a = v.GetArray();
        if (!a || a->size() < 3 || a->size() > 4)
            return field_detail::Mismatch("a colour \"#RRGGBBAA\" or an array of 3-4 numbers", v);
        // Alpha starts opaque, so three numbers are enough: [1, 0, 0] in float channels is opaque
        // red. out is written after every channel has passed its check.
        Channel c[4] = {0, 0, 0, Bytes ? Channel(255) : Channel(1)};
        for (std::size_t i = 0; i < a->size(); ++i) {
            auto d = field_detail::Number((*a)[i]);
            if (!d) return d.Err();
            const double max = Bytes ? 255.0 : 1.0;
            if (*d < 0 || *d > max)
                return MakeError(ErrorCode::InvalidArgument,
                                 fmt::format("colour channel {} is outside 0..{}", *d, max));
            // For integral channels the fraction is dropped: 127.9 stores 127.
            c[i] = static_cast<Channel>(*d);
        }
        out.r = c[0];
        out.g = c[1];
        out.b = c[2];
        out.a = c[3];
        return {};
    }
    // Writes all eight digits, alpha included. Float channels are clamped first, since 1.5 would
    // not fit a byte, then rounded: 0.5 gives 127.5, which becomes 128 and prints as 80. Rounding
    // also absorbs the error of the division in Set, so a colour read from hex is written back
    // with the same bytes.
    static Value Get(const C& c) {
        auto byte = [](Channel x) -> std::uint8_t {
            if constexpr (Bytes) return static_cast<std::uint8_t>(x);
            else return static_cast<std::uint8_t>(std::lround(std::clamp(static_cast<double>(x), 0.0, 1.0) * 255.0));
        };
        return Value(field_detail::FormatHexColor({byte(c.r), byte(c.g), byte(c.b), byte(c.a)}));
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static Status Set(std::vector<T>& out, const Value& v) {
        const ValueArray* a = v.GetArray();
        if (!a) return field_detail::Mismatch("an array", v);
        // Built aside and moved in at the end, so a failed item leaves the old list whole. An
        // empty array empties the list.
        std::vector<T> items;
        items.reserve(a->size());
        for (std::size_t i = 0; i < a->size(); ++i) {
            T item{};
            // Each list level puts its index in front, so an error inside nested lists reads like
            // a path: [2]: [0]: and then the cause.
            if (auto st = FieldTraits<T>::Set(item, (*a)[i]); !st)
                return MakeError(st.Err().Code, fmt::format("[{}]: {}", i, st.Message()));
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return {};
    }
    static Value Get(const std::vector<T>& v) {
        ValueArray a;
        for (const T& item : v) a.push_back(FieldTraits<T>::Get(item));
        return Value(std::move(a));
    }
};

template <class T>
inline constexpr bool IsListField = false;
template <class T>
inline constexpr bool IsListField<std::vector<T>> = true;

// Tests the declaration of Set, without compiling its body.
template <class T>
concept FieldType = requires(T& t, const Value& v) {
    { FieldTraits<T>::Set(t, v) } -> std::same_as<Status>;
};

}  // namespace platform

// Names for an enum's values, so templates can write them by name. At namespace scope, in
// the enum's namespace: PF_ENUM_NAMES(ImageType, Simple, Sliced, Filled)
#define PF_ENUM_NAMES(E, ...)                                                          \
    [[maybe_unused]] inline const std::vector<::platform::EnumName>& PfEnumNames(E*) { \
        static const std::vector<::platform::EnumName> names =                         \
            ::platform::field_detail::MakeEnumNames<E>(#__VA_ARGS__, [] {              \
                using enum E;                                                          \
                return std::vector<E>{__VA_ARGS__};                                    \
            }());                                                                      \
        return names;                                                                  \
    }
