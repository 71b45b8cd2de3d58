// The desktop test canvas headless: the demo stage, read from the demo folder or from the
// packed demo drama through the drama asset provider, is built by the canvas manager on the game
// scene; the null backend's draw list shows each layer drawn by its own stage camera where the
// e2e run's probe points (TestCanvas.h) expect it, and Mia's armature moving between frames
// while the room stays put. A bad folder or pack is refused with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "apps/desktop/TestCanvas.h"
#include "canvas/CanvasManager.h"
#include "platform/formats/Md5.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"

using desktop::TestCanvas;
namespace fs = std::filesystem;

namespace {

using platform::render::CameraPass;
using platform::render::DrawCmd;

// The engine is given the canvas's own size so that a vertex projected through a stage camera
// lands on the same pixel numbers as the probe points in TestCanvas. The helpers go from a
// camera's pass to its draws, to their vertices, to screen points, reading whatever the last
// stepped frame drew.
class TestCanvasHeadless : public game::testing::GameTestEngine {
protected:
    TestCanvasHeadless() : GameTestEngine({TestCanvas::Width, TestCanvas::Height}) {}

    // Projects through the live camera object whose name is the pass's name, so that object must
    // still be in the scene. WorldToScreenPoint counts y from the bottom and the probes count from
    // the top, hence the flip: a point 100 pixels above the bottom comes out at Height - 100.
    glm::ivec2 ToScreen(const CameraPass& pass, glm::vec3 world) {
        auto* camera = platform::scene::GameObject::Find(pass.Name)->GetComponent<platform::render::Camera>();
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        return {static_cast<int>(std::lround(screen.x)),
                TestCanvas::Height - static_cast<int>(std::lround(screen.y))};
    }
    // The screen points of the draw's vertices (screenshot pixels).
    std::vector<glm::ivec2> ScreenPoints(const CameraPass& pass, const DrawCmd& cmd) {
        std::vector<glm::ivec2> out;
        for (const auto& v : LastDrawList().VerticesOf(cmd)) out.push_back(ToScreen(pass, v.Position));
        return out;
    }
    // True when the point lies inside the screen box of the draw's vertices.
    bool Covers(const CameraPass& pass, const DrawCmd& cmd, glm::ivec2 p) {
        // The box starts inside out, low at 1048576 and high at -1048576, so the first vertex sets
        // both. A draw without vertices keeps it inside out and covers nothing.
        glm::ivec2 low(1 << 20), high(-(1 << 20));
        for (glm::ivec2 q : ScreenPoints(pass, cmd)) {
            low = glm::min(low, q);
            high = glm::max(high, q);
        }
        // The edges do not count: a box from x 100 to 200 covers 101 to 199. It is the upright box
        // round the vertices, so a turned or irregular mesh also covers points beside its real
        // shape.
        return p.x > low.x && p.x < high.x && p.y > low.y && p.y < high.y;
    }
    // False for a draw whose every vertex is clear (the haze at rest).
    bool Visible(const DrawCmd& cmd) {
        // One vertex with some alpha is enough. Just the vertex colours are read, so a draw whose
        // texture is transparent at the probe still counts as visible.
        for (const auto& v : LastDrawList().VerticesOf(cmd))
            if (v.Color.a > 0) return true;
        return false;
    }
    // Throws instead of asserting, because gtest's ASSERT macros work only in functions returning
    // void. The exception fails the running test and names the camera.
    const CameraPass& Pass(const char* camera) {
        const CameraPass* pass = LastDrawList().FindCamera(camera);
        if (!pass) throw std::runtime_error(std::string("camera ") + camera + " drew nothing");
        return *pass;
    }
    // Every vertex the camera drew, in screen pixels, draw by draw.
    std::vector<std::vector<glm::ivec2>> CameraPoints(const char* camera) {
        // The points are copied out as whole pixels, so a result taken before some frames can be
        // compared with one taken after them.
        std::vector<std::vector<glm::ivec2>> out;
        const CameraPass& pass = Pass(camera);
        for (const DrawCmd& cmd : pass.Draws) out.push_back(ScreenPoints(pass, cmd));
        return out;
    }

    // The stage as the e2e run sees it: each probe on a draw of its node by its camera, and
    // the armature moving in Mia's region while the background stays.
    void ExpectStage() {
        const struct {
            const char* camera;
            glm::ivec2 probe;
            const char* node;  // the front-most visible draw at the probe
            const char* texture;
        } probes[] = {{"BackgroundCamera", TestCanvas::BackgroundProbe, "room", "images/bg_room.png"},
                      {"CharacterCamera", TestCanvas::CharaProbe, "casual", "chara/mia_tex.png"},
                      {"ForegroundCamera", TestCanvas::ForeProbe, "lamp_glow", ""}};
        for (const auto& p : probes) {
            SCOPED_TRACE(p.camera);
            const CameraPass& pass = Pass(p.camera);
            const DrawCmd* covering = nullptr;
            for (const DrawCmd& cmd : pass.Draws)
                if (Visible(cmd) && Covers(pass, cmd, p.probe)) covering = &cmd;  // the last one is in front
            // A fatal failure here leaves ExpectStage but not the test that called it, which goes
            // on with its next statement.
            ASSERT_NE(covering, nullptr) << "nothing drawn at the probe";
            EXPECT_EQ(covering->Name, p.node);
            if (*p.texture) {
                ASSERT_TRUE(covering->MainTexture);
                EXPECT_EQ(covering->MainTexture->Name(), p.texture);
            }
        }

        // Both snapshots must be taken before the frames run. The background is then compared for
        // exact equality, in rounded pixels, so a drift too small to change the rounding passes.
        const auto background = CameraPoints("BackgroundCamera");
        const auto before = CameraPoints("CharacterCamera");
        Frames(15);
        EXPECT_EQ(CameraPoints("BackgroundCamera"), background);
        const auto after = CameraPoints("CharacterCamera");
        // The loops below index both snapshots by the same draw, so the number of draws has to
        // agree first.
        ASSERT_EQ(after.size(), before.size());
        int movedInRegion = 0;
        // The region is x, y, width, height, with its right and bottom ends excluded. A vertex
        // counts by where it is after the frames, even if it came from outside.
        const glm::ivec4 r = TestCanvas::MiaRegion;
        for (std::size_t d = 0; d < after.size(); ++d)
            for (std::size_t v = 0; v < after[d].size() && v < before[d].size(); ++v) {
                const glm::ivec2 q = after[d][v];
                if (q != before[d][v] && q.x >= r.x && q.x < r.x + r.z && q.y >= r.y && q.y < r.y + r.w)
                    ++movedInRegion;
            }
        EXPECT_GT(movedInRegion, 0) << "no armature vertex moved inside Mia's region";
        // The colon matters: the success line begins "Test canvas built" and does not match this
        // text.
        EXPECT_FALSE(Log().Contains("Test canvas: "));
        EXPECT_EQ(Log().Count(platform::log::LogType::Error), 0) << Log().Tail();
    }
};

// The pack is made by a build step and may be absent, so tests that use it first check for its
// manifest. Cases that spoil something work on a copy, never on this folder or the demo folder.
const fs::path kDemoPack = fs::path(SORVANE_CONTENT_PACKS_DIR) / "net.sorvane.demo";
const fs::path kDemoFolder = fs::path(SORVANE_SOURCE_DIR) / "content" / "demo";

std::string ReadText(const fs::path& path) {
    // Binary mode keeps the bytes as stored, which the hashes and comparisons depend on. A file
    // that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void WriteText(const fs::path& path, const std::string& text) {
    // Replaces any earlier content. The stream is a temporary, so the file is flushed and closed
    // before the function returns.
    std::ofstream(path, std::ios::binary) << text;
}

// A copy of the packed demo drama that a case may spoil.
struct PackCopy {
    fs::path folder;
    // HashOf searches this text, not the file on disk, so stored names can still be looked up
    // after the file has been removed or overwritten.
    std::string manifest;

    // The stored file name of a resource, from the manifest's asset list.
    std::string HashOf(const std::string& name) const {
        // Relies on the hash attribute standing directly before path. In hash="ab12"
        // path="images/x.png" the match starts at 10, the quote closing the hash; the search back
        // finds 0, and 10 - 0 - 6 leaves the four characters ab12. An unlisted name gives an empty
        // string.
        const std::size_t end = manifest.find("\" path=\"" + name + "\"");
        const std::size_t start = end == std::string::npos ? end : manifest.rfind("hash=\"", end);
        return start == std::string::npos ? std::string() : manifest.substr(start + 6, end - start - 6);
    }
    fs::path Stored(const std::string& name) const { return folder / "assets" / HashOf(name); }
    // The resource becomes these bytes, stored unpacked under their hash.
    void Replace(const std::string& name, const std::string& bytes) {
        // The old hash has to be read before the manifest text changes. The name must be listed
        // there.
        const std::string old = HashOf(name);
        // Storing the bytes under their true hash gets them past the hash check, so the refusal
        // comes from loading the content. Writing to Stored(name) directly keeps the old hash and
        // tests the check itself.
        const std::string hash = platform::formats::Md5::Hex(bytes);
        fs::remove(folder / "assets" / old);
        WriteText(folder / "assets" / hash, bytes);
        // Each mention of the old hash is changed, as a resource may be listed more than once. The
        // loop ends when none is left, so the new bytes must have a different hash.
        for (std::size_t at; (at = manifest.find(old)) != std::string::npos;)
            manifest.replace(at, old.size(), hash);
        WriteText(folder / "manifest.xml", manifest);
    }
};

class TestCanvasPack : public TestCanvasHeadless {
protected:
    PackCopy CopyDemo() {
        // The target must not hold an earlier copy: without an overwrite option, fs::copy fails on
        // files that already exist.
        const fs::path copy = Dirs().Root() / "pack";
        fs::copy(kDemoPack, copy, fs::copy_options::recursive);
        return {copy, ReadText(copy / "manifest.xml")};
    }
};

}  // namespace

TEST_F(TestCanvasHeadless, DemoFolderStageDrawsOnTheStageCamerasAndMiaIdles) {
    auto shown = TestCanvas::Build(Engine(), kDemoFolder);
    ASSERT_TRUE(shown) << shown.Message();
    // A good result from Build is not yet a canvas on the scene; the log line marks that, so
    // frames are run until it appears.
    ASSERT_TRUE(RunUntil([&] { return Log().Contains("Test canvas built"); }, 10));
    EXPECT_TRUE(Log().Contains("Test canvas built: canvas/stage.xml, 3 layers, 9 objects")) << Log().Tail();
    Frames(2);
    ExpectStage();

    // The canvas camera 40 units (20 pixels) right: each layer follows by its influence.
    auto left = [&](const char* camera, const char* name) {
        const CameraPass& pass = Pass(camera);
        // Stays at 1048576 if nothing of that name is drawn. Both readings would then be equal,
        // and the shift of 0 fails against the table.
        int x = 1 << 20;
        for (const DrawCmd& cmd : pass.Draws)
            if (cmd.Name == name)
                for (glm::ivec2 q : ScreenPoints(pass, cmd)) x = std::min(x, q.x);
        return x;
    };
    // The 20 pixel camera move times each layer's influence: 10 is a factor of 0.5, 20 is 1 and 24
    // is 1.2. The camera goes right, so the layers go left and before minus after is positive.
    const struct {
        const char* camera;
        const char* name;
        int shift;  // pixels
        int slack;  // the armature sways
    } layers[] = {{"BackgroundCamera", "room", 10, 0},
                  {"CharacterCamera", "mia_plain", 20, 2},
                  {"ForegroundCamera", "lamp_glow", 24, 0}};
    std::vector<int> before;
    for (const auto& l : layers) before.push_back(left(l.camera, l.name));
    game::CanvasManager::SetCameraPos({40, 0});
    // A single step applies the new position while giving the armature little time to sway, which
    // keeps the slack of 2 enough.
    Step();
    for (std::size_t i = 0; i < std::size(layers); ++i)
        EXPECT_NEAR(before[i] - left(layers[i].camera, layers[i].name), layers[i].shift, layers[i].slack)
            << layers[i].name;
}

TEST_F(TestCanvasPack, PackedStageDrawsTheSameThroughTheDramaProvider) {
    ASSERT_TRUE(fs::is_regular_file(kDemoPack / "manifest.xml")) << "content_packs has not run";
    auto shown = TestCanvas::BuildFromPack(Engine(), kDemoPack);
    ASSERT_TRUE(shown) << shown.Message();
    ASSERT_TRUE(RunUntil([&] { return Log().Contains("Test canvas built"); }, 10));
    EXPECT_TRUE(
        Log().Contains("Test canvas built from net.sorvane.demo: canvas/stage.xml, 3 layers, 9 objects"))
        << Log().Tail();
    Frames(2);
    // The same checks as for the plain folder, so both ways of loading are held to the same
    // probes.
    ExpectStage();
}

TEST_F(TestCanvasHeadless, ABadDemoFolderIsRefusedWithTheReason) {
    const fs::path copy = Dirs().Root() / "demo";
    const struct {
        const char* name;
        std::function<void()> spoil;
        const char* error;
    } cases[] = {
        {"no folder", [&] { fs::remove_all(copy); }, "is not a folder"},
        {"no stage", [&] { fs::remove(copy / "canvas" / "stage.xml"); },
         "the canvas canvas/stage.xml does not load"},
        {"atlas image missing", [&] { fs::remove(copy / "chara" / "mia_tex.png"); },
         "the resource chara/mia_tex.png of node mia does not read"},
        {"curve file missing", [&] { fs::remove(copy / "canvas" / "stage_bob_anim.xml"); },
         "the resource canvas/stage_bob_anim.xml of node lamp does not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a whole copy, so its error can come only from its own damage.
        fs::remove_all(copy);
        fs::copy(kDemoFolder, copy, fs::copy_options::recursive);
        c.spoil();
        auto shown = TestCanvas::Build(Engine(), copy);
        ASSERT_FALSE(shown);
        EXPECT_NE(shown.Message().find(c.error), std::string::npos) << shown.Message();
    }
    // A few frames give anything a refused build might have left waiting the chance to show itself
    // before the scene is checked.
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_FALSE(Log().Contains("Test canvas built"));
    EXPECT_EQ(platform::scene::GameObject::Find("TestCanvas"), nullptr);
}

TEST_F(TestCanvasPack, ABadPackFolderIsRefusedWithTheReason) {
    ASSERT_TRUE(fs::is_regular_file(kDemoPack / "manifest.xml")) << "content_packs has not run";
    const struct {
        const char* name;
        std::function<void(PackCopy&)> spoil;
        const char* error;
    } cases[] = {
        {"no folder", [](PackCopy& p) { fs::remove_all(p.folder); }, "is not a folder"},
        {"no manifest", [](PackCopy& p) { fs::remove(p.folder / "manifest.xml"); }, "no drama manifest"},
        {"not a manifest", [](PackCopy& p) { WriteText(p.folder / "manifest.xml", "<manifest"); },
         "is not a drama manifest"},
        {"stored file missing", [](PackCopy& p) { fs::remove(p.Stored("images/mia.png")); },
         "the stored file of images/mia.png"},
        {"stored file altered", [](PackCopy& p) { WriteText(p.Stored("images/mia.png"), "altered"); },
         "of images/mia.png does not match its hash"},
        {"stage malformed", [](PackCopy& p) { p.Replace("canvas/stage.xml", "<canvas><layer"); },
         "the canvas canvas/stage.xml does not load"},
        {"image not an image", [](PackCopy& p) { p.Replace("images/mia.png", "not an image"); },
         "the image images/mia.png of node plant_leaves does not load"},
        {"skeleton not packed",
         [](PackCopy& p) {
             // Every chapter that lists it.
             const std::string packed = "path=\"chara/mia_ske.json\"";
             // Just the listed path changes; the file stays in assets under its hash. The new path
             // does not contain the searched text, so the loop ends.
             for (std::size_t at = p.manifest.find(packed); at != std::string::npos;
                  at = p.manifest.find(packed))
                 p.manifest.replace(at, packed.size(), "path=\"chara/gone_ske.json\"");
             WriteText(p.folder / "manifest.xml", p.manifest);
         },
         "the resource chara/mia_ske.json of node mia does not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Dirs().Root() / "pack");
        // Installed files outlive a case, and one with the right content is kept, so a leftover
        // could hide the stored file that the next case removes or alters.
        fs::remove_all(Dirs().Cache() / "app" / "assets");
        PackCopy pack = CopyDemo();
        c.spoil(pack);
        auto shown = TestCanvas::BuildFromPack(Engine(), pack.folder);
        ASSERT_FALSE(shown);
        EXPECT_NE(shown.Message().find(c.error), std::string::npos) << shown.Message();
    }
    for (int i = 0; i < 3; ++i) Step();
    EXPECT_FALSE(Log().Contains("Test canvas built"));
    EXPECT_EQ(platform::scene::GameObject::Find("TestCanvas"), nullptr);
}

TEST_F(TestCanvasPack, AnInstalledFileWithOtherContentIsReplacedAndAGoodOneKept) {
    PackCopy pack = CopyDemo();
    const fs::path cache = Dirs().Cache() / "app" / "assets" / "net.sorvane.demo";
    fs::create_directories(cache);
    const std::string mia = pack.HashOf("images/mia.png"), bg = pack.HashOf("images/bg_room.png");
    // Wrong bytes under the right name: a check that the file merely exists would accept them.
    WriteText(cache / mia, "spoilt");
    fs::copy_file(pack.Stored("images/bg_room.png"), cache / bg);
    // Equal content could also come from a fresh copy; the unchanged write time shows that the
    // good file was left alone.
    const auto kept = fs::last_write_time(cache / bg);
    ASSERT_TRUE(TestCanvas::BuildFromPack(Engine(), pack.folder));
    // Compared before any frame runs, so the files must be installed by the time BuildFromPack
    // returns.
    EXPECT_EQ(ReadText(cache / mia), ReadText(pack.Stored("images/mia.png")));
    EXPECT_EQ(fs::last_write_time(cache / bg), kept);
    ASSERT_TRUE(RunUntil([&] { return Log().Contains("Test canvas built"); }, 10));
}
