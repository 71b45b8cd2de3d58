/*
 * Keeps one stage object in step with what scene calls set on it, and puts off the costly rebuild.
 * Init and SetObjectVar mark the entity dirty and raise the manager's LoadPending flag; the
 * manager's next ApplyLoad then calls ApplyPending, so several changes in between cost one
 * rebuild. Effect and colour act at once and are also stored, because a rebuild has to apply them
 * again. Calls that need the built tree, such as counted animations, speech and child positions,
 * run ApplyPending first.
 */
#include "canvas/CanvasEntity.h"

#include <functional>
#include <utility>

#include "canvas/CanvasManager.h"
#include "canvas/CanvasNode.h"

namespace game {

CanvasEntity::CanvasEntity()
    : CanvasObject(std::make_shared<CanvasData::Node>(), &CanvasManager::CameraRig()) {
    // The entity's own empty node is loaded here; the child that Init adds waits for ApplyPending.
    Load(*this, true, std::nullopt);
}

void CanvasEntity::Init(const std::string& id, NodePtr record) {
    Transform.SetName(id);
    // Must come before the record is moved into the child below.
    Type = record ? std::optional(record->id) : std::nullopt;
    Children.emplace();
    Children->push_back(std::make_shared<CanvasObject>(std::move(record), &Transform));
    Dirty = true;
    CanvasManager::LoadPending() = true;
}

void CanvasEntity::ApplyPending() {
    if (!Dirty) return;
    if (Children) {
        // The copy keeps the children alive and the loop valid even if loading changes the list.
        const auto keep = *Children;
        for (const auto& child : keep) child->Load(*this, true, std::nullopt);
    }
    if (EffectMaterial) SetMaterial(EffectMaterial);
    // White is the default and needs no second pass. The limit on the squared distance corresponds
    // to a distance of 0.00001, which absorbs rounding.
    const glm::vec4 d = Color.ToVec4() - glm::vec4(1.0f);
    if (d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w >= 1e-10f) CanvasObject::SetColor(Color);
    if (PendingAnim) {
        CanvasObject::SetAnim(*PendingAnim, PendingAnimPart.value_or(std::string()));
        // Cleared so that later rebuilds do not start the same animation again.
        PendingAnim.reset();
    }
    // Depths come after loading, because the spacing depends on how many children each object has.
    AssignDepths(*this, CanvasManager::DepthStep());
    Dirty = false;
}

std::optional<std::string> CanvasEntity::GetVar(std::string_view name) const {
    if (name.empty() || !Vars) return std::nullopt;
    auto it = Vars->find(name);
    if (it == Vars->end()) return std::nullopt;
    return it->second;
}

void CanvasEntity::SetObjectVar(const std::string& name, const std::string& value) {
    if (name.empty()) return;
    if (!Vars) Vars.emplace();
    auto it = Vars->find(name);
    // Setting the same value again costs no rebuild, but a name not set before counts as a change
    // even with an empty value.
    if (it != Vars->end() && it->second == value) return;
    (*Vars)[name] = value;
    Dirty = true;
    // Both marks are needed: without this one ApplyLoad returns before it looks at any entity.
    CanvasManager::LoadPending() = true;
}

void CanvasEntity::SetEffect(const std::string& effect) {
    CanvasManager* manager = CanvasManager::Instance();
    if (!manager) {
        EffectMaterial = nullptr;
        return;
    }
    if (effect == "greyscale")
        EffectMaterial = manager->GrayScaleMaterial;
    else if (effect == "sepia")
        EffectMaterial = manager->SepiaMaterial;
    else
        EffectMaterial = manager->SpriteDefaultMaterial;
    SetMaterial(EffectMaterial);
}

void CanvasEntity::SetColor(const platform::render::Color& color) {
    Color = color;
    CanvasObject::SetColor(color);
}

void CanvasEntity::SetAnim(const std::string& name, const std::string& part) {
    PendingAnim = name;
    PendingAnimPart = part;
    // A dirty entity starts the animation in ApplyPending, once its parts have been loaded.
    if (!Dirty) CanvasObject::SetAnim(name, part);
}

void CanvasEntity::SetAnim(const std::string& name, std::int32_t count, std::int32_t layer,
                           Callback onFinish) {
    ApplyPending();
    CanvasObject::SetAnim(name, count, layer, std::move(onFinish));
}

void CanvasEntity::SetSpeak(const std::optional<std::string>& path, float gain) {
    ApplyPending();
    CanvasObject::SetSpeak(path, gain);
}

CanvasPosScale CanvasEntity::GetPosScale(const std::string& childId) {
    CanvasPosScale own{GetName(), GetPos(), GetScale(), 1.0f};
    if (childId.empty()) return own;
    if (Dirty) ApplyPending();
    // Stays the answer when no descendant has the id.
    CanvasPosScale result = own;
    const CanvasCameraRig& rig = CanvasManager::CameraRig();
    std::function<void(CanvasObject&, const CanvasPosScale&, std::string)> walk =
        [&](CanvasObject& g, const CanvasPosScale& q, std::string layer) {
            // A node without a layer inherits its nearest ancestor's. The name is passed by value,
            // so siblings do not affect each other.
            if (g.Node->layer) layer = *g.Node->layer;
            if (g.Node->id == childId) {
                result = q;
                result.Influence = rig.GetInfluence(layer);
                return;
            }
            if (!g.Children) return;
            for (const auto& c : *g.Children) {
                // The parent's scale applies to the child's position: a parent at (100, 50) with
                // scale 2 and a child at (10, 5) with scale 0.5 give (120, 60) and scale 1.
                CanvasPosScale next{std::nullopt, c->GetPos() * q.Scale + q.Position, c->GetScale() * q.Scale,
                                    1.0f};
                walk(*c, next, layer);
            }
        };
    walk(*this, own, std::string());
    return result;
}

void CanvasEntity::AssignDepths(CanvasObject& object, float step) {
    if (!object.Children || object.Children->empty()) return;
    // With step 1 and three children d is 0.25, and they lie at -0.25, -0.5 and -0.75. Their own
    // children share out less than 0.25, so a subtree never reaches the next sibling's depth.
    const float d = step / static_cast<float>(object.Children->size() + 1);
    for (std::size_t k = 0; k < object.Children->size(); ++k) {
        CanvasObject& child = *(*object.Children)[k];
        child.SetDepth(-static_cast<float>(k + 1) * d);
        AssignDepths(child, d);
    }
}

}  // namespace game
