#include "canvas/CanvasManager.h"

#include <algorithm>
#include <memory>

#include "platform/core/StaticRegistry.h"
#include "platform/scene/World.h"

namespace game {

namespace {

struct LayerState {
    std::vector<std::unique_ptr<CanvasLayer>> layers;
    std::unique_ptr<CanvasCameraRig> rig = std::make_unique<CanvasCameraRig>();
    std::int32_t width = 0, height = 0;
};

LayerState& State() {
    static LayerState state;
    return state;
}

// The engine objects belong to the world being reset; only the records go.
PF_STATIC_RESET(CanvasManagerLayers, [] { State() = LayerState{}; });

}  // namespace

// The manager holds no canvas objects and no adopted canvas until canvas loading is in place, so
// every query finds nothing and every placement names no object.
CanvasPosScale CanvasManager::GetObjectPosScale(std::string_view, bool) { return CanvasPosScale{}; }

bool CanvasManager::SetPos(std::string_view, glm::vec2, float) { return false; }

bool CanvasManager::SetPos(std::string_view, std::string_view) { return false; }

std::int32_t CanvasManager::Width() { return State().width; }

std::int32_t CanvasManager::Height() { return State().height; }

void CanvasManager::SetSize(std::int32_t width, std::int32_t height) {
    State().width = width;
    State().height = height;
    FitLayers();
}

CanvasLayer* CanvasManager::FindLayer(std::string_view name) {
    for (auto& layer : State().layers)
        if (layer->Name() == name) return layer.get();
    return nullptr;
}

const std::vector<std::unique_ptr<CanvasLayer>>& CanvasManager::Layers() { return State().layers; }

CanvasLayer& CanvasManager::AddLayer(const std::string& name, const std::string& cameraName,
                                     float influence) {
    auto& layers = State().layers;
    auto same = std::find_if(layers.begin(), layers.end(), [&](const auto& l) { return l->Name() == name; });
    if (same != layers.end()) {
        (*same)->Destroy();
        layers.erase(same);
        if (CanvasTransform::GameObject* old = CameraRig().GetLayerObject(name))
            platform::scene::Destroy(*old);
        CameraRig().Objects.Erase(name);
    }
    layers.push_back(std::make_unique<CanvasLayer>(name, cameraName));
    CanvasCameraRig& rig = CameraRig();
    rig.AddLayer(name, influence);
    rig.ApplyPosition();
    rig.ApplyScale();
    return *layers.back();
}

void CanvasManager::ClearLayers() {
    CameraRig().Clear();
    for (auto& layer : State().layers) layer->Destroy();
    State().layers.clear();
}

void CanvasManager::FitLayers() {
    for (auto& layer : State().layers) layer->Fit();
}

CanvasCameraRig& CanvasManager::CameraRig() { return *State().rig; }

}  // namespace game
