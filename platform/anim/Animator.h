// Animator: plays an AnimatorController on its object. Each layer is in one state at a time;
// the state's clip is sampled onto the object and its descendants, its events are called by
// name on the object's components, and transitions move between states on parameters and
// exit times. Active, enabled animators advance in step 10 of the frame by scaled time.
//
// Time: a state's time grows by dt x Speed x state speed (x its speed parameter). Its
// normalised time is time / length and is not wrapped: it passes 1 in states that do not
// loop (their pose holds at the end) and counts cycles in looping ones; running backwards
// (a negative speed) it falls below 0 in states that do not loop. Each event fires once for
// each time the state's time crosses it, in order, however large the step, including wraps.
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace platform::scene {
template <class T>
class Schema;
class GameObject;
struct FieldEntry;
}  // namespace platform::scene

namespace platform::anim {

struct AnimatorStateInfo {
    std::string FullPath;  // "Base Layer.out"; empty without a controller or for a bad layer
    std::string Name;      // "out"
    float NormalizedTime = 0;
    float Length = 0;  // seconds of the state's timeline
    float Speed = 1;   // the state's speed, with its speed parameter
    bool Loop = false;

    // True for the full path or the bare state name.
    bool IsName(std::string_view name) const { return !FullPath.empty() && (name == FullPath || name == Name); }
};

class Animator : public scene::Behaviour {
    PF_COMPONENT(Animator, scene::Behaviour)
public:
    static void Describe(scene::Schema<Animator>& s);
    ~Animator() override;

    // Play from a state's current time: the default of Play's normalizedTime.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    const std::shared_ptr<AnimatorController>& Controller() const { return m_controller; }
    // Every layer goes to its default state at time 0 and the parameters to their defaults.
    void SetController(std::shared_ptr<AnimatorController> controller);

    // Multiplies every state's speed; 0 holds the pose, a negative value runs backwards.
    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }

    // Switches a layer to a state by name or full path ("out" or "Base Layer.out"). layer -1
    // takes the first layer that has the state. normalizedTime kKeepTime: stay where it is
    // when the layer is already in that state, else start at 0. Unknown states log and
    // change nothing.
    void Play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);

    // Parameters. A missing name or a parameter of another type logs a warning and changes
    // nothing; the getters then give 0 / false.
    void SetFloat(const std::string& name, float value);
    void SetInteger(const std::string& name, int value);
    void SetBool(const std::string& name, bool value);
    // A trigger stays set until a transition uses it or it is reset.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    float GetFloat(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    bool GetBool(const std::string& name) const;  // bools and triggers

    int LayerCount() const { return static_cast<int>(m_layers.size()); }
    AnimatorStateInfo GetCurrentStateInfo(int layer) const;

    // One step of `seconds` (scaled): time, events, transitions, then the pose. Step 10 calls
    // it on every active, enabled animator.
    void Advance(float seconds);
    static void AdvanceAll(float seconds);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct LayerState {
        int State = 0;
        double Time = 0;     // seconds on the state's timeline
        bool Fresh = true;   // the state was entered and has not moved yet
        unsigned Generation = 0;  // new on every state change or reset
    };
    struct ParamValue {
        float F = 0;
        int I = 0;
        bool B = false;
    };
    enum class FieldMode { Unknown, Float, Int, Bool, Element, Failed };
    struct Binding {
        const AnimationCurve* Curve = nullptr;
        Ref<scene::GameObject> Object;
        Ref<scene::Component> Target;  // Field and Color targets
        const scene::FieldEntry* Field = nullptr;
        FieldMode Mode = FieldMode::Unknown;
        std::shared_ptr<glm::vec3> Euler;  // shared by the rotation curves of one transform
        bool Warned = false;
    };

    void ResetLayers();
    void ResetParameters();
    int Param(const std::string& name, AnimatorParameterType type, const char* op) const;
    void EnterState(int layer, int state, double time);
    void FireEvents(int layer, double from, double to, bool inclusiveStart);
    bool ConditionsHold(const AnimatorTransition& tr) const;
    bool ExitTimeReached(const AnimatorTransition& tr, const AnimatorState& s, double prevN, double newN) const;
    void CheckTransitions(int layer, double prevTime);
    void ApplyPose(int layer);
    Binding& BindingFor(const AnimationCurve& curve);
    bool Resolve(Binding& b);
    void Apply(Binding& b, float value);
    void Warn(Binding& b, const std::string& what);
    std::string Where() const;

    std::shared_ptr<AnimatorController> m_controller;
    float m_speed = 1;
    std::vector<LayerState> m_layers;
    std::vector<ParamValue> m_params;
    std::unordered_map<const AnimationCurve*, Binding> m_bindings;  // cleared with the controller
    bool m_resetOnEnable = false;
    unsigned m_nextGeneration = 0;
};

}  // namespace platform::anim
