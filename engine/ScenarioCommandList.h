// ScenarioCommandList: a parsed script. It keeps the script text its commands' texts point
// into, and builds every command in one arena it owns, so a chapter's commands cost a few large
// blocks instead of one allocation per command and per text. Built by the parser, owned by the
// runner, read by the pages and developer views.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/ScenarioCommand.h"

namespace game {

class ScenarioCommandList {
public:
    using const_iterator = ScenarioCommand* const*;

    ScenarioCommandList() = default;
    ScenarioCommandList(ScenarioCommandList&& other) noexcept;
    ScenarioCommandList& operator=(ScenarioCommandList&& other) noexcept;
    ScenarioCommandList(const ScenarioCommandList&) = delete;
    ScenarioCommandList& operator=(const ScenarioCommandList&) = delete;
    ~ScenarioCommandList();

    // The command with Id n sits at index n - 1 once the parser has numbered them.
    std::size_t size() const { return m_commands.size(); }
    bool empty() const { return m_commands.empty(); }
    ScenarioCommand* operator[](std::size_t index) const { return m_commands[index]; }
    ScenarioCommand* front() const { return m_commands.front(); }
    ScenarioCommand* back() const { return m_commands.back(); }
    const_iterator begin() const { return m_commands.data(); }
    const_iterator end() const { return m_commands.data() + m_commands.size(); }
    void reserve(std::size_t commands) { m_commands.reserve(commands); }
    // Destroys every command and drops every kept text.
    void clear();

    // Builds a command of type T in the arena and appends it. The command lives, at the same
    // address, until the list is cleared or destroyed; moving the list does not move it.
    template <class T, class... A>
    T& Append(A&&... args) {
        static_assert(std::is_base_of_v<ScenarioCommand, T>);
        void* at = Allocate(sizeof(T), alignof(T));
        // The place in the list comes first, so no built command can miss its destruction.
        m_commands.push_back(nullptr);
        T* command = ::new (at) T(std::forward<A>(args)...);
        m_commands.back() = command;
        return *command;
    }

    // A copy of `text` that lives as long as the list, moves included: what the commands'
    // text fields point into.
    std::string_view Keep(std::string_view text);
    // A copy of `items` kept the same way; T must not need destroying.
    template <class T>
    std::span<T> KeepArray(std::span<const T> items) {
        static_assert(std::is_trivially_destructible_v<T> && std::is_trivially_copyable_v<T>);
        if (items.empty()) return {};
        void* at = Allocate(items.size_bytes(), alignof(T));
        std::memcpy(at, items.data(), items.size_bytes());
        return {static_cast<T*>(at), items.size()};
    }

    // The bytes the arena holds (blocks allocated), for the speed benchmarks.
    std::size_t ArenaBytes() const { return m_arenaBytes; }

private:
    struct Block {
        std::unique_ptr<std::byte[]> Bytes;
        std::size_t Size = 0;
    };

    void* Allocate(std::size_t size, std::size_t align);
    void* AllocateSlow(std::size_t size, std::size_t align);
    void DestroyAll();

    std::vector<ScenarioCommand*> m_commands;
    std::vector<Block> m_blocks;
    std::byte* m_next = nullptr;  // free space of the current block
    std::byte* m_limit = nullptr;
    std::size_t m_arenaBytes = 0;
};

inline void* ScenarioCommandList::Allocate(std::size_t size, std::size_t align) {
    const auto at = reinterpret_cast<std::uintptr_t>(m_next);
    const std::uintptr_t aligned = (at + align - 1) & ~static_cast<std::uintptr_t>(align - 1);
    if (m_next && aligned + size <= reinterpret_cast<std::uintptr_t>(m_limit)) {
        m_next = reinterpret_cast<std::byte*>(aligned + size);
        return reinterpret_cast<void*>(aligned);
    }
    return AllocateSlow(size, align);
}

}  // namespace game
