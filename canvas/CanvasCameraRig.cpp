/*
 * Spreads the canvas camera's position and zoom over the layers through a flat list that AddLayer
 * rebuilds from Objects and Influences. A layer without a factor counts as 1. Both apply methods
 * skip targets that are gone, and AddLayer itself applies nothing, so a new layer takes its place
 * at the next apply.
 */
#include "canvas/CanvasCameraRig.h"

#include <algorithm>

namespace game {

void CanvasCameraRig::AddLayer(const std::string& layer, float factor) {
    if (!GetOrCreateLayerObject(layer)) return;
    Influences[layer] = factor;
    LayerInfluences.clear();
    for (auto& [name, object] : Objects) {
        if (!object) continue;
        auto it = Influences.find(name);
        LayerInfluences.push_back({platform::Ref<platform::scene::Transform>(object->GetTransform()),
                                   it != Influences.end() ? it->second : 1.0f});
    }
}

float CanvasCameraRig::GetInfluence(const std::string& layer) const {
    if (layer.empty()) return 1.0f;
    auto it = Influences.find(layer);
    return it != Influences.end() ? it->second : 1.0f;
}

void CanvasCameraRig::ApplyPosition() {
    for (const LayerInfluence& li : LayerInfluences)
        if (li.Target)
            li.Target->SetLocalPosition({li.Factor * Position.x, li.Factor * Position.y, Position.z});
}

void CanvasCameraRig::Clear() {
    CanvasTransform::Clear();
    LayerInfluences.clear();
}

void CanvasCameraRig::ApplyScale() {
    Scale.x = Scale.y;
    const float k = Scale.y;
    for (const LayerInfluence& li : LayerInfluences) {
        if (!li.Target) continue;
        const float t = std::clamp(li.Factor, 0.0f, 1.0f);
        // With Scale.y = 2 and factor 0.5, s = 1 + (2 - 1) * 0.5 = 1.5; a factor of 1.5 is clamped
        // to 1 and gives 2.
        const float s = UnitScale.x + (k - UnitScale.x) * t;
        li.Target->SetLocalScale({s, s, UnitScale.z});
    }
}

}  // namespace game
