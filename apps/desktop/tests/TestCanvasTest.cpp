// The desktop test canvases headless: the game scene loads through the scene loader, and the
// null backend's draw list shows each layer's sprite drawn by its own stage camera, where the
// e2e run's probe points (TestCanvas.h) expect it: the coloured canvas (the foreground through
// its grey-scale effect), and the packed demo drama's canvas with its images, read through the
// drama asset provider; a bad pack folder is refused with the reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

class TestCanvasHeadless : public game::testing::GameTestEngine {
protected:
    TestCanvasHeadless() : GameTestEngine({TestCanvas::Width, TestCanvas::Height}) {}
    // Where the camera puts the centre of what the object drew, in screenshot pixels.
    glm::ivec2 ScreenCentre(const platform::render::CameraPass& pass, const platform::render::DrawCmd& cmd) {
        glm::vec3 sum(0.0f);
        auto vertices = LastDrawList().VerticesOf(cmd);
        for (const auto& v : vertices) sum += v.Position;
        return ToScreen(pass, sum / static_cast<float>(vertices.size()));
    }
    // The screen pixels the quad covers, width and height.
    glm::ivec2 ScreenSize(const platform::render::CameraPass& pass, const platform::render::DrawCmd& cmd) {
        glm::vec3 low(1e9f), high(-1e9f);
        for (const auto& v : LastDrawList().VerticesOf(cmd)) {
            low = glm::min(low, v.Position);
            high = glm::max(high, v.Position);
        }
        const glm::ivec2 a = ToScreen(pass, low), b = ToScreen(pass, high);
        return {std::abs(b.x - a.x), std::abs(b.y - a.y)};
    }
    glm::ivec2 ToScreen(const platform::render::CameraPass& pass, glm::vec3 world) {
        auto* camera = platform::scene::GameObject::Find(pass.Name)->GetComponent<platform::render::Camera>();
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        return {static_cast<int>(std::lround(screen.x)),
                TestCanvas::Height - static_cast<int>(std::lround(screen.y))};
    }
};

const fs::path kDemoPack = fs::path(SORVANE_CONTENT_PACKS_DIR) / "net.sorvane.demo";

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A copy of the packed demo drama that a case may spoil.
struct PackCopy {
    fs::path folder;
    std::string manifest;

    // The stored file name of a resource, from the manifest's asset list.
    std::string HashOf(const std::string& name) const {
        const std::size_t end = manifest.find("\" path=\"" + name + "\"");
        const std::size_t start = end == std::string::npos ? end : manifest.rfind("hash=\"", end);
        return start == std::string::npos ? std::string() : manifest.substr(start + 6, end - start - 6);
    }
    fs::path Stored(const std::string& name) const { return folder / "assets" / HashOf(name); }
    // The resource becomes these bytes, stored unpacked under their hash.
    void Replace(const std::string& name, const std::string& bytes) {
        const std::string old = HashOf(name);
        const std::string hash = platform::formats::Md5::Hex(bytes);
        fs::remove(folder / "assets" / old);
        WriteText(folder / "assets" / hash, bytes);
        for (std::size_t at; (at = manifest.find(old)) != std::string::npos;)
            manifest.replace(at, old.size(), hash);
        WriteText(folder / "manifest.xml", manifest);
    }
};

class TestCanvasPack : public TestCanvasHeadless {
protected:
    PackCopy CopyDemo() {
        const fs::path copy = Dirs().Root() / "pack";
        fs::copy(kDemoPack, copy, fs::copy_options::recursive);
        return {copy, ReadText(copy / "manifest.xml")};
    }
};

}  // namespace

TEST_F(TestCanvasHeadless, LayersDrawOnTheirCamerasAtTheProbePoints) {
    TestCanvas::Build(Engine());
    ASSERT_TRUE(RunUntil([&] { return Log().Contains("Test canvas built"); }, 10));
    Step();
    const struct {
        const char* object;
        const char* camera;
        glm::ivec2 centre;
        const char* effect;  // empty: none
    } layers[] = {{"bg-sprite", "BackgroundCamera", {270 - 15, 480}, ""},
                  {"chara-sprite", "CharacterCamera", TestCanvas::CharaProbe, ""},
                  {"fg-sprite", "ForegroundCamera", TestCanvas::ForeProbe, "GreyScale"}};
    for (const auto& l : layers) {
        SCOPED_TRACE(l.object);
        const platform::render::CameraPass* pass = LastDrawList().FindCamera(l.camera);
        ASSERT_NE(pass, nullptr);
        ASSERT_EQ(LastDrawList().DrawNames(l.camera), std::vector<std::string>{l.object});
        EXPECT_EQ(ScreenCentre(*pass, pass->Draws[0]), l.centre);
        if (*l.effect) {
            ASSERT_EQ(pass->Blits.size(), 1u);
            EXPECT_EQ(pass->Blits[0].Effect, l.effect);
        } else {
            EXPECT_TRUE(pass->Blits.empty());
        }
    }
    EXPECT_FALSE(Log().Contains("Test canvas: "));
}

TEST_F(TestCanvasPack, DemoLayersDrawTheirImagesOnTheirCameras) {
    ASSERT_TRUE(fs::is_regular_file(kDemoPack / "manifest.xml")) << "content_packs has not run";
    auto shown = TestCanvas::BuildFromPack(Engine(), kDemoPack);
    ASSERT_TRUE(shown) << shown.Message();
    ASSERT_TRUE(RunUntil([&] { return Log().Contains("Test canvas built"); }, 10));
    EXPECT_TRUE(
        Log().Contains("Test canvas built from net.sorvane.demo: 3 layers, 3 images of canvas/chapter1.xml"));
    Step();
    // 1080 x 1920 canvas units in 540 x 960 pixels; node positions from the canvas centre.
    struct Layer {
        const char* node;
        const char* camera;
        const char* texture;
        glm::ivec2 centre, size;
        glm::ivec2 probe;  // a pixel the e2e run probes, inside the image
        float influence;
    };
    const Layer layers[] = {{"bg_room",
                             "BackgroundCamera",
                             "images/bg_room.png",
                             {270, 480},
                             {540, 960},
                             TestCanvas::DemoBackgroundProbe,
                             0.5f},
                            {"mia",
                             "CharacterCamera",
                             "images/mia.png",
                             {270, 600},
                             {270, 540},
                             TestCanvas::DemoCharaProbe,
                             1.0f},
                            {"frame",
                             "ForegroundCamera",
                             "images/frame.png",
                             {270, 480},
                             {540, 960},
                             TestCanvas::DemoFrameProbe,
                             1.0f}};
    auto check = [&](int shift) {
        for (const Layer& l : layers) {
            SCOPED_TRACE(l.node);
            const platform::render::CameraPass* pass = LastDrawList().FindCamera(l.camera);
            ASSERT_NE(pass, nullptr);
            ASSERT_EQ(LastDrawList().DrawNames(l.camera), std::vector<std::string>{l.node});
            const platform::render::DrawCmd& draw = pass->Draws[0];
            ASSERT_TRUE(draw.MainTexture);
            EXPECT_EQ(draw.MainTexture->Name(), l.texture);
            EXPECT_EQ(draw.MainTexture->GetWrapMode(), platform::render::WrapMode::Clamp);
            const glm::ivec2 centre = ScreenCentre(*pass, draw);
            EXPECT_EQ(centre, l.centre - glm::ivec2(static_cast<int>(std::lround(shift * l.influence)), 0));
            EXPECT_EQ(ScreenSize(*pass, draw), l.size);
            if (shift == 0) {
                EXPECT_LT(std::abs(l.probe.x - centre.x), l.size.x / 2);
                EXPECT_LT(std::abs(l.probe.y - centre.y), l.size.y / 2);
            }
            EXPECT_TRUE(pass->Blits.empty());
        }
    };
    check(0);
    // The canvas camera 40 units (20 pixels) right: each layer follows by its influence.
    game::CanvasCameraRig& rig = game::CanvasManager::CameraRig();
    rig.Position = {-40, 0, 0};
    rig.ApplyPosition();
    Step();
    check(20);
    EXPECT_FALSE(Log().Contains("Test canvas: "));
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
        {"canvas malformed", [](PackCopy& p) { p.Replace("canvas/chapter1_frame.xml", "<canvas><layer"); },
         "the canvas canvas/chapter1.xml does not load"},
        {"image not an image", [](PackCopy& p) { p.Replace("images/mia.png", "not an image"); },
         "the image images/mia.png of node mia does not load"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Dirs().Root() / "pack");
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
    WriteText(cache / mia, "spoilt");
    fs::copy_file(pack.Stored("images/bg_room.png"), cache / bg);
    const auto kept = fs::last_write_time(cache / bg);
    ASSERT_TRUE(TestCanvas::BuildFromPack(Engine(), pack.folder));
    EXPECT_EQ(ReadText(cache / mia), ReadText(pack.Stored("images/mia.png")));
    EXPECT_EQ(fs::last_write_time(cache / bg), kept);
    ASSERT_TRUE(RunUntil([&] { return Log().Contains("Test canvas built"); }, 10));
}
