// LazyList<T>: a sequence produced on demand by a coroutine that co_yields its items, walked
// once with a range-for. The canvas records use it for node lookups and asset lists, so work
// behind an item (reading a skeletal atlas) happens only when the walk gets that far.
// The coroutine may refer to what its creator refers to; keep those alive while walking.
#pragma once

#include <coroutine>
#include <cstddef>
#include <exception>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace game {

template <class T>
class LazyList {
public:
    struct promise_type {
        std::optional<T> current;

        LazyList get_return_object() {
            return LazyList(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(T value) {
            current = std::move(value);
            return {};
        }
        void return_void() {}
        // The producers catch their own failures; one escaping here is a bug.
        void unhandled_exception() { std::terminate(); }
    };

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        explicit iterator(std::coroutine_handle<promise_type> h) : m_handle(h) { Advance(); }

        const T& operator*() const { return *m_handle.promise().current; }
        const T* operator->() const { return &*m_handle.promise().current; }
        iterator& operator++() {
            Advance();
            return *this;
        }
        void operator++(int) { Advance(); }
        bool operator==(std::default_sentinel_t) const { return !m_handle || m_handle.done(); }

    private:
        void Advance() {
            m_handle.promise().current.reset();
            m_handle.resume();
        }
        std::coroutine_handle<promise_type> m_handle{};
    };

    LazyList(LazyList&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    LazyList& operator=(LazyList&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    LazyList(const LazyList&) = delete;
    LazyList& operator=(const LazyList&) = delete;
    ~LazyList() { Reset(); }

    // Starts the walk; a list is walked once.
    iterator begin() { return m_handle && !m_handle.done() ? iterator(m_handle) : iterator(); }
    std::default_sentinel_t end() { return {}; }

    // The remaining items, in order.
    std::vector<T> ToVector() {
        std::vector<T> out;
        for (const T& item : *this) out.push_back(item);
        return out;
    }

private:
    explicit LazyList(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    std::coroutine_handle<promise_type> m_handle{};
};

}  // namespace game
