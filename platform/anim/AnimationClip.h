// AnimationClip: keyed curves over named properties of an object and its descendants, plus
// timed events, played by an Animator's states. A clip is JSON, either its own file
// ("<path>.anim.json", loaded by LoadClip) or written inline as a controller state's "clip".
//
//   { "name": "out", "length": 0.5, "loop": false,
//     "curves": [
//       { "path": "",      "property": "LocalScale.x",       "keys": [[0, 1], [0.5, 0]] },
//       { "path": "Panel", "property": "m_IsActive",         "keys": [[0, 1], [0.4, 0]] },
//       { "path": "Label", "property": "LabelAnimItem.m_display_num", "keys": [[0, 0], [0.5, 1200]] },
//       { "path": "",      "property": "CanvasGroup.Alpha",  "interpolation": "stepped", "keys": [[0, 1]] } ],
//     "events": [ { "time": 0.25, "method": "PlaySound", "arg": "Hit;3;0.5" } ] }
//
// - "path": descendant of the animator's object by child names ("a/b"); "" is the object itself.
// - "property":
//     "LocalPosition.x|y|z", "LocalScale.x|y|z", "LocalEulerAngles.x|y|z" (degrees)   transform
//     "m_IsActive"                                the object's active flag (value > 0.5: active)
//     "Color.r|g|b|a"                             colour channel of the object's Graphic or
//                                                 SpriteRenderer (also "<Type>.Color.<ch>")
//     "<Type>.<Field>"                            a Describe'd field of the first component of
//                                                 that type (or a subclass); ints are rounded,
//                                                 bools are value > 0.5
//     "<Type>.<Field>.x|y|z|w"                    one element of a vector field
// - "keys": [time, value] pairs, times in seconds, non-decreasing. "interpolation" is
//   "linear" (default) or "stepped" (each key holds until the next). Before the first key the
//   first value holds, after the last the last value. Active flags and bool fields always step.
// - "length": seconds; when left out, the latest key or event time. "loop": the clip repeats.
// - "events": "time" in seconds within the clip, "method" called by name on the components of
//   the animator's object (Invoker::CallByName) with "arg" (a string, "" when left out).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Result.h"

namespace platform::anim {

enum class CurveInterpolation { Linear, Stepped };

// Which kind of target a curve's property names; parsed once at load.
enum class CurveTarget {
    LocalPosition,
    LocalScale,
    LocalEulerAngles,
    Active,
    Color,  // a Graphic's or SpriteRenderer's colour channel
    Field,  // a Describe'd field
};

struct Keyframe {
    float Time = 0;
    float Value = 0;
};

struct AnimationCurve {
    std::string Path;
    std::string Property;  // as written
    CurveTarget Target = CurveTarget::Field;
    int Channel = -1;        // 0..3 for x|y|z|w or r|g|b|a; -1 for a whole scalar field
    std::string TypeName;    // Field and Color targets: the component class ("" = any graphic)
    std::string FieldName;   // Field targets
    CurveInterpolation Interpolation = CurveInterpolation::Linear;
    std::vector<Keyframe> Keys;  // at least one, times non-decreasing

    // The curve's value at `time` seconds (clamped to its first and last keys).
    float Evaluate(float time) const;
};

struct AnimationEvent {
    float Time = 0;  // seconds
    std::string Method;
    std::string Argument;
};

class AnimationClip {
public:
    std::string Name;
    float Length = 0;  // seconds
    bool Loop = false;
    std::vector<AnimationCurve> Curves;
    std::vector<AnimationEvent> Events;  // sorted by time

    // Reads a clip from its JSON object. `source` names the file (and the place inside it)
    // in error messages.
    static Result<std::shared_ptr<AnimationClip>> FromJsonValue(const nlohmann::ordered_json& json,
                                                                const std::string& source);
    static Result<std::shared_ptr<AnimationClip>> Parse(std::string_view text, const std::string& source);
};

// The clip at a resource path without extension ("Anim/Clips/DialogOut" reads
// "Anim/Clips/DialogOut.anim.json"). A clip still in use is handed out again. A failure logs
// one line naming the file.
Result<std::shared_ptr<AnimationClip>> LoadClip(const std::string& path);

}  // namespace platform::anim
