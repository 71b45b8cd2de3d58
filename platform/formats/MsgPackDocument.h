// MsgPackDocument: one MessagePack value read into memory the document owns, for readers
// that only look at what arrived and change nothing. Every node sits in the document's arena
// and strings, blobs and keys are views into its copy of the bytes, so a read costs a few
// allocations whatever its size. MsgPackView reads it the way Value is read: the same kinds,
// widths, map order, key look-up and lenient conversions. ToValue() gives the Value that
// MsgPack::Unpack gives for the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Result.h"
#include "platform/core/Value.h"

namespace platform::formats {

namespace msgpack_detail {
// One value: 16 bytes. A map's items are its keys and values in turn, in wire order, with
// repeats folded into the first place; a map read with more than OrderedMap's scanning size
// of pairs keeps a table of 1 << tableBits slots (pair position + 1, 0 when empty) just before
// its items.
struct Node {
    std::uint8_t kind = 0;       // ValueKind
    std::uint8_t tableBits = 0;  // maps with a key table: log2 of its slots; 0 otherwise
    std::uint32_t count = 0;     // string and blob bytes, array elements, map pairs
    union {
        std::int64_t integer = 0;  // integers and bools
        double real;
        float single;
        const char* text;  // string and blob bytes
        const Node* items;
    };
};
}  // namespace msgpack_detail

class MsgPackView;

// A map key as read: a string or an integer that remembers its width, compared by number.
class MsgPackKey {
public:
    ValueKind Kind() const { return static_cast<ValueKind>(m_node->kind); }
    bool IsString() const { return Kind() == ValueKind::String; }
    bool IsInteger() const { return !IsString(); }
    // Empty for integer keys.
    std::string_view String() const;
    // 0 for string keys.
    std::int64_t Integer() const { return IsString() ? 0 : m_node->integer; }
    ValueKey ToValueKey() const;

private:
    friend class MsgPackView;
    explicit MsgPackKey(const msgpack_detail::Node* node) : m_node(node) {}
    const msgpack_detail::Node* m_node;
};

// A value of a document, valid while the document lives (moving the document keeps it
// valid). A default view, and what a missing key or index gives, reads as nil.
class MsgPackView {
public:
    MsgPackView();

    ValueKind Kind() const { return static_cast<ValueKind>(m_node->kind); }
    const char* KindName() const { return ValueKindName(Kind()); }
    bool IsNil() const { return Kind() == ValueKind::Nil; }
    bool IsBool() const { return Kind() == ValueKind::Bool; }
    bool IsString() const { return Kind() == ValueKind::String; }
    bool IsBytes() const { return Kind() == ValueKind::Bytes; }
    bool IsArray() const { return Kind() == ValueKind::Array; }
    bool IsMap() const { return Kind() == ValueKind::Map; }
    bool IsFloat() const { return Kind() == ValueKind::Float; }
    bool IsDouble() const { return Kind() == ValueKind::Double; }
    // Byte, int16, int32 or int64.
    bool IsInteger() const;
    bool IsNumber() const { return IsInteger() || IsFloat() || IsDouble(); }

    // Exact reads, as Value's.
    std::optional<bool> GetBool() const;
    std::optional<std::int64_t> GetInteger() const;
    std::optional<double> GetDouble() const;
    std::optional<std::string_view> GetString() const;
    std::optional<std::span<const std::uint8_t>> GetBytes() const;

    // Lenient reads with Value's conversions and fallbacks.
    bool AsBool(bool fallback = false) const { return GetBool().value_or(fallback); }
    std::int32_t AsInt(std::int32_t fallback = 0) const { return Scalar().AsInt(fallback); }
    std::int64_t AsInt64(std::int64_t fallback = 0) const { return Scalar().AsInt64(fallback); }
    float AsFloat(float fallback = 0) const { return Scalar().AsFloat(fallback); }
    double AsDouble(double fallback = 0) const { return Scalar().AsDouble(fallback); }
    // Empty for another kind.
    std::string_view AsString() const { return GetString().value_or(std::string_view()); }
    std::span<const std::uint8_t> AsBytes() const;

    // Elements of an array, entries of a map, bytes of a blob or string; 0 otherwise.
    std::size_t Size() const;
    // Array element by index; nil out of range or for another kind (an integer map key is
    // never an index).
    MsgPackView At(std::size_t index) const;
    // Map value by key, as Value's look-up: integer keys compare by number. Nothing when this
    // is no map or the key is missing; operator[] gives nil then.
    std::optional<MsgPackView> Find(const ValueKey& key) const;
    std::optional<MsgPackView> Find(std::string_view key) const;
    std::optional<MsgPackView> Find(const char* key) const { return Find(std::string_view(key)); }
    std::optional<MsgPackView> Find(const std::string& key) const { return Find(std::string_view(key)); }
    MsgPackView operator[](std::string_view key) const { return Find(key).value_or(MsgPackView()); }
    MsgPackView operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    MsgPackView operator[](const std::string& key) const { return (*this)[std::string_view(key)]; }
    MsgPackView operator[](const ValueKey& key) const { return Find(key).value_or(MsgPackView()); }

    // A map's entry by walking position (wire order, repeats folded); i must be < Size().
    std::pair<MsgPackKey, MsgPackView> Entry(std::size_t i) const;

    // Array elements, or map entries as (key, value) pairs, in wire order; empty for another kind.
    class ArrayRange;
    class MapRange;
    ArrayRange Items() const;
    MapRange Entries() const;

    // The same value as an owned Value, as MsgPack::Unpack builds it.
    Value ToValue() const;
    std::string ToString() const { return ToValue().ToString(); }

    // Same kind and content as v (maps in order).
    bool operator==(const Value& v) const { return ToValue() == v; }

private:
    friend class MsgPackDocument;
    friend class MsgPackKey;
    explicit MsgPackView(const msgpack_detail::Node* node) : m_node(node) {}
    // Scalars as a Value (no allocation), nil for the rest: the conversions are Value's own.
    Value Scalar() const;
    const msgpack_detail::Node* FindNode(const msgpack_detail::Node& key) const;

    const msgpack_detail::Node* m_node;
};

class MsgPackView::ArrayRange {
public:
    class iterator {
    public:
        explicit iterator(const msgpack_detail::Node* n) : m_n(n) {}
        MsgPackView operator*() const { return MsgPackView(m_n); }
        iterator& operator++() {
            ++m_n;
            return *this;
        }
        bool operator==(const iterator&) const = default;

    private:
        const msgpack_detail::Node* m_n;
    };
    iterator begin() const { return iterator(m_begin); }
    iterator end() const { return iterator(m_begin + m_size); }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

private:
    friend class MsgPackView;
    ArrayRange(const msgpack_detail::Node* begin, std::size_t size) : m_begin(begin), m_size(size) {}
    const msgpack_detail::Node* m_begin;
    std::size_t m_size;
};

class MsgPackView::MapRange {
public:
    class iterator {
    public:
        explicit iterator(const msgpack_detail::Node* n) : m_n(n) {}
        std::pair<MsgPackKey, MsgPackView> operator*() const {
            return {MsgPackKey(m_n), MsgPackView(m_n + 1)};
        }
        iterator& operator++() {
            m_n += 2;
            return *this;
        }
        bool operator==(const iterator&) const = default;

    private:
        const msgpack_detail::Node* m_n;
    };
    iterator begin() const { return iterator(m_begin); }
    iterator end() const { return iterator(m_begin + 2 * m_size); }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

private:
    friend class MsgPackView;
    MapRange(const msgpack_detail::Node* begin, std::size_t size) : m_begin(begin), m_size(size) {}
    const msgpack_detail::Node* m_begin;
    std::size_t m_size;
};

inline MsgPackView::ArrayRange MsgPackView::Items() const {
    return IsArray() ? ArrayRange(m_node->items, m_node->count) : ArrayRange(nullptr, 0);
}
inline MsgPackView::MapRange MsgPackView::Entries() const {
    return IsMap() ? MapRange(m_node->items, m_node->count) : MapRange(nullptr, 0);
}

class MsgPackDocument {
public:
    // Reads exactly one value with MsgPack::Unpack's rules, caps and errors; never throws and
    // never reads past the end of `bytes`, which the document copies.
    static Result<MsgPackDocument> Read(std::span<const std::uint8_t> bytes);

    MsgPackDocument() = default;  // a nil document
    MsgPackDocument(MsgPackDocument&& o) noexcept
        : m_blocks(std::move(o.m_blocks)), m_root(std::exchange(o.m_root, nullptr)) {}
    MsgPackDocument& operator=(MsgPackDocument&& o) noexcept {
        m_blocks = std::move(o.m_blocks);
        m_root = std::exchange(o.m_root, nullptr);
        return *this;
    }
    ~MsgPackDocument() = default;

    MsgPackView Root() const { return m_root ? MsgPackView(m_root) : MsgPackView(); }

private:
    friend class MsgPackDocumentBuilder;
    // The arena: blocks from malloc, each opening with a pointer to the one before it.
    static constexpr std::size_t BlockHeader = 16;
    static void Link(std::byte* block, std::byte* older);
    static std::byte* Older(std::byte* block);
    struct FreeBlocks {
        void operator()(std::byte* newest) const;
    };
    std::unique_ptr<std::byte, FreeBlocks> m_blocks;
    const msgpack_detail::Node* m_root = nullptr;
};

}  // namespace platform::formats
