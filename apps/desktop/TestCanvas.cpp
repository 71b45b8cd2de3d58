#include "apps/desktop/TestCanvas.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/FileUtil.h"
#include "app/GameManager.h"
#include "canvas/CameraManager.h"
#include "canvas/CanvasData.h"
#include "canvas/CanvasManager.h"
#include "canvas/CanvasNode.h"
#include "canvas/CanvasTransform.h"
#include "canvas/SceneHelpers.h"
#include "data/DramaAssetProvider.h"
#include "data/TextureCache.h"
#include "engine/CommandEngine.h"
#include "engine/DramaManifest.h"
#include "platform/boot/Engine.h"
#include "platform/formats/Md5.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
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
using game::CanvasTransform;
using render::Color32;
namespace fs = std::filesystem;

// A solid sprite `size` canvas units square (or wide x high).
std::shared_ptr<render::Sprite> SolidSprite(const char* name, Color32 fill, glm::vec2 size) {
    constexpr int side = 4;
    auto texture = render::Texture::Create(side, side, render::TextureFormat::RGBA32, false, name);
    if (!texture) {
        log::Log::Error("Test canvas: {}", texture.Message());
        return nullptr;
    }
    (void)(*texture)->SetPixels32(std::vector<Color32>(side * side, fill));
    (*texture)->Apply(false, false);
    // A sprite's size is its pixels over its pixels per unit; a non-square one is scaled in y.
    auto sprite = render::Sprite::Create(std::move(*texture), {0.5f, 0.5f}, side / size.x, name);
    if (!sprite) {
        log::Log::Error("Test canvas: {}", sprite.Message());
        return nullptr;
    }
    return std::move(*sprite);
}

// What the builder puts on the stage once the game scene is there.
struct CanvasPlan {
    struct Placed {
        std::string layer;
        std::string name;    // of the sprite object
        glm::vec2 at{0.0f};  // canvas units
        std::shared_ptr<render::Sprite> sprite;
        glm::vec2 scale{1.0f};  // the sprite object's local scale
        render::Color color{1, 1, 1, 1};
        bool visible = true;
    };
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<CanvasData::Layer> layers;
    std::vector<Placed> sprites;
    // Runs last, on the built stage.
    std::function<void(CameraManager&)> finish;
    std::string builtMessage;
    // Kept for as long as the canvas is shown (the texture cache of a drama's images).
    std::shared_ptr<void> keep;
};

// Waits for the game scene, then builds the plan's canvas once; owns the canvas objects.
class TestCanvasBuilder : public scene::Behaviour {
    PF_COMPONENT(TestCanvasBuilder, scene::Behaviour)
public:
    scene::AsyncOperationPtr load;
    CanvasPlan plan;

    void Update() override {
        if (m_built || !load || !load->IsDone()) return;
        m_built = true;
        if (!load->Ok()) {
            log::Log::Error("Test canvas: the game scene did not load: {}", load->Error());
            return;
        }
        CameraManager* cameras = CameraManager::Instance();
        if (!cameras) {
            log::Log::Error("Test canvas: the game scene has no CameraManager");
            return;
        }
        CanvasManager::ClearLayers();
        CanvasManager::SetSize(plan.width, plan.height);
        for (const CanvasData::Layer& layer : plan.layers)
            CanvasManager::AddLayer(layer.name, layer.camera, layer.influence);
        for (CanvasPlan::Placed& placed : plan.sprites) Add(placed);
        if (plan.finish) plan.finish(*cameras);
        log::Log::Info("{}", plan.builtMessage);
    }

private:
    void Add(CanvasPlan::Placed& placed) {
        m_nodes.push_back(std::make_unique<CanvasTransform>(&CanvasManager::CameraRig()));
        CanvasTransform& node = *m_nodes.back();
        node.SetName(placed.name + "-node");
        node.Position = {placed.at, 0.0f};
        scene::GameObject* object = node.GetOrCreateLayerObject(placed.layer);
        if (!object) {
            log::Log::Error("Test canvas: no layer {}", placed.layer);
            return;
        }
        auto& renderer = game::SceneHelpers::CreateChildWithComponent<render::SpriteRenderer>(
            object->GetTransform(), placed.name, glm::vec3(0.0f), glm::vec3(placed.scale, 1.0f));
        renderer.SetSprite(std::move(placed.sprite));
        renderer.SetColor(placed.color);
        renderer.SetEnabled(placed.visible);
    }

    bool m_built = false;
    std::vector<std::unique_ptr<CanvasTransform>> m_nodes;
};

void Show(CanvasPlan plan) {
    scene::GameObject& holder = scene::GameObject::Create("TestCanvas");
    TestCanvasBuilder& builder = holder.AddComponent<TestCanvasBuilder>();
    builder.plan = std::move(plan);
    builder.load = scene::SceneManager::LoadSceneAsync("GameScene", true);
}

// ---- A packed drama folder

// Manifests are small; a larger file is not one.
constexpr std::uintmax_t kMaxManifestBytes = 4u << 20;
// The largest stored file installed from a folder.
constexpr std::uintmax_t kMaxStoredBytes = 256u << 20;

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
    if (in.bad() || bytes.size() != size) return MakeError(ErrorCode::Io, path.string() + " cannot be read");
    return bytes;
}

// Copies each stored file the manifest lists from <folder>/assets into the cache's asset
// folder of the package, after checking it against its hash (its name). A file already
// there with the right content is left as it is; one with other content is replaced.
Status InstallAssets(game::DramaManifest& manifest, const fs::path& folder) {
    const std::string& package = *manifest.Package;
    for (const game::ManifestAsset& asset : manifest.GetAllAssets()) {
        const std::string path = asset.Path.value_or("");
        const std::string hash = asset.Hash.value_or("");
        if (!game::FileUtil::SafeComponent(hash))
            return MakeError(ErrorCode::Format, "the manifest's asset " + path + " has no usable hash");
        auto target = game::DramaAssetProvider::ToDramaAssetPath(hash, package);
        if (!target) return MakeError(ErrorCode::Format, "the package name " + package + " is not usable");
        std::error_code ec;
        if (fs::is_regular_file(*target, ec)) {
            auto present = formats::Md5::FileHex(*target);
            if (present && *present == hash) continue;
        }
        auto bytes = ReadFile(folder / "assets" / hash, kMaxStoredBytes);
        if (!bytes) return MakeError(bytes.Err().Code, "the stored file of " + path + ": " + bytes.Message());
        if (formats::Md5::Hex(*bytes) != hash)
            return MakeError(ErrorCode::Format,
                             "the stored file assets/" + hash + " of " + path + " does not match its hash");
        fs::create_directories(target->parent_path(), ec);
        if (ec)
            return MakeError(ErrorCode::Io, "the asset folder " + target->parent_path().string() +
                                                " cannot be made: " + ec.message());
        if (auto written = storage::AtomicFile::Write(*target, *bytes); !written)
            return MakeError(ErrorCode::Io,
                             "the stored file of " + path + " cannot be installed: " + written.Message());
    }
    return {};
}

// The drama of the folder becomes the game manager's: a command engine with its manifest.
Result<game::DramaManifest*> OpenDrama(const fs::path& folder) {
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
    if (auto installed = InstallAssets(*manifest, folder); !installed) return installed.Err();

    game::GameManager* game = game::GameManager::Instance();
    if (!game) game = &scene::GameObject::Create("GameManager").AddComponent<game::GameManager>();
    if (!game->engine)
        game->engine = &scene::GameObject::Create("Engine").AddComponent<game::CommandEngine>();
    game->engine->Manifest = std::move(*manifest);
    game->PackageName = *game->engine->Manifest.Package;
    game::ResourceProvider::SetProvider(std::make_unique<game::DramaAssetProvider>());
    return &game->engine->Manifest;
}

// The sprite of an image node: its texture through the cache, clamped, with the node's pivot
// at one pixel to a unit.
Result<std::shared_ptr<render::Sprite>> ImageSprite(game::TextureCache& cache,
                                                    const CanvasData::Image& image) {
    std::shared_ptr<render::Texture> texture;
    if (image.path.empty()) {
        texture = render::Texture::White();
    } else {
        texture = cache.Load(image.path);
        if (!texture)
            return MakeError(ErrorCode::NotFound,
                             "the image " + image.path + " of node " + image.id + " does not load");
    }
    texture->SetWrapMode(render::WrapMode::Clamp);
    return render::Sprite::Create(std::move(texture), image.GetPivot(), 1.0f, image.id);
}

}  // namespace

void TestCanvas::Build(boot::Engine& /*engine*/) {
    CanvasPlan plan;
    plan.width = 720;
    plan.height = 1280;
    plan.layers = {{"bg", "background", 0.5f}, {"chara", "character", 1.0f}, {"fg", "foreground", 1.5f}};
    plan.sprites = {{"bg",
                     "bg-sprite",
                     {360, 640},
                     SolidSprite("backdrop", {30, 110, 120, 255}, {720, 720}),
                     {1, 1280.0f / 720.0f}},
                    {"chara", "chara-sprite", {360, 800}, SolidSprite("red", {220, 40, 40, 255}, {240, 240})},
                    {"fg", "fg-sprite", {360, 300}, SolidSprite("yellow", {230, 200, 40, 255}, {200, 200})}};
    plan.finish = [](CameraManager& cameras) {
        // The canvas camera 40 units right: each layer shifts by influence x 40.
        game::CanvasCameraRig& rig = CanvasManager::CameraRig();
        rig.Position = {-40, 0, 0};
        rig.ApplyPosition();
        rig.SetScale(1);
        cameras.EffectOn(CameraManager::CameraKind::FOREGROUND, CameraManager::CameraEffect::GRAY, true);
    };
    plan.builtMessage = "Test canvas built: three layers on the background, character and foreground cameras";
    Show(std::move(plan));
}

Status TestCanvas::BuildFromPack(boot::Engine& /*engine*/, const fs::path& folder) {
    auto manifest = OpenDrama(folder);
    if (!manifest) return manifest.Err();
    const game::ManifestScene* chapter = nullptr;
    for (const game::ManifestChapter& episode : (*manifest)->Episodes)
        for (const game::ManifestScene& scene : episode.Chapters)
            if (!chapter && scene.Canvas && !scene.Canvas->empty()) chapter = &scene;
    if (!chapter)
        return MakeError(ErrorCode::NotFound,
                         "the drama " + *(*manifest)->Package + " has no chapter canvas");

    CanvasData canvas;
    if (!canvas.Load(*chapter->Canvas))
        return MakeError(ErrorCode::Format,
                         "the canvas " + *chapter->Canvas + " does not load (the log says why)");
    if (canvas.Width() < 1 || canvas.Height() < 1)
        return MakeError(ErrorCode::Format,
                         "the canvas " + *chapter->Canvas + " has no size (w and h from 1)");

    auto cache = std::make_shared<game::TextureCache>();
    cache->SetMaxCount(-1);
    CanvasPlan plan;
    plan.width = canvas.Width();
    plan.height = canvas.Height();
    plan.layers = canvas.Layers;
    Status failed;
    const glm::vec2 centre(plan.width / 2.0f, plan.height / 2.0f);
    for (const CanvasData::NodePtr& top : canvas.Nodes()) {
        top->ForEach(
            [&](const CanvasData::Node& node, glm::vec2 origin, float scale) {
                const auto* image = dynamic_cast<const CanvasData::Image*>(&node);
                if (!failed || !image) return;
                if (!image->layer || image->layer->empty()) {
                    log::Log::Warning("Test canvas: the image node {} names no layer; it is left out",
                                      image->id);
                    return;
                }
                auto sprite = ImageSprite(*cache, *image);
                if (!sprite) {
                    failed = sprite.Err();
                    return;
                }
                const glm::vec2 texels((*sprite)->GetRect().width, (*sprite)->GetRect().height);
                const float s = scale * image->scale;
                plan.sprites.push_back({*image->layer, image->id, origin + image->GetPos() * scale,
                                        std::move(*sprite), glm::vec2(image->w, image->h) * s / texels,
                                        render::Color(image->GetColor()), image->visible});
            },
            centre, 1.0f);
        if (!failed) return failed;
    }
    plan.builtMessage = "Test canvas built from " + *(*manifest)->Package + ": " +
                        std::to_string(plan.layers.size()) + " layers, " +
                        std::to_string(plan.sprites.size()) + " images of " + *chapter->Canvas;
    plan.keep = std::move(cache);
    Show(std::move(plan));
    return {};
}

}  // namespace desktop
