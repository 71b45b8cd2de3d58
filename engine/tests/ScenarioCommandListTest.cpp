// The command list's arena: commands and kept texts stay where they were built through moves of
// the list and across many blocks, and every command is destroyed exactly once.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ScenarioCommandList.h"

namespace game {
namespace {

// A command that owns heap memory and counts its destructions.
class CountedCommand : public ScenarioCommand {
public:
    CountedCommand(int& destroyed, std::string name) : Name(std::move(name)), m_destroyed(destroyed) {}
    ~CountedCommand() override { ++m_destroyed; }

    std::string Name;

private:
    int& m_destroyed;
};

// Needs more than the usual alignment.
class WideCommand : public ScenarioCommand {
public:
    alignas(64) std::int64_t Value = 0;
};

TEST(ScenarioCommandList, CommandsAndTextsStayInPlaceThroughMoves) {
    ScenarioCommandList list;
    std::vector<const ScenarioCommand*> addresses;
    std::vector<std::string_view> texts;
    // Enough commands and texts for many blocks, and one text larger than any block.
    const std::string large(200 * 1024, 'x');
    for (int i = 0; i < 5000; ++i) {
        auto& wide = list.Append<WideCommand>();
        wide.Value = i;
        addresses.push_back(&wide);
        texts.push_back(list.Keep(i == 2500 ? large : "text " + std::to_string(i)));
    }
    ScenarioCommandList moved(std::move(list));
    ScenarioCommandList assigned;
    assigned = std::move(moved);

    ASSERT_EQ(assigned.size(), addresses.size());
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const auto* wide = static_cast<const WideCommand*>(assigned[i]);
        EXPECT_EQ(wide, addresses[i]);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&wide->Value) % 64, 0u) << i;
        EXPECT_EQ(wide->Value, static_cast<std::int64_t>(i));
        EXPECT_EQ(texts[i], i == 2500 ? large : "text " + std::to_string(i));
    }
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(moved.empty());
}

TEST(ScenarioCommandList, EveryCommandIsDestroyedOnce) {
    int destroyed = 0;
    const std::string name(64, 'n');  // on the heap: a command never destroyed leaks it
    {
        ScenarioCommandList list;
        for (int i = 0; i < 3; ++i) list.Append<CountedCommand>(destroyed, name);
        list.clear();
        EXPECT_EQ(destroyed, 3);
        EXPECT_TRUE(list.empty());

        for (int i = 0; i < 2; ++i) list.Append<CountedCommand>(destroyed, name);
        ScenarioCommandList other;
        other.Append<CountedCommand>(destroyed, name);
        // Assigning over a list destroys the commands it had.
        other = std::move(list);
        EXPECT_EQ(destroyed, 4);
        EXPECT_EQ(other.size(), 2u);
        EXPECT_EQ(static_cast<const CountedCommand*>(other.back())->Name, name);
    }
    EXPECT_EQ(destroyed, 6);
}

}  // namespace
}  // namespace game
