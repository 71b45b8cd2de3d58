// AnimatorController: the parameters, layers, states and transitions an Animator plays,
// read from "<path>.controller.json" (LoadController; templates link it as
// {"asset": "Anim/DialogFrame"}). Immutable once loaded and shared by every animator using it.
//
//   { "parameters": [ { "name": "Speed",  "type": "float", "default": 1 },
//                     { "name": "active", "type": "bool" },
//                     { "name": "tap",    "type": "trigger" } ],
//     "layers": [ { "name": "Base Layer", "defaultState": "idle",
//       "states": [
//         { "name": "idle", "clip": "Anim/Clips/Idle" },
//         { "name": "out",  "clip": { "length": 0.3, "curves": [ ... ] }, "speed": 1,
//           "speedParameter": "Speed",
//           "transitions": [ { "to": "stop", "exitTime": 1 } ] },
//         { "name": "stop" } ],
//       "anyStateTransitions": [
//         { "to": "out", "conditions": [ { "parameter": "tap", "mode": "If" } ] } ] } ] }
//
// - Parameter types: "float", "int", "bool", "trigger"; "default" is a number or a bool.
// - A state's "clip" is a clip resource path (see AnimationClip.h) or an inline clip object;
//   a state without a clip (or with a 0-second clip) runs on a 1-second timeline and
//   animates nothing. "speed" (default 1) is multiplied by the float parameter named in
//   "speedParameter" when given. Its full path is "<layer name>.<state name>".
// - A transition switches at once (no cross-fade) when all its conditions hold and, with
//   "exitTime", once the state's normalised time has reached it (in a looping state an
//   exit time below 1 is met each cycle at that fraction). It needs "exitTime" or at least
//   one condition. "offset" is the target's starting normalised time (default 0).
//   Any-state transitions are checked first; they never re-enter the current state unless
//   "canTransitionToSelf" is true. Triggers used by the transition taken are consumed.
// - Condition modes: "If", "IfNot" (bool, trigger); "Greater", "Less" (float, int, with
//   "threshold"); "Equals", "NotEqual" (int, with "threshold").
// - The layer's "defaultState" (default: its first state) is where it starts. Layers are
//   applied in order; a later layer overrides earlier ones on a shared property. A layer
//   with "weight" 0 advances but applies nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Result.h"

namespace platform::anim {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
// "float", "int", "bool" or "trigger", as controller files write them.
const char* ParameterTypeName(AnimatorParameterType t);

struct AnimatorParameter {
    std::string Name;
    AnimatorParameterType Type = AnimatorParameterType::Float;
    float DefaultFloat = 0;
    int DefaultInt = 0;
    bool DefaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int Parameter = -1;  // index into AnimatorController::Parameters
    ConditionMode Mode = ConditionMode::If;
    float Threshold = 0;
};

struct AnimatorTransition {
    int To = -1;  // state index in the layer
    bool HasExitTime = false;
    float ExitTime = 0;  // normalised
    float Offset = 0;    // normalised start time in the target
    bool CanTransitionToSelf = false;  // any-state transitions only
    std::vector<AnimatorCondition> Conditions;
};

struct AnimatorState {
    std::string Name;
    std::string FullPath;  // "Base Layer.idle"
    std::shared_ptr<AnimationClip> Clip;  // null: animates nothing
    float Speed = 1;
    int SpeedParameter = -1;  // float parameter index, or -1
    std::vector<AnimatorTransition> Transitions;

    // The timeline length in seconds: the clip's, or 1 without a clip or for a 0-second clip.
    float TimelineLength() const { return Clip && Clip->Length > 0 ? Clip->Length : 1.0f; }
    bool Loops() const { return Clip && Clip->Loop; }
};

struct AnimatorLayer {
    std::string Name;
    float Weight = 1;
    int DefaultState = 0;
    std::vector<AnimatorState> States;  // at least one
    std::vector<AnimatorTransition> AnyStateTransitions;

    // By name or full path; -1 when none.
    int FindState(std::string_view nameOrPath) const;
};

class AnimatorController {
public:
    std::string Name;  // the resource path, or the source given to Parse
    std::vector<AnimatorParameter> Parameters;
    std::vector<AnimatorLayer> Layers;  // at least one

    int FindParameter(std::string_view name) const;

    // Reads a controller; `source` names the file in errors. Clips named by path are loaded
    // through LoadClip's cache.
    static Result<std::shared_ptr<AnimatorController>> Parse(std::string_view text, const std::string& source);
};

// The controller at a resource path without extension ("Anim/DialogFrame" reads
// "Anim/DialogFrame.controller.json"). One still in use is handed out again. A failure logs
// one line naming the file.
Result<std::shared_ptr<AnimatorController>> LoadController(const std::string& path);

}  // namespace platform::anim
