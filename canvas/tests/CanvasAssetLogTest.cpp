// A canvas asset that cannot be used (missing, unreadable, no file, out of the drama folder)
// is dropped with a log line naming it and the reason; so is a canvas without a usable size.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "canvas/testing/LiveCanvas.h"
#include "data/PackFolderProvider.h"
#include "data/ResourceProvider.h"

namespace {

namespace fs = std::filesystem;

// The path matches the picture that SetUp writes, and "pic" is both the id the test adds and the
// name the expected log lines carry. Changing either means changing kCases too.
const char* const kImage =
    R"(<image name="pic" layer="ch" path="images/pic.png" x="1" y="1" w="10" h="10"/>)";
// The node names just the skeleton file. The atlas cases still expect chara/mia_tex.json in the
// log, a name that is derived from the _ske.json one.
const char* const kSkeleton =
    R"(<dragonbones name="mia" layer="ch" path="chara/mia_ske.json" armature="mia" animation="idle"/>)";

// One way to make an asset or the canvas size unusable, with the texts the log must then hold. The
// default size is valid, so a row that leaves it alone tests the asset and nothing else.
struct AssetCase {
    const char* name;
    const char* node;                            // the canvas's one node
    // Null when the fault is already in the node or in the size, as in ImageOutsideTheFolder and
    // BadWidth.
    std::function<void(const fs::path&)> spoil;  // on the drama folder
    std::vector<const char*> logged;             // each in some warning or error
    const char* size = R"(w="720" h="1280")";
};

// Discards the bool result. fs::remove returns false for a file that is not there, so a mistyped
// path in a row raises no error here.
void Remove(const fs::path& p) { fs::remove(p); }

const AssetCase kCases[] = {
    {"MissingSkeleton",
     kSkeleton,
     [](const fs::path& d) { Remove(d / "chara/mia_ske.json"); },
     {"canvas node mia: chara/mia_ske.json does not load: it is missing or cannot be read"}},
    {"MissingAtlas",
     kSkeleton,
     [](const fs::path& d) { Remove(d / "chara/mia_tex.json"); },
     {"canvas node mia: chara/mia_tex.json does not load"}},
    {"MissingAtlasImage",
     kSkeleton,
     [](const fs::path& d) { Remove(d / "chara/mia_tex.png"); },
     {"canvas node mia: the atlas image chara/mia_tex.png of chara/mia_tex.json does not load"}},
    {"ImageIsAPipe",
     kImage,
     [](const fs::path& d) {
         // The picture has to go first: mkfifo fails on an existing path, and its result is not
         // looked at.
         Remove(d / "images/pic.png");
         ::mkfifo((d / "images/pic.png").c_str(), 0600);
     },
     {"The resource images/pic.png is refused:", "is not a regular file",
      "canvas node pic: image images/pic.png is not shown"}},
    {"ImageIsNoImage",
     kImage,
     [](const fs::path& d) { std::ofstream(d / "images/pic.png") << "words"; },
     {"texture images/pic.png:", "canvas node pic: image images/pic.png is not shown"}},
    {"ImageOutsideTheFolder",
     R"(<image name="pic" layer="ch" path="../secret.png" x="1" y="1" w="10" h="10"/>)",
     nullptr,
     {"The resource ../secret.png is refused", "canvas node pic: image ../secret.png is not shown"}},
    {"ImageLinkedOutOfTheFolder",
     kImage,
     [](const fs::path& d) {
         Remove(d / "images/pic.png");
         // The link target holds the same bytes as the proper picture, so what differs is where
         // the file lies, not what it contains. The parent of the drama folder is Dirs().Root().
         fs::create_symlink(d.parent_path() / "secret.png", d / "images/pic.png");
     },
     {"The resource images/pic.png is refused", "leads out of the folder",
      "canvas node pic: image images/pic.png is not shown"}},
    {"BadWidth", kImage, nullptr, {"The canvas's w is \"wide\""}, R"(w="wide" h="1280")"},
    {"MissingHeight", kImage, nullptr, {"The canvas's h is missing"}, R"(w="720")"},
};

// Builds a complete drama folder for each case, so that the case's own spoil step, node or size is
// the one thing wrong with it.
class CanvasAssetLog : public canvas_test::LiveCanvas, public ::testing::WithParamInterface<AssetCase> {
protected:
    void SetUp() override {
        LiveCanvas::SetUp();
        folder = Dirs().Root() / "drama";
        fs::create_directories(folder / "chara");
        fs::create_directories(folder / "images");
        fs::create_directories(folder / "canvas");
        for (const char* file : {"chara/mia_ske.json", "chara/mia_tex.json", "chara/mia_tex.png"}) {
            const auto bytes = canvas_test::SourceFile(std::string("content/demo/") + file);
            std::ofstream(folder / file, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        // One set of bytes goes both inside the drama folder and next to it. The copy outside is
        // what the "../secret.png" and symlink cases point at.
        const auto image = canvas_test::Tga(2, 2, {255, 255, 255, 255});
        for (const fs::path& at : {folder / "images/pic.png", Dirs().Root() / "secret.png"})
            std::ofstream(at, std::ios::binary)
                .write(reinterpret_cast<const char*>(image.data()),
                       static_cast<std::streamsize>(image.size()));
        // Joining with an empty path adds a trailing separator, so a resource name appended to the
        // prefix lands inside the folder.
        game::PackFolderProvider::SetRootPrefix((folder / "").string());
        game::ResourceProvider::SetProvider(std::make_unique<game::PackFolderProvider>());
    }
    fs::path folder;
};

TEST_P(CanvasAssetLog, NamesTheAssetAndTheReason) {
    const AssetCase& c = GetParam();
    // Runs before the load, while SetUp's files are complete and nothing of the canvas has been
    // read.
    if (c.spoil) c.spoil(folder);
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before Load opens it.
    std::ofstream(folder / "canvas/test.xml")
        << "<canvas " << c.size << R"(><layer name="ch" camera="character"/>)" << c.node << "</canvas>";
    // Drops what was logged during set-up, so it cannot satisfy an expected text.
    Log().Clear();
    // A refused load is not a failure here: the verdict comes from the log check below, which runs
    // either way.
    if (Manager::Load("canvas/test.xml")) {
        const std::string id = std::string(c.node).find("dragonbones") != std::string::npos ? "mia" : "pic";
        ASSERT_TRUE(Manager::AddObject(id, id)) << Log().Tail();
        Manager::ApplyLoad();
    }
    // Each text needs one warning or error that contains it. Different texts may be found in
    // different messages, in any order.
    for (const char* text : c.logged) {
        bool found = false;
        for (const auto& m : Log().Messages())
            found = found ||
                    (m.Text.find(text) != std::string::npos &&
                     (m.Type == platform::log::LogType::Warning || m.Type == platform::log::LogType::Error));
        EXPECT_TRUE(found) << "'" << text << "' not logged\n" << Log().Tail();
    }
}

// The name field becomes the last part of the test name, so it must be unique and made of letters,
// digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Canvas, CanvasAssetLog, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
