// Player-name tags: each "[name:" id "]" is replaced once, left to right, by the character name
// of the group player with that character id, else by the player's name in solo play (the empty
// text otherwise); a name that itself looks like a tag is not replaced again, and an unclosed
// tag stays as written.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "app/GameManager.h"
#include "data/UserDramaSaveData.h"
#include "platform/testing/TestEngine.h"

namespace {

struct TagCase {
    const char* text;
    const char* name;
    bool solo;
    const char* expected;
    // The group players' character names by character id ("" for none).
    const char* p1 = "";
    const char* p2 = "";
};

const TagCase kCases[] = {
    {"Hi [name:p1]!", "Rin", true, "Hi Rin!"},
    {"[name:a][name:b]", "Rin", true, "RinRin"},
    {"no tag", "Rin", true, "no tag"},
    {"", "Rin", true, ""},
    {"open [name:x", "Rin", true, "open [name:x"},
    {"[name:a] then [name:", "Rin", true, "Rin then [name:"},
    {"Hi [name:p1]!", "[name:p1]", true, "Hi [name:p1]!"},
    {"[name:a][name:b]", "[name:", true, "[name:[name:"},
    {"Hi [name:p1]!", "Rin", false, "Hi !"},
    {"Hi [name:p1]!", "Rin", false, "Hi Ann!", "Ann"},
    {"[name:p2] and [name:p1], [name:p2]", "Rin", false, "Bo and Ann, Bo", "Ann", "Bo"},
    {"[name:p1] meets [name:p3]", "Rin", false, "Ann meets ", "Ann"},
    {"[name:p1] meets [name:p3]", "Rin", true, "Ann meets Rin", "Ann"},
    {"[name:p1]!", "Rin", false, "[name:p2]!", "[name:p2]", "Bo"},
};

class PlayerNameTagTest : public platform::testing::TestEngine,
                          public ::testing::WithParamInterface<TagCase> {};

TEST_P(PlayerNameTagTest, ReplacesEachTagOnce) {
    const TagCase& c = GetParam();
    auto& game = CreateObject("GameManager").AddComponent<game::GameManager>();
    game.SetPackageName("net.sorvane.demo", c.solo);
    game.LoadedDramaSaveData = std::make_shared<game::UserDramaSaveData>();
    game.LoadedDramaSaveData->NickName = c.name;
    for (const auto& [id, name] : {std::pair{"p1", c.p1}, std::pair{"p2", c.p2}})
        if (*name) game.GroupScenarioPlayerSaveDataDict[id].CharaName = name;
    EXPECT_EQ(game::GameManager::ReplacePlayerName(c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Tags, PlayerNameTagTest, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return "Case" + std::to_string(param.index); });

}  // namespace
