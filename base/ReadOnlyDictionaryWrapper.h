// ReadOnlyDictionaryWrapper: a read-only view of a dictionary it neither copies nor owns.
// Windows hand out their arguments through it; writes fail with "This dictionary is
// read-only" and change nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Result.h"

namespace game {

template <class Map>
class ReadOnlyDictionaryWrapper {
public:
    using key_type = typename Map::key_type;
    using mapped_type = typename Map::mapped_type;

    ReadOnlyDictionaryWrapper() = default;
    explicit ReadOnlyDictionaryWrapper(const Map& dictionary) : m_dictionary(&dictionary) {}

    static constexpr const char* kReadOnlyError = "This dictionary is read-only";

    bool IsValid() const { return m_dictionary != nullptr; }
    bool IsReadOnly() const { return true; }
    std::size_t Count() const { return m_dictionary ? m_dictionary->size() : 0; }
    bool ContainsKey(const key_type& key) const { return m_dictionary && m_dictionary->find(key) != m_dictionary->end(); }
    bool Contains(const std::pair<key_type, mapped_type>& pair) const {
        if (!m_dictionary) return false;
        auto it = m_dictionary->find(pair.first);
        return it != m_dictionary->end() && it->second == pair.second;
    }
    bool TryGetValue(const key_type& key, mapped_type& out) const {
        if (!m_dictionary) return false;
        auto it = m_dictionary->find(key);
        if (it == m_dictionary->end()) return false;
        out = it->second;
        return true;
    }
    // The value, or none when the key is missing.
    std::optional<mapped_type> GetItem(const key_type& key) const {
        mapped_type v{};
        if (TryGetValue(key, v)) return v;
        return std::nullopt;
    }
    std::vector<key_type> Keys() const {
        std::vector<key_type> out;
        if (m_dictionary)
            for (const auto& kv : *m_dictionary) out.push_back(kv.first);
        return out;
    }
    std::vector<mapped_type> Values() const {
        std::vector<mapped_type> out;
        if (m_dictionary)
            for (const auto& kv : *m_dictionary) out.push_back(kv.second);
        return out;
    }
    // Copies every pair into `array` from `index` on, in the dictionary's order. Fails, writing
    // nothing, when the pairs from `index` on do not fit into the array.
    platform::Status CopyTo(std::span<std::pair<key_type, mapped_type>> array, std::size_t index) const {
        const std::size_t count = Count();
        if (index > array.size() || array.size() - index < count) {
            return platform::MakeError(platform::ErrorCode::InvalidArgument,
                                       "The array from the given index is too small for the dictionary's pairs");
        }
        if (m_dictionary)
            for (const auto& kv : *m_dictionary) array[index++] = {kv.first, kv.second};
        return {};
    }

    // An invalid view walks as an empty dictionary.
    auto begin() const { return m_dictionary ? m_dictionary->begin() : Empty().begin(); }
    auto end() const { return m_dictionary ? m_dictionary->end() : Empty().end(); }

    // Writes: each fails with kReadOnlyError and changes nothing.
    platform::Status SetItem(const key_type&, const mapped_type&) { return ReadOnly(); }
    platform::Status Add(const key_type&, const mapped_type&) { return ReadOnly(); }
    platform::Status Remove(const key_type&) { return ReadOnly(); }
    platform::Status Clear() { return ReadOnly(); }

private:
    static const Map& Empty() {
        static const Map empty;
        return empty;
    }
    static platform::Status ReadOnly() {
        return platform::MakeError(platform::ErrorCode::Unsupported, kReadOnlyError);
    }
    const Map* m_dictionary = nullptr;
};

}  // namespace game
