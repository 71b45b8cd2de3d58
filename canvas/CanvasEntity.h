// CanvasEntity: the top-level canvas object the canvas manager creates for an object id. It
// sits on the camera rig and holds one child, the object of the node it instantiates, plus
// what the scene modules set on the id: object variables (variant choices, text contents), a
// colour effect, a colour and a pending curve animation. Changes that need a rebuild mark it
// dirty; ApplyPending rebuilds it in one pass.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "canvas/CanvasObject.h"

namespace game {

class CanvasEntity : public CanvasObject {
public:
    // Placed on the canvas manager's camera rig, with an empty plain node of its own.
    CanvasEntity();

    // The id of the canvas node this entity instantiates.
    std::optional<std::string> Type;
    // Object variables by the display name of the node that reads them; none until the first.
    std::optional<std::map<std::string, std::string, std::less<>>> Vars;
    bool Dirty = false;
    // Re-applied to the tree after each rebuild.
    platform::render::MaterialPtr EffectMaterial;
    std::optional<std::string> PendingAnim;
    std::optional<std::string> PendingAnimPart;
    platform::render::Color Color{1, 1, 1, 1};

    // Names the entity by the id and makes the (unbuilt) object of the record.
    void Init(const std::string& id, NodePtr record);
    // The rebuild: children loaded, effect, colour, pending animation, part depths.
    void ApplyPending();

    std::optional<std::string> GetVar(std::string_view name) const;
    // Marks the entity dirty when the value is new.
    void SetObjectVar(const std::string& name, const std::string& value);
    // "greyscale", "sepia", else the default sprite material, on the whole tree at once.
    void SetEffect(const std::string& effect);
    void SetColor(const platform::render::Color& color);
    using CanvasObject::SetAnim;
    // Curve animation on the entity or its parts of that display name, started now when the
    // entity is clean and again after the next rebuild.
    void SetAnim(const std::string& name, const std::string& part);
    void SetAnim(const std::string& name, std::int32_t count, std::int32_t layer, Callback onFinish) override;
    void SetSpeak(const std::optional<std::string>& path, float gain) override;

    const std::string& GetName() const override { return Transform.Name; }
    // The entity's own place, or that of the descendant whose node id is childId, accumulated
    // through its ancestors, with the influence of its layer.
    CanvasPosScale GetPosScale(const std::string& childId);
    // Each child k of n at depth -(k + 1) * step / (n + 1), recursively with that share.
    static void AssignDepths(CanvasObject& object, float step);
};

}  // namespace game
