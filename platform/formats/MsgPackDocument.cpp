/*
 * Turns one MessagePack value into a tree of fixed-size nodes and answers look-ups on that tree.
 * Read puts a copy of the input at the head of the first arena block, then a builder walks the
 * copy once, placing nodes after it and taking further blocks when room runs out. Strings, blobs
 * and keys stay as pointers into the copy, so nodes and text live exactly as long as the block
 * chain the document owns. Map reading and later look-ups share the same key comparison, hash and
 * table layout, so a change to one must be made in both. Owned Values are built from nodes on
 * request.
 */
#include "platform/formats/MsgPackDocument.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/formats/MsgPackScanner.h"

namespace platform::formats {

using msgpack_detail::Item;
using msgpack_detail::Node;

namespace {

// Default views point here, so accessors can read m_node without a null test. It reads as nil
// because Node's default kind, 0, stands for ValueKind::Nil.
constexpr Node kNil{};

// Maps read with more pairs than this keep a key table, as a ValueMap past its scanning size.
constexpr std::size_t kLinearMax = ValueMap::LinearMax;

bool IsIntegerKind(std::uint8_t kind) {
    const auto k = static_cast<ValueKind>(kind);
    return k == ValueKind::Byte || k == ValueKind::Int16 || k == ValueKind::Int32 || k == ValueKind::Int64;
}

// Keys compare as ValueKey does: strings by their bytes, integers by number whatever their width.
bool SameKey(const Node& a, const Node& b) {
    // A string never equals an integer, and the widths of two integers are not compared: a Byte 5
    // and an Int64 5 are the same key.
    const bool as = a.kind == static_cast<std::uint8_t>(ValueKind::String);
    const bool bs = b.kind == static_cast<std::uint8_t>(ValueKind::String);
    if (as != bs) return false;
    if (!as) return a.integer == b.integer;
    // The zero test comes before memcmp because an empty look-up key may carry a null text
    // pointer, which memcmp must not be given.
    return a.count == b.count && (a.count == 0 || std::memcmp(a.text, b.text, a.count) == 0);
}

// Must agree with SameKey: equal keys need equal hashes or a probe would miss them. That is why an
// integer's kind stays out of the hash.
std::uint64_t KeyHash(const Node& key) {
    std::uint64_t h;
    if (key.kind == static_cast<std::uint8_t>(ValueKind::String)) {
        h = 0xcbf29ce484222325ULL;
        for (std::uint32_t i = 0; i < key.count; ++i)
            h = (h ^ static_cast<std::uint8_t>(key.text[i])) * 0x100000001b3ULL;
    } else {
        h = static_cast<std::uint64_t>(key.integer) ^ (std::uint64_t{1} << 40);
    }
    // The multiplication carries differences in the low bits up to the high ones, which are the
    // bits Home uses.
    return h * 0x9E3779B97F4A7C15ULL;
}

std::size_t Home(const Node& key, unsigned bits) {
    // Takes the top bits of the hash as the slot number: with bits = 5 the shift is 59 and the
    // result 0 to 31. bits must not be 0, as a shift by 64 is undefined; callers come here only
    // for maps that have a table.
    return static_cast<std::size_t>(KeyHash(key) >> (64 - bits));
}

const std::uint32_t* TableOf(const Node& map) {
    // FillMap takes table and items in one piece, so the slots end exactly where the items begin.
    // Valid only when tableBits is not 0.
    return reinterpret_cast<const std::uint32_t*>(map.items) - (std::size_t{1} << map.tableBits);
}

// Position of key among the map's pairs, or npos.
constexpr std::size_t npos = static_cast<std::size_t>(-1);
std::size_t PairOf(const Node& map, const Node& key) {
    const Node* items = map.items;
    // Small maps have no table and are scanned in wire order; keys sit at the even positions of
    // items.
    if (map.tableBits == 0) {
        for (std::size_t i = 0; i < map.count; ++i)
            if (SameKey(items[2 * i], key)) return i;
        return npos;
    }
    const std::uint32_t* slots = TableOf(map);
    const std::size_t mask = (std::size_t{1} << map.tableBits) - 1;
    // Linear probing that wraps at the end of the table. It stops because FillMap makes at least
    // twice as many slots as pairs, so an empty slot is always met.
    for (std::size_t s = Home(key, map.tableBits);; s = (s + 1) & mask) {
        if (slots[s] == 0) return npos;
        if (SameKey(items[2 * (slots[s] - 1)], key)) return slots[s] - 1;
    }
}

ValueKey KeyOf(const Node& key) {
    // Restores the width the key had on the wire. Int64 takes the default branch, since ReadKey
    // lets in nothing but strings and integers.
    switch (static_cast<ValueKind>(key.kind)) {
        case ValueKind::String: return ValueKey(std::string_view(key.text, key.count));
        case ValueKind::Byte: return ValueKey(static_cast<std::uint8_t>(key.integer));
        case ValueKind::Int16: return ValueKey(static_cast<std::int16_t>(key.integer));
        case ValueKind::Int32: return ValueKey(static_cast<std::int32_t>(key.integer));
        default: return ValueKey(key.integer);
    }
}

// Copies a node and everything below it into an owned Value, which no longer depends on the
// document. It recurses once per nesting level, so its depth is that of the tree Read built.
Value ToValueOf(const Node& n) {
    switch (static_cast<ValueKind>(n.kind)) {
        case ValueKind::Nil: return Value();
        case ValueKind::Bool: return Value(n.integer != 0);
        case ValueKind::Byte: return Value(static_cast<std::uint8_t>(n.integer));
        case ValueKind::Int16: return Value(static_cast<std::int16_t>(n.integer));
        case ValueKind::Int32: return Value(static_cast<std::int32_t>(n.integer));
        case ValueKind::Int64: return Value(n.integer);
        case ValueKind::Float: return Value(n.single);
        case ValueKind::Double: return Value(n.real);
        case ValueKind::String: return Value(std::string_view(n.text, n.count));
        case ValueKind::Bytes: {
            const auto* p = reinterpret_cast<const std::uint8_t*>(n.text);
            return Value(ValueBytes(p, p + n.count));
        }
        case ValueKind::Array: {
            ValueArray items;
            items.reserve(n.count);
            for (std::uint32_t i = 0; i < n.count; ++i) items.push_back(ToValueOf(n.items[i]));
            return Value(std::move(items));
        }
        case ValueKind::Map: {
            ValueMap items;
            items.Reserve(n.count);
            // Repeats are folded already: every key is new to the map.
            for (std::uint32_t i = 0; i < n.count; ++i)
                items.AppendAbsent(KeyOf(n.items[2 * i]), ToValueOf(n.items[2 * i + 1]));
            return Value(std::move(items));
        }
    }
    return Value();
}

}  // namespace

// ---- building ----
//
// One pass over the document's copy of the bytes with the scanner Unpack uses, so both accept
// and refuse the same bytes with the same errors. A container's nodes are taken from the arena
// in one piece once its count has passed the scanner's checks.
class MsgPackDocumentBuilder : public msgpack_detail::Scanner {
public:
    // free and end bound the unused part of the first block, after the byte copy; nextBlock is the
    // least size of the block Grow would add. The scanner runs over the copy, so text pointers set
    // in nodes do not depend on the caller's buffer.
    MsgPackDocumentBuilder(MsgPackDocument& doc, std::span<const std::uint8_t> copy, std::byte* free,
                           std::byte* end, std::size_t nextBlock)
        : Scanner(copy), m_doc(doc), m_free(free), m_limit(end), m_nextBlock(nextBlock) {}

    // The root sits in the arena too, so a view of it outlives a move of the document.
    const Node* ReadTop() {
        // On failure the nodes already made stay in the arena and are freed with the document; the
        // caller fetches the reason with TakeError.
        Node* root = Nodes(1);
        return Read(*root, 0) ? root : nullptr;
    }

private:
    // n bytes, 8-aligned, from the newest block or a new one.
    void* Take(std::size_t n) {
        // Rounding up, 13 to 16 for instance, keeps m_free 8-aligned for the next caller, as nodes
        // hold 8-byte members.
        n = (n + 7) & ~std::size_t{7};
        if (static_cast<std::size_t>(m_limit - m_free) < n) Grow(n);
        void* p = m_free;
        m_free += n;
        return p;
    }

    void Grow(std::size_t n) {
        // An oversized request gets a block of its own size: with m_nextBlock at 1000, a request
        // for 4000 bytes makes a block of 4016 and sets the next to 8032. What was left of the
        // previous block is not used again.
        const std::size_t size = std::max(n + MsgPackDocument::BlockHeader, m_nextBlock);
        m_nextBlock = size * 2;
        auto* block = static_cast<std::byte*>(std::malloc(size));
        if (!block) throw std::bad_alloc();
        // The old chain is released into the new block's header before reset, so reset finds an
        // empty pointer and frees nothing. The allocation check comes first, leaving the chain
        // untouched when it throws.
        MsgPackDocument::Link(block, m_doc.m_blocks.release());
        m_doc.m_blocks.reset(block);
        m_free = block + MsgPackDocument::BlockHeader;
        m_limit = block + size;
    }

    // The memory is uninitialised and no constructor runs, so whoever fills a node must write
    // kind, tableBits, count and the union member that goes with the kind.
    Node* Nodes(std::size_t n) { return static_cast<Node*>(Take(n * sizeof(Node))); }

    static void Set(Node& out, ValueKind kind, std::int64_t integer) {
        // The number is held in 64 bits whatever its width; kind alone remembers whether it came
        // as a byte or an int64.
        out.kind = static_cast<std::uint8_t>(kind);
        out.tableBits = 0;
        out.count = 0;
        out.integer = integer;
    }
    static void SetBytes(Node& out, ValueKind kind, const void* p, std::size_t n) {
        out.kind = static_cast<std::uint8_t>(kind);
        out.tableBits = 0;
        out.count = static_cast<std::uint32_t>(n);
        out.text = static_cast<const char*>(p);
    }

    // What ReadHead hands over, set into its node.
    struct NodeSink {
        Node& out;
        void Nil() { Set(out, ValueKind::Nil, 0); }
        void Bool(bool b) { Set(out, ValueKind::Bool, b); }
        void Integer(ValueKind kind, std::int64_t v) { Set(out, kind, v); }
        void Float(float f) {
            // Set clears the whole 8-byte union first, since a float then covers just four of
            // them.
            Set(out, ValueKind::Float, 0);
            out.single = f;
        }
        void Double(double d) {
            Set(out, ValueKind::Double, 0);
            out.real = d;
        }
        void String(std::string_view text) { SetBytes(out, ValueKind::String, text.data(), text.size()); }
        void Bytes(std::span<const std::uint8_t> bytes) {
            SetBytes(out, ValueKind::Bytes, bytes.data(), bytes.size());
        }
    };

    // Reads one value into out, a container with all it holds.
    bool Read(Node& out, int depth) {
        Item item;
        bool scalar = false;
        NodeSink sink{out};
        if (!ReadHead(sink, item, scalar)) return false;
        if (scalar) return true;
        // Open is given the number of values to come, so a map of 3 pairs counts as 6.
        if (!Open(item.kind == ValueKind::Map ? item.count * 2 : item.count, item, depth)) return false;
        if (item.kind == ValueKind::Map) return FillMap(out, static_cast<std::size_t>(item.count), depth + 1);
        const auto n = static_cast<std::size_t>(item.count);
        // Reading the children may add blocks, but existing blocks do not move, so out and items
        // stay valid throughout the recursion.
        Node* items = Nodes(n);
        out.kind = static_cast<std::uint8_t>(ValueKind::Array);
        out.tableBits = 0;
        out.count = static_cast<std::uint32_t>(n);
        out.items = items;
        for (std::size_t i = 0; i < n; ++i)
            if (!Read(items[i], depth + 1)) return false;
        return true;
    }

    bool ReadKey(Node& key) {
        if (m_p != m_end && *m_p >= 0xa0 && *m_p <= 0xbf) {  // the usual short string key
            // The low five bits are the length: 0xa3 announces 3 bytes. Left() still includes the
            // header byte here, so len + 1 bytes must remain, hence the >= in the next test.
            const std::size_t len = *m_p & 0x1f;
            if (len >= Left()) return Truncated();
            // This path does not go through Scan, so it takes the key off the count of owed values
            // itself.
            --m_owed;
            SetBytes(key, ValueKind::String, m_p + 1, len);
            m_p += len + 1;
            return true;
        }
        Item item;
        if (!Scan(item)) return false;
        if (item.kind == ValueKind::String) {
            SetBytes(key, ValueKind::String, item.bytes.data(), item.bytes.size());
            return true;
        }
        // Nil, bools, floats, blobs and containers are refused as keys.
        if (!IsIntegerKind(static_cast<std::uint8_t>(item.kind)))
            return Fail(ErrorCode::Format,
                        fmt::format("map key at byte {} is neither a string nor an integer", item.at));
        Set(key, item.kind, item.integer);
        return true;
    }

    // A repeated key keeps its first place and takes the later value, as in a ValueMap.
    bool FillMap(Node& out, std::size_t n, int depth) {
        unsigned bits = 0;
        std::uint32_t* slots = nullptr;
        Node* items;
        if (n > kLinearMax) {
            // Picks the smallest power of two, at least 32, that holds two slots per pair. For n =
            // 100 it stops at bits = 8, giving 256 slots.
            bits = 5;
            while ((std::size_t{1} << bits) < n * 2) ++bits;
            const std::size_t slotCount = std::size_t{1} << bits;
            // One request covers both parts, because TableOf finds the slots by stepping back from
            // the items. The table's size is a multiple of 8, so the nodes after it stay aligned.
            auto* block =
                static_cast<std::byte*>(Take(slotCount * sizeof(std::uint32_t) + 2 * n * sizeof(Node)));
            slots = reinterpret_cast<std::uint32_t*>(block);
            // Arena memory arrives uncleared, and 0 is what marks a slot as empty.
            std::memset(slots, 0, slotCount * sizeof(std::uint32_t));
            items = reinterpret_cast<Node*>(block + slotCount * sizeof(std::uint32_t));
        } else {
            items = Nodes(2 * n);
        }
        out.kind = static_cast<std::uint8_t>(ValueKind::Map);
        out.tableBits = static_cast<std::uint8_t>(bits);
        out.count = 0;
        out.items = items;
        // A few keys are cheaper to scan than to mark.
        const bool marked = n > 4 && !slots;
        // One bit set per kind of mark seen so far. If a key's bit is still clear, no earlier key
        // equals it and the scan is skipped; if it is set, the key may be a repeat or may merely
        // share the bit, so the scan decides.
        std::uint64_t marks = 0;
        std::uint32_t used = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // The key is read into the first free pair. If it proves a repeat, used does not move
            // and the next key overwrites it. For keys a, b, a with values 1, 2, 3, the last a
            // lands in items[4], matches pair 0, and 3 replaces 1 in items[1]; the count ends at
            // 2.
            Node& key = items[2 * used];
            if (!ReadKey(key)) return false;
            std::size_t repeat = npos;
            if (slots) {
                const std::size_t mask = (std::size_t{1} << bits) - 1;
                std::size_t s = Home(key, bits);
                for (; slots[s] != 0; s = (s + 1) & mask) {
                    if (SameKey(items[2 * (slots[s] - 1)], key)) {
                        repeat = slots[s] - 1;
                        break;
                    }
                }
                // Slots hold the position plus one, so pair 0 can be told from an empty slot. used
                // has not advanced yet and is this key's own position.
                if (repeat == npos) slots[s] = used + 1;
            } else {
                bool search = true;
                if (marked) {
                    const std::uint64_t mark = Mark(key);
                    search = (marks & mark) != 0;
                    marks |= mark;
                }
                if (search) {
                    for (std::uint32_t j = 0; j < used; ++j) {
                        if (SameKey(items[2 * j], key)) {
                            repeat = j;
                            break;
                        }
                    }
                }
            }
            if (repeat != npos) {
                // The later value overwrites the node of the earlier one; whatever nodes the
                // earlier value had below it stay unused in the arena until the document goes.
                if (!Read(items[2 * repeat + 1], depth)) return false;
                continue;
            }
            if (!Read(items[2 * used + 1], depth)) return false;
            out.count = ++used;
        }
        return true;
    }

    // Scanner::Mark for a key node: the same bit for the same key.
    static std::uint64_t Mark(const Node& key) {
        Item item;
        item.kind = static_cast<ValueKind>(key.kind);
        if (item.kind == ValueKind::String)
            item.bytes = std::string_view(key.text, key.count);
        else
            item.integer = key.integer;
        return Scanner::Mark(item);
    }

    MsgPackDocument& m_doc;
    // Next unused byte of the newest block, kept 8-aligned and not past m_limit.
    std::byte* m_free;
    std::byte* m_limit;  // end of the newest block
    std::size_t m_nextBlock;
};

void MsgPackDocument::FreeBlocks::operator()(std::byte* newest) const {
    while (newest) {
        // The link lies inside the block, so it has to be read before the block is freed.
        std::byte* older = Older(newest);
        std::free(newest);
        newest = older;
    }
}

// The link fills the first bytes of a block, within BlockHeader; blocks are raw bytes, so it is
// copied in and out with memcpy.
void MsgPackDocument::Link(std::byte* block, std::byte* older) { std::memcpy(block, &older, sizeof older); }

std::byte* MsgPackDocument::Older(std::byte* block) {
    std::byte* older;
    std::memcpy(&older, block, sizeof older);
    return older;
}

Result<MsgPackDocument> MsgPackDocument::Read(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return MakeError(ErrorCode::Format, "no bytes");
    // The first block holds the copy of the bytes and room for the nodes of a typical answer
    // (about one per four bytes); a larger document takes further blocks, each twice the last.
    const std::size_t copySize = (bytes.size() + 7) & ~std::size_t{7};
    // For 100 bytes of input the copy takes 104 and the room is 25 nodes, 400 bytes, so with the
    // header the first block is 520 bytes and the next at least 1040. Tiny inputs still get room
    // for 16 nodes.
    const std::size_t room = std::max<std::size_t>(bytes.size() / 4, 16) * sizeof(Node);
    const std::size_t first = BlockHeader + copySize + room;
    auto* block = static_cast<std::byte*>(std::malloc(first));
    if (!block) throw std::bad_alloc();
    MsgPackDocument doc;
    Link(block, nullptr);
    // The document owns the block before building starts, so each early return below, or a throw
    // from Grow, frees the arena.
    doc.m_blocks.reset(block);
    std::byte* copy = block + BlockHeader;
    std::memcpy(copy, bytes.data(), bytes.size());
    const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(copy), bytes.size());

    MsgPackDocumentBuilder builder(doc, view, copy + copySize, block + first, first * 2);
    const Node* root = builder.ReadTop();
    if (!root) return builder.TakeError();
    // A complete value followed by more input is refused: for the bytes 01 02 the value 1 is read
    // and one byte is reported as trailing.
    if (builder.Offset() != bytes.size())
        return MakeError(ErrorCode::Format,
                         fmt::format("{} trailing bytes after the value", bytes.size() - builder.Offset()));
    // Set once everything has been accepted. Moving doc out hands over the block chain without
    // moving the blocks, so root stays valid.
    doc.m_root = root;
    return doc;
}

// ---- reading ----

MsgPackView::MsgPackView() : m_node(&kNil) {}

std::string_view MsgPackKey::String() const {
    return IsString() ? std::string_view(m_node->text, m_node->count) : std::string_view();
}

ValueKey MsgPackKey::ToValueKey() const { return KeyOf(*m_node); }

bool MsgPackView::IsInteger() const { return IsIntegerKind(m_node->kind); }

std::optional<bool> MsgPackView::GetBool() const {
    if (!IsBool()) return std::nullopt;
    return m_node->integer != 0;
}

std::optional<std::int64_t> MsgPackView::GetInteger() const {
    if (!IsInteger()) return std::nullopt;
    return m_node->integer;
}

std::optional<double> MsgPackView::GetDouble() const {
    // A float is widened, which is exact. Integers give nothing here; AsDouble is the lenient
    // read.
    if (IsFloat()) return static_cast<double>(m_node->single);
    if (IsDouble()) return m_node->real;
    return std::nullopt;
}

std::optional<std::string_view> MsgPackView::GetString() const {
    if (!IsString()) return std::nullopt;
    // Points into the document's copy of the bytes and is not null-terminated.
    return std::string_view(m_node->text, m_node->count);
}

std::optional<std::span<const std::uint8_t>> MsgPackView::GetBytes() const {
    if (!IsBytes()) return std::nullopt;
    return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(m_node->text), m_node->count);
}

std::span<const std::uint8_t> MsgPackView::AsBytes() const {
    return GetBytes().value_or(std::span<const std::uint8_t>());
}

Value MsgPackView::Scalar() const {
    switch (Kind()) {
        case ValueKind::String:
        case ValueKind::Bytes:
        case ValueKind::Array:
        // Giving nil for these kinds keeps a lenient numeric read from copying text or a whole
        // tree.
        case ValueKind::Map: return Value();
        default: return ToValueOf(*m_node);
    }
}

std::size_t MsgPackView::Size() const {
    switch (Kind()) {
        case ValueKind::String:
        case ValueKind::Bytes:
        case ValueKind::Array:
        case ValueKind::Map: return m_node->count;
        default: return 0;
    }
}

MsgPackView MsgPackView::At(std::size_t index) const {
    if (!IsArray() || index >= m_node->count) return MsgPackView();
    return MsgPackView(m_node->items + index);
}

const Node* MsgPackView::FindNode(const Node& key) const {
    if (!IsMap()) return nullptr;
    const std::size_t pair = PairOf(*m_node, key);
    // Pair p has its key at 2p and its value at 2p + 1, so pair 3 gives node 7.
    return pair == npos ? nullptr : m_node->items + 2 * pair + 1;
}

std::optional<MsgPackView> MsgPackView::Find(std::string_view key) const {
    // A longer size would be cut down when stored in count and could then match a shorter key.
    if (key.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    Node k;
    k.kind = static_cast<std::uint8_t>(ValueKind::String);
    k.count = static_cast<std::uint32_t>(key.size());
    // The temporary node borrows the caller's text for this call alone; the view returned refers
    // to the document's node, so the key need not outlive the look-up.
    k.text = key.data();
    const Node* found = FindNode(k);
    if (!found) return std::nullopt;
    return MsgPackView(found);
}

std::optional<MsgPackView> MsgPackView::Find(const ValueKey& key) const {
    if (key.IsString()) return Find(std::string_view(key.String()));
    Node k;
    // Any integer width will do, since neither KeyHash nor SameKey tells widths apart.
    k.kind = static_cast<std::uint8_t>(key.Kind());
    k.integer = key.Integer();
    const Node* found = FindNode(k);
    if (!found) return std::nullopt;
    return MsgPackView(found);
}

std::pair<MsgPackKey, MsgPackView> MsgPackView::Entry(std::size_t i) const {
    // Nothing is checked here, so the view must be a map as well as i in range: an array's items
    // are not pairs, and doubling the index would run past them.
    return {MsgPackKey(m_node->items + 2 * i), MsgPackView(m_node->items + 2 * i + 1)};
}

// Builds a full copy at each call. ToString and the comparison with a Value go through it, so they
// cost as much as the tree is large.
Value MsgPackView::ToValue() const { return ToValueOf(*m_node); }

}  // namespace platform::formats
