// ResourceCache<T>: the base of the texture, audio-clip and curve-animation caches. Objects
// are kept by name, strongly while among the most recently used (evicted least recent first
// while the derived cache's IsOverLimit holds, checked before each addition), and weakly for
// every object ever handed out, so one still used elsewhere is found again without decoding
// it twice. A failed load is remembered as null until its entry is evicted or cleared.
#pragma once

#include <algorithm>
#include <cstddef>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"

namespace game {

template <class T>
class ResourceCache {
public:
    ResourceCache() { AllCaches().push_back(this); }
    virtual ~ResourceCache() {
        auto& all = AllCaches();
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
    }
    ResourceCache(const ResourceCache&) = delete;
    ResourceCache& operator=(const ResourceCache&) = delete;

    // The object of that name, or null (an empty name, or a load that failed).
    std::shared_ptr<T> Load(std::string_view name) {
        if (name.empty()) return nullptr;
        std::string key(name);
        if (auto it = m_entries.find(key); it != m_entries.end()) {
            m_recent.splice(m_recent.end(), m_recent, it->second.Position);
            return it->second.Object;
        }
        Trim();
        PruneWeak();
        std::shared_ptr<T> object;
        if (auto weak = m_weak.find(key); weak != m_weak.end()) {
            object = weak->second.lock();
        } else {
            std::shared_ptr<T> loaded;
            if (LoadResource(key, loaded)) object = std::move(loaded);
            m_weak[key] = object;
        }
        m_recent.push_back(key);
        m_entries[key] = Entry{object, std::prev(m_recent.end())};
        return object;
    }

    // Evicts the least recent entries while IsOverLimit holds.
    void Trim() {
        while (!m_recent.empty() && IsOverLimit()) {
            m_entries.erase(m_recent.front());
            m_recent.pop_front();
        }
    }

    // Drops the strong entries; the weak ones stay.
    void Clear() {
        m_entries.clear();
        m_recent.clear();
    }

    // Clear on every live cache of this element type.
    static void ClearAll() {
        for (ResourceCache* cache : AllCaches()) cache->Clear();
    }

    // True when the bytes begin with the text's characters, each taken as one byte; an empty
    // text matches, shorter bytes do not.
    static bool HasMagic(std::span<const std::uint8_t> bytes, std::string_view text) {
        if (bytes.size() < text.size()) return false;
        for (std::size_t i = 0; i < text.size(); ++i)
            if (bytes[i] != static_cast<std::uint8_t>(text[i])) return false;
        return true;
    }

    std::size_t Count() const { return m_entries.size(); }
    bool Contains(std::string_view name) const { return m_entries.count(std::string(name)) > 0; }
    // Names of the strong entries, least recently used first.
    std::vector<std::string> RecentNames() const { return {m_recent.begin(), m_recent.end()}; }

protected:
    // Whether an entry must be evicted before a new one is added.
    virtual bool IsOverLimit() = 0;
    // Decodes a new object; false (or true with null) when there is none.
    virtual bool LoadResource(const std::string& name, std::shared_ptr<T>& out) = 0;

    // Each strong entry's object (null for a failed load).
    template <class F>
    void ForEachEntry(F&& f) const {
        for (const auto& [name, entry] : m_entries) f(entry.Object);
    }

private:
    struct Entry {
        std::shared_ptr<T> Object;
        std::list<std::string>::iterator Position;
    };

    static std::vector<ResourceCache*>& AllCaches() {
        static std::vector<ResourceCache*> all;
        return all;
    }

    // Drops weak references whose object is gone, or was destroyed by the engine.
    void PruneWeak() {
        for (auto it = m_weak.begin(); it != m_weak.end();) {
            auto object = it->second.lock();
            bool gone = !object;
            if constexpr (std::is_base_of_v<platform::Object, T>) gone = gone || !object->IsAlive();
            it = gone ? m_weak.erase(it) : std::next(it);
        }
    }

    std::unordered_map<std::string, Entry> m_entries;
    std::unordered_map<std::string, std::weak_ptr<T>> m_weak;
    std::list<std::string> m_recent;
};

}  // namespace game
