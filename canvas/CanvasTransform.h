// CanvasTransform: the placement of one canvas object, kept once as plain values and mirrored
// onto one engine object per canvas layer in which the object has content. Each engine object
// is a child of the parent transform's engine object of the same layer, so a canvas object
// tree becomes one engine tree per layer. The camera rig (CanvasCameraRig) is the transform at
// the top of every tree.
#pragma once

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/core/OrderedMap.h"
#include "platform/scene/GameObject.h"

namespace game {

class CanvasTransform {
public:
    using GameObject = platform::scene::GameObject;

    // parent: the transform above (null for the rig); it must outlive this one.
    explicit CanvasTransform(CanvasTransform* parent);
    virtual ~CanvasTransform() = default;
    CanvasTransform(const CanvasTransform&) = delete;
    CanvasTransform& operator=(const CanvasTransform&) = delete;

    // The engine object in each layer, by layer name, in the order they were made.
    platform::OrderedMap<std::string, platform::Ref<GameObject>> Objects;
    // The name of every engine object of this transform.
    std::string Name = "node";
    // x, y in canvas units; z is the depth.
    glm::vec3 Position{0.0f};
    // Local Euler angles in degrees (only z is set by the canvas).
    glm::vec3 Rotation{0.0f};
    // y is the uniform scale; x follows from it and Flip; z is 1.
    glm::vec3 Scale{1.0f};
    // Mirrored horizontally.
    bool Flip = false;
    CanvasTransform* Parent = nullptr;
    // The engine objects' active state.
    bool Visible = true;
    // The named position the object was last placed at.
    std::optional<std::string> PosName;

    void SetName(const std::string& name);
    // The engine object of the layer; null for an empty name, a layer without one, or one
    // that was destroyed. Creates nothing.
    GameObject* GetLayerObject(const std::string& layer) const;
    // The engine object of the layer, made (with the ancestors' ones it needs) when missing.
    // Null when the layer exists nowhere up the chain (no canvas layer of that name).
    GameObject* GetOrCreateLayerObject(const std::string& layer);

    // Every engine object's local position becomes Position.
    virtual void ApplyPosition();
    // Destroys every engine object (at the end of the frame) and forgets them; the values stay.
    virtual void Clear();
    // Scale.x becomes -Scale.y when flipped, else Scale.y; Scale.z 1; then every engine
    // object's local scale becomes Scale.
    virtual void ApplyScale();

    void SetPosition(float x, float y);
    void SetScale(float s);
    void SetRotation(float z);
    void SetVisible(bool visible);
};

}  // namespace game
