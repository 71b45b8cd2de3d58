/*
 * Implements the parts of the variant that need more than a lookup by alternative: conversions
 * between number kinds, tolerant reads, growth of arrays and maps, and text output. The lenient As
 * readers are built on the exact Get readers, so a kind mismatch shows up as an empty optional or
 * null pointer and becomes the fallback or a shared empty object. Set and Push are the writers
 * here, and they turn nil into a container first. ToString walks nested arrays and maps
 * recursively and adds to one output string.
 */
#include "platform/core/Value.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>
#include <limits>

namespace platform {

const char* ValueKindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Nil: return "nil";
        case ValueKind::Bool: return "bool";
        case ValueKind::Byte: return "byte";
        case ValueKind::Int16: return "int16";
        case ValueKind::Int32: return "int32";
        case ValueKind::Int64: return "int64";
        case ValueKind::Float: return "float";
        case ValueKind::Double: return "double";
        case ValueKind::String: return "string";
        case ValueKind::Bytes: return "bytes";
        case ValueKind::Array: return "array";
        case ValueKind::Map: return "map";
    }
    // Reached only by a number outside the enum, since each enumerator returns above.
    return "unknown";
}

std::string ValueKey::ToString() const { return IsString() ? m_text : std::to_string(m_int); }

std::size_t ValueKeyHash::operator()(const ValueKey& k) const {
    if (k.IsString()) return std::hash<std::string>{}(k.String());
    // Only the number is hashed, not the width, because keys compare by number: byte 5 and int32 5
    // are equal and must hash alike, or a lookup with the other width would miss.
    return std::hash<std::int64_t>{}(k.Integer()) ^ 0x9e3779b97f4a7c15ULL;
}

// A null pointer becomes an empty string, not nil, so the kind is String either way.
Value::Value(const char* v) : m_data(std::in_place_type<std::string>, v ? v : "") {}

Value Value::Map() { return Value(ValueMap{}); }

bool Value::IsInteger() const {
    auto k = Kind();
    return k == ValueKind::Byte || k == ValueKind::Int16 || k == ValueKind::Int32 || k == ValueKind::Int64;
}

bool Value::IsNumber() const { return IsInteger() || IsFloat() || IsDouble(); }

// Numbers are not read as truth values: int32 1 gives the fallback, just as a string or nil does.
bool Value::AsBool(bool fallback) const { return GetBool().value_or(fallback); }

namespace {

template <class T>
T IntegerFrom(const Value& v, T fallback) {
    using Lim = std::numeric_limits<T>;
    if (auto i = v.GetInteger()) {
        // Checked before the cast so that a wide value is refused instead of wrapped: int64
        // 3000000000 read as int32 gives the fallback. For an int64 target the test can never
        // fail.
        if (*i < static_cast<std::int64_t>(Lim::min()) || *i > static_cast<std::int64_t>(Lim::max()))
            return fallback;
        return static_cast<T>(*i);
    }
    if (auto d = v.GetDouble()) {
        // Truncating before the range test lets 2147483647.9 through as 2147483647 for int32,
        // where the limit is 2^31. For int64 the test must be `>=` against 2^63: max() cast to
        // double rounds up to 2^63, and a `>` test would let that value reach an undefined cast.
        // NaN and infinities stay so through trunc and are refused.
        double t = std::trunc(*d);
        // Lim::max() + 1 is a power of two, exact as a double.
        if (!std::isfinite(t) || t < static_cast<double>(Lim::min()) || t >= std::ldexp(1.0, Lim::digits))
            return fallback;
        return static_cast<T>(t);
    }
    return fallback;
}

}  // namespace

std::int32_t Value::AsInt(std::int32_t fallback) const { return IntegerFrom<std::int32_t>(*this, fallback); }
std::int64_t Value::AsInt64(std::int64_t fallback) const {
    return IntegerFrom<std::int64_t>(*this, fallback);
}

double Value::AsDouble(double fallback) const {
    // Integers are tried first because GetDouble reads only float and double. An int64 beyond 2^53
    // may be rounded here.
    if (auto i = GetInteger()) return static_cast<double>(*i);
    return GetDouble().value_or(fallback);
}

float Value::AsFloat(float fallback) const {
    if (auto* f = std::get_if<float>(&m_data)) return *f;
    // Must come before the AsDouble call, which has its own fallback of 0 and would hide that this
    // is no number.
    if (!IsNumber()) return fallback;
    double d = AsDouble();
    // A finite double too large for float, such as 1e39, gives the fallback. Infinities and NaN
    // skip this test and are cast as they are.
    if (std::isfinite(d) && std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return fallback;
    return static_cast<float>(d);
}

const std::string& Value::AsString() const {
    // The static object gives the returned reference something to bind to on a kind mismatch. On a
    // match the reference points into this Value and must not be used after the Value is changed
    // or destroyed.
    static const std::string kEmpty;
    auto* s = GetString();
    return s ? *s : kEmpty;
}
const ValueBytes& Value::AsBytes() const {
    static const ValueBytes kEmpty;
    auto* b = GetBytes();
    return b ? *b : kEmpty;
}
const ValueArray& Value::AsArray() const {
    static const ValueArray kEmpty;
    auto* a = GetArray();
    return a ? *a : kEmpty;
}
const ValueMap& Value::AsMap() const {
    static const ValueMap kEmpty;
    auto* m = GetMap();
    return m ? *m : kEmpty;
}

namespace {
const Value& Nil() {
    // One shared nil backs failed lookups, so chains work: in v["a"]["b"] with "a" missing, the
    // second lookup runs on this nil, finds no map and returns it again.
    static const Value kNil;
    return kNil;
}
}  // namespace

const Value& Value::operator[](const ValueKey& key) const {
    const Value* v = Find(key);
    return v ? *v : Nil();
}

const Value& Value::At(std::size_t index) const {
    const ValueArray* a = GetArray();
    return a && index < a->size() ? (*a)[index] : Nil();
}

const Value* Value::Find(const ValueKey& key) const {
    const ValueMap* m = GetMap();
    return m ? m->Find(key) : nullptr;
}

Value* Value::Find(const ValueKey& key) {
    ValueMap* m = GetMap();
    return m ? m->Find(key) : nullptr;
}

bool Value::Set(const ValueKey& key, Value v) {
    // Lets a default-constructed Value be filled directly. GetMap has to come after this, since it
    // gives nullptr for nil.
    if (IsNil()) *this = Map();
    ValueMap* m = GetMap();
    if (!m) return false;
    m->Set(key, std::move(v));
    return true;
}

bool Value::Push(Value v) {
    if (IsNil()) *this = Array();
    ValueArray* a = GetArray();
    if (!a) return false;
    // The argument is a copy of its own, so pushing an element of this same array still works when
    // push_back moves the storage.
    a->push_back(std::move(v));
    return true;
}

std::size_t Value::Size() const {
    if (auto* a = GetArray()) return a->size();
    if (auto* m = GetMap()) return m->Size();
    if (auto* b = GetBytes()) return b->size();
    // Counts bytes, not characters: a two-byte UTF-8 letter adds 2.
    if (auto* s = GetString()) return s->size();
    return 0;
}

namespace {

void Quote(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (c < 0x20)
                    out += fmt::format("\\u{:04x}", c);
                else
                    out += static_cast<char>(c);
        }
    }
    out += '"';
}

// Appends to one shared string through all levels. An array of byte 5, int64 7 and float 1.5 gives
// [5b,7L,1.5f]. GetInteger is dereferenced without a check because the case has already fixed the
// kind.
void Append(std::string& out, const Value& v) {
    switch (v.Kind()) {
        case ValueKind::Nil: out += "nil"; break;
        case ValueKind::Bool: out += v.AsBool() ? "true" : "false"; break;
        case ValueKind::Byte: out += fmt::format("{}b", *v.GetInteger()); break;
        case ValueKind::Int16: out += fmt::format("{}s", *v.GetInteger()); break;
        case ValueKind::Int32: out += fmt::format("{}", *v.GetInteger()); break;
        case ValueKind::Int64: out += fmt::format("{}L", *v.GetInteger()); break;
        case ValueKind::Float: out += fmt::format("{}f", v.AsFloat()); break;
        case ValueKind::Double: out += fmt::format("{}", v.AsDouble()); break;
        case ValueKind::String: Quote(out, v.AsString()); break;
        case ValueKind::Bytes: {
            out += '<';
            for (auto b : v.AsBytes()) out += fmt::format("{:02x}", b);
            out += '>';
            break;
        }
        case ValueKind::Array: {
            out += '[';
            bool first = true;
            for (const auto& e : v.AsArray()) {
                if (!first) out += ',';
                first = false;
                Append(out, e);
            }
            out += ']';
            break;
        }
        case ValueKind::Map: {
            out += '{';
            bool first = true;
            for (const auto& [key, e] : v.AsMap()) {
                if (!first) out += ',';
                first = false;
                if (key.IsString()) {
                    Quote(out, key.String());
                } else {
                    // Wrapping the key in a Value of its own width reuses the integer suffixes, so
                    // a byte key 1 prints as 1b. The narrowing casts lose nothing, as the key was
                    // built from that width.
                    Append(out,
                           key.Kind() == ValueKind::Byte    ? Value(static_cast<std::uint8_t>(key.Integer()))
                           : key.Kind() == ValueKind::Int16 ? Value(static_cast<std::int16_t>(key.Integer()))
                           : key.Kind() == ValueKind::Int32 ? Value(static_cast<std::int32_t>(key.Integer()))
                                                            : Value(key.Integer()));
                }
                out += ':';
                Append(out, e);
            }
            out += '}';
            break;
        }
    }
}

}  // namespace

std::string Value::ToString() const {
    std::string out;
    Append(out, *this);
    return out;
}

// Variant equality compares the alternative first, so int32 5 differs from int64 5, unlike map
// keys. A NaN is not equal to itself.
bool operator==(const Value& a, const Value& b) { return a.m_data == b.m_data; }

}  // namespace platform
