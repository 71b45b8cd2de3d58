// CanvasObject: the live instance of one canvas node record. Objects form a tree that mirrors
// the node tree; the top of each tree is a CanvasEntity (canvas/CanvasEntity.h), which the
// canvas manager creates per object id. Building (Load) makes what the node's kind calls for:
// sprites, text meshes, armatures, one chosen variant, and the containers whose per-frame
// motion (canvas/CanvasMotion.cpp) moves, fades, scrolls or breathes their children.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "canvas/CanvasData.h"
#include "canvas/CanvasNode.h"
#include "canvas/CanvasTransform.h"
#include "platform/core/Object.h"
#include "platform/render/Color.h"
#include "platform/render/Renderer.h"

namespace platform::skeleton {
class Armature;
class AnimationState;
}  // namespace platform::skeleton

namespace game {

class CanvasEntity;
struct CanvasPosScale;

// Lip-sync of one armature: levels per second read from a level file, blended between the
// "speak_min" and "speak_max" states on animation layer 1.
struct SpeakState {
    std::int32_t Rate = 0;     // levels per second
    std::int32_t Elapsed = 0;  // milliseconds since the start
    std::vector<float> Levels;
    platform::skeleton::AnimationState* MinState = nullptr;
    platform::skeleton::AnimationState* MaxState = nullptr;
};

class CanvasObject {
public:
    using NodePtr = CanvasData::NodePtr;
    // Called once per frame with the frame's elapsed milliseconds.
    using FrameFunction = std::function<void(std::int32_t)>;
    using Callback = std::function<void()>;

    // parent: the transform above (the camera rig for an entity); it must outlive this object.
    CanvasObject(NodePtr node, CanvasTransform* parent);
    virtual ~CanvasObject();
    CanvasObject(const CanvasObject&) = delete;
    CanvasObject& operator=(const CanvasObject&) = delete;

    CanvasTransform Transform;
    // Shared with the canvas, never changed.
    const NodePtr Node;
    // None until the first LoadChildren.
    std::optional<std::vector<std::shared_ptr<CanvasObject>>> Children;
    // Set by the "dragonbones" kind.
    platform::Ref<platform::skeleton::Armature> Armature;
    // The one per-frame motion; none when the object stands still. Held by pointer so a
    // running step may replace itself.
    std::shared_ptr<FrameFunction> FrameAction;
    // Called on each completion of a skeletal animation state on layer 0.
    Callback OnAnimComplete;
    // Built at least once since the last Clear.
    bool Built = false;
    // The object variable value of the last build; none when it was unset.
    std::optional<std::string> AppliedValue;
    std::optional<SpeakState> Speak;

    // Builds or rebuilds the object and its subtree. entity: the tree's entity (variables,
    // scope of tag nodes); visible: inherited visibility; layer: inherited layer, none at the top.
    bool Load(CanvasEntity& entity, bool visible, const std::optional<std::string>& layer);
    // Creates the child objects on the first call and loads them; later calls reload them.
    void LoadChildren(CanvasEntity& entity, bool visible, const std::optional<std::string>& layer);
    // Destroys the subtree's engine objects and child objects; the transform's values stay.
    void Clear();
    // This object, then each child's subtree in order.
    void ForEach(const std::function<void(CanvasObject&)>& action);
    // Chooses the armature slots' displays by tag ("key:tag,tag,key2:tag").
    void ApplySlotTags(std::string_view tags);

    const std::string& GetId() const { return Node->id; }
    // The node's display name; an entity answers its id.
    virtual const std::string& GetName() const { return Node->name; }
    const std::optional<std::string>& GetLayer() const { return Node->layer; }
    // The layer the last build resolved; empty before it.
    const std::string& ResolvedLayer() const { return m_layer; }
    glm::vec2 GetPos() const;
    float GetScale() const;
    void SetDepth(float z);

    // ---- Visibility, colour, material, hit test

    // Without a part: this object's transform. With one: every object of that display name
    // in the subtree, at any depth.
    void ShowObject(bool visible, const std::optional<std::string>& part);
    // The material colour of every renderer in the subtree.
    void SetColor(const platform::render::Color& color);
    // The material of every sprite renderer in the subtree; nothing for none.
    void SetMaterial(const platform::render::MaterialPtr& material);
    // True when a sprite of the subtree in that layer has a texel above zero alpha at the
    // world point.
    bool HitTest(const std::string& layer, glm::vec3 worldPoint) const;

    // ---- Motion (canvas/CanvasMotion.cpp)

    void Tick(std::int32_t dt);
    void SetFrameAction(FrameFunction action);
    // Curve animation of that resource on this object; onFinish when it ends or cannot start.
    void SetAnim(const std::string& name, Callback onFinish);
    // Curve animation on this object when part is empty or its display name, else on the
    // children by the same rule.
    void SetAnim(const std::string& name, const std::string& part);
    // Skeletal animation in the subtree; else, on layer 0, a curve animation on this object.
    // count: plays (0 without end, below 0 jumps to the last pose).
    virtual void SetAnim(const std::string& name, std::int32_t count, std::int32_t layer, Callback onFinish);
    // One skeletal animation on this object's armature; null without one.
    platform::skeleton::AnimationState* PlayAnimation(const std::string& name, std::int32_t count,
                                                      std::int32_t layer, const std::string& group = {});
    void SetPos(float x, float y, float scale);
    // Moves over `duration` seconds (the scale geometrically); onFinish when it arrives.
    void SetPos(float x, float y, float scale, float duration, Callback onFinish);
    void SetScrollAnim(float speedx, float speedy, float perspx, float perspy, float scalex, float scaley);
    void ApplyBreathAnim();
    // Lip-sync from a level file resource; a none or empty path stops it.
    virtual void SetSpeak(const std::optional<std::string>& path, float gain);
    void TickSpeak(std::int32_t dt);
    // Skipping ahead: with flag, ends lip-sync and pushes the motion 9,000 ms; children get
    // false; finite skeletal animations run to their end.
    void Finish(bool flag);

    // The milliseconds a finishing push gives the object's own motion.
    static constexpr std::int32_t FinishPushMs = 9000;

protected:
    // The engine objects' direct children, with the visitor.
    template <class F>
    void ForEachLeaf(F&& visit) const;

private:
    void BuildImage(bool shown);
    void BuildText(bool shown);
    void BuildArmature();
    void BuildVariants(CanvasEntity& entity, bool shown);
    void BuildSequence(CanvasEntity& entity, bool shown);
    void StartCameraAlpha();
    void CallChildren(const std::function<void(CanvasObject&)>& action);

    std::string m_layer;
    // Alive while this object lives; event handlers of the armature check it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

template <class F>
void CanvasObject::ForEachLeaf(F&& visit) const {
    for (const auto& [layer, object] : Transform.Objects) {
        if (!object) continue;
        const platform::scene::Transform& t = object->GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i) visit(t.GetChild(i).GetGameObject());
    }
}

}  // namespace game
