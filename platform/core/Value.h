// Value: a variant with explicit kinds (nil, bool, byte, int16, int32, int64, float, double,
// string, bytes, array, map). It carries realtime properties, MessagePack data, template
// fields and call-by-name arguments; ValueMap keeps its keys in insertion order.
#pragma once

#include <cstddef>
#include <cstdint>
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

    friend bool operator==(const ValueKey& a, const ValueKey& b) {
        if (a.IsString() != b.IsString()) return false;
        return a.IsString() ? a.m_text == b.m_text : a.m_int == b.m_int;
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
class ValueMap;

namespace value_detail {
// A heap slot with value semantics, so Value can hold the containers that hold Values.
template <class T>
class Box {
public:
    explicit Box(T v) : m_p(std::make_unique<T>(std::move(v))) {}
    Box(const Box& o) : m_p(std::make_unique<T>(*o.m_p)) {}
    Box(Box&&) noexcept = default;
    Box& operator=(const Box& o) {
        if (this != &o) m_p = std::make_unique<T>(*o.m_p);
        return *this;
    }
    Box& operator=(Box&&) noexcept = default;
    ~Box() = default;
    T& Get() { return *m_p; }
    const T& Get() const { return *m_p; }
    friend bool operator==(const Box& a, const Box& b) { return a.Get() == b.Get(); }

private:
    std::unique_ptr<T> m_p;
};
}  // namespace value_detail

class Value {
public:
    Value();
    Value(std::nullptr_t);
    Value(bool v);
    Value(std::uint8_t v);  // byte
    Value(std::int16_t v);
    Value(std::int32_t v);
    Value(std::int64_t v);
    Value(float v);
    Value(double v);
    Value(std::string v);
    Value(std::string_view v);
    Value(const char* v);
    Value(ValueBytes v);
    Value(ValueArray v);
    Value(ValueMap v);
    Value(const Value& o);
    Value(Value&& o) noexcept;
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept;
    ~Value();

    static Value Array() { return Value(ValueArray{}); }
    static Value Map();

    ValueKind Kind() const { return static_cast<ValueKind>(m_data.index()); }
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
    std::optional<bool> GetBool() const;
    std::optional<std::int64_t> GetInteger() const;
    std::optional<double> GetDouble() const;
    const std::string* GetString() const;
    const ValueBytes* GetBytes() const;
    const ValueArray* GetArray() const;
    ValueArray* GetArray();
    const ValueMap* GetMap() const;
    ValueMap* GetMap();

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
    using Data = std::variant<std::monostate, bool, std::uint8_t, std::int16_t, std::int32_t, std::int64_t,
                              float, double, std::string, ValueBytes, value_detail::Box<ValueArray>,
                              value_detail::Box<ValueMap>>;
    Data m_data;
};

class ValueMap : public OrderedMap<ValueKey, Value, ValueKeyHash> {
public:
    using OrderedMap::OrderedMap;
};

}  // namespace platform
