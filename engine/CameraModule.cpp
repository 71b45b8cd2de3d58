/*
 * Keeps the camera's wanted placement and effect in the scene state and brings the canvas camera
 * in line with them. ApplyState jumps to the new placement first, then, if the step holds a timed
 * move, goes back to its start and lets OnUpdate play it. While a move runs it alone drives the
 * camera; otherwise OnUpdate keeps reading the followed position, if there is one. m_currentMove
 * and m_followedPosID carry this between frames.
 */
#include "engine/CameraModule.h"

#include "canvas/CameraManager.h"
#include "canvas/CanvasManager.h"
#include "platform/core/Text.h"
#include "platform/loop/Time.h"

namespace game {

namespace {

using platform::Text;
using Effect = CameraManager::CameraEffect;
using Kind = CameraManager::CameraKind;

// Upper-cases the ASCII letters of the name and looks for an exact match among the enum's names,
// so "gray" finds GRAY. An absent or unknown name gives none.
template <class E>
std::optional<E> EnumByUpperName(const std::optional<std::string>& name) {
    if (!name) return std::nullopt;
    const std::string upper = Text::ToUpperAscii(*name);
    for (const platform::EnumName& n : PfEnumNames(static_cast<E*>(nullptr)))
        if (n.Name == upper) return static_cast<E>(n.Number);
    return std::nullopt;
}

// An absent or unknown effect counts as NORMAL, so a misspelt name clears the effect.
Effect ParseEffect(const std::optional<std::string>& name) {
    return EnumByUpperName<Effect>(name).value_or(Effect::NORMAL);
}

void EffectOn(const std::optional<std::string>& camera, Effect effect) {
    const std::optional<Kind> kind = EnumByUpperName<Kind>(camera);
    CameraManager* cameras = CameraManager::Instance();
    if (kind && cameras) cameras->EffectOn(*kind, effect, true);
}

}  // namespace

bool CameraModule::ApplyCommandToState(const std::string& name, const std::vector<std::string>& args,
                                       SceneState& state, CommandEngine&) {
    if (name == "camera_effect") {
        const auto named = ParseNamedArgs(args, 0, {"camera", "effect"});
        auto camera = named.find("camera");
        auto effect = named.find("effect");
        CameraState& s = state.GetPermanent<CameraState>();
        // Both arguments are needed; with either one missing, the camera and its effect are both
        // cleared.
        if (camera != named.end() && effect != named.end()) {
            s.camera = camera->second;
            s.effect = effect->second;
        } else {
            s.camera.reset();
            s.effect.reset();
        }
        return true;
    }
    if (name == "camera_move") {
        ModulePlacement target;
        float time = 0;
        std::optional<std::string> ease;
        for (const auto& [key, value] : ParseNamedArgs(args, 0, {"x", "y", "scale", "time"})) {
            if (target.SetArg(key, value)) continue;
            if (key == "time")
                time = ParseFloatArg(value, 0);
            else if (key == "ease")
                ease = value;
        }
        CameraState& s = state.GetPermanent<CameraState>();
        CameraMove& move = state.GetImmediate<CameraMove>();
        // The start is the placement wanted so far, so it must be read before s.placement is
        // overwritten below. Of two moves in one step the later wins and starts at the first one's
        // target; a later move without time drops the earlier one.
        if (time > 0)
            move.move = CameraMoveStep{s.placement, target, time, ease};
        else
            move.move.reset();
        s.placement = std::move(target);
        return true;
    }
    return false;
}

void CameraModule::Init() { SetCamera(ModulePlacement{}); }

void CameraModule::ApplyState(CommandEngine&, SceneState& newState, SceneState& appliedState) {
    const CameraState& next = newState.GetPermanent<CameraState>();
    CameraState& shown = appliedState.GetPermanent<CameraState>();

    if (!next.placement.NearlyEquals(shown.placement, 0.001f)) {
        m_currentMove.reset();
        SetCamera(next.placement);
        shown.placement = next.placement;
    }
    if (next.effect != shown.effect || next.camera != shown.camera) {
        // When the effect changes camera, the old one is reset first: from GRAY on CHARACTER to
        // SEPIA on BACKGROUND, CHARACTER gets NORMAL, then BACKGROUND gets SEPIA.
        if (next.camera != shown.camera && ParseEffect(shown.effect) != Effect::NORMAL)
            EffectOn(shown.camera, Effect::NORMAL);
        if (next.camera && !next.camera->empty()) EffectOn(next.camera, ParseEffect(next.effect));
        shown.effect = next.effect;
        shown.camera = next.camera;
    }
    const CameraMove* move = newState.immediate.Find<CameraMove>();
    // A move without a duration (only possible in a state text) is already in place.
    if (move && move->move && move->move->time > 0) {
        m_currentMove = move->move;
        // Read the duration before the next line clears it, as the field then counts progress. A 4
        // second move gives 0.25 per second, so progress is 0.5 after 2 seconds.
        m_moveSpeed = 1 / m_currentMove->time;
        m_currentMove->time = 0;
        SetCamera(m_currentMove->from);
    }
}

void CameraModule::StateFromJSON(const std::string& text, SceneState& state) {
    state.permanent.FromJson<CameraState>(text);
    state.immediate.FromJson<CameraMove>(text);
}

void CameraModule::Force(bool finish) {
    if (finish && m_currentMove) SetCamera(m_currentMove->to);
    m_currentMove.reset();
}

void CameraModule::OnUpdate() {
    if (m_currentMove) {
        CameraMoveStep& move = *m_currentMove;
        move.time += m_moveSpeed * platform::loop::Time::DeltaTime();
        const float progress = move.time;
        SetCamera(ModulePlacement::Lerp(move.from, move.to, progress, move.ease.value_or(std::string())));
        if (progress >= 1) m_currentMove.reset();
    } else if (m_followedPosID) {
        // Looked up again on each frame without a move, so the camera keeps up if the named
        // position changes.
        const ModulePlacement p = ModulePlacement::FromPosID(*m_followedPosID);
        SetCamera(p.Position(), p.scale);
    }
}

void CameraModule::SetCamera(const ModulePlacement& placement) {
    // A named position is remembered for OnUpdate to follow; a plain placement ends the following.
    if (placement.HasPosID()) {
        m_followedPosID = placement.posID;
        const ModulePlacement p = ModulePlacement::FromPosID(*placement.posID);
        SetCamera(p.Position(), p.scale);
    } else {
        m_followedPosID.reset();
        SetCamera(placement.Position(), placement.scale);
    }
}

void CameraModule::SetCamera(glm::vec2 position, float scale) {
    // The position is scaled too: (10, 20) at scale 2 sets the camera to (20, 40).
    CanvasManager::SetCameraPos(position * scale);
    CanvasManager::SetCameraScale(scale);
}

}  // namespace game
