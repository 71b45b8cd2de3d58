// The canvas manager's class-level state and its operations by id on the game scene's stage:
// adopting canvases, creating, replacing, removing and reordering objects, callbacks for ids
// that name nothing, the position query, text tags and the per-frame step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/CanvasManager.h"
#include "canvas/testing/LiveCanvas.h"
#include "data/TextureCache.h"
#include "data/UserSaveData.h"
#include "platform/core/StaticRegistry.h"
#include "platform/render/SpriteRenderer.h"

// The size is static state, readable with no canvas loaded, so without the registry's reset it
// would carry over from one test into the next.
TEST(CanvasManagerStatics, AdoptedSizeIsClearedByTheStaticReset) {
    game::CanvasManager::SetSize(1280, 720);
    EXPECT_EQ(game::CanvasManager::Width(), 1280);
    EXPECT_EQ(game::CanvasManager::Height(), 720);
    platform::StaticRegistry::ResetAll();  // what the next test's set-up does
    EXPECT_EQ(game::CanvasManager::Width(), 0);
    EXPECT_EQ(game::CanvasManager::Height(), 0);
}

namespace {

using canvas_test::LiveCanvas;
using canvas_test::Present;

class CanvasManagerTest : public LiveCanvas {
protected:
    // Names come back in list order, so comparing the result checks the order of the layers as
    // well as which ones exist.
    static std::vector<std::string> LayerNames() {
        std::vector<std::string> out;
        for (const auto& layer : Manager::Layers()) out.push_back(layer->Name());
        return out;
    }
    static std::vector<std::string> ObjectIds() {
        std::vector<std::string> out;
        for (const auto& object : Manager::Objects()) out.push_back(object->GetName());
        return out;
    }
};

TEST_F(CanvasManagerTest, LoadMakesLayersGroupedByCameraInCanvasOrder) {
    // The second argument holds the layers. They are declared out of camera order, with one camera
    // name in the wrong case and the name "bg" used twice.
    ASSERT_TRUE(LoadCanvas("", R"(<layer name="bg" camera="background"/><layer name="fx" camera="foreground"/>
        <layer name="ch" camera="character"/><layer name="odd" camera="Background"/>
        <layer name="bg" camera="character"/><layer name="top" camera="overall"/>)"));
    // "ch" moves ahead of "fx" because character layers come before foreground ones, whatever
    // their order in the file. "odd" makes no layer since camera names are case-sensitive, and the
    // second "bg" adds none either.
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"bg", "ch", "fx", "top"}));
    EXPECT_EQ(Manager::Width(), 720);
    EXPECT_EQ(Manager::CameraRig().Name, "camera");

    // Later layers and later objects are nearer: whole steps per object, N steps per layer.
    ASSERT_TRUE(Manager::AddObject("a", std::make_shared<game::CanvasData::Node>()));
    ASSERT_TRUE(Manager::AddObject("b", std::make_shared<game::CanvasData::Node>()));
    // With two objects a layer step is 2, so the layer at index 1 sits at -2 and the one at index
    // 2 at -4. Object "b", at index 1, sits one step in at -1.
    EXPECT_FLOAT_EQ(Manager::FindLayer("ch")->Root()->LocalPosition().z, -2.0f);
    EXPECT_FLOAT_EQ(Manager::FindLayer("fx")->Root()->LocalPosition().z, -4.0f);
    EXPECT_FLOAT_EQ(Manager::FindObject("b")->Transform.Position.z, -1.0f);
}

TEST_F(CanvasManagerTest, RefusedCanvasLeavesNoCanvasToBuildFrom) {
    ASSERT_TRUE(LoadCanvas(R"(<image name="pic" w="1" h="1"/>)"));
    // A loaded canvas with an object on it comes first, so the checks after the refused load show
    // that the old state is dropped too.
    Add("obj", "pic");
    // A height of 0 is enough for Load to return false, even though the layer itself is well
    // formed.
    Put("canvas/flat.xml", R"(<canvas w="720" h="0"><layer name="bg" camera="background"/></canvas>)");
    EXPECT_FALSE(Manager::Load("canvas/flat.xml"));
    EXPECT_EQ(Manager::CurrentCanvas(), nullptr);
    EXPECT_TRUE(Manager::Objects().empty());
    EXPECT_TRUE(Manager::Layers().empty());
    // The same node name worked before the refused load. With no current canvas there is nothing
    // to look it up in.
    EXPECT_FALSE(Manager::AddObject("obj", "pic"));
    EXPECT_FALSE(Manager::Load("canvas/missing.xml"));
}

TEST_F(CanvasManagerTest, AddObjectKeepsTheSameNodeAndReplacesAnother) {
    ASSERT_TRUE(LoadCanvas(R"(<image name="girl_a" w="1" h="1"/><image name="girl_b" w="1" h="1"/>
                              <image name="other" w="1" h="1"/>)"));
    // The reference is kept so that the re-add below can be checked by address, not just by id.
    Entity& first = Add("chara", "girl_a");
    Add("other", "other");
    ASSERT_TRUE(Manager::SetPos("chara", glm::vec2(10, 20), 2.0f));
    ASSERT_TRUE(Manager::SetObjectVar("chara", "v", "1"));
    // Builds the pending objects first, so the next add meets an object that is already built.
    Manager::ApplyLoad();

    // Adding an id again with the node it already has returns true and leaves the entity alone,
    // with its position and variables.
    EXPECT_TRUE(Manager::AddObject("chara", "girl_a"));
    EXPECT_EQ(Manager::FindObject("chara"), &first);
    EXPECT_EQ(first.Transform.Position.x, 10);
    EXPECT_EQ(first.GetVar("v"), "1");

    // A different node under the same id makes a new entity. It goes to the end of the list, in
    // front of "other", and starts at position 0 instead of taking over (10, 20).
    EXPECT_TRUE(Manager::AddObject("chara", "girl_b"));
    EXPECT_EQ(ObjectIds(), (std::vector<std::string>{"other", "chara"}));
    EXPECT_EQ(Manager::FindObject("chara")->Type, "girl_b");
    EXPECT_EQ(Manager::FindObject("chara")->Transform.Position.x, 0);

    // An unknown node name returns false, yet the object that held the id is gone as well. A
    // failed add does not leave the old object in place.
    EXPECT_FALSE(Manager::AddObject("chara", "nobody"));
    EXPECT_EQ(Manager::FindObject("chara"), nullptr);
    // An empty id is refused even though the node exists.
    EXPECT_FALSE(Manager::AddObject("", "girl_a"));
}

TEST_F(CanvasManagerTest, RemovedIdIsGoneAtOnceAndFreeForANewObject) {
    ASSERT_TRUE(LoadCanvas(R"(<image name="pic" w="1" h="1"/>)"));
    // Kept to look at the entity after its removal, while it is still in the list.
    Entity& old = Add("chara", "pic");
    Add("back", "pic");
    ASSERT_TRUE(Manager::RemoveObject("chara"));
    // Operations by id stop finding the object at once, so a second removal reports false too.
    EXPECT_FALSE(Manager::SetPos("chara", glm::vec2(1, 1), 1.0f));
    EXPECT_FALSE(Manager::RemoveObject("chara"));
    EXPECT_EQ(Manager::IndexOfObject("chara"), 0);  // listed until the deletion pass
    // The entity itself still exists at this point, but it has already let go of its per-layer
    // objects.
    EXPECT_TRUE(old.Transform.Objects.Empty());
    ASSERT_TRUE(Manager::AddObject("chara", "pic"));
    // The old entry is out of the list by now and the new object is last. It does not inherit
    // index 0 from the one it replaces.
    EXPECT_EQ(ObjectIds(), (std::vector<std::string>{"back", "chara"}));
    EXPECT_TRUE(Manager::SetPos("chara", glm::vec2(1, 1), 1.0f));
}

TEST_F(CanvasManagerTest, ReorderPutsTheSecondDirectlyInFrontOfTheFirst) {
    ASSERT_TRUE(LoadCanvas(R"(<image name="pic" w="1" h="1"/>)"));
    // An empty first id sends the second to the front, at the end of the list, and an empty second
    // id sends the first to the back. For "c" and "a", "a" is taken out and put after "c", giving
    // b, c, a, d. For "a" and "c" nothing moves, since "c" is already in front of "a". Unknown ids
    // change nothing.
    struct Case {
        const char* first;
        const char* second;
        std::vector<std::string> order;
    } cases[] = {
        {"", "b", {"a", "c", "d", "b"}},  {"c", "", {"c", "a", "b", "d"}}, {"c", "a", {"b", "c", "a", "d"}},
        {"a", "c", {"a", "b", "c", "d"}}, {"", "d", {"a", "b", "c", "d"}}, {"a", "", {"a", "b", "c", "d"}},
        {"x", "y", {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " / " + c.second);
        // The object list outlives a loop pass, so it is emptied to start each case from a, b, c,
        // d.
        Manager::ClearObjects();
        for (const char* id : {"a", "b", "c", "d"}) ASSERT_TRUE(Manager::AddObject(id, "pic"));
        Manager::Reorder(c.first, c.second);
        EXPECT_EQ(ObjectIds(), c.order);
        // Depths are renumbered along with the list: the object at index j must end up at -j,
        // including those that only shifted to make room.
        for (std::size_t j = 0; j < c.order.size(); ++j)
            EXPECT_FLOAT_EQ(Manager::FindObject(c.order[j])->Transform.Position.z, -static_cast<float>(j));
    }
}

TEST_F(CanvasManagerTest, CallbacksOfIdsThatNameNothing) {
    ASSERT_TRUE(LoadCanvas(""));
    int calls = 0;
    auto count = [&calls] { ++calls; };
    // The move fails, but its callback still runs, once and before the call returns, so a caller
    // waiting for the move to end is not left hanging.
    EXPECT_FALSE(Manager::SetPos("ghost", glm::vec2(1, 2), 1.0f, 0.5f, count));
    EXPECT_EQ(calls, 1);
    // The third argument is the number of plays. With 0 plays the callback is not run, while the
    // call below with 1 play does run it.
    EXPECT_FALSE(Manager::SetAnim("ghost", "idle", 0, 0, count));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Manager::SetAnim("ghost", "idle", 1, 0, count));
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(Manager::SetSpeak("ghost", std::string("x.bin"), 1));
    // Unknown ids give empty names, so these getters need no check for null.
    EXPECT_EQ(Manager::GetNodeName("ghost"), "");
    EXPECT_EQ(Manager::GetPosName("ghost"), "");
}

TEST_F(CanvasManagerTest, PositionQueryFindsPartsNodesAndMirroredPositions) {
    ASSERT_TRUE(LoadCanvas(
        R"(<node name="chara" x="100" y="200" scale="2"><node name="body" x="10" y="5" scale="0.5" layer="bg">
             <image name="face" x="4" y="6" w="1" h="1"/></node></node>
           <node name="pos_left" x="100" y="50" scale="0.8" layer="bg"/><node name="pos_right" x="600" y="50"/>
           <anchor name="mark" x="10" y="20" scale="3"/>)",
        R"(<layer name="bg" camera="background" influence="0.5"/><layer name="ch" camera="character"/>)"));
    // The object "hero" is built from the node "chara", so the id and the node name differ and the
    // query can tell them apart.
    Add("hero", "chara");
    // Offsets are scaled by the parents on the way down. Body is at 100 + 2 * 10 = 120 and 200 + 2
    // * 5 = 210 with scale 2 * 0.5 = 1; face adds (4, 6) to reach (124, 216). Both have influence
    // 0.5 from the layer "bg", which face takes from body. A part that is found gives no name, and
    // one that is not falls back to the object or node before the dot.
    struct Case {
        const char* name;
        // Swapping exchanges left and right in the name before the lookup. A name that matches
        // nothing gives the neutral result: no name, position 0, scale 1, influence 1.
        bool swap;
        game::CanvasPosScale expected;
    } cases[] = {
        {"hero.face", false, {std::nullopt, {124, 216}, 1, 0.5f}},
        {"hero.body", false, {std::nullopt, {120, 210}, 1, 0.5f}},
        {"hero.chara", false, {std::nullopt, {100, 200}, 2, 1}},
        {"hero", false, {"hero", {0, 0}, 1, 1}},
        {"hero.nothing", false, {"hero", {0, 0}, 1, 1}},
        {"chara.face", false, {"chara", {100, 200}, 2, 1}},  // no object chara: the node chara
        {"pos_left", false, {"pos_left", {100, 50}, 0.8f, 0.5f}},
        {"pos_left", true, {"pos_right", {600, 50}, 1, 1}},
        {"pos_right", true, {"pos_left", {100, 50}, 0.8f, 0.5f}},
        {"mark", false, {"mark", {10, 20}, 3, 1}},
        {"nowhere", true, {std::nullopt, {0, 0}, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.swap ? " swapped" : ""));
        const game::CanvasPosScale r = Manager::GetObjectPosScale(c.name, c.swap);
        EXPECT_EQ(r.Name, c.expected.Name);
        EXPECT_FLOAT_EQ(r.Position.x, c.expected.Position.x);
        EXPECT_FLOAT_EQ(r.Position.y, c.expected.Position.y);
        EXPECT_FLOAT_EQ(r.Scale, c.expected.Scale);
        EXPECT_FLOAT_EQ(r.Influence, c.expected.Influence);
    }

    // Placing by name takes the mirrored node for ids on the swap list.
    Manager::SwapLocationObjectIdList().push_back("hero");
    ASSERT_TRUE(Manager::SetPos("hero", std::string_view("pos_left")));
    // The name reported is that of the node really used, not the one asked for.
    EXPECT_EQ(Manager::GetPosName("hero"), "pos_right");
    EXPECT_EQ(Manager::FindObject("hero")->Transform.Position.x, 600);
    EXPECT_EQ(Manager::GetNodeName("hero"), "hero");
}

TEST_F(CanvasManagerTest, TextTagsComeFromTheSaveData) {
    // Without save data no tags are made, and the call must cope with the null pointer.
    Manager::SetTextTag(nullptr);
    EXPECT_TRUE(Manager::SwapTextTags().empty());
    game::UserSaveData save;
    save.CryptographInputCharacter = "Mia";
    save.CryptographInputData = "1234";
    Manager::SetTextTag(&save);
    // The character is wrapped in a name tag, while the data below is passed on as it is.
    EXPECT_EQ(Manager::SwapTextTags()["[CryptographInputCharacter]"], "[name:Mia]");
    EXPECT_EQ(Manager::SwapTextTags()["[CryptographInputData]"], "1234");
    save.CryptographInputCharacter.clear();
    // Tags are refreshed by calling SetTextTag again. An empty character gives an empty text, not
    // a name tag around nothing.
    Manager::SetTextTag(&save);
    EXPECT_EQ(Manager::SwapTextTags()["[CryptographInputCharacter]"], "");
}

TEST_F(CanvasManagerTest, TextureCacheLimitsComeFromTheCanvasRoot) {
    // The order of the cases matters, since the second relies on the memory limit left by the
    // first. When both limits are given, memory wins and the count becomes -1; "2kb" is 2 * 1024 =
    // 2048. With neither given, or with a memory text that is no number, both are 0.
    struct Case {
        const char* root;
        std::int32_t count, memory;
    } cases[] = {
        {R"(tex_cache_count="8" tex_cache_memory="2kb")", -1, 2048},
        {R"(tex_cache_count="8")", 8, 2048},  // the memory limit stays from the canvas before
        {"", 0, 0},
        {R"(tex_cache_memory="lots")", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        // Each case overwrites the same path, so Load has to read the file again for the new
        // limits to show.
        Put("canvas/root.xml", std::string("<canvas w=\"10\" h=\"10\" ") + c.root + "/>");
        ASSERT_TRUE(Manager::Load("canvas/root.xml"));
        game::TextureCache& cache = Present(Manager::Textures(), "texture cache");
        EXPECT_EQ(cache.MaxCount(), c.count);
        EXPECT_EQ(cache.MaxMemory(), c.memory);
    }
}

TEST_F(CanvasManagerTest, FrameStepBuildsPendingObjectsAndDropsRemovedOnes) {
    ASSERT_TRUE(LoadCanvas(R"(<image name="pic" w="1" h="1"/>)"));
    ASSERT_TRUE(Manager::AddObject("a", "pic"));
    ASSERT_TRUE(Manager::AddObject("b", "pic"));
    // Adding an object only marks it dirty. Its sprites are built by the frame step, which then
    // clears the mark.
    EXPECT_TRUE(Manager::FindObject("a")->Dirty);
    Step();
    EXPECT_FALSE(Manager::LoadPending());
    EXPECT_FALSE(Manager::FindObject("a")->Dirty);
    EXPECT_EQ(LeafComponents<platform::render::SpriteRenderer>(*Manager::FindObject("a")).size(), 1u);
    ASSERT_TRUE(Manager::RemoveObject("a"));
    Step();
    EXPECT_EQ(ObjectIds(), (std::vector<std::string>{"b"}));
    // Once "a" has left the list, "b" moves from index 1 to index 0 and its depth follows from -1
    // to 0.
    EXPECT_FLOAT_EQ(Manager::FindObject("b")->Transform.Position.z, 0.0f);
}

// The depths of a crowded stage (whole steps per object, a layer behind the one after it) stay
// inside what the stage cameras see: every object of both layers is drawn by its camera.
TEST_F(CanvasManagerTest, EveryObjectOfACrowdedStageIsDrawnByItsLayersCamera) {
    ASSERT_TRUE(LoadCanvas(R"(<image name="back" layer="bg" w="20" h="20"/>
                              <image name="front" layer="ch" w="20" h="20"/>)"));
    // Both layers together hold 120 objects, so by the depth rule one layer step alone is 120
    // units deep.
    constexpr int kEach = 60;
    for (int i = 0; i < kEach; ++i) {
        const std::string n = std::to_string(i);
        // Adding in turns spreads both layers over the whole range of object depths, instead of
        // giving each layer its own half.
        ASSERT_TRUE(Manager::AddObject("b" + n, "back"));
        ASSERT_TRUE(Manager::AddObject("f" + n, "front"));
        // The last x is 20 + 10 * 59 = 610, still inside the 720 wide canvas, so nothing is
        // missing from the draw list for lying off to the side.
        Manager::SetPos("b" + n, {20.0f + 10.0f * static_cast<float>(i), 300.0f}, 1.0f);
        Manager::SetPos("f" + n, {20.0f + 10.0f * static_cast<float>(i), 900.0f}, 1.0f);
    }
    Step();
    Step();
    for (const auto& [camera, name] :
         {std::pair{"BackgroundCamera", "back"}, std::pair{"CharacterCamera", "front"}}) {
        // Searching the pass of one named camera also shows that the objects went to the right
        // camera, not merely that they were drawn.
        const platform::render::CameraPass* pass = LastDrawList().FindCamera(camera);
        ASSERT_NE(pass, nullptr) << camera;
        int drawn = 0;
        // Draw commands carry the node name, such as "back", and not the object id "b0", so one
        // name counts a whole layer. The comparison adds 0 or 1.
        for (const auto& cmd : pass->Draws) drawn += cmd.Name == name;
        EXPECT_EQ(drawn, kEach) << camera;
    }
}

}  // namespace
