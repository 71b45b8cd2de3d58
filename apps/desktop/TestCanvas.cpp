#include "apps/desktop/TestCanvas.h"

#include <memory>
#include <string>
#include <vector>

#include "canvas/CameraManager.h"
#include "canvas/CanvasManager.h"
#include "canvas/CanvasTransform.h"
#include "canvas/SceneHelpers.h"
#include "platform/log/Log.h"
#include "platform/boot/Engine.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"

namespace desktop {

namespace {

using namespace platform;
using game::CameraManager;
using game::CanvasManager;
using game::CanvasTransform;
using render::Color32;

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

// Waits for the game scene, then builds the canvas once; owns the canvas objects.
class TestCanvasBuilder : public scene::Behaviour {
    PF_COMPONENT(TestCanvasBuilder, scene::Behaviour)
public:
    scene::AsyncOperationPtr load;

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
        CanvasManager::SetSize(720, 1280);
        CanvasManager::AddLayer("bg", "background", 0.5f);
        CanvasManager::AddLayer("chara", "character", 1.0f);
        CanvasManager::AddLayer("fg", "foreground", 1.5f);
        Add("bg", {360, 640}, SolidSprite("backdrop", {30, 110, 120, 255}, {720, 720}), 1280.0f / 720.0f);
        Add("chara", {360, 800}, SolidSprite("red", {220, 40, 40, 255}, {240, 240}), 1.0f);
        Add("fg", {360, 300}, SolidSprite("yellow", {230, 200, 40, 255}, {200, 200}), 1.0f);

        // The canvas camera 40 units right: each layer shifts by influence x 40.
        game::CanvasCameraRig& rig = CanvasManager::CameraRig();
        rig.Position = {-40, 0, 0};
        rig.ApplyPosition();
        rig.SetScale(1);
        cameras->EffectOn(CameraManager::CameraKind::FOREGROUND, CameraManager::CameraEffect::GRAY, true);
        log::Log::Info("Test canvas built: three layers on the background, character and foreground cameras");
    }

private:
    void Add(const std::string& layer, glm::vec2 at, std::shared_ptr<render::Sprite> sprite, float stretchY) {
        m_nodes.push_back(std::make_unique<CanvasTransform>(&CanvasManager::CameraRig()));
        CanvasTransform& node = *m_nodes.back();
        node.SetName(layer + "-node");
        node.Position = {at, 0.0f};
        scene::GameObject* object = node.GetOrCreateLayerObject(layer);
        if (!object) {
            log::Log::Error("Test canvas: no layer {}", layer);
            return;
        }
        auto& renderer = game::SceneHelpers::CreateChildWithComponent<render::SpriteRenderer>(
            object->GetTransform(), layer + "-sprite", glm::vec3(0.0f), glm::vec3(1.0f, stretchY, 1.0f));
        renderer.SetSprite(std::move(sprite));
    }

    bool m_built = false;
    std::vector<std::unique_ptr<CanvasTransform>> m_nodes;
};

}  // namespace

void TestCanvas::Build(boot::Engine& /*engine*/) {
    scene::GameObject& holder = scene::GameObject::Create("TestCanvas");
    holder.AddComponent<TestCanvasBuilder>().load = scene::SceneManager::LoadSceneAsync("GameScene", true);
}

}  // namespace desktop
