// Value: a variant with explicit kinds (nil, bool, byte, int16, int32, int64, float, double,
// string, bytes, array, map). It carries realtime properties, MessagePack data, template
// fields and call-by-name arguments; ValueMap keeps its keys in insertion order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/OrderedMap.h"

namespace platform {

enum class ValueKind { Nil, Bool, Byte, Int16, Int32, Int64, Float, Double, String, Bytes, Array, Map };

// "nil", "bool", "byte", ... for logs and error texts.
const char* ValueKindName(ValueKind kind);

// A map key: a string or an integer. An integer key remembers its width (byte, int16, int32,
// int64) so it packs back the same way, but keys compare by number: byte 5 finds int32 5.
class ValueKey {
public:
    ValueKey(std::string s) : m_kind(ValueKind::String), m_text(std::move(s)) {}
    ValueKey(std::string_view s) : m_kind(ValueKind::String), m_text(s) {}
    ValueKey(const char* s) : m_kind(ValueKind::String), m_text(s) {}
    ValueKey(std::uint8_t v) : m_kind(ValueKind::Byte), m_int(v) {}
    ValueKey(std::int16_t v) : m_kind(ValueKind::Int16), m_int(v) {}
    ValueKey(std::int32_t v) : m_kind(ValueKind::Int32), m_int(v) {}
    ValueKey(std::int64_t v) : m_kind(ValueKind::Int64), m_int(v) {}

    ValueKind Kind() const { return m_kind; }
    bool IsString() const { return m_kind == ValueKind::String; }
    bool IsInteger() const { return m_kind != ValueKind::String; }
    // Empty for integer keys.
    const std::string& String() const { return m_text; }
    // 0 for string keys.
    std::int64_t Integer() const { return m_int; }
    // The key as text: the string itself, or the decimal number.
    std::string ToString() const;

    // Map lookups compare keys often; a size and first-byte check settles most string pairs
    // without a call.
    friend bool operator==(const ValueKey& a, const ValueKey& b) {
        if (a.IsString() != b.IsString()) return false;
        if (!a.IsString()) return a.m_int == b.m_int;
        const std::size_t n = a.m_text.size();
        if (n != b.m_text.size()) return false;
        if (n == 0) return true;
        return a.m_text[0] == b.m_text[0] && std::memcmp(a.m_text.data(), b.m_text.data(), n) == 0;
    }

private:
    ValueKind m_kind;
    std::string m_text;
    std::int64_t m_int = 0;
};

struct ValueKeyHash {
    std::size_t operator()(const ValueKey& k) const;
};

class Value;
using ValueArray = std::vector<Value>;
using ValueBytes = std::vector<std::uint8_t>;

// Defined ahead of Value so a Value holds its array or map in place, with no extra heap slot.
class ValueMap : public OrderedMap<ValueKey, Value, ValueKeyHash> {
public:
    using OrderedMap::OrderedMap;
};

namespace value_detail {
struct NilOrBool {
    std::int8_t state = 0;  // 0 nil, 1 false, 2 true
    friend bool operator==(NilOrBool, NilOrBool) = default;
};
}  // namespace value_detail

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : m_data(NilOrBool{static_cast<std::int8_t>(v ? 2 : 1)}) {}
    Value(std::uint8_t v) : m_data(v) {}  // byte
    Value(std::int16_t v) : m_data(v) {}
    Value(std::int32_t v) : m_data(v) {}
    Value(std::int64_t v) : m_data(v) {}
    Value(float v) : m_data(v) {}
    Value(double v) : m_data(v) {}
    Value(std::string v) : m_data(std::in_place_type<std::string>, std::move(v)) {}
    Value(std::string_view v) : m_data(std::in_place_type<std::string>, v) {}
    Value(const char* v);
    Value(ValueBytes v) : m_data(std::in_place_type<ValueBytes>, std::move(v)) {}
    Value(ValueArray v) : m_data(std::in_place_type<ValueArray>, std::move(v)) {}
    Value(ValueMap v) : m_data(std::in_place_type<ValueMap>, std::move(v)) {}
    Value(const Value& o) = default;
    Value(Value&& o) noexcept = default;
    Value& operator=(const Value& o) = default;
    Value& operator=(Value&& o) noexcept = default;
    ~Value() = default;

    static Value Array() { return Value(ValueArray{}); }
    static Value Map();

    ValueKind Kind() const {
        const std::size_t i = m_data.index();
        if (i == 0) return std::get_if<NilOrBool>(&m_data)->state ? ValueKind::Bool : ValueKind::Nil;
        return static_cast<ValueKind>(i + 1);
    }
    const char* KindName() const { return ValueKindName(Kind()); }

    bool IsNil() const { return Kind() == ValueKind::Nil; }
    bool IsBool() const { return Kind() == ValueKind::Bool; }
    bool IsByte() const { return Kind() == ValueKind::Byte; }
    bool IsInt16() const { return Kind() == ValueKind::Int16; }
    bool IsInt32() const { return Kind() == ValueKind::Int32; }
    bool IsInt64() const { return Kind() == ValueKind::Int64; }
    bool IsFloat() const { return Kind() == ValueKind::Float; }
    bool IsDouble() const { return Kind() == ValueKind::Double; }
    bool IsString() const { return Kind() == ValueKind::String; }
    bool IsBytes() const { return Kind() == ValueKind::Bytes; }
    bool IsArray() const { return Kind() == ValueKind::Array; }
    bool IsMap() const { return Kind() == ValueKind::Map; }
    // Byte, int16, int32 or int64.
    bool IsInteger() const;
    // An integer, float or double.
    bool IsNumber() const;

    // Exact reads: a value only when the kind matches (any width for integers, any of
    // float/double for GetDouble).
    std::optional<bool> GetBool() const {
        if (auto* b = std::get_if<NilOrBool>(&m_data); b && b->state != 0) return b->state == 2;
        return std::nullopt;
    }
    std::optional<std::int64_t> GetInteger() const {
        switch (m_data.index()) {
            case 1: return *std::get_if<std::uint8_t>(&m_data);
            case 2: return *std::get_if<std::int16_t>(&m_data);
            case 3: return *std::get_if<std::int32_t>(&m_data);
            case 4: return *std::get_if<std::int64_t>(&m_data);
            default: return std::nullopt;
        }
    }
    std::optional<double> GetDouble() const {
        if (auto* f = std::get_if<float>(&m_data)) return static_cast<double>(*f);
        if (auto* d = std::get_if<double>(&m_data)) return *d;
        return std::nullopt;
    }
    const std::string* GetString() const { return std::get_if<std::string>(&m_data); }
    const ValueBytes* GetBytes() const { return std::get_if<ValueBytes>(&m_data); }
    const ValueArray* GetArray() const { return std::get_if<ValueArray>(&m_data); }
    ValueArray* GetArray() { return std::get_if<ValueArray>(&m_data); }
    const ValueMap* GetMap() const { return std::get_if<ValueMap>(&m_data); }
    ValueMap* GetMap() { return std::get_if<ValueMap>(&m_data); }

    // Lenient reads with a fallback for another kind. Numbers convert between kinds:
    // floats truncate toward zero, and out-of-range or non-finite values give the fallback.
    bool AsBool(bool fallback = false) const;
    std::int32_t AsInt(std::int32_t fallback = 0) const;
    std::int64_t AsInt64(std::int64_t fallback = 0) const;
    float AsFloat(float fallback = 0) const;
    double AsDouble(double fallback = 0) const;
    // An empty string or collection for another kind.
    const std::string& AsString() const;
    const ValueBytes& AsBytes() const;
    const ValueArray& AsArray() const;
    const ValueMap& AsMap() const;

    // Reading through missing pieces is safe: a missing key, an index out of range, or a
    // value that is no map/array gives nil.
    // Array elements are read with At, so an integer map key never turns into an index.
    const Value& operator[](const ValueKey& key) const;
    const Value& At(std::size_t index) const;
    // nullptr when this is no map or the key is missing.
    const Value* Find(const ValueKey& key) const;
    Value* Find(const ValueKey& key);

    // Sets a map entry; nil becomes an empty map first. False (and no change) for other kinds.
    bool Set(const ValueKey& key, Value v);
    // Appends to an array; nil becomes an empty array first. False for other kinds.
    bool Push(Value v);
    // Elements of an array, entries of a map, bytes of a blob or string; 0 otherwise.
    std::size_t Size() const;

    // Compact text for logs and test output: JSON-like, with widths shown for integers
    // that are not int32 (5b, 5s, 5L) and floats (1.5f), bytes as <hex>.
    std::string ToString() const;

    // Same kind and same content; maps compare in order.
    friend bool operator==(const Value& a, const Value& b);

private:
    // Nil and the two bools share one alternative. That keeps the variant at eleven, the
    // most the standard library visits with an inlined switch; past that every copy, move and
    // destruction of a Value goes through a table of calls.
    using NilOrBool = value_detail::NilOrBool;
    using Data = std::variant<NilOrBool, std::uint8_t, std::int16_t, std::int32_t, std::int64_t, float,
                              double, std::string, ValueBytes, ValueArray, ValueMap>;
    Data m_data;
};

}  // namespace platform
