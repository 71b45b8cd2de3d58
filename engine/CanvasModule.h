// CanvasModule: the scene module of the free canvas objects a script places by name (props,
// effects, overlays). Script keywords keep an ordered list of named items in the scene state,
// back to front; at a wait point the module creates, updates, reorders and removes the canvas
// objects, fading them in or out over 0.2 s when asked.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/ModuleBase.h"
#include "engine/ModulePlacement.h"
#include "engine/OrderedKeyedList.h"
#include "engine/SceneState.h"

namespace game {

struct CanvasItem {
    std::optional<std::string> node;  // the canvas node the object is made from
    std::map<std::string, std::string> vars;
    std::optional<std::string> effect;  // canvas effect name
    std::optional<std::string> anim;
    bool loop = false;  // the animation plays without end instead of once
    ModulePlacement placement;
    bool fade = false;     // the next appearance or removal fades
    bool removed = false;  // the item is being removed

    PF_JSON_FIELDS(node, vars, effect, anim, loop, placement, fade, removed)
};

struct CanvasState : SceneStatePartOf<CanvasState> {
    // Keyed by the canvas object id; list order is the drawing order, back to front.
    OrderedKeyedList<CanvasItem> items;

    std::string GetName() const override { return "canvas"; }
    PF_JSON_FIELDS(items)
};

class CanvasModule : public ModuleBase<CanvasModule> {
    PF_COMPONENT(CanvasModule, ModuleBase<CanvasModule>)
public:
    enum class FadeState { FADE_NONE = 0, FADE_OUT = 1, FADE_IN = 2 };
    struct CanvasFade {
        FadeState fadeState = FadeState::FADE_NONE;
        float progress = 0;
        std::string name;  // the object id
    };

    // Progress units per second: a fade lasts 0.2 s.
    static constexpr float FadeSpeed = 5;

    bool ApplyCommandToState(const std::string& name, const std::vector<std::string>& args, SceneState& state,
                             CommandEngine& engine) override;
    void Init() override { m_fades.clear(); }
    void ApplyState(CommandEngine& engine, SceneState& newState, SceneState& appliedState) override;
    void StateFromJSON(const std::string& text, SceneState& state) override;
    bool IsReady() override;
    // Every fade ends at once (a fading-out object is removed), whatever the argument.
    void Force(bool finish) override;
    void OnUpdate() override;

    const std::vector<CanvasFade>& Fades() const { return m_fades; }

private:
    void Add(const std::string& name, CanvasItem& item);
    CanvasFade* FindFade(const std::string& name);
    bool FadingOut(const std::string& name);

    std::vector<CanvasFade> m_fades;
};

}  // namespace game
