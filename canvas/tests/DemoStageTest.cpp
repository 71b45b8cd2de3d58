// The demo drama's stage canvas (content/demo/canvas/stage.xml) built on the game scene's stage
// from the demo folder: every node kind is used and builds, Mia changes outfit and expression
// through her variables and speaks from her level file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "canvas/testing/LiveCanvas.h"
#include "data/ResourceProvider.h"
#include "platform/log/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeleton/Skeleton.h"

namespace {

using canvas_test::Present;

// Resources read from the source tree's demo drama folder.
class DemoFolder : public game::ResourceProvider {
public:
    // The name is checked before it is joined to the folder path, so an unsafe one never reaches
    // the file system. A rejected name and a file that can't be opened look the same to the
    // caller: both give nullopt.
    std::optional<game::ResourceBytes> LoadResourceBytes(std::string_view name) override {
        if (!IsSafeName(name)) return std::nullopt;
        std::ifstream in(std::string(SORVANE_SOURCE_DIR) + "/content/demo/" + std::string(name),
                         std::ios::binary);
        if (!in) return std::nullopt;
        // Reads through to the end of the stream; binary mode keeps the bytes as stored. An empty
        // file gives an empty buffer, not nullopt.
        return game::ResourceBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

class DemoStageTest : public canvas_test::LiveCanvas {
protected:
    // The provider has to be in place before Load, which asks for the canvas by a name relative to
    // the demo folder. A failed ASSERT here keeps the test body from running, so the tests can
    // rely on a loaded stage.
    void SetUp() override {
        LiveCanvas::SetUp();
        game::ResourceProvider::SetProvider(std::make_unique<DemoFolder>());
        ASSERT_TRUE(Manager::Load("canvas/stage.xml")) << Log().Tail();
        // Each top-level node becomes an object under its own id, which is why the tests can look
        // objects up by node id.
        for (const auto& node : Manager::CurrentCanvas()->Nodes())
            ASSERT_TRUE(Manager::AddObject(node->id, node->id));
        Manager::ApplyLoad();
    }

    // Walks the object's tree and keeps the first armature met; the check on `found` stops later
    // ones from replacing it.
    static platform::skeleton::Armature& ArmatureOf(Object& root) {
        platform::skeleton::Armature* found = nullptr;
        root.ForEach([&](Object& o) {
            if (!found) found = o.Armature.Get();
        });
        return Present(found, "armature");
    }
};

TEST_F(DemoStageTest, EveryNodeKindIsUsedAndBuilds) {
    std::set<std::string> kinds;
    for (const auto& node : Manager::CurrentCanvas()->Nodes())
        node->ForEach([&kinds](const game::CanvasData::Node& n) { kinds.emplace(n.kind()); });
    for (const char* kind : {"image", "text", "dragonbones", "dragonbonestags", "variants", "animation",
                             "scroll", "sequence", "breath", "cameraalpha", "node", "anchor"})
        EXPECT_TRUE(kinds.count(kind)) << kind;

    for (const char* id : {"room", "sky", "plant", "lamp", "spark", "haze"})
        EXPECT_FALSE(
            LeafComponents<platform::render::SpriteRenderer>(Present(Manager::FindObject(id), id)).empty())
            << id;
    // Called for the lookup alone: the result is dropped, and a missing armature is what would
    // fail.
    for (const char* id : {"mia", "mia_plain"}) ArmatureOf(Present(Manager::FindObject(id), id));
    Frames(30);
    EXPECT_EQ(Log().Count(platform::log::LogType::Error), 0) << Log().Tail();
}

// With every node an object the stage is many depth steps deep; each layer still lies within
// its camera's view range and is drawn.
TEST_F(DemoStageTest, EveryLayerIsDrawnByItsCamera) {
    Frames(2);
    const struct {
        const char* camera;
        std::vector<std::string> draws;
    } cameras[] = {{"BackgroundCamera", {"room", "sky_band", "plant_leaves"}},
                   {"CharacterCamera", {"casual", "mia_plain"}},
                   {"ForegroundCamera", {"lamp_glow", "spark_0", "haze_fill", "caption"}}};
    // Whole lists are compared, so a missing name, an extra one or a changed draw order fails for
    // that camera.
    for (const auto& c : cameras) EXPECT_EQ(LastDrawList().DrawNames(c.camera), c.draws) << c.camera;
}

TEST_F(DemoStageTest, MiaChangesOutfitAndExpressionAndSpeaks) {
    Entity& mia = Present(Manager::FindObject("mia"), "mia");
    EXPECT_EQ(ArmatureOf(mia).FindSlot("body")->DisplayIndex(), 0);
    ASSERT_TRUE(Manager::SetObjectVar("mia", "outfit", "formal"));
    ASSERT_TRUE(Manager::SetObjectVar("mia", "expression", "angry"));
    Manager::ApplyLoad();
    // Looked up again after ApplyLoad, because the new outfit is a different armature object,
    // named "formal"; the one checked above had body display 0.
    platform::skeleton::Armature& formal = ArmatureOf(mia);
    EXPECT_EQ(formal.GetGameObject().Name(), "formal");
    EXPECT_EQ(formal.FindSlot("body")->DisplayIndex(), 1);
    EXPECT_EQ(formal.FindSlot("face")->DisplayIndex(), 1);

    ASSERT_TRUE(Manager::SetSpeak("mia", std::string("voice/mia_hello.lvl"), 1.0f));
    Object* speaking = nullptr;
    mia.ForEach([&](Object& o) {
        if (o.Speak) speaking = &o;
    });
    ASSERT_NE(speaking, nullptr);
    EXPECT_EQ(speaking->Speak->Rate, 30);
    // 90 levels at 30 a second last 3 seconds.
    EXPECT_EQ(speaking->Speak->Levels.size(), 90u);
    Clock().SetStep(0.25);
    // Twelve steps of 0.25 reach 3 seconds and the thirteenth, at 3.25, leaves time for the close,
    // after which the speech state is reset.
    Frames(13);  // 3 seconds of levels, then the closing animation
    EXPECT_FALSE(speaking->Speak.has_value());
}

}  // namespace
