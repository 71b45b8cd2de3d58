/*
 * Steps the running animators and writes their sampled curves onto scene objects. AdvanceAll walks
 * a shared list that OnEnable and OnDisable maintain. For one animator, Advance first moves the
 * layers' time, calls crossed events and takes transitions, then samples the poses in a second
 * pass. Layer states and parameter values are vectors parallel to the controller's Layers and
 * Parameters, so SetController rebuilds both. Curves reach their targets through cached bindings
 * keyed by curve address. Events and setters run game code that can destroy, disable or switch the
 * animator, so the step checks for that after calling them.
 */
#include "platform/anim/Animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/core/StaticRegistry.h"
#include "platform/core/Value.h"
#include "platform/log/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/routine/Invoker.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/TypeInfo.h"
#include "platform/ui/Graphic.h"

namespace platform::anim {

namespace {

// Animators that are active and enabled, in the order they became so.
std::vector<Ref<Animator>>& Running() {
    static std::vector<Ref<Animator>> list;
    return list;
}
PF_STATIC_RESET(Animator_Running, [] { Running().clear(); });

// Event crossings handled in one step of one layer; more (a tiny looping clip and a huge
// step) are dropped rather than stalling the frame.
constexpr std::size_t kMaxEventsPerStep = 1024;

// Starts at the component's own type and climbs the Base chain, so a curve that names a base class
// also matches components derived from it.
bool HasTypeNamed(const scene::Component& c, const std::string& name) {
    for (const scene::TypeInfo* t = &c.GetType(); t; t = t->Base)
        if (t->Name == name) return true;
    return false;
}

}  // namespace

void Animator::Describe(scene::Schema<Animator>& s) {
    s.Asset("Controller", &Animator::Controller, &Animator::SetController).Field("Speed", &Animator::Speed, &Animator::SetSpeed);
}

Animator::~Animator() {
    auto& list = Running();
    // Drops this animator's entry and any already empty ones, so the entry goes whether or not its
    // Ref still points here during destruction.
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Ref<Animator>& r) { return !r || r.Get() == this; }),
               list.end());
}

void Animator::OnEnable() {
    // The flag is set by OnDisable, so the first enable skips the reset and a Play made before it
    // is kept. Later enables reset the layers but leave the parameter values as they were.
    if (m_resetOnEnable) {
        m_resetOnEnable = false;
        ResetLayers();
    }
    auto& list = Running();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(Ref<Animator>(this));
}

void Animator::OnDisable() {
    // As on a device, an animator that comes back starts over in its default states.
    m_resetOnEnable = true;
    auto& list = Running();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void Animator::AdvanceAll(float seconds) {
    // Callbacks may enable, disable or destroy animators and so change the running list; the copy
    // keeps this iteration valid. An animator enabled during the pass waits for the next one, and
    // one disabled during it fails the test below.
    const std::vector<Ref<Animator>> snapshot = Running();
    for (const auto& r : snapshot)
        if (r && r->IsActiveAndEnabled()) r->Advance(seconds);
    auto& list = Running();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Animator>& r) { return !r; }), list.end());
}

std::string Animator::Where() const {
    return fmt::format("Animator on \"{}\" ({})", m_gameObject ? GetGameObject().Name() : std::string("?"),
                       m_controller ? m_controller->Name : std::string("no controller"));
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    m_controller = std::move(controller);
    // Bindings are keyed by the address of curves owned by the old controller's clips. Those
    // curves may now be freed and their addresses reused, so no entry may survive the switch.
    m_bindings.clear();
    ResetParameters();
    ResetLayers();
}

// Rebuilds m_layers with one entry per controller layer, at time 0 and fresh. Taking new
// generation numbers lets a step in progress notice the reset even when the same controller was
// set again.
void Animator::ResetLayers() {
    m_layers.clear();
    if (!m_controller) return;
    for (const auto& layer : m_controller->Layers) {
        LayerState s;
        s.State = layer.DefaultState;
        s.Generation = ++m_nextGeneration;
        m_layers.push_back(s);
    }
}

// Keeps m_params index for index with the controller's Parameters; the lookups, conditions and
// speed parameters rely on that.
void Animator::ResetParameters() {
    m_params.clear();
    if (!m_controller) return;
    for (const auto& p : m_controller->Parameters) m_params.push_back(ParamValue{p.DefaultFloat, p.DefaultInt, p.DefaultBool});
}

// ---- parameters ----

int Animator::Param(const std::string& name, AnimatorParameterType type, const char* op) const {
    if (!m_controller) {
        log::Log::Warning("{}: {}(\"{}\") needs a controller", Where(), op, name);
        return -1;
    }
    int i = m_controller->FindParameter(name);
    if (i < 0) {
        log::Log::Warning("{}: {}: no parameter \"{}\"", Where(), op, name);
        return -1;
    }
    AnimatorParameterType actual = m_controller->Parameters[static_cast<std::size_t>(i)].Type;
    const bool boolish = type == AnimatorParameterType::Bool &&
                         (actual == AnimatorParameterType::Bool || actual == AnimatorParameterType::Trigger);
    if (actual != type && !boolish) {
        log::Log::Warning("{}: {}: parameter \"{}\" is a {} parameter", Where(), op, name, ParameterTypeName(actual));
        return -1;
    }
    return i;
}

void Animator::SetFloat(const std::string& name, float value) {
    if (int i = Param(name, AnimatorParameterType::Float, "SetFloat"); i >= 0) m_params[static_cast<std::size_t>(i)].F = value;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (int i = Param(name, AnimatorParameterType::Int, "SetInteger"); i >= 0) m_params[static_cast<std::size_t>(i)].I = value;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (int i = Param(name, AnimatorParameterType::Bool, "SetBool"); i >= 0) {
        // Param lets triggers through for a Bool request, so the setter has to turn them away
        // itself.
        if (m_controller->Parameters[static_cast<std::size_t>(i)].Type != AnimatorParameterType::Bool) {
            log::Log::Warning("{}: SetBool: parameter \"{}\" is a trigger parameter", Where(), name);
            return;
        }
        m_params[static_cast<std::size_t>(i)].B = value;
    }
}
void Animator::SetTrigger(const std::string& name) {
    if (int i = Param(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) m_params[static_cast<std::size_t>(i)].B = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (int i = Param(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0)
        m_params[static_cast<std::size_t>(i)].B = false;
}
float Animator::GetFloat(const std::string& name) const {
    int i = Param(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? m_params[static_cast<std::size_t>(i)].F : 0.0f;
}
int Animator::GetInteger(const std::string& name) const {
    int i = Param(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? m_params[static_cast<std::size_t>(i)].I : 0;
}
bool Animator::GetBool(const std::string& name) const {
    int i = Param(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 && m_params[static_cast<std::size_t>(i)].B;
}

// ---- states ----

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (!m_controller) {
        log::Log::Warning("{}: Play(\"{}\") needs a controller", Where(), state);
        return;
    }
    const int layers = static_cast<int>(m_controller->Layers.size());
    if (layer >= layers || layer < -1) {
        log::Log::Warning("{}: Play(\"{}\"): no layer {}", Where(), state, layer);
        return;
    }
    int found = -1;
    // With layer -1 the scan covers every layer and stops at the first match; otherwise it looks
    // at the given layer alone. A match stores its layer index in layer, which the code below
    // needs to be non-negative.
    for (int l = layer < 0 ? 0 : layer; l < (layer < 0 ? layers : layer + 1) && found < 0; ++l)
        if ((found = m_controller->Layers[static_cast<std::size_t>(l)].FindState(state)) >= 0) layer = l;
    if (found < 0) {
        log::Log::Warning("{}: Play: no state \"{}\"", Where(), state);
        return;
    }
    const auto& s = m_controller->Layers[static_cast<std::size_t>(layer)].States[static_cast<std::size_t>(found)];
    // Staying in the current state leaves its time, generation and fresh flag untouched, so
    // repeated calls do not restart it or fire its start events again.
    if (normalizedTime == kKeepTime) {
        if (m_layers[static_cast<std::size_t>(layer)].State != found) EnterState(layer, found, 0);
        return;
    }
    // Negative infinity was handled above as kKeepTime; NaN and positive infinity become 0. A
    // value of 0.5 in a state 2 seconds long enters at 1 second, and values outside 0 to 1 are
    // kept.
    const double n = std::isfinite(normalizedTime) ? normalizedTime : 0.0;
    EnterState(layer, found, n * s.TimelineLength());
}

// State changes from Play and from transitions both go through here. Fresh makes an event placed
// exactly at the entry time fire on the first step that moves, and the new generation tells a
// running step that the state it was handling is over, even if the same state was entered again.
void Animator::EnterState(int layer, int state, double time) {
    LayerState& l = m_layers[static_cast<std::size_t>(layer)];
    l.State = state;
    l.Time = time;
    l.Fresh = true;
    l.Generation = ++m_nextGeneration;
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    AnimatorStateInfo info;
    // A bad layer or a missing controller gives the default info, whose empty FullPath makes
    // IsName false for any name.
    if (!m_controller || layer < 0 || layer >= static_cast<int>(m_layers.size())) return info;
    const LayerState& l = m_layers[static_cast<std::size_t>(layer)];
    const AnimatorState& s = m_controller->Layers[static_cast<std::size_t>(layer)].States[static_cast<std::size_t>(l.State)];
    info.FullPath = s.FullPath;
    info.Name = s.Name;
    info.Length = s.TimelineLength();
    info.NormalizedTime = static_cast<float>(l.Time / info.Length);
    // Covers the state's own speed and its speed parameter; the animator's overall Speed is left
    // out.
    info.Speed = s.Speed * (s.SpeedParameter >= 0 ? m_params[static_cast<std::size_t>(s.SpeedParameter)].F : 1.0f);
    info.Loop = s.Loops();
    return info;
}

// ---- the step ----

void Animator::Advance(float seconds) {
    if (!m_controller) return;
    const Ref<Animator> self(this);
    const std::shared_ptr<AnimatorController> ctl = m_controller;  // alive while callbacks run
    // Run after anything that may call game code: the animator must still exist, hold the same
    // controller and be active. The Ref is tested first, so members are not read once the object
    // is gone.
    auto still = [&] { return self && m_controller == ctl && IsActiveAndEnabled(); };
    for (std::size_t i = 0; i < ctl->Layers.size(); ++i) {
        LayerState& l = m_layers[i];
        const AnimatorState& s = ctl->Layers[i].States[static_cast<std::size_t>(l.State)];
        double speed = static_cast<double>(m_speed) * s.Speed;
        if (s.SpeedParameter >= 0) speed *= m_params[static_cast<std::size_t>(s.SpeedParameter)].F;
        const double prev = l.Time;
        const double next = prev + static_cast<double>(seconds) * speed;
        const unsigned generation = l.Generation;
        // With no movement no events fire and Fresh stays set, so an event at the start is still
        // due when time moves again. Transitions are checked even then, which lets a parameter
        // move a layer on while the speed is 0.
        if (next != prev) {
            const bool inclusive = l.Fresh;
            // Time and Fresh are stored before the events run, so callbacks see the new time and a
            // Play made inside one is not overwritten afterwards.
            l.Time = next;
            l.Fresh = false;
            FireEvents(static_cast<int>(i), prev, next, inclusive);
            if (!still()) return;
        }
        // An event that switched the state has decided this step for the layer.
        if (m_layers[i].Generation == generation) CheckTransitions(static_cast<int>(i), prev);
    }
    // Poses wait until the layers have been stepped, so a state entered by a transition is shown
    // in the same step. Weight acts as an on/off switch here: nothing is blended, and where two
    // layers drive one property the later one wins.
    for (std::size_t i = 0; i < ctl->Layers.size(); ++i) {
        if (!still()) return;
        if (ctl->Layers[i].Weight > 0) ApplyPose(static_cast<int>(i));
    }
}

// Collects the crossings of this step first, sorts them into playing order, then calls the
// receivers. The clip is held by its own shared pointer because a callback may drop the controller
// that owns it.
void Animator::FireEvents(int layer, double from, double to, bool inclusiveStart) {
    const LayerState& l = m_layers[static_cast<std::size_t>(layer)];
    const std::shared_ptr<AnimationClip> clip =
        m_controller->Layers[static_cast<std::size_t>(layer)].States[static_cast<std::size_t>(l.State)].Clip;
    if (!clip || clip->Events.empty()) return;
    const bool forward = to > from;
    const double len = clip->Length;
    const bool loop = clip->Loop && len > 0;

    // Every crossing in (from, to] going forward, [to, from) going backward; the start
    // itself too for a state that just began.
    struct Crossing {
        double time;
        std::size_t event;
    };
    std::vector<Crossing> crossings;
    auto inside = [&](double t) {
        // The start belongs to the previous step, which already counted it as its end, so it
        // counts here only for a freshly entered state. Otherwise an event landing exactly on a
        // step boundary would fire twice.
        if (t == from) return inclusiveStart;
        return forward ? (t > from && t <= to) : (t < from && t >= to);
    };
    for (std::size_t e = 0; e < clip->Events.size() && crossings.size() < kMaxEventsPerStep; ++e) {
        const double te = clip->Events[e].Time;
        if (!loop) {
            if (inside(te)) crossings.push_back({te, e});
            continue;
        }
        const double base = std::fmod(te, len);  // an event at the very end is the next cycle's start
        // The walk is bounded by cycles too: far along the timeline k +/- 1 no longer moves t.
        const std::size_t maxCycles = kMaxEventsPerStep + 2;
        if (forward) {
            // Starts at the last occurrence at or before from and walks forward. With length 0.5,
            // an event at 0.25 and a step from 0.2 to 1.3, k starts at -1: -0.25 is rejected,
            // 0.25, 0.75 and 1.25 are taken, and 1.75 ends the walk.
            double k = std::floor((from - base) / len);
            for (std::size_t n = 0; n < maxCycles && crossings.size() < kMaxEventsPerStep; ++n, k += 1) {
                const double t = base + k * len;
                if (t > to) break;
                if (inside(t)) crossings.push_back({t, e});
            }
        } else {
            // The mirror case: starts at the first occurrence at or after from and walks down
            // until it passes to.
            double k = std::ceil((from - base) / len);
            for (std::size_t n = 0; n < maxCycles && crossings.size() < kMaxEventsPerStep; ++n, k -= 1) {
                const double t = base + k * len;
                if (t < to) break;
                if (inside(t)) crossings.push_back({t, e});
            }
        }
    }
    // The crossings were gathered event by event, so they must be merged by time. The stable sort
    // keeps events at the same time in clip order, in either direction.
    std::stable_sort(crossings.begin(), crossings.end(), [forward](const Crossing& a, const Crossing& b) {
        return forward ? a.time < b.time : a.time > b.time;
    });

    const Ref<Animator> self(this);
    const std::shared_ptr<AnimatorController> ctl = m_controller;
    const unsigned generation = l.Generation;
    for (const Crossing& c : crossings) {
        const AnimationEvent& ev = clip->Events[c.event];
        // Receivers are gathered before the first call, since a call may add or remove components
        // while the list is being walked. One destroyed by an earlier receiver is skipped through
        // its Ref.
        std::vector<Ref<scene::Component>> receivers;
        for (const auto& comp : GetGameObject().Components())
            if (comp->GetType().FindMethod(ev.Method)) receivers.emplace_back(comp.get());
        if (receivers.empty())
            log::Log::Error("{}: animation event \"{}\" of clip \"{}\" has no receiver", Where(), ev.Method, clip->Name);
        const scene::ArgList args{Value(ev.Argument)};
        for (const auto& r : receivers)
            if (r) routine::Invoker::CallByName(*r, ev.Method, args);
        // A receiver that destroyed, disabled or switched this animator ends the run.
        if (!self || m_controller != ctl || m_layers[static_cast<std::size_t>(layer)].Generation != generation ||
            !IsActiveAndEnabled())
            return;
    }
}

// All conditions must hold; an empty list holds at once, which leaves the decision to the exit
// time. Greater and Less are strict.
bool Animator::ConditionsHold(const AnimatorTransition& tr) const {
    for (const AnimatorCondition& c : tr.Conditions) {
        const ParamValue& p = m_params[static_cast<std::size_t>(c.Parameter)];
        const bool isFloat = m_controller->Parameters[static_cast<std::size_t>(c.Parameter)].Type == AnimatorParameterType::Float;
        const double v = isFloat ? static_cast<double>(p.F) : static_cast<double>(p.I);
        bool ok = false;
        switch (c.Mode) {
            case ConditionMode::If: ok = p.B; break;
            case ConditionMode::IfNot: ok = !p.B; break;
            case ConditionMode::Greater: ok = v > c.Threshold; break;
            case ConditionMode::Less: ok = v < c.Threshold; break;
            // Equality compares the integer value with the threshold rounded to the nearest whole
            // number, so 2.5 is compared as 3.
            case ConditionMode::Equals: ok = p.I == static_cast<int>(std::lround(c.Threshold)); break;
            case ConditionMode::NotEqual: ok = p.I != static_cast<int>(std::lround(c.Threshold)); break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& tr, const AnimatorState& s, double prevN, double newN) const {
    if (!tr.HasExitTime) return true;
    const double e = tr.ExitTime;
    // Exit times of 1 and more, and those of states that do not loop, are measured on the
    // unwrapped time instead: they hold from that point on, so 2.5 in a looping state means two
    // and a half cycles.
    if (s.Loops() && e < 1) {
        // Met once per cycle, when the cycle's fraction passes e.
        if (newN <= prevN) return false;
        // Going from 1.7 to 1.8 with e = 0.75 gives k = floor(0.95) + 1 = 1, and 1.75 has been
        // reached. Starting exactly at 1.75 gives k = 2, so the same point is not met twice.
        double k = std::floor(prevN - e) + 1;  // the first cycle whose point lies after prevN
        if (k < 0) k = 0;
        return k + e <= newN;
    }
    return newN >= e;
}

// Takes at most one transition per call. Any-state transitions come before the state's own, and
// within a list the first that qualifies wins, so list order is priority. An any-state exit time
// is measured on the state being left.
void Animator::CheckTransitions(int layer, double prevTime) {
    const AnimatorLayer& def = m_controller->Layers[static_cast<std::size_t>(layer)];
    LayerState& l = m_layers[static_cast<std::size_t>(layer)];
    const AnimatorState& s = def.States[static_cast<std::size_t>(l.State)];
    const double len = s.TimelineLength();
    const double prevN = prevTime / len, newN = l.Time / len;
    const AnimatorTransition* taken = nullptr;
    for (const auto& tr : def.AnyStateTransitions) {
        if (tr.To == l.State && !tr.CanTransitionToSelf) continue;
        if (ConditionsHold(tr) && ExitTimeReached(tr, s, prevN, newN)) {
            taken = &tr;
            break;
        }
    }
    if (!taken)
        for (const auto& tr : s.Transitions)
            if (ConditionsHold(tr) && ExitTimeReached(tr, s, prevN, newN)) {
                taken = &tr;
                break;
            }
    if (!taken) return;
    // Only the transition taken uses up its triggers; others that were tested leave them set.
    // Parameters are shared between layers, so a trigger used by one layer is already off when the
    // next is checked in the same step.
    for (const AnimatorCondition& c : taken->Conditions)
        if (m_controller->Parameters[static_cast<std::size_t>(c.Parameter)].Type == AnimatorParameterType::Trigger)
            m_params[static_cast<std::size_t>(c.Parameter)].B = false;
    const AnimatorState& target = def.States[static_cast<std::size_t>(taken->To)];
    // Offset is a fraction of the target's timeline: 0.25 into a state 2 seconds long starts at
    // 0.5 seconds. Time by which the step overshot the exit point is not carried over.
    EnterState(layer, taken->To, static_cast<double>(taken->Offset) * target.TimelineLength());
}

// ---- the pose ----

void Animator::ApplyPose(int layer) {
    const LayerState& l = m_layers[static_cast<std::size_t>(layer)];
    const std::shared_ptr<AnimationClip> clip =
        m_controller->Layers[static_cast<std::size_t>(layer)].States[static_cast<std::size_t>(l.State)].Clip;
    if (!clip) return;
    double t = l.Time;
    const double len = clip->Length;
    if (clip->Loop && len > 0) {
        // fmod keeps the sign of the time, so backward play needs the shift: with length 0.5, a
        // time of -0.1 samples at 0.4. A time of exactly one length samples at 0.
        t = std::fmod(t, len);
        if (t < 0) t += len;
    } else {
        t = std::clamp(t, 0.0, static_cast<double>(len));
    }
    const Ref<Animator> self(this);
    const std::shared_ptr<AnimatorController> ctl = m_controller;
    for (const AnimationCurve& curve : clip->Curves) {
        Binding& b = BindingFor(curve);
        // A Failed binding is skipped until the controller is set again, while one whose object or
        // component was not found is looked up again on each step and starts working once it
        // appears.
        if (b.Mode == FieldMode::Failed || !Resolve(b)) continue;
        Apply(b, curve.Evaluate(static_cast<float>(t)));
        // Setting a field or an active flag runs game code, which may replace the controller.
        if (!self || m_controller != ctl) return;
    }
}

// References to unordered_map values survive later insertions, so the result stays usable until
// the map is cleared.
Animator::Binding& Animator::BindingFor(const AnimationCurve& curve) {
    auto [it, added] = m_bindings.try_emplace(&curve);
    if (added) it->second.Curve = &curve;
    return it->second;
}

// Logs once per binding, since an unresolved curve comes back here on every step.
void Animator::Warn(Binding& b, const std::string& what) {
    if (b.Warned) return;
    b.Warned = true;
    log::Log::Warning("{}: curve \"{}\" \"{}\": {}", Where(), b.Curve->Path, b.Curve->Property, what);
}

bool Animator::Resolve(Binding& b) {
    const AnimationCurve& c = *b.Curve;
    const bool needsTarget = c.Target == CurveTarget::Field || c.Target == CurveTarget::Color;
    // The cached lookup holds while the object, and the component if one is needed, still exist.
    // If either is gone, the path and component are searched afresh.
    if (b.Object && (!needsTarget || b.Target)) return true;
    b.Target = nullptr;
    scene::Transform* t = c.Path.empty() ? &GetTransform() : GetTransform().Find(c.Path);
    if (!t) {
        Warn(b, "no object at that path");
        return false;
    }
    scene::GameObject& obj = t->GetGameObject();
    b.Object = Ref<scene::GameObject>(&obj);
    if (c.Target == CurveTarget::LocalEulerAngles) {
        // Rotation curves keep their own angles: reading them back from the rotation would
        // fold angles past 90 degrees into another triple and break single-axis spins.
        b.Euler.reset();
        // The x, y and z curves of one transform must write into the same triple, or each would
        // overwrite the others' angles with its own stale copy. The first one resolved reads the
        // start angles and later ones share them.
        for (auto& [curve, other] : m_bindings)
            if (&other != &b && other.Euler && other.Object == &obj) b.Euler = other.Euler;
        if (!b.Euler) b.Euler = std::make_shared<glm::vec3>(t->LocalEulerAngles());
    }
    if (!needsTarget) return true;
    for (const auto& comp : obj.Components()) {
        if (!c.TypeName.empty() && !HasTypeNamed(*comp, c.TypeName)) continue;
        if (c.Target == CurveTarget::Color) {
            if (dynamic_cast<ui::Graphic*>(comp.get()) || dynamic_cast<render::SpriteRenderer*>(comp.get())) {
                b.Target = Ref<scene::Component>(comp.get());
                break;
            }
            continue;
        }
        b.Target = Ref<scene::Component>(comp.get());
        break;
    }
    if (!b.Target) {
        Warn(b, c.Target == CurveTarget::Color ? "the object has no graphic or sprite renderer"
                                               : fmt::format("the object has no {} component", c.TypeName));
        return false;
    }
    if (c.Target == CurveTarget::Field) {
        b.Field = b.Target->GetType().FindField(c.FieldName);
        if (!b.Field || b.Field->Kind != scene::FieldKind::Value || !b.Field->SetValue) {
            Warn(b, fmt::format("{} has no plain field \"{}\"", b.Target->GetType().Name, c.FieldName));
            b.Mode = FieldMode::Failed;
            return false;
        }
        // The mode decides how Apply converts the curve's float. It comes from the channel or from
        // the value the field holds now; a setter-only field keeps an Int or Bool mode it learned
        // before being resolved again.
        if (c.Channel >= 0) {
            b.Mode = FieldMode::Element;
        } else if (b.Field->GetValue) {
            const Value v = b.Field->GetValue(*b.Target);
            b.Mode = v.IsBool() ? FieldMode::Bool : v.GetInteger() ? FieldMode::Int : FieldMode::Float;
        } else if (b.Mode != FieldMode::Int && b.Mode != FieldMode::Bool) {
            b.Mode = FieldMode::Float;  // a setter-only field: tried as a number, then narrower
        }
    }
    return true;
}

void Animator::Apply(Binding& b, float value) {
    const AnimationCurve& c = *b.Curve;
    switch (c.Target) {
        case CurveTarget::LocalPosition: {
            scene::Transform& t = b.Object->GetTransform();
            glm::vec3 p = t.LocalPosition();
            p[c.Channel] = value;
            t.SetLocalPosition(p);
            return;
        }
        case CurveTarget::LocalScale: {
            scene::Transform& t = b.Object->GetTransform();
            glm::vec3 s = t.LocalScale();
            s[c.Channel] = value;
            t.SetLocalScale(s);
            return;
        }
        // Writes one angle into the shared triple and sets the whole rotation from it, so the
        // other axes keep their latest curve values.
        case CurveTarget::LocalEulerAngles:
            (*b.Euler)[c.Channel] = value;
            b.Object->GetTransform().SetLocalEulerAngles(*b.Euler);
            return;
        case CurveTarget::Active: {
            const bool on = value > 0.5f;
            // Skips the call when the flag already matches, so holding a key does not switch the
            // object again on every step.
            if (b.Object->ActiveSelf() != on) b.Object->SetActive(on);
            return;
        }
        case CurveTarget::Color: {
            auto set = [&](auto& target) {
                render::Color col = target.GetColor();
                float* ch[] = {&col.r, &col.g, &col.b, &col.a};
                if (*ch[c.Channel] == value) return;  // no rebuild for an unchanged colour
                *ch[c.Channel] = value;
                target.SetColor(col);
            };
            if (auto* g = dynamic_cast<ui::Graphic*>(b.Target.Get())) set(*g);
            else if (auto* r = dynamic_cast<render::SpriteRenderer*>(b.Target.Get())) set(*r);
            return;
        }
        case CurveTarget::Field: break;
    }
    // A Describe'd field: the value in the field's own kind.
    for (;;) {
        Value v;
        switch (b.Mode) {
            case FieldMode::Float: v = Value(static_cast<double>(value)); break;
            case FieldMode::Int: v = Value(static_cast<std::int64_t>(std::llround(value))); break;
            case FieldMode::Bool: v = Value(value > 0.5f); break;
            case FieldMode::Element: {
                // A single element cannot be set alone, so the whole value is read, one entry
                // replaced and the result written back. This needs a getter; without one there is
                // no array and the binding fails.
                Value current = b.Field->GetValue ? b.Field->GetValue(*b.Target) : Value();
                ValueArray* a = current.GetArray();
                if (!a || static_cast<int>(a->size()) <= c.Channel) {
                    Warn(b, "the field is no vector with that element");
                    b.Mode = FieldMode::Failed;
                    return;
                }
                Value& element = (*a)[static_cast<std::size_t>(c.Channel)];
                // Keeps the element's kind: whole-number elements get the rounded value, with
                // halves going away from zero, so 2.5 becomes 3.
                element = element.GetInteger() ? Value(static_cast<std::int64_t>(std::llround(value)))
                                               : Value(static_cast<double>(value));
                v = std::move(current);
                break;
            }
            case FieldMode::Unknown:
            case FieldMode::Failed: return;
        }
        Status st = b.Field->SetValue(*b.Target, v);
        if (st) return;
        // A setter-only field tells its kind by refusing: number, then whole number, then bool.
        if (!b.Field->GetValue && b.Mode == FieldMode::Float) {
            b.Mode = FieldMode::Int;
            continue;
        }
        if (!b.Field->GetValue && b.Mode == FieldMode::Int) {
            b.Mode = FieldMode::Bool;
            continue;
        }
        // Reached when a field with a getter refuses the value, or a setter-only one refuses its
        // last kind. Failing the binding stops further attempts on later steps.
        Warn(b, fmt::format("cannot set the field: {}", st.Message()));
        b.Mode = FieldMode::Failed;
        return;
    }
}

}  // namespace platform::anim
