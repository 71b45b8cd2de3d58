// OrderedMap<K, V>: a map walked in the order its keys were first added. Serves every map
// whose order is visible (JSON objects, MessagePack maps, realtime properties, UI data).
// Each key is stored once, in the entry list. Small maps are searched by scanning; past
// LinearMax entries an open-addressed table of entry positions takes over, so no key is
// copied or hashed twice.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace platform {

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using Entry = std::pair<K, V>;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    // Maps up to this many entries find keys by scanning; a scan of a few keys is cheaper
    // than hashing one.
    static constexpr std::size_t LinearMax = 16;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries) {
        for (const auto& e : entries) Set(e.first, e.second);
    }
    OrderedMap(const OrderedMap& o)
        : m_entries(o.m_entries),
          m_slots(o.m_slots ? std::make_unique<std::vector<std::uint32_t>>(*o.m_slots) : nullptr) {}
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(const OrderedMap& o) {
        if (this != &o) {
            OrderedMap copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    OrderedMap& operator=(OrderedMap&&) noexcept = default;
    ~OrderedMap() = default;

    std::size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    void Clear() {
        m_entries.clear();
        m_slots.reset();
    }
    void Reserve(std::size_t n) { m_entries.reserve(n); }

    bool Contains(const K& key) const { return Position(key) != npos; }

    V* Find(const K& key) {
        std::size_t pos = Position(key);
        return pos == npos ? nullptr : &m_entries[pos].second;
    }
    const V* Find(const K& key) const {
        std::size_t pos = Position(key);
        return pos == npos ? nullptr : &m_entries[pos].second;
    }

    // Position of the key in walking order, or Size() when absent.
    std::size_t IndexOf(const K& key) const {
        std::size_t pos = Position(key);
        return pos == npos ? m_entries.size() : pos;
    }

    // The value for key, added (default-constructed) at the end when absent.
    V& operator[](const K& key) {
        std::size_t pos = Position(key);
        if (pos != npos) return m_entries[pos].second;
        return Append(K(key), V{});
    }

    // Adds the entry at the end when the key is absent; an existing value is left alone.
    // Returns the stored value and whether it was added.
    std::pair<V*, bool> Insert(K key, V value) {
        std::size_t pos = Position(key);
        if (pos != npos) return {&m_entries[pos].second, false};
        return {&Append(std::move(key), std::move(value)), true};
    }

    // Set with the key and the value built in place from their constructor arguments.
    template <class KeyArg, class... ValueArgs>
    V& Emplace(KeyArg&& key, ValueArgs&&... value) {
        m_entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<KeyArg>(key)),
                               std::forward_as_tuple(std::forward<ValueArgs>(value)...));
        const std::size_t last = m_entries.size() - 1;
        const std::size_t pos = Position(m_entries[last].first, last);  // the table lacks `last` yet
        if (pos != npos) {
            m_entries[pos].second = std::move(m_entries[last].second);
            m_entries.pop_back();
            return m_entries[pos].second;
        }
        if (m_entries.size() > LinearMax) Indexed();
        return m_entries[last].second;
    }

    // Emplace without the search, for a builder that has already made sure the key is
    // absent (a reader that tracks its own keys). A present key added this way breaks
    // lookups; debug builds check.
    template <class KeyArg, class... ValueArgs>
    V& AppendAbsent(KeyArg&& key, ValueArgs&&... value) {
        m_entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<KeyArg>(key)),
                               std::forward_as_tuple(std::forward<ValueArgs>(value)...));
        assert(Position(m_entries.back().first, m_entries.size() - 1) == npos);
        if (m_entries.size() > LinearMax) Indexed();
        return m_entries.back().second;
    }

    // Adds or replaces; a replaced key keeps its first position.
    V& Set(K key, V value) {
        std::size_t pos = Position(key);
        if (pos != npos) {
            V& slot = m_entries[pos].second;
            slot = std::move(value);
            return slot;
        }
        return Append(std::move(key), std::move(value));
    }

    // Removes the key; the others keep their order.
    bool Erase(const K& key) {
        std::size_t pos = Position(key);
        if (pos == npos) return false;
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(pos));
        Reindex(m_entries.size());
        return true;
    }

    // Entry by walking position; i must be < Size().
    Entry& At(std::size_t i) { return m_entries.at(i); }
    const Entry& At(std::size_t i) const { return m_entries.at(i); }

    // Keys must not be changed through these iterators.
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    // Equal when the same entries come in the same order.
    friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.m_entries == b.m_entries; }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // Fibonacci hashing spreads weak hashes (std::hash of an integer is the integer) over
    // the table's power-of-two size.
    static std::size_t Home(const K& key, std::size_t mask) {
        const std::uint64_t h = static_cast<std::uint64_t>(Hash{}(key)) * 0x9E3779B97F4A7C15ULL;
        return static_cast<std::size_t>(h >> 32) & mask;
    }

    // Position of key among the first `count` entries (all by default), or npos.
    std::size_t Position(const K& key, std::size_t count = npos) const {
        if (!m_slots) {
            const std::size_t n = std::min(count, m_entries.size());
            for (std::size_t i = 0; i < n; ++i)
                if (Eq{}(m_entries[i].first, key)) return i;
            return npos;
        }
        const std::vector<std::uint32_t>& slots = *m_slots;
        const std::size_t mask = slots.size() - 1;
        for (std::size_t s = Home(key, mask);; s = (s + 1) & mask) {
            const std::uint32_t slot = slots[s];
            if (slot == 0) return npos;
            if (Eq{}(m_entries[slot - 1].first, key)) return slot - 1;
        }
    }

    void Place(std::size_t pos) {
        std::vector<std::uint32_t>& slots = *m_slots;
        const std::size_t mask = slots.size() - 1;
        std::size_t s = Home(m_entries[pos].first, mask);
        while (slots[s] != 0) s = (s + 1) & mask;
        slots[s] = static_cast<std::uint32_t>(pos + 1);
    }

    // Rebuilds the table for at least `room` entries, or drops it for a small map. The
    // table stays at most half full, so probe runs stay short.
    void Reindex(std::size_t room) {
        if (m_entries.size() <= LinearMax) {
            m_slots.reset();
            return;
        }
        std::size_t size = 32;
        while (size < room * 2) size *= 2;
        if (!m_slots) m_slots = std::make_unique<std::vector<std::uint32_t>>();
        m_slots->assign(size, 0);
        for (std::size_t i = 0; i < m_entries.size(); ++i) Place(i);
    }

    // Files the last entry in the table once the map has one, or starts the table.
    void Indexed() {
        const std::size_t n = m_entries.size();
        if (n <= LinearMax) [[likely]]
            return;
        if (!m_slots || m_slots->size() < n * 2)
            Reindex(std::max(n, m_entries.capacity()));
        else
            Place(n - 1);
    }

    V& Append(K key, V value) {
        m_entries.emplace_back(std::move(key), std::move(value));
        Indexed();
        return m_entries.back().second;
    }

    std::vector<Entry> m_entries;
    // Entry position + 1 per slot, 0 for an empty one; none while Size() <= LinearMax. Held
    // by pointer so a small map costs no more than its entry list.
    std::unique_ptr<std::vector<std::uint32_t>> m_slots;
};

}  // namespace platform
