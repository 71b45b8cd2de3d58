/*
 * Turns controller JSON into an AnimatorController in which parameters and states refer to each
 * other by index instead of by name. LoadController adds error logging around ReadControllerFile,
 * which tries a cache of weak pointers, then loads the text and hands it to Parse. Parse works in
 * dependency order: parameters first, then for each layer its states and after them its
 * transitions, because each step looks up names the earlier ones stored. The first error ends the
 * parse and travels up with its place in the file, so callers get a complete controller or none.
 */
#include "platform/anim/AnimatorController.h"

#include <fmt/format.h>

#include <cmath>
#include <map>

#include "platform/anim/AnimJson.h"
#include "platform/core/StaticRegistry.h"
#include "platform/formats/Json.h"
#include "platform/log/Log.h"
#include "platform/storage/Resources.h"

namespace platform::anim {

namespace {

using detail::FormatError;
using detail::Json;

// The map holds weak pointers, so it doesn't keep a controller alive: once its last user lets go,
// the entry stays but can't be locked. As a function-local static it is built on first use.
std::map<std::string, std::weak_ptr<AnimatorController>, std::less<>>& LoadedControllers() {
    static std::map<std::string, std::weak_ptr<AnimatorController>, std::less<>> loaded;
    return loaded;
}
// Clearing drops only weak references. Controllers in use live on with their holders, but the next
// load of the same path parses a new object.
PF_STATIC_RESET(AnimatorController_Cache, [] { LoadedControllers().clear(); });

// Appends in file order, and a parameter's position becomes the index that conditions and states
// store, so the vector must not be reordered afterwards.
Status ParseParameters(const Json& j, const std::string& source, AnimatorController& out) {
    auto list = detail::ReadArray(j, "parameters", source);
    if (!list) return list.Err();
    // Having no parameter list is legal; names looked up later will then fail to resolve.
    if (!*list) return {};
    for (std::size_t i = 0; i < (*list)->size(); ++i) {
        const Json& p = (**list)[i];
        const std::string where = fmt::format("{}: parameters[{}]", source, i);
        if (!p.is_object()) return FormatError(where, "a parameter must be an object");
        AnimatorParameter param;
        auto name = detail::RequireString(p, "name", where);
        if (!name) return name.Err();
        param.Name = *name;
        // Looks only at parameters already pushed, so the error points at the second declaration.
        // FindParameter returns the first match, so a duplicate could never be reached by name.
        if (out.FindParameter(param.Name) >= 0)
            return FormatError(where, fmt::format("parameter \"{}\" is declared twice", param.Name));
        auto type = detail::RequireString(p, "type", where);
        if (!type) return type.Err();
        if (*type == "float") param.Type = AnimatorParameterType::Float;
        else if (*type == "int") param.Type = AnimatorParameterType::Int;
        else if (*type == "bool") param.Type = AnimatorParameterType::Bool;
        else if (*type == "trigger") param.Type = AnimatorParameterType::Trigger;
        else return FormatError(where, fmt::format("unknown type \"{}\" (float, int, bool or trigger)", *type));
        // Without a "default" the parameter keeps the zero or false its struct starts with.
        if (auto d = p.find("default"); d != p.end()) {
            if (param.Type == AnimatorParameterType::Float || param.Type == AnimatorParameterType::Int) {
                auto n = detail::ReadNumber(p, "default", where, 0);
                if (!n) return n.Err();
                // trunc changes any fraction, so 3.5 is refused while 3.0 passes. The 2.0e9 bound
                // keeps the value inside a 32-bit int (at most 2147483647) for the cast below.
                if (param.Type == AnimatorParameterType::Int && (std::trunc(*n) != *n || std::fabs(*n) > 2.0e9))
                    return FormatError(where, "an int parameter's \"default\" must be a whole number");
                // Both number fields are filled whichever of the two types it is: a float default
                // of 1.5 gives DefaultFloat 1.5 and DefaultInt 1.
                param.DefaultFloat = static_cast<float>(*n);
                param.DefaultInt = static_cast<int>(*n);
            } else {
                auto b = detail::ReadBool(p, "default", where, false);
                if (!b) return b.Err();
                param.DefaultBool = *b;
            }
        }
        out.Parameters.push_back(std::move(param));
    }
    return {};
}

// Resolves the parameter name to an index and checks the mode against that parameter's type, so a
// condition that parses has a valid index and a mode that suits it. Parameters must be parsed
// before this runs.
Result<AnimatorCondition> ParseCondition(const Json& c, const std::string& where, const AnimatorController& ctl) {
    if (!c.is_object()) return FormatError(where, "a condition must be an object");
    AnimatorCondition cond;
    auto name = detail::RequireString(c, "parameter", where);
    if (!name) return name.Err();
    cond.Parameter = ctl.FindParameter(*name);
    if (cond.Parameter < 0) return FormatError(where, fmt::format("no parameter \"{}\"", *name));
    const AnimatorParameterType type = ctl.Parameters[static_cast<std::size_t>(cond.Parameter)].Type;
    auto mode = detail::RequireString(c, "mode", where);
    if (!mode) return mode.Err();
    struct ModeName {
        const char* name;
        ConditionMode mode;
    };
    static constexpr ModeName kModes[] = {{"If", ConditionMode::If},           {"IfNot", ConditionMode::IfNot},
                                          {"Greater", ConditionMode::Greater}, {"Less", ConditionMode::Less},
                                          {"Equals", ConditionMode::Equals},   {"NotEqual", ConditionMode::NotEqual}};
    // Needed because cond.Mode already starts as If: without the flag a misspelt mode would pass
    // as "If".
    bool known = false;
    for (const auto& m : kModes)
        if (*mode == m.name) {
            cond.Mode = m.mode;
            known = true;
        }
    if (!known) return FormatError(where, fmt::format("unknown mode \"{}\"", *mode));
    // Decides by parameter type: "Greater" on a bool is refused, and so is "Equals" on a float,
    // which can only be compared with "Greater" or "Less".
    bool fits = false;
    switch (cond.Mode) {
        case ConditionMode::If:
        case ConditionMode::IfNot:
            fits = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
            break;
        case ConditionMode::Greater:
        case ConditionMode::Less:
            fits = type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
            break;
        case ConditionMode::Equals:
        case ConditionMode::NotEqual: fits = type == AnimatorParameterType::Int; break;
    }
    if (!fits)
        return FormatError(where, fmt::format("mode \"{}\" does not apply to the {} parameter \"{}\"", *mode,
                                              ParameterTypeName(type), *name));
    // A threshold given with "If" or "IfNot" is ignored. For the other modes its presence is
    // tested first, because ReadNumber's fallback of 0 would hide a missing one.
    if (cond.Mode != ConditionMode::If && cond.Mode != ConditionMode::IfNot) {
        if (!c.contains("threshold")) return FormatError(where, fmt::format("mode \"{}\" needs a \"threshold\"", *mode));
        auto t = detail::ReadNumber(c, "threshold", where, 0);
        if (!t) return t.Err();
        cond.Threshold = static_cast<float>(*t);
    }
    return cond;
}

// Expects `layer` to hold all its states already. The target is searched in that layer alone, so a
// transition can't lead into another layer.
Result<AnimatorTransition> ParseTransition(const Json& t, const std::string& where, const AnimatorController& ctl,
                                           const AnimatorLayer& layer, bool anyState) {
    if (!t.is_object()) return FormatError(where, "a transition must be an object");
    AnimatorTransition tr;
    auto to = detail::RequireString(t, "to", where);
    if (!to) return to.Err();
    // Accepts the short name or the full path: "stop" and "Base Layer.stop" give the same index.
    tr.To = layer.FindState(*to);
    if (tr.To < 0) return FormatError(where, fmt::format("no state \"{}\" in layer \"{}\"", *to, layer.Name));
    // Presence is kept in its own flag because 0 is a valid exit time and can't double as "none".
    if (t.contains("exitTime")) {
        auto e = detail::ReadNumber(t, "exitTime", where, 0);
        if (!e) return e.Err();
        if (*e < 0) return FormatError(where, "\"exitTime\" must be >= 0");
        tr.HasExitTime = true;
        tr.ExitTime = static_cast<float>(*e);
    }
    auto offset = detail::ReadNumber(t, "offset", where, 0);
    if (!offset) return offset.Err();
    tr.Offset = static_cast<float>(*offset);
    auto self = detail::ReadBool(t, "canTransitionToSelf", where, false);
    if (!self) return self.Err();
    // On an ordinary transition the value is still checked to be a bool, then dropped.
    tr.CanTransitionToSelf = anyState && *self;
    auto conds = detail::ReadArray(t, "conditions", where);
    if (!conds) return conds.Err();
    if (*conds)
        for (std::size_t i = 0; i < (*conds)->size(); ++i) {
            auto c = ParseCondition((**conds)[i], fmt::format("{}.conditions[{}]", where, i), ctl);
            if (!c) return c.Err();
            tr.Conditions.push_back(*c);
        }
    // An empty condition list holds trivially, so without an exit time such a transition would be
    // ready at every moment.
    if (!tr.HasExitTime && tr.Conditions.empty())
        return FormatError(where, "a transition needs an \"exitTime\" or at least one condition");
    return tr;
}

// Fills the caller's layer, which is not yet in ctl.Layers; that is why lookups of states go
// through `layer` and only parameters come from `ctl`. On an error the layer may be partly filled,
// and Parse discards it.
Status ParseLayer(const Json& l, const std::string& where, AnimatorController& ctl, AnimatorLayer& layer) {
    if (!l.is_object()) return FormatError(where, "a layer must be an object");
    auto name = detail::RequireString(l, "name", where);
    if (!name) return name.Err();
    layer.Name = *name;
    auto weight = detail::ReadNumber(l, "weight", where, 1);
    if (!weight) return weight.Err();
    layer.Weight = static_cast<float>(*weight);
    auto states = detail::ReadArray(l, "states", where);
    if (!states) return states.Err();
    if (!*states || (*states)->empty()) return FormatError(where, "a layer needs at least one state");

    // States first, so transitions may name states declared after them.
    for (std::size_t i = 0; i < (*states)->size(); ++i) {
        const Json& s = (**states)[i];
        const std::string sw = fmt::format("{}.states[{}]", where, i);
        if (!s.is_object()) return FormatError(sw, "a state must be an object");
        AnimatorState state;
        auto sname = detail::RequireString(s, "name", sw);
        if (!sname) return sname.Err();
        state.Name = *sname;
        // Relies on layer.Name being set above; FindState compares against this path too.
        state.FullPath = layer.Name + "." + state.Name;
        if (layer.FindState(state.Name) >= 0)
            return FormatError(sw, fmt::format("state \"{}\" is declared twice", state.Name));
        auto speed = detail::ReadNumber(s, "speed", sw, 1);
        if (!speed) return speed.Err();
        state.Speed = static_cast<float>(*speed);
        auto sp = detail::ReadString(s, "speedParameter", sw, "");
        if (!sp) return sp.Err();
        // An empty string counts as no speed parameter and leaves the index at -1. A name that is
        // given must resolve to a float parameter; an int one is refused.
        if (!sp->empty()) {
            state.SpeedParameter = ctl.FindParameter(*sp);
            if (state.SpeedParameter < 0 ||
                ctl.Parameters[static_cast<std::size_t>(state.SpeedParameter)].Type != AnimatorParameterType::Float)
                return FormatError(sw, fmt::format("\"speedParameter\" \"{}\" is no float parameter", *sp));
        }
        // A missing or null "clip" leaves the pointer null, which is a valid state that animates
        // nothing.
        if (auto c = s.find("clip"); c != s.end() && !c->is_null()) {
            if (c->is_string()) {
                auto clip = detail::ReadClipFile(c->get<std::string>());
                // A clip file's failure is wrapped with the state's place, so the message shows
                // which state asked for it.
                if (!clip) return FormatError(sw, clip.Message());
                state.Clip = *clip;
            } else if (c->is_object()) {
                auto clip = AnimationClip::FromJsonValue(*c, sw + ".clip");
                if (!clip) return clip.Err();
                // Only an inline clip, built here for this one state, gets the state's name. A
                // clip read by path is left as it is, since others may share it.
                if ((*clip)->Name.empty()) (*clip)->Name = state.Name;
                state.Clip = *clip;
            } else {
                return FormatError(sw, "\"clip\" must be a clip path or a clip object");
            }
        }
        layer.States.push_back(std::move(state));
    }
    // The first pass pushed exactly one state per array entry or returned, so index i means the
    // same state in the JSON and in layer.States.
    for (std::size_t i = 0; i < (*states)->size(); ++i) {
        const Json& s = (**states)[i];
        const std::string sw = fmt::format("{}.states[{}]", where, i);
        auto trs = detail::ReadArray(s, "transitions", sw);
        if (!trs) return trs.Err();
        if (!*trs) continue;
        for (std::size_t k = 0; k < (*trs)->size(); ++k) {
            auto tr = ParseTransition((**trs)[k], fmt::format("{}.transitions[{}]", sw, k), ctl, layer, false);
            if (!tr) return tr.Err();
            layer.States[i].Transitions.push_back(std::move(*tr));
        }
    }
    auto any = detail::ReadArray(l, "anyStateTransitions", where);
    if (!any) return any.Err();
    if (*any)
        for (std::size_t k = 0; k < (*any)->size(); ++k) {
            auto tr = ParseTransition((**any)[k], fmt::format("{}.anyStateTransitions[{}]", where, k), ctl, layer, true);
            if (!tr) return tr.Err();
            layer.AnyStateTransitions.push_back(std::move(*tr));
        }
    // When omitted, DefaultState stays 0, the first state, which exists because an empty list was
    // refused above.
    auto def = detail::ReadString(l, "defaultState", where, "");
    if (!def) return def.Err();
    if (!def->empty()) {
        layer.DefaultState = layer.FindState(*def);
        if (layer.DefaultState < 0) return FormatError(where, fmt::format("\"defaultState\": no state \"{}\"", *def));
    }
    return {};
}

}  // namespace

// The "?" is reached only by a value outside the enum.
const char* ParameterTypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Returns the first state matching either form, so with layer "Base Layer" both "idle" and "Base
// Layer.idle" find it. Callers must test for -1 before using the result as an index.
int AnimatorLayer::FindState(std::string_view nameOrPath) const {
    for (std::size_t i = 0; i < States.size(); ++i)
        if (States[i].Name == nameOrPath || States[i].FullPath == nameOrPath) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < Parameters.size(); ++i)
        if (Parameters[i].Name == name) return static_cast<int>(i);
    return -1;
}

// Doesn't touch the controller cache: each successful call returns a new object.
Result<std::shared_ptr<AnimatorController>> AnimatorController::Parse(std::string_view text, const std::string& source) {
    auto parsed = formats::Json::Parse(text);
    if (!parsed) return MakeError(parsed.Err().Code, fmt::format("{}: {}", source, parsed.Message()));
    const Json& j = *parsed;
    if (!j.is_object()) return FormatError(source, "a controller must be a JSON object");
    auto ctl = std::make_shared<AnimatorController>();
    ctl->Name = source;
    if (auto st = ParseParameters(j, source, *ctl); !st) return st.Err();
    auto layers = detail::ReadArray(j, "layers", source);
    if (!layers) return layers.Err();
    if (!*layers || (*layers)->empty()) return FormatError(source, "a controller needs at least one layer");
    for (std::size_t i = 0; i < (*layers)->size(); ++i) {
        AnimatorLayer layer;
        // The layer is built in a local and moved in only once it has parsed and its name has
        // proved unique.
        if (auto st = ParseLayer((**layers)[i], fmt::format("{}: layers[{}]", source, i), *ctl, layer); !st)
            return st.Err();
        // Layer names begin the full paths of states, so two equal names could give two states the
        // same path.
        for (const auto& other : ctl->Layers)
            if (other.Name == layer.Name)
                return FormatError(source, fmt::format("layer \"{}\" is declared twice", layer.Name));
        ctl->Layers.push_back(std::move(layer));
    }
    return ctl;
}

namespace detail {

// Returns errors without logging them; LoadController does that. Failures are not cached, so the
// next call reads the file again.
Result<std::shared_ptr<AnimatorController>> ReadControllerFile(const std::string& path) {
    // lock() gives null for a controller that has since been freed; the code then falls through to
    // a fresh load, which overwrites the stale entry.
    if (auto it = LoadedControllers().find(path); it != LoadedControllers().end())
        if (auto alive = it->second.lock()) return alive;
    const std::string file = path + ".controller.json";
    auto text = storage::Resources::LoadText(path, {".controller.json"});
    if (!text) return MakeError(text.Err().Code, fmt::format("animator controller {}: {}", file, text.Message()));
    // Parse gets the full file name so its errors show it; Name is then replaced with the
    // extensionless path, the same string that serves as cache key.
    auto ctl = AnimatorController::Parse(*text, file);
    if (!ctl) return ctl.Err();
    (*ctl)->Name = path;
    LoadedControllers()[path] = *ctl;
    return ctl;
}

}  // namespace detail

Result<std::shared_ptr<AnimatorController>> LoadController(const std::string& path) {
    auto ctl = detail::ReadControllerFile(path);
    if (!ctl) log::Log::Error("{}", ctl.Message());
    return ctl;
}

}  // namespace platform::anim
