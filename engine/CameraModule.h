// CameraModule: the scene module that points the canvas camera and puts colour effects on the
// stage cameras. Script keywords write the camera's placement (a place and scale, or a named
// canvas position it follows) and the effect into the scene state; at a wait point the camera
// jumps there, or eases there over time when the step asked for a move. Its order is 1000: it
// is offered commands and presents its state after the other modules.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ModuleBase.h"
#include "engine/ModulePlacement.h"
#include "engine/SceneState.h"

namespace game {

struct CameraState : SceneStatePartOf<CameraState> {
    ModulePlacement placement;
    // Colour effect name (NORMAL, GRAY, SEPIA in any letter case) and the camera that carries
    // it (BACKGROUND, CHARACTER, FOREGROUND, OVERALL in any letter case).
    std::optional<std::string> effect;
    std::optional<std::string> camera;

    std::string GetName() const override { return "camera"; }
    PF_JSON_FIELDS(placement, effect, camera)
};

struct CameraMoveStep {
    ModulePlacement from;
    ModulePlacement to;
    float time = 0;  // seconds; while the move plays, its progress from 0 to 1
    std::optional<std::string> ease;

    PF_JSON_FIELDS(from, to, time, ease)
};

// This step's camera move, if any.
struct CameraMove : SceneStatePartOf<CameraMove> {
    std::optional<CameraMoveStep> move;

    std::string GetName() const override { return "camera"; }
    PF_JSON_FIELDS(move)
};

class CameraModule : public ModuleBase<CameraModule> {
    PF_COMPONENT(CameraModule, ModuleBase<CameraModule>)
public:
    static constexpr int Order = 1000;

    int GetOrder() override { return Order; }
    bool ApplyCommandToState(const std::string& name, const std::vector<std::string>& args, SceneState& state,
                             CommandEngine& engine) override;
    void Init() override;
    void ApplyState(CommandEngine& engine, SceneState& newState, SceneState& appliedState) override;
    void StateFromJSON(const std::string& text, SceneState& state) override;
    bool IsReady() override { return !m_currentMove.has_value(); }
    // finish: a running move ends at its target; otherwise it stops where it is.
    void Force(bool finish) override;
    void OnUpdate() override;

    // The named position the camera stands on, if any.
    const std::optional<std::string>& FollowedPosID() const { return m_followedPosID; }

private:
    void SetCamera(const ModulePlacement& placement);
    static void SetCamera(glm::vec2 position, float scale);

    std::optional<CameraMoveStep> m_currentMove;
    float m_moveSpeed = 0;  // 1 / the move's duration
    std::optional<std::string> m_followedPosID;
};

}  // namespace game
