// CanvasCameraRig: the transform at the top of every canvas object tree. It carries the
// canvas camera's position (stored as Position = (-cx, -cy, z)) and zoom (Scale.y) and applies
// them to its engine object in each registered layer in proportion to that layer's influence
// factor: the canvas's parallax. Positions take the factor as it is (above 1 a layer moves
// further than the camera, below 0 against it); scales take it clamped to [0, 1].
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "canvas/CanvasTransform.h"
#include "platform/scene/Transform.h"

namespace game {

class CanvasCameraRig : public CanvasTransform {
public:
    struct LayerInfluence {
        // The rig's engine object in one layer.
        platform::Ref<platform::scene::Transform> Target;
        float Factor = 1.0f;
    };

    CanvasCameraRig() : CanvasTransform(nullptr) {}

    // The rig's engine object per registered layer, with that layer's factor, in the order the
    // engine objects were made.
    std::vector<LayerInfluence> LayerInfluences;
    // Influence factor by layer name.
    std::unordered_map<std::string, float> Influences;
    // The scale at influence 0.
    static constexpr glm::vec3 UnitScale{1.0f, 1.0f, 1.0f};

    // Makes the rig's engine object in the canvas layer and registers the factor; nothing when
    // no canvas layer has that name.
    void AddLayer(const std::string& layer, float factor);
    // 1 for an empty name or a layer without a factor.
    float GetInfluence(const std::string& layer) const;

    // Each target's local position = (f * Position.x, f * Position.y, Position.z).
    void ApplyPosition() override;
    // The base Clear, then no layer is registered; the factors are kept.
    void Clear() override;
    // Scale.x = Scale.y (never flipped); each target's local scale = UnitScale moved towards
    // (k, k, 1) by f clamped to [0, 1].
    void ApplyScale() override;
};

}  // namespace game
