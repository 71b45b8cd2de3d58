// Signal<Args...>: a list of listeners called in the order they were added. Used for
// engine events (log messages, button clicks, value changes).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Add(Handler handler) {
        Id id = ++m_nextId;
        m_handlers.push_back({id, std::move(handler)});
        return id;
    }
    void Remove(Id id) {
        for (auto& h : m_handlers)
            if (h.id == id) h.fn = nullptr;
        m_dirty = true;
    }
    void Clear() {
        for (auto& h : m_handlers) h.fn = nullptr;
        m_dirty = true;
    }
    bool Empty() const {
        for (const auto& h : m_handlers)
            if (h.fn) return false;
        return true;
    }

    // Listeners added during a call are not called by it; removed ones are skipped.
    void Invoke(Args... args) {
        std::size_t count = m_handlers.size();
        ++m_depth;
        for (std::size_t i = 0; i < count && i < m_handlers.size(); ++i) {
            auto fn = m_handlers[i].fn;
            if (fn) fn(args...);
        }
        if (--m_depth == 0 && m_dirty) {
            std::erase_if(m_handlers, [](const Entry& e) { return !e.fn; });
            m_dirty = false;
        }
    }

private:
    struct Entry {
        Id id;
        Handler fn;
    };
    std::vector<Entry> m_handlers;
    Id m_nextId = 0;
    int m_depth = 0;
    bool m_dirty = false;
};

}  // namespace platform
