// A choice of canvas objects: the runner waits for a tap on one of the named objects and goes
// on with that option's body; taps beside them or on other objects are ignored.
#include <gtest/gtest.h>

#include <string>

#include "engine/CommandThreadV1.h"
#include "engine/tests/ModuleStage.h"
#include "engine/testing/ScriptedPages.h"

using namespace game;

namespace {

class ObjectChoice : public engine_test::ModuleStage {};

}  // namespace

TEST_F(ObjectChoice, ATapOnANamedObjectTakesItsOption) {
    Put("tex/solid.tga", canvas_test::Tga(2, 2, {255, 255, 255, 255}));
    ASSERT_TRUE(
        LoadCanvas(R"(<image name="door" layer="ch" path="tex/solid.tga" x="180" y="640" w="100" h="100"/>
                              <image name="lamp" layer="ch" path="tex/solid.tga" x="540" y="640" w="100" h="100"/>
                              <image name="rug" layer="ch" path="tex/solid.tga" x="360" y="300" w="100" h="100"/>)"));
    Add("door", "door");
    Add("lamp", "lamp");
    Add("rug", "rug");
    engine_test::ScriptedPages pages(engine);
    // 1 choice, 2 option door (3 body), 4 option lamp (5 body), 6 end, 7 message.
    const std::string script = "choice(type:objects)\n{\ndoor\n{\n()Door\n}\nlamp\n{\n()Lamp\n}\n}\n()End\n";
    const float k = static_cast<float>(platform::loop::Screen::Width()) / 720.0f;
    const struct {
        glm::vec2 tap;  // canvas units
        int reached;    // 0: still waiting
    } cases[] = {{{540, 640}, 5}, {{180, 640}, 3}, {{360, 300}, 0}, {{360, 1000}, 0}};
    for (const auto& c : cases) {
        auto& runner = StartChapter<CommandThreadV1>(script);
        runner.Load(1);
        ASSERT_TRUE(RunUntil([&] { return runner.STATUS() == COMMAND_STATUS::READY_TO_PLAY; }, 20));
        runner.Run();
        Frames(2);
        TapScreen(c.tap * k);
        Frames(2);
        if (c.reached) {
            ASSERT_TRUE(RunUntil([&] { return runner.STATUS() == COMMAND_STATUS::WAITING; }, 20)) << c.tap.x;
            EXPECT_EQ(runner.CommandId(), c.reached) << c.tap.x;
        } else {
            EXPECT_EQ(runner.CommandId(), 1) << "waits for a named object: " << c.tap.x << "," << c.tap.y;
        }
        EXPECT_TRUE(pages.choices.empty()) << "no page for an object choice";
        platform::scene::Destroy(runner.GetGameObject());
        Step();
    }
}
