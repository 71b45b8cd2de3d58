// RecordTable<T>: a record's wire keys, listed once, for the records of server answers,
// uploads, room data and master data. A record describes itself like a component's Schema:
//
//   struct ShopItem {
//       std::int32_t Id = 0;
//       std::string Title;
//       bool IsNew = false;
//       static void Describe(platform::formats::RecordTable<ShopItem>& t) {
//           t.Name("ShopItem")
//               .Key("id", &ShopItem::Id)
//               .Key("title", &ShopItem::Title)
//               .Key("is_new", &ShopItem::IsNew, platform::formats::BoolAsInt{});
//       }
//   };
//
// PackRecord and UnpackRecord serve both wire forms from that one table: a map by wire key,
// or an array by position in the table's order. UnpackRecord reads a Value or a view into a
// MessagePack document alike, with the same rules and errors. Values convert by the member's type; a key
// whose wire kind is odd (JSON text, decimal text, 0/1 for a flag) names a converter.
#pragma once

#include <algorithm>
#include <cassert>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/core/FieldTraits.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/formats/Json.h"
#include "platform/formats/MsgPackDocument.h"

namespace platform::formats {

enum class RecordForm {
    Map,    // {"wire_key": value, ...}: unknown keys are skipped, missing keys keep their defaults
    Array,  // [value, ...] in table order: extra elements are skipped, missing ones keep defaults
};

template <class T>
class RecordTable;

// A record: a type with a static Describe(RecordTable<T>&).
template <class T>
concept DescribedRecord = requires(RecordTable<T>& t) { T::Describe(t); };

// A converter for one key: any struct shaped like FieldTraits, turning the wire value into
// the member (an error, naming what was expected, when it does not fit) and back.
template <class C, class F>
concept WireConverter = requires(F& out, const F& in, const Value& v) {
    { C::Set(out, v) } -> std::same_as<Status>;
    { C::Get(in) } -> std::same_as<Value>;
};

namespace record_detail {

template <class F>
inline constexpr bool IsVector = false;
template <class E>
inline constexpr bool IsVector<std::vector<E>> = true;

template <class F>
inline constexpr bool IsWireType = FieldType<F> || DescribedRecord<F>;

// What a record is read from: a Value, or a value of a MessagePack document.
template <class N>
concept WireNode = std::same_as<N, Value> || std::same_as<N, MsgPackView>;

// The node as a Value, for FieldTraits and converters: the Value itself, or the view's value
// (scalars cost no allocation).
inline const Value& AsValue(const Value& v) { return v; }
inline Value AsValue(const MsgPackView& v) { return v.ToValue(); }
template <class E>
inline constexpr bool IsWireType<std::vector<E>> = IsWireType<E>;

// Integers pack at the narrowest Value width that holds their type, so an int32 member goes
// out as an int32 whatever FieldTraits would widen it to.
template <class I>
Value IntegerValue(I n) {
    static_assert(!(std::is_unsigned_v<I> && sizeof(I) == 8), "a 64-bit unsigned member has no wire width");
    if constexpr (std::is_same_v<I, std::uint8_t>)
        return Value(n);
    else if constexpr (std::is_signed_v<I> && sizeof(I) <= 2)
        return Value(static_cast<std::int16_t>(n));
    else if constexpr (sizeof(I) < 4 || (std::is_signed_v<I> && sizeof(I) == 4))
        return Value(static_cast<std::int32_t>(n));
    else
        return Value(static_cast<std::int64_t>(n));
}

// The wire rules of a member type. FieldTraits converts, with what the wire asks beyond it:
// integers (and enums, by number) take only integer kinds of any width and pack at their own
// width, floats pack at their own width, a nil string reads as the empty text, and vectors
// and nested records carry their elements in the record's form.
template <class F, WireNode N>
Status ReadWire(F& out, const N& v, RecordForm form);
template <class F>
Value WriteWire(const F& in, RecordForm form);

template <class F, WireNode N>
Status ReadWire(F& out, const N& v, RecordForm form) {
    if constexpr (DescribedRecord<F>) {
        return RecordTable<F>::Of().Unpack(v, out, form);
    } else if constexpr (std::is_enum_v<F>) {
        std::underlying_type_t<F> n{};
        if (auto st = ReadWire(n, v, form); !st) return st;
        out = static_cast<F>(n);
        return {};
    } else if constexpr (std::is_integral_v<F> && !std::is_same_v<F, bool>) {
        if (!v.IsInteger()) return field_detail::Mismatch("an integer", AsValue(v));
        return FieldTraits<F>::Set(out, AsValue(v));
    } else if constexpr (std::is_same_v<F, std::string>) {
        if (v.IsNil()) {
            out.clear();
            return {};
        }
        if constexpr (std::is_same_v<N, MsgPackView>) {
            if (const auto text = v.GetString()) {
                out.assign(*text);
                return {};
            }
        }
        return FieldTraits<F>::Set(out, AsValue(v));
    } else if constexpr (IsVector<F>) {
        if (!v.IsArray()) return field_detail::Mismatch("an array", AsValue(v));
        const std::size_t size = v.Size();
        F list;
        list.reserve(size);
        for (std::size_t i = 0; i < size; ++i) {
            typename F::value_type item{};
            if (auto st = ReadWire(item, v.At(i), form); !st)
                return MakeError(st.Err().Code, fmt::format("[{}]: {}", i, st.Message()));
            list.push_back(std::move(item));
        }
        out = std::move(list);
        return {};
    } else {
        return FieldTraits<F>::Set(out, AsValue(v));
    }
}

template <class F>
Value WriteWire(const F& in, RecordForm form) {
    if constexpr (DescribedRecord<F>) {
        return RecordTable<F>::Of().Pack(in, form);
    } else if constexpr (std::is_enum_v<F>) {
        return IntegerValue(static_cast<std::underlying_type_t<F>>(in));
    } else if constexpr (std::is_integral_v<F> && !std::is_same_v<F, bool>) {
        return IntegerValue(in);
    } else if constexpr (std::is_floating_point_v<F>) {
        return Value(in);
    } else if constexpr (IsVector<F>) {
        ValueArray items;
        items.reserve(in.size());
        for (const auto& item : in) items.push_back(WriteWire(item, form));
        return Value(std::move(items));
    } else {
        return FieldTraits<F>::Get(in);
    }
}

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace record_detail

template <class T>
class RecordTable {
public:
    // T's table, built from T::Describe on first use and never changed after.
    static const RecordTable& Of()
        requires DescribedRecord<T>
    {
        static const RecordTable table = [] {
            RecordTable t;
            T::Describe(t);
            return t;
        }();
        return table;
    }

    // The record's name in error texts ("UserSaveData: expected a map, got string").
    RecordTable& Name(std::string name) {
        m_name = std::move(name);
        return *this;
    }

    // A key bound to a member, converted by the member's type. Each wire key once; the order
    // of the calls is the order of the map's keys and the array's positions.
    template <class C, class F>
        requires std::is_base_of_v<C, T> && record_detail::IsWireType<F>
    RecordTable& Key(std::string_view wireKey, F C::*member) {
        return Add(
            wireKey,
            [member](T& r, const Value& v, RecordForm form) {
                return record_detail::ReadWire(r.*member, v, form);
            },
            [member](T& r, const MsgPackView& v, RecordForm form) {
                return record_detail::ReadWire(r.*member, v, form);
            },
            [member](const T& r, RecordForm form) { return record_detail::WriteWire(r.*member, form); });
    }

    // A key whose wire kind is not the member's own: Key("data", &T::Data, FlagSetJsonText{}).
    template <class C, class F, class Conv>
        requires std::is_base_of_v<C, T> && WireConverter<Conv, F>
    RecordTable& Key(std::string_view wireKey, F C::*member, Conv) {
        return Add(
            wireKey, [member](T& r, const Value& v, RecordForm) { return Conv::Set(r.*member, v); },
            [member](T& r, const MsgPackView& v, RecordForm) { return Conv::Set(r.*member, v.ToValue()); },
            [member](const T& r, RecordForm) { return Conv::Get(r.*member); });
    }

    const std::string& RecordName() const { return m_name; }
    std::size_t KeyCount() const { return m_keys.size(); }

    Value Pack(const T& record, RecordForm form) const {
        if (form == RecordForm::Array) {
            ValueArray items;
            items.reserve(m_keys.size());
            for (const KeyEntry& k : m_keys) items.push_back(k.Get(record, form));
            return Value(std::move(items));
        }
        Value map = Value::Map();
        for (const KeyEntry& k : m_keys) map.Set(k.Name, k.Get(record, form));
        return map;
    }

    // Reads the keys present into `out`, in the wire's order. Fails on a value of the wrong
    // form or on the first key whose value does not fit (the error names the key); `out` is
    // then partly filled, so read into a record of your own only through UnpackRecord.
    template <record_detail::WireNode N>
    Status Unpack(const N& v, T& out, RecordForm form) const {
        if (form == RecordForm::Array) {
            if (!v.IsArray()) return FormError("an array", v.KindName());
            const std::size_t n = std::min(v.Size(), m_keys.size());
            for (std::size_t i = 0; i < n; ++i) {
                if (auto st = SetKey(m_keys[i], out, v.At(i), form); !st) return KeyError(i, st.Err());
            }
            return {};
        }
        if (!v.IsMap()) return FormError("a map", v.KindName());
        std::size_t next = 0;
        for (const auto& [key, item] : MapEntries(v)) {
            const std::size_t i = Find(key, next);
            if (i == m_keys.size()) continue;
            next = i + 1;
            if (auto st = SetKey(m_keys[i], out, item, form); !st) return KeyError(i, st.Err());
        }
        return {};
    }

private:
    struct KeyEntry {
        std::string Name;
        std::function<Status(T&, const Value&, RecordForm)> Set;
        std::function<Status(T&, const MsgPackView&, RecordForm)> SetView;
        std::function<Value(const T&, RecordForm)> Get;
    };

    static Status SetKey(const KeyEntry& k, T& out, const Value& v, RecordForm form) { return k.Set(out, v, form); }
    static Status SetKey(const KeyEntry& k, T& out, const MsgPackView& v, RecordForm form) {
        return k.SetView(out, v, form);
    }
    static const ValueMap& MapEntries(const Value& v) { return v.AsMap(); }
    static MsgPackView::MapRange MapEntries(const MsgPackView& v) { return v.Entries(); }

    RecordTable& Add(std::string_view wireKey, std::function<Status(T&, const Value&, RecordForm)> set,
                     std::function<Status(T&, const MsgPackView&, RecordForm)> setView,
                     std::function<Value(const T&, RecordForm)> get) {
        [[maybe_unused]] const bool added = m_index.emplace(std::string(wireKey), m_keys.size()).second;
        assert(added && "a record table lists each wire key once");
        m_keys.push_back(KeyEntry{std::string(wireKey), std::move(set), std::move(setView), std::move(get)});
        return *this;
    }

    // The entry of a wire key, or KeyCount() for a key the table does not list. Integer keys
    // match by their decimal text. Maps mostly list their keys in the table's order, so the
    // entry `next` (the one after the key read before) is tried before the index.
    std::size_t Find(const ValueKey& key, std::size_t next) const {
        return key.IsString() ? FindName(key.String(), next) : FindName(key.ToString(), next);
    }
    std::size_t Find(const MsgPackKey& key, std::size_t next) const {
        return key.IsString() ? FindName(key.String(), next) : FindName(key.ToValueKey().ToString(), next);
    }
    std::size_t FindName(std::string_view name, std::size_t next) const {
        if (next < m_keys.size() && m_keys[next].Name == name) return next;
        const auto it = m_index.find(name);
        return it == m_index.end() ? m_keys.size() : it->second;
    }

    Error FormError(std::string_view expected, const char* got) const {
        return MakeError(ErrorCode::Format, fmt::format("{}: expected {}, got {}", m_name, expected, got));
    }

    // Outside bytes that do not fit are a format fault, whatever the conversion called them.
    Error KeyError(std::size_t i, const Error& inner) const {
        const ErrorCode code = inner.Code == ErrorCode::InvalidArgument ? ErrorCode::Format : inner.Code;
        return MakeError(code, fmt::format("\"{}\": {}", m_keys[i].Name, inner.Message));
    }

    std::string m_name = "record";
    std::vector<KeyEntry> m_keys;
    std::unordered_map<std::string, std::size_t, record_detail::KeyHash, std::equal_to<>> m_index;
};

// The record as a map by wire key, or an array in table order.
template <DescribedRecord T>
Value PackRecord(const T& record, RecordForm form = RecordForm::Map) {
    return RecordTable<T>::Of().Pack(record, form);
}

// A new record with the keys the value holds; the others keep T's defaults.
template <DescribedRecord T, record_detail::WireNode N>
Result<T> UnpackRecord(const N& v, RecordForm form = RecordForm::Map) {
    T out{};
    if (auto st = RecordTable<T>::Of().Unpack(v, out, form); !st) return st.Err();
    return out;
}

// The wire rules of a member type, those Key applies without a converter (nested records in
// map form), for converters that read the wire value as a plain type first.
template <class F>
    requires record_detail::IsWireType<F>
struct WireTraits {
    static Status Set(F& out, const Value& v) { return record_detail::ReadWire(out, v, RecordForm::Map); }
    static Status Set(F& out, const MsgPackView& v) { return record_detail::ReadWire(out, v, RecordForm::Map); }
    static Value Get(const F& in) { return record_detail::WriteWire(in, RecordForm::Map); }
};

// Converters for keys whose wire kind differs from the member's.

// A flag sent as an integer: 1 reads as true and any other number as false; packs as 0 or 1.
struct BoolAsInt {
    static Status Set(bool& out, const Value& v) {
        std::int32_t n = 0;
        if (auto st = WireTraits<std::int32_t>::Set(n, v); !st) return st;
        out = n == 1;
        return {};
    }
    static Value Get(bool in) { return Value(static_cast<std::int32_t>(in ? 1 : 0)); }
};

// A number sent as its decimal text ("-42", "0.25"), as servers send ids past 2^53 and prices.
// The whole text must be the number, in the member's range.
template <class N>
    requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>)
struct DecimalText {
    static Status Set(N& out, const Value& v) {
        const std::string* text = v.GetString();
        if (!text) return field_detail::Mismatch("a decimal text", v);
        N n{};
        const char* end = text->data() + text->size();
        const auto [ptr, ec] = std::from_chars(text->data(), end, n);
        if (ec == std::errc::result_out_of_range)
            return MakeError(ErrorCode::InvalidArgument, fmt::format("\"{}\" is out of range", *text));
        if (ec != std::errc() || ptr != end || text->empty())
            return MakeError(ErrorCode::InvalidArgument,
                             fmt::format("\"{}\" is not a decimal number", *text));
        out = n;
        return {};
    }
    static Value Get(N in) {
        char buf[64];
        const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, in);
        return Value(std::string(buf, ec == std::errc() ? ptr : buf));
    }
};

// A value sent as JSON text: anything formats/Json reads and writes (PF_JSON_FIELDS records,
// vectors, maps, numbers, texts). Nil and the empty text keep the member as it is.
template <class F>
struct JsonText {
    static Status Set(F& out, const Value& v) {
        if (v.IsNil()) return {};
        const std::string* text = v.GetString();
        if (!text) return field_detail::Mismatch("a JSON text", v);
        if (text->empty()) return {};
        auto parsed = Json::Parse(*text);
        if (!parsed) return parsed.Err();
        return Json::FromValue(*parsed, out);
    }
    static Value Get(const F& in) { return Value(Json::ToJson(in)); }
};

}  // namespace platform::formats
