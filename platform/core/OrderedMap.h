// OrderedMap<K, V>: a map walked in the order its keys were first added. Serves every map
// whose order is visible (JSON objects, MessagePack maps, realtime properties, UI data).
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <unordered_map>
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

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries) {
        for (const auto& e : entries) Set(e.first, e.second);
    }

    std::size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    void Clear() {
        m_entries.clear();
        m_index.clear();
    }
    void Reserve(std::size_t n) {
        m_entries.reserve(n);
        m_index.reserve(n);
    }

    bool Contains(const K& key) const { return m_index.find(key) != m_index.end(); }

    V* Find(const K& key) {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }
    const V* Find(const K& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }

    // Position of the key in walking order, or Size() when absent.
    std::size_t IndexOf(const K& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? m_entries.size() : it->second;
    }

    // The value for key, added (default-constructed) at the end when absent.
    V& operator[](const K& key) {
        auto it = m_index.find(key);
        if (it != m_index.end()) return m_entries[it->second].second;
        m_index.emplace(key, m_entries.size());
        m_entries.emplace_back(key, V{});
        return m_entries.back().second;
    }

    // Adds the entry at the end when the key is absent; an existing value is left alone.
    // Returns the stored value and whether it was added.
    std::pair<V*, bool> Insert(K key, V value) {
        auto it = m_index.find(key);
        if (it != m_index.end()) return {&m_entries[it->second].second, false};
        m_index.emplace(key, m_entries.size());
        m_entries.emplace_back(std::move(key), std::move(value));
        return {&m_entries.back().second, true};
    }

    // Adds or replaces; a replaced key keeps its first position.
    V& Set(K key, V value) {
        auto it = m_index.find(key);
        if (it != m_index.end()) {
            V& slot = m_entries[it->second].second;
            slot = std::move(value);
            return slot;
        }
        m_index.emplace(key, m_entries.size());
        m_entries.emplace_back(std::move(key), std::move(value));
        return m_entries.back().second;
    }

    // Removes the key; the others keep their order.
    bool Erase(const K& key) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return false;
        std::size_t pos = it->second;
        m_index.erase(it);
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(pos));
        for (std::size_t i = pos; i < m_entries.size(); ++i) m_index[m_entries[i].first] = i;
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
    std::vector<Entry> m_entries;
    std::unordered_map<K, std::size_t, Hash, Eq> m_index;
};

}  // namespace platform
