#include "engine/ScenarioCommandList.h"

#include <algorithm>

namespace game {

namespace {

// Blocks grow with the list, so a short script stays small and a long one needs few blocks; the
// cap bounds the unused tail of the last block.
constexpr std::size_t MinBlock = 1024;
constexpr std::size_t MaxBlock = 64 * 1024;

}  // namespace

ScenarioCommandList::ScenarioCommandList(ScenarioCommandList&& other) noexcept
    : m_commands(std::move(other.m_commands)),
      m_blocks(std::move(other.m_blocks)),
      m_next(std::exchange(other.m_next, nullptr)),
      m_limit(std::exchange(other.m_limit, nullptr)),
      m_arenaBytes(std::exchange(other.m_arenaBytes, 0)) {
    other.m_commands.clear();
    other.m_blocks.clear();
}

ScenarioCommandList& ScenarioCommandList::operator=(ScenarioCommandList&& other) noexcept {
    if (this == &other) return *this;
    DestroyAll();
    m_commands = std::move(other.m_commands);
    m_blocks = std::move(other.m_blocks);
    m_next = std::exchange(other.m_next, nullptr);
    m_limit = std::exchange(other.m_limit, nullptr);
    m_arenaBytes = std::exchange(other.m_arenaBytes, 0);
    other.m_commands.clear();
    other.m_blocks.clear();
    return *this;
}

ScenarioCommandList::~ScenarioCommandList() { DestroyAll(); }

void ScenarioCommandList::clear() { DestroyAll(); }

void ScenarioCommandList::DestroyAll() {
    // Commands may point at each other but never use each other while being destroyed.
    for (ScenarioCommand* command : m_commands)
        if (command) command->~ScenarioCommand();
    m_commands.clear();
    m_blocks.clear();
    m_next = m_limit = nullptr;
    m_arenaBytes = 0;
}

std::string_view ScenarioCommandList::Keep(std::string_view text) {
    if (text.empty()) return {};
    void* at = Allocate(text.size(), 1);
    std::memcpy(at, text.data(), text.size());
    return {static_cast<const char*>(at), text.size()};
}

void* ScenarioCommandList::AllocateSlow(std::size_t size, std::size_t align) {
    const std::size_t blockSize = std::clamp(m_arenaBytes / 2, MinBlock, MaxBlock);
    // A large piece (the script text) gets a block of its own, and the current block stays
    // open for the small ones.
    if (size + align - 1 > blockSize / 4) {
        const std::size_t bytes = size + align - 1;
        Block block{std::make_unique_for_overwrite<std::byte[]>(bytes), bytes};
        std::byte* base = block.Bytes.get();
        m_arenaBytes += block.Size;
        m_blocks.push_back(std::move(block));
        const auto at = reinterpret_cast<std::uintptr_t>(base);
        return reinterpret_cast<void*>((at + align - 1) & ~static_cast<std::uintptr_t>(align - 1));
    }
    Block block{std::make_unique_for_overwrite<std::byte[]>(blockSize), blockSize};
    m_next = block.Bytes.get();
    m_limit = m_next + blockSize;
    m_arenaBytes += blockSize;
    m_blocks.push_back(std::move(block));
    return Allocate(size, align);
}

}  // namespace game
