// Each group player's character wears the look of that player's group save: the look is found
// by the character id of the save's chara_resource_id; the group set-up dresses both players'
// characters on the live canvas over what the script says, and once the game objects are reset
// (the group game's end, or any chapter start outside group play) the script's outfits hold.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "canvas/testing/LiveCanvas.h"
#include "data/IndividualScenarioSaveData.h"
#include "data/UserDataManager.h"
#include "engine/CharacterModule.h"
#include "engine/tests/CharacterScript.h"

namespace {

using game::CharacterModule;
using game::GameManager;
using game::IndividualScenarioSaveData;
using game::SceneState;

// The group demo's two players' characters, the one figure tinted by each look, and a
// character nobody plays.
constexpr const char* kCanvas = R"(
  <node name="lena" layer="ch">
    <variants name="style" default="red">
      <image name="red" path="images/figure.png" w="24" h="48" r="0.9" g="0.2" b="0.25"/>
      <image name="blue" path="images/figure.png" w="24" h="48" r="0.2" g="0.35" b="0.95"/>
    </variants>
  </node>
  <node name="tom" layer="ch">
    <variants name="style" default="green">
      <image name="green" path="images/figure.png" w="24" h="48" r="0.2" g="0.8" b="0.3"/>
      <image name="gold" path="images/figure.png" w="24" h="48" r="0.95" g="0.75" b="0.15"/>
    </variants>
  </node>
  <node name="guide" layer="ch">
    <variants name="style" default="plain">
      <image name="plain" path="images/figure.png" w="24" h="48"/>
      <image name="blue" path="images/figure.png" w="24" h="48" r="0.2" g="0.35" b="0.95"/>
    </variants>
  </node>)";

constexpr const char* kScript =
    "@lena enter(red, x:200, y:300)\n@tom enter(green, x:500, y:300)\n@guide enter(plain, x:800, y:300)";

IndividualScenarioSaveData Save(const char* resource, const char* name) {
    IndividualScenarioSaveData save;
    save.CharaResourceId = game::CharaResourceId::Parse(resource);
    save.CharaName = name;
    return save;
}

class PlayerStyleTest : public canvas_test::LiveCanvas {
protected:
    void SetUp() override {
        LiveCanvas::SetUp();
        Put("images/figure.png", canvas_test::SourceFile("content/groupdemo/images/figure.png"));
        ASSERT_TRUE(LoadCanvas(kCanvas));
        module = &CreateObject("Characters").AddComponent<CharacterModule>();
        users = &CreateObject("UserDataManager").AddComponent<game::UserDataManager>();
    }
    void TearDown() override {
        GameManager::RemovePlayerStyles();
        LiveCanvas::TearDown();
    }

    // The script's effect on a new working state, presented at a wait point.
    void Play(const std::string& script) {
        for (bool accepted : character_test::ApplyScript(*module, DramaEngine(), script, working))
            EXPECT_TRUE(accepted) << script;
        module->ApplyState(DramaEngine(), working, applied);
        working.ResetImmediate();
        Manager::ApplyLoad();
    }
    // The look the character's object draws: its "style" variable and the one variant of the
    // canvas node that is built for it.
    std::string Drawn(const std::string& id, const std::vector<std::string>& looks) {
        Entity& e = Obj(id);
        std::string shown;
        for (const std::string& look : looks)
            if (!Named(e, look).empty()) shown += (shown.empty() ? "" : "+") + look;
        return e.GetVar("style").value_or("(none)") + "/" + shown;
    }
    Entity& Obj(const std::string& id) { return canvas_test::Present(Manager::FindObject(id), "object " + id); }

    CharacterModule* module = nullptr;
    game::UserDataManager* users = nullptr;
    SceneState working;
    SceneState applied;
};

TEST_F(PlayerStyleTest, TheLookIsTheSecondPartOfTheResourceIdOfThePlayerOfThatCharacter) {
    EXPECT_EQ(GameManager::OverridePlayerSytle("lena"), "") << "no game manager";
    GameManager& game = Game();
    game.GroupScenarioPlayerSaveDataDict["lena"] = Save("lena,blue", "Ann");
    game.GroupScenarioPlayerSaveDataDict["tom"] = Save("tom,gold,extra", "Bo");
    game.GroupScenarioPlayerSaveDataDict["kai"] = Save("kai", "Cy");
    const struct {
        const char* resource;
        const char* look;
    } cases[] = {{"lena", "blue"}, {"tom", "gold"}, {"kai", ""}, {"mia", ""}, {"", ""}, {"Lena", ""}};
    for (const auto& c : cases) EXPECT_EQ(GameManager::OverridePlayerSytle(c.resource), c.look) << c.resource;
}

// Whichever of the two is the local player, each character draws its own player's look; the
// character nobody plays, and an outfit change of a player's character, keep to the players'
// looks and the script's.
TEST_F(PlayerStyleTest, TheGroupSetUpDressesEachCharacterInItsPlayersLook) {
    const struct {
        const char* own;
        const char* partner;
    } cases[] = {{"lena,blue", "tom,gold"}, {"tom,gold", "lena,blue"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own);
        users->UserScenarioSaveDataIndividual = Save(c.own, "Ann");
        users->PartnerUserScenarioSaveDataIndividual = Save(c.partner, "Bo");
        Game().SetupGroupScenario();
        working = SceneState();
        applied = SceneState();
        Play(std::string(kScript) + "\n@guide change_outfit(blue)\n@lena change_outfit(red)");
        EXPECT_EQ(Drawn("lena", {"red", "blue"}), "blue/blue");
        EXPECT_EQ(Drawn("tom", {"green", "gold"}), "gold/gold");
        EXPECT_EQ(Drawn("guide", {"plain", "blue"}), "blue/blue");
        Play("@tom exit\n@lena exit\n@guide exit");
        GameManager::RemovePlayerStyles();
    }
}

TEST_F(PlayerStyleTest, OutsideGroupPlayTheScriptsOutfitsHold) {
    users->UserScenarioSaveDataIndividual = Save("lena,blue", "Ann");
    users->PartnerUserScenarioSaveDataIndividual = Save("tom,gold", "Bo");
    Game().SetupGroupScenario();
    ASSERT_TRUE(CharacterModule::OverridePlayerStyle());

    // The group game ends (or a solo chapter starts): the game objects are reset. The players'
    // saves are still kept, but no longer dress anybody.
    Game().InitAllSceneObjects(true);
    Step();
    EXPECT_FALSE(CharacterModule::OverridePlayerStyle());
    EXPECT_EQ(GameManager::OverridePlayerSytle("lena"), "blue");
    ASSERT_TRUE(LoadCanvas(kCanvas));
    Play(kScript);
    EXPECT_EQ(Drawn("lena", {"red", "blue"}), "red/red");
    EXPECT_EQ(Drawn("tom", {"green", "gold"}), "green/green");
}

}  // namespace
