/*
 * Puts a drama's stage canvas on screen, reading it either from a plain folder or from a packed
 * drama whose files are first installed into the cache. Both ways set the global resource provider
 * and then call Show, which reads through that provider, so the order matters. Show checks the
 * stage before it creates anything, then leaves a builder component waiting for the game scene.
 * Errors found up to that point are returned to the caller, while those found later, in the
 * builder's Update, can only be logged.
 */
#include "apps/desktop/TestCanvas.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/FileUtil.h"
#include "app/GameBoot.h"
#include "app/GameManager.h"
#include "canvas/CameraManager.h"
#include "canvas/CanvasData.h"
#include "canvas/CanvasManager.h"
#include "canvas/CanvasNode.h"
#include "data/DramaAssetProvider.h"
#include "data/PackFolderProvider.h"
#include "data/ResourceProvider.h"
#include "data/TextureCache.h"
#include "engine/CommandEngine.h"
#include "engine/DramaManifest.h"
#include "platform/boot/Engine.h"
#include "platform/formats/Md5.h"
#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/AtomicFile.h"

namespace desktop {

namespace {

using namespace platform;
using game::CameraManager;
using game::CanvasData;
using game::CanvasManager;
namespace fs = std::filesystem;

// Waits for the game scene, then puts the stage on it once: the canvas manager adopts the
// canvas and gets one object per node; its frame step builds and moves them.
class TestCanvasBuilder : public scene::Behaviour {
    PF_COMPONENT(TestCanvasBuilder, scene::Behaviour)
public:
    // Show fills these fields after AddComponent has returned, so Update has to cope with a null
    // load.
    scene::AsyncOperationPtr load;
    std::shared_ptr<CanvasData> canvas;
    std::string source;  // what the stage was read from, for the log

    void Update() override {
        if (m_built || !load || !load->IsDone()) return;
        // Set before the checks below, so a failure is logged once and not tried again every
        // frame.
        m_built = true;
        if (!load->Ok()) {
            log::Log::Error("Test canvas: the game scene did not load: {}", load->Error());
            return;
        }
        // Both managers are looked up only after the load has finished, because the game scene
        // brings them.
        if (!CameraManager::Instance() || !CanvasManager::Instance()) {
            log::Log::Error("Test canvas: the game scene has no CameraManager or CanvasManager");
            return;
        }
        if (!CanvasManager::Load(canvas)) {
            log::Log::Error("Test canvas: the canvas manager refused {}", TestCanvas::StagePath);
            return;
        }
        int objects = 0;
        for (const CanvasData::NodePtr& node : canvas->Nodes()) {
            // Anchors are only positions to stand at, so they get no object.
            if (node->kind() == "anchor") continue;
            // The node's id serves as the object's id too, which is why the calls below can
            // address "mia" directly.
            if (!CanvasManager::AddObject(node->id, node->id)) {
                log::Log::Error("Test canvas: no object for node {}", node->id);
                return;
            }
            ++objects;
        }
        // These need the objects made by the loop above. The chain ends at the first call that
        // fails, and the one message covers all three.
        if (!CanvasManager::SetObjectVar("mia", "outfit", "casual") ||
            !CanvasManager::SetObjectVar("mia", "expression", "smile") ||
            !CanvasManager::SetPos("mia", TestCanvas::MiaPosition)) {
            log::Log::Error("Test canvas: {} has no object mia", TestCanvas::StagePath);
            return;
        }
        log::Log::Info("Test canvas built{}: {}, {} layers, {} objects", source, TestCanvas::StagePath,
                       CanvasManager::Layers().size(), objects);
    }

private:
    bool m_built = false;
};

// Reads the stage through the current provider and checks that everything it names is
// there: each resource a node names reads, each image decodes.
Result<std::shared_ptr<CanvasData>> ReadStage() {
    auto canvas = std::make_shared<CanvasData>();
    if (!canvas->Load(TestCanvas::StagePath))
        return MakeError(ErrorCode::Format, std::string("the canvas ") + TestCanvas::StagePath +
                                                " does not load (the log says why)");
    if (canvas->Width() < 1 || canvas->Height() < 1)
        return MakeError(ErrorCode::Format, std::string("the canvas ") + TestCanvas::StagePath +
                                                " has no size (w and h from 1)");
    game::TextureCache images;
    images.SetMaxCount(-1);
    // A Status tests true while all is well, so despite the name, "if (failed && ...)" reads as
    // "if nothing has failed yet". It keeps the first error, and later nodes skip their loading
    // once one is set, since the ForEach callback does not break off the walk.
    Status failed;
    for (const CanvasData::NodePtr& top : canvas->Nodes()) {
        top->ForEach([&](const CanvasData::Node& node) {
            const auto* image = dynamic_cast<const CanvasData::Image*>(&node);
            // An image node with an empty path is accepted and not loaded.
            if (failed && image && !image->path.empty() && !images.Load(image->path))
                failed = MakeError(ErrorCode::NotFound,
                                   "the image " + image->path + " of node " + node.id + " does not load");
        });
        // The list is taken from the top-level node, so the error names that node even if a nested
        // one asked for the resource.
        for (const std::string& asset : top->GetAssetsList())
            if (failed && !asset.empty() && !game::ResourceProvider::LoadBytes(asset))
                failed = MakeError(ErrorCode::NotFound,
                                   "the resource " + asset + " of node " + top->id + " does not read");
        if (!failed) return failed.Err();
    }
    return canvas;
}

// The stage is read and checked before the holder object exists, so a bad stage leaves nothing
// behind in the scene. The source text goes straight behind "built" in the log line and therefore
// brings its own leading space, or is empty.
Status Show(std::string source) {
    auto canvas = ReadStage();
    if (!canvas) return canvas.Err();
    scene::GameObject& holder = scene::GameObject::Create("TestCanvas");
    TestCanvasBuilder& builder = holder.AddComponent<TestCanvasBuilder>();
    builder.canvas = std::move(*canvas);
    builder.source = std::move(source);
    builder.load = scene::SceneManager::LoadSceneAsync("GameScene", true);
    return {};
}

// ---- A packed drama folder

// Manifests are small; a larger file is not one.
constexpr std::uintmax_t kMaxManifestBytes = 4u << 20;
// The largest stored file installed from a folder.
constexpr std::uintmax_t kMaxStoredBytes = 256u << 20;

// Reads a whole file into memory, but compares its size with the limit first, so an oversized file
// is refused without being loaded. The error code tells a missing file, a read error and an
// exceeded limit apart, and callers pass that code on.
Result<std::vector<std::uint8_t>> ReadFile(const fs::path& path, std::uintmax_t limit) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return MakeError(ErrorCode::NotFound, path.string() + " is missing or not a file");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return MakeError(ErrorCode::Io, path.string() + " cannot be read: " + ec.message());
    if (size > limit)
        return MakeError(ErrorCode::Limit, path.string() + " is " + std::to_string(size) + " bytes, over " +
                                               std::to_string(limit));
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The stream iterators read from the buffer directly and do not report a short read through
    // the stream's state; comparing the count with the size found earlier catches it.
    if (in.bad() || bytes.size() != size) return MakeError(ErrorCode::Io, path.string() + " cannot be read");
    return bytes;
}

// Copies each stored file the manifest lists from <folder>/assets into the cache's asset
// folder of the package, after checking it against its hash (its name). A file already
// there with the right content is left as it is; one with other content is replaced.
Status InstallAssets(game::DramaManifest& manifest, const fs::path& folder) {
    // Requires a manifest with a package; OpenDrama checks that before calling.
    const std::string& package = *manifest.Package;
    for (const game::ManifestAsset& asset : manifest.GetAllAssets()) {
        const std::string path = asset.Path.value_or("");
        const std::string hash = asset.Hash.value_or("");
        // The hash becomes a file name both in the folder and in the cache, so it must be a single
        // path component before any path is built from it.
        if (!game::FileUtil::SafeComponent(hash))
            return MakeError(ErrorCode::Format, "the manifest's asset " + path + " has no usable hash");
        auto target = game::DramaAssetProvider::ToDramaAssetPath(hash, package);
        if (!target) return MakeError(ErrorCode::Format, "the package name " + package + " is not usable");
        std::error_code ec;
        if (fs::is_regular_file(*target, ec)) {
            auto present = formats::Md5::FileHex(*target);
            // A file that cannot be hashed falls through and is installed again. Two manifest
            // entries with the same hash cost one copy, as the second finds the file the first one
            // wrote.
            if (present && *present == hash) continue;
        }
        auto bytes = ReadFile(folder / "assets" / hash, kMaxStoredBytes);
        if (!bytes) return MakeError(bytes.Err().Code, "the stored file of " + path + ": " + bytes.Message());
        // The hash is taken over the bytes in memory, the same ones written below, so the file
        // cannot change between check and copy.
        if (formats::Md5::Hex(*bytes) != hash)
            return MakeError(ErrorCode::Format,
                             "the stored file assets/" + hash + " of " + path + " does not match its hash");
        fs::create_directories(target->parent_path(), ec);
        if (ec)
            return MakeError(ErrorCode::Io, "the asset folder " + target->parent_path().string() +
                                                " cannot be made: " + ec.message());
        // On an error the files installed so far stay in the cache, and a later run skips those
        // that still match.
        if (auto written = storage::AtomicFile::Write(*target, *bytes); !written)
            return MakeError(ErrorCode::Io,
                             "the stored file of " + path + " cannot be installed: " + written.Message());
    }
    return {};
}

// The drama of the folder becomes the game manager's: a command engine with its manifest.
Result<game::DramaManifest*> OpenDrama(boot::Engine& engine, const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return MakeError(ErrorCode::NotFound,
                         "the drama pack folder " + folder.string() + " is not a folder");
    auto text = ReadFile(folder / "manifest.xml", kMaxManifestBytes);
    if (!text) return MakeError(text.Err().Code, "no drama manifest: " + text.Message());
    auto manifest = game::DramaManifest::FromXml(
        std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    if (!manifest)
        return MakeError(ErrorCode::Format, (folder / "manifest.xml").string() + " is not a drama manifest");
    if (!manifest->Package || !game::FileUtil::SafeComponent(*manifest->Package))
        return MakeError(ErrorCode::Format, (folder / "manifest.xml").string() + " names no usable package");
    // Installing comes before the game is booted, so a bad pack fails without a game manager
    // having been set up.
    if (auto installed = InstallAssets(*manifest, folder); !installed) return installed.Err();

    game::GameManagers managers;
    // The lines below use game->engine, so the command engine has to be requested here.
    managers.commandEngine = true;
    game::GameManager* game = game::BootGame(engine, managers).game;
    game->engine->Manifest = std::move(*manifest);
    // The package is read from the manifest's new home, because the local one has just been moved
    // from.
    game->PackageName = *game->engine->Manifest.Package;
    game::ResourceProvider::SetProvider(std::make_unique<game::DramaAssetProvider>());
    // The pointer refers to the manifest inside the game's command engine; the caller does not own
    // it.
    return &game->engine->Manifest;
}

}  // namespace

Status TestCanvas::Build(boot::Engine& engine) { return Build(engine, SORVANE_DEMO_DIR); }

Status TestCanvas::Build(boot::Engine& /*engine*/, const fs::path& demoFolder) {
    std::error_code ec;
    if (!fs::is_directory(demoFolder, ec))
        return MakeError(ErrorCode::NotFound,
                         "the demo drama folder " + demoFolder.string() + " is not a folder");
    // An absolute folder, so the prefix never reads as a web address.
    const fs::path root = fs::absolute(demoFolder, ec);
    if (ec)
        return MakeError(ErrorCode::Io, "the demo drama folder " + demoFolder.string() + ": " + ec.message());
    // Joining with an empty path adds a trailing separator: "/data/demo" becomes "/data/demo/", so
    // a relative name can follow it directly.
    game::PackFolderProvider::SetRootPrefix((root / "").string());
    game::ResourceProvider::SetProvider(std::make_unique<game::PackFolderProvider>());
    return Show("");
}

Status TestCanvas::BuildFromPack(boot::Engine& engine, const fs::path& folder) {
    auto manifest = OpenDrama(engine, folder);
    if (!manifest) return manifest.Err();
    // Looking in the manifest first gives an error that names the drama, instead of the general
    // one ReadStage would return. The game manager is already running by this point.
    if (!(*manifest)->FindAsset(StagePath))
        return MakeError(ErrorCode::NotFound, "the drama " + *(*manifest)->Package + " has no " + StagePath);
    return Show(" from " + *(*manifest)->Package);
}

}  // namespace desktop
