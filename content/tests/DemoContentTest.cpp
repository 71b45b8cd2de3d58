// The packed demo drama as the game gets it: content_packs' output copied into the cache's
// asset folder, the manifest loaded, and every resource read back through
// DramaAssetProvider and the pack reader: the script parses, the canvas is a canvas, the
// images and the sound are the committed files byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "app/testing/GameTestEngine.h"
#include "app/testing/IdleRunner.h"
#include "canvas/CanvasData.h"
#include "canvas/CanvasNode.h"
#include "content/tests/DemoPackCache.h"
#include "data/DramaAssetProvider.h"
#include "data/PackReader.h"
#include "data/TextureCache.h"
#include "engine/ChoiceCommands.h"
#include "engine/CommandEngine.h"
#include "engine/CommandV1.h"
#include "engine/DramaManifest.h"
#include "engine/ScenarioScriptParserV1.h"
#include "platform/formats/Md5.h"
#include "platform/formats/Xml.h"

using namespace game;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

using content_test::kPacks;
// The committed originals, which the unpacked resources are compared with.
const fs::path kSource = fs::path(SORVANE_SOURCE_DIR) / "content" / "demo";
using content_test::kPackage;

// Reads raw bytes, with no whitespace skipped or line ends translated. A file that cannot be
// opened gives an empty vector rather than an error, so it shows up as a mismatch in the
// comparison that follows.
Bytes ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A runner that parses its chapter as the version-1 runner does, and runs nothing.
class ParsingRunner : public game::testing::IdleRunner {
    PF_COMPONENT(ParsingRunner, game::testing::IdleRunner)
public:
    // Only the command list is kept from the parse, and its success is not tested here. A script
    // that gives no commands is noticed by the test that checks Commands() for emptiness.
    void Init(CommandEngine& e, const std::string& text, int commandId) override {
        CommandThread::Init(e, text, commandId);
        m_commands = ScenarioScriptParserV1::Parse(text).Commands;
    }
};

// Each test starts with the packs in its own cache, the manifest loaded into the engine and the
// provider reading from them. Tests that only look at the manifest use engine; the others go
// through the static ResourceProvider.
class DemoDrama : public content_test::DemoPackTest {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        InstallDemoPack();
        // The ASSERTs in InstallDemoPack return only from that function, so without this check
        // SetUp would carry on with no packs or manifest.
        if (HasFatalFailure()) return;
        engine = &DramaEngine();
        // Installed after the manifest is loaded. From here on, the ResourceProvider calls in the
        // tests are answered from the packs, not from the source folder.
        ResourceProvider::SetProvider(std::make_unique<DramaAssetProvider>());
    }
    // Points at the engine that DramaEngine() returns by reference; the fixture does not own it.
    CommandEngine* engine = nullptr;
};

}  // namespace

TEST_F(DemoDrama, ManifestDescribesTwoChaptersWithTheirAssets) {
    DramaManifest& m = engine->Manifest;
    EXPECT_EQ(m.Package, kPackage);
    ASSERT_TRUE(m.Engine);
    EXPECT_EQ(m.Engine->Version, "1");
    // The size checks are ASSERTs because the lines below index into these lists.
    ASSERT_EQ(m.Episodes.size(), 1u);
    ASSERT_EQ(m.Episodes[0].Chapters.size(), 2u);
    const ManifestScene& chapter = m.Episodes[0].Chapters[0];
    EXPECT_EQ(chapter.Path, "scripts/chapter1.txt");
    EXPECT_EQ(chapter.Canvas, "canvas/chapter1.xml");
    ASSERT_TRUE(m.FindAsset(*chapter.Path));
    // The script's hash stands in the manifest twice, on the chapter and on its asset entry, and
    // the two have to agree.
    EXPECT_EQ(m.FindAsset(*chapter.Path)->Hash, chapter.Hash);
    EXPECT_EQ(m.Episodes[0].Chapters[1].Path, "scripts/chapter2.txt");
    EXPECT_EQ(m.Episodes[0].Chapters[1].Canvas, "canvas/chapter2.xml");
    EXPECT_EQ(m.GetAllAssets().size(), 19u);
    for (const ManifestAsset& asset : m.GetAllAssets()) {
        // Each stored file is a pack of the named resource.
        const Bytes stored = ReadAll(Dirs().Cache() / "app" / "assets" / kPackage / *asset.Hash);
        // The hash is both the stored file's name and the MD5 of the packed bytes, not of the
        // resource inside. Changing how a resource is packed can thus change its hash though its
        // content stays the same.
        EXPECT_EQ(platform::formats::Md5::Hex(stored), *asset.Hash) << *asset.Path;
        PackReader reader;
        ASSERT_TRUE(reader.Open(stored)) << *asset.Path;
        ASSERT_TRUE(reader.GetHeader()) << reader.Error();
        // Since the file name is only a hash, the header is what ties the pack to its resource
        // path.
        EXPECT_EQ(reader.GetHeader()->name, *asset.Path);
    }
}

TEST_F(DemoDrama, EveryResourceReadsBackAsCommitted) {
    // The names are listed by hand, not taken from the manifest, so a newly packed resource is
    // compared only once it is added here.
    for (const char* name : {"scripts/chapter1.txt", "canvas/chapter1.xml", "canvas/chapter1_frame.xml",
                             "images/bg_room.png", "images/mia.png", "images/frame.png", "sounds/chime.wav",
                             "canvas/stage.xml", "canvas/stage_bob_anim.xml", "chara/mia_ske.json",
                             "chara/mia_tex.json", "chara/mia_tex.png", "voice/mia_hello.lvl"}) {
        SCOPED_TRACE(name);
        auto bytes = ResourceProvider::LoadBytes(name);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, ReadAll(kSource / name));
    }
    // A name that is not packed gives an empty result, which is how callers tell it from a
    // resource that was found.
    EXPECT_FALSE(ResourceProvider::LoadBytes("drama.json")) << "the description is not packed";
}

TEST_F(DemoDrama, ScriptParsesAndCanvasIsACanvas) {
    auto script = ResourceProvider::LoadText("scripts/chapter1.txt");
    ASSERT_TRUE(script);
    auto parsed = ScenarioScriptParserV1::Parse(*script);
    ASSERT_TRUE(parsed);
    ASSERT_FALSE(parsed.Commands.empty());
    const MessageCommand* first = nullptr;
    // Keeps the first message and ignores later ones. The chapter opens with a module command, so
    // the first message is not simply the first entry of the list.
    for (const auto& c : parsed.Commands)
        if (!first) first = dynamic_cast<const MessageCommand*>(c);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Speaker, "Mia");
    EXPECT_EQ(first->Text, "Welcome to Sorvane.");
    bool choice = false;
    for (const auto& c : parsed.Commands) choice = choice || dynamic_cast<const ChoiceStartCommand*>(c);
    EXPECT_TRUE(choice);

    // The canvas is parsed here as plain XML, without CanvasData, so its root name and image paths
    // are checked as they are written in the file.
    auto canvasText = ResourceProvider::LoadText("canvas/chapter1.xml");
    ASSERT_TRUE(canvasText);
    auto canvas = platform::formats::Xml::Parse(*canvasText);
    ASSERT_TRUE(canvas) << canvas.Message();
    EXPECT_EQ(canvas->Root().Name(), "canvas");
    // Every image the canvas names is in the manifest.
    for (const auto& node : canvas->Root().Children("image"))
        EXPECT_TRUE(engine->Manifest.FindAsset(node.Attribute("path"))) << node.Attribute("path");
}

// The chapter shows every keyword of the scene modules (and every character action), and each
// canvas node it names (backgrounds, props, characters) is in the chapter's canvas.
TEST_F(DemoDrama, ScriptUsesEveryModuleKeywordOnNodesOfItsCanvas) {
    auto parsed = ScenarioScriptParserV1::Parse(*ResourceProvider::LoadText("scripts/chapter1.txt"));
    ASSERT_TRUE(parsed);
    CanvasData canvas;
    ASSERT_TRUE(canvas.Load("canvas/chapter1.xml"));
    // Module names and character actions share this set. Actions get an "@" in front, so the
    // action "enter" is stored as "@enter" and cannot be taken for a module of the same name.
    std::set<std::string> used;
    std::set<std::string> nodes;
    for (const auto& c : parsed.Commands) {
        if (const auto* m = dynamic_cast<const ModuleCommand*>(c)) {
            used.emplace(m->Name);
            // background names its node in argument 0 and canvas_add in argument 1, so the list
            // must be longer than that index. A canvas_add with one argument gives 1 > 1, which is
            // false, and is passed over instead of being read out of range.
            if ((m->Name == "background" || m->Name == "canvas_add") &&
                m->Args.size() > (m->Name == "background" ? 0u : 1u))
                nodes.emplace(m->Name == "background" ? m->Args[0] : m->Args[1]);
        } else if (const auto* ch = dynamic_cast<const CharacterCommand*>(c)) {
            used.insert("@" + std::string(ch->Action));
            // A character's name is also the id of its canvas node, so it goes through the same
            // lookup as backgrounds and props.
            nodes.emplace(ch->Name);
        }
    }
    // The check runs one way: each keyword listed must occur in the script, but one the script
    // uses and this list lacks is not reported. A new keyword has to be added by hand.
    const std::set<std::string> keywords = {"background",
                                            "background_effect",
                                            "background_fade_time",
                                            "background_set_var",
                                            "camera_effect",
                                            "camera_move",
                                            "canvas_clear",
                                            "canvas_add",
                                            "canvas_set_var",
                                            "canvas_reorder",
                                            "canvas_animation",
                                            "canvas_remove",
                                            "exit_characters",
                                            "characters_animations",
                                            "@enter",
                                            "@exit",
                                            "@change_expression",
                                            "@change_outfit",
                                            "@change_parts",
                                            "@effect",
                                            "@flip",
                                            "@animation",
                                            "@change_position",
                                            "@to_front",
                                            "@speak",
                                            "@permanent_var",
                                            "@ignore_permanent",
                                            "bgm",
                                            "bgm_fade_time",
                                            "ambient",
                                            "se",
                                            "voice",
                                            "se_stop",
                                            "voice_stop"};
    for (const std::string& k : keywords) EXPECT_TRUE(used.count(k)) << k << " is not used";
    // With no names collected, the loop below would pass without checking anything.
    ASSERT_FALSE(nodes.empty());
    for (const std::string& n : nodes) EXPECT_TRUE(canvas.GetNode(n)) << n << " is no node of the canvas";
}

TEST_F(DemoDrama, CanvasHasLayersOnThreeCamerasAnIncludeAndAnchorsForTwoShapes) {
    CanvasData canvas;
    ASSERT_TRUE(canvas.Load(*engine->Manifest.Episodes[0].Chapters[0].Canvas));
    EXPECT_EQ(canvas.Width(), 1080);
    EXPECT_EQ(canvas.Height(), 1920);
    EXPECT_EQ(canvas.Includes, std::vector<std::string>{"canvas/chapter1_frame.xml"});
    std::vector<std::string> cameras;
    for (const auto& layer : canvas.Layers) cameras.push_back(layer.camera);
    // The vectors are compared in order, so this fixes the sequence of the layers as well as their
    // cameras. There are four layers on three cameras, as foreground appears twice.
    EXPECT_EQ(cameras, (std::vector<std::string>{"background", "character", "foreground", "foreground"}));
    // Every resource a node needs is in the manifest (a plain colour quad names none).
    for (const auto& node : canvas.Nodes())
        for (const std::string& asset : node->GetAssetsList())
            if (!asset.empty()) {
                // The node's id goes into the message because the loop covers the whole canvas and
                // the path alone would not tell which node named it.
                EXPECT_TRUE(engine->Manifest.FindAsset(asset)) << node->id << ": " << asset;
            }
    // "left" moves and shrinks on a tablet.
    auto left = std::dynamic_pointer_cast<CanvasData::Anchor>(canvas.GetNode("left"));
    // The cast gives null both when there is no node "left" and when that node is not an anchor,
    // so this one check covers both.
    ASSERT_TRUE(left);
    // The screen size is matched to an entry by its shape: 1080 / 1920 is 0.5625, or 9:16, while
    // 1536 / 2048 is 0.75, or 3:4.
    EXPECT_EQ(left->FindAspectData(1080, 1920).aspect, glm::vec2(9, 16));
    EXPECT_EQ(left->FindAspectData(1536, 2048).aspect, glm::vec2(3, 4));
    EXPECT_FLOAT_EQ(left->FindAspectData(1536, 2048).scale, 0.85f);
}

TEST_F(DemoDrama, TheStageAndEveryResourceItNamesArePacked) {
    CanvasData stage;
    ASSERT_TRUE(stage.Load("canvas/stage.xml"));
    int resources = 0;
    for (const auto& node : stage.Nodes())
        for (const std::string& asset : node->GetAssetsList()) {
            if (asset.empty()) continue;
            // Counts mentions, not distinct files: a resource named by two nodes counts twice. The
            // total can therefore change when a node is added, even if no new file is packed.
            ++resources;
            EXPECT_TRUE(engine->Manifest.FindAsset(asset)) << node->id << ": " << asset;
            // Being listed and being readable are checked apart, since a manifest entry alone does
            // not prove that its pack can be found and opened.
            EXPECT_TRUE(ResourceProvider::LoadBytes(asset)) << node->id << ": " << asset;
        }
    // Room, sky, plant (height map and leaves), Mia's two outfits and the plain figure
    // (skeleton, atlas, image each), the lamp's curve file, three spark frames.
    EXPECT_EQ(resources, 17);
}

TEST_F(DemoDrama, ImagesDecodeThroughTheTextureCache) {
    TextureCache cache;
    cache.SetMaxCount(-1);
    struct Case {
        const char* name;
        int width, height;
    };
    // The images differ in size, so a mix-up between any two of them shows in the width or the
    // height. The name check then ties the texture to the path it was loaded by.
    for (const Case& c : {Case{"images/bg_room.png", 16, 16}, Case{"images/mia.png", 8, 16},
                          Case{"images/frame.png", 9, 16}}) {
        SCOPED_TRACE(c.name);
        auto texture = cache.Load(c.name);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->Width(), c.width);
        EXPECT_EQ(texture->Height(), c.height);
        EXPECT_EQ(texture->Name(), c.name);
    }
    // The figure stands on a transparent field: a bottom corner is clear, its body is not.
    auto mia = cache.Load("images/mia.png");
    // As fractions of the 8 x 16 image, (0.01, 0.01) falls at 0.08 by 0.16 pixels, inside the
    // corner pixel, and (0.5, 0.2) at 4 by 3.2 pixels, on the body. Exact comparison works because
    // 0 and 1 are the ends of the alpha range and have exact float values.
    EXPECT_EQ(mia->SampleAlpha(0.01f, 0.01f), 0.0f);
    EXPECT_EQ(mia->SampleAlpha(0.5f, 0.2f), 1.0f);
}

TEST_F(DemoDrama, ChapterStartsFromItsManifestScene) {
    // A reference into the engine's manifest, not a copy, so the manifest must not be reloaded
    // while it is in use.
    const ManifestScene& chapter = engine->Manifest.Episodes[0].Chapters[0];
    ParsingRunner* runner = StartChapter<ParsingRunner>(chapter);
    ASSERT_NE(runner, nullptr);
    // Starting a chapter also makes its runner the game's active thread, which is checked apart
    // from the returned pointer.
    EXPECT_EQ(Game().activeThread, runner);
    ASSERT_FALSE(runner->Commands().empty());
    // The cast gives null when the first command is of another kind, so the check below guards the
    // read of its name. The emptiness check above does the same for front().
    const auto* first = dynamic_cast<const ModuleCommand*>(runner->Commands().front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name, "background_fade_time");
}
