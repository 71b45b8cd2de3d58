// The character module's keywords: what each character action writes into the working state,
// and the state's text form.
#include "engine/CharacterModule.h"

#include <algorithm>

#include "base/ScenarioKeywords.h"
#include "canvas/CanvasManager.h"
#include "data/UserSaveData.h"
#include "engine/RunningStory.h"
#include "platform/core/StaticRegistry.h"

namespace game {

using platform::formats::Json;
using platform::formats::JsonValue;

namespace {

// Script commands become data here and nothing is drawn: lasting facts about a character go into
// CharacterState, one-shot requests into ImmediateState as speaks and events. ApplyCommandToState
// picks out the keyword, ApplyCharacterAction changes the item or queues requests, and Enter,
// Animation and ChangePosition serve the actions that do both. Events stay in the order they were
// queued, which is the order ApplyState later plays them in for each character. Permanent
// variables bypass the scene state: they are written straight to the loaded save and read back on
// entry. An installed style override is laid over the outfit last.
CharacterModule::StyleOverrideFn& StyleOverrideSlot() {
    static CharacterModule::StyleOverrideFn fn;
    return fn;
}

// The string flags of the loaded save, where permanent variables are kept; null without one.
ScenarioFlagSet* SaveFlags() {
    const RunningStory* story = RunningStory::Current();
    UserSaveData* save = story ? story->LoadedSave() : nullptr;
    // The pointer leads into the save itself, so a write through it changes the save at once.
    return save ? &save->Data : nullptr;
}

// Joins the two with a dot: "alice" and "style" give "alice.style". The permanent_var action
// writes under this key and Enter reads under it, so changing the form would orphan values already
// saved.
std::string PermanentKey(const std::string& character, const std::string& variable) {
    return character + "." + variable;
}

bool IsSwapped(const std::string& name) {
    const auto& list = CanvasManager::SwapLocationObjectIdList();
    return std::find(list.begin(), list.end(), name) != list.end();
}

// An index past the end gives nullopt, while an argument that is present but empty gives an empty
// string; callers rely on the difference. With args {"alice", "speak"}, index 2 gives nullopt, and
// the speak request then carries no file.
std::optional<std::string> Arg(const std::vector<std::string>& args, std::size_t index) {
    if (index >= args.size()) return std::nullopt;
    return args[index];
}

}  // namespace

PF_STATIC_RESET(CharacterModuleStyleOverride, [] { StyleOverrideSlot() = nullptr; });

CharacterModule::StyleOverrideFn& CharacterModule::OverridePlayerStyle() { return StyleOverrideSlot(); }

// ---- Events and their text form

void CharacterModule::AnimationEvent::WriteFields(JsonValue& out) const {
    // Both fields are written even at their defaults, because the reader recognises an animation
    // by them; an event with neither would come back as an exit.
    out["anim"] = anim;
    out["count"] = count;
}

void CharacterModule::MoveEvent::WriteFields(JsonValue& out) const {
    // The placement is what marks the event as a move when it is read back, so it has to be
    // written whatever its values are.
    out["placement"] = Json::ToValue(placement);
    out["anim"] = Json::ToValue(anim);
    out["time"] = Json::ToValue(time);
}

std::string CharacterModule::ImmediateState::ToJson() const { return Json::Dump(ToJsonValue()); }

JsonValue CharacterModule::ImmediateState::ToJsonValue() const {
    JsonValue out = JsonValue::object();
    out["speaks"] = Json::ToValue(speaks);
    JsonValue list = JsonValue::array();
    for (const auto& e : events) {
        // Empty pointers are dropped, so the text may hold fewer events than the list.
        if (!e) continue;
        JsonValue item = JsonValue::object();
        item["target"] = e->target;
        e->WriteFields(item);
        list.push_back(std::move(item));
    }
    out["events"] = std::move(list);
    return out;
}

platform::Status CharacterModule::ImmediateState::FromJsonValue(const JsonValue& value) {
    if (!value.is_object())
        return platform::MakeError(platform::ErrorCode::Format, "characters: expected an object");
    // Everything is read into local lists first and handed over only at the end, so an error
    // halfway leaves the current speaks and events as they were. A missing key counts as an empty
    // list.
    std::vector<SpeakRequest> readSpeaks;
    if (auto it = value.find("speaks"); it != value.end()) {
        if (platform::Status s = Json::FromValue(*it, readSpeaks); !s) return s;
    }
    std::vector<std::shared_ptr<Event>> readEvents;
    if (auto it = value.find("events"); it != value.end()) {
        if (!it->is_array())
            return platform::MakeError(platform::ErrorCode::Format, "characters.events: expected an array");
        for (const JsonValue& item : *it) {
            if (!item.is_object())
                return platform::MakeError(platform::ErrorCode::Format,
                                           "characters.events: expected objects");
            std::string target;
            if (auto t = item.find("target"); t != item.end())
                if (platform::Status s = Json::FromValue(*t, target); !s) return s;
            std::shared_ptr<Event> event;
            // The placement test has to come first: a move also writes "anim", so testing for that
            // earlier would turn moves into animations.
            if (item.contains("placement")) {
                auto move = std::make_shared<MoveEvent>();
                for (const char* key : {"placement", "anim", "time"}) {
                    auto f = item.find(key);
                    if (f == item.end()) continue;
                    // The key is a plain character pointer; going through string_view compares the
                    // text and not the addresses.
                    platform::Status s = std::string_view(key) == "placement"
                                             ? Json::FromValue(*f, move->placement)
                                         : std::string_view(key) == "anim" ? Json::FromValue(*f, move->anim)
                                                                           : Json::FromValue(*f, move->time);
                    if (!s) return s;
                }
                event = move;
            } else if (item.contains("anim") || item.contains("count")) {
                // A missing count stays 0, which makes the animation a loop.
                auto anim = std::make_shared<AnimationEvent>();
                if (auto f = item.find("anim"); f != item.end())
                    if (platform::Status s = Json::FromValue(*f, anim->anim); !s) return s;
                if (auto f = item.find("count"); f != item.end())
                    if (platform::Status s = Json::FromValue(*f, anim->count); !s) return s;
                event = anim;
            } else {
                event = std::make_shared<ExitEvent>();
            }
            event->target = std::move(target);
            readEvents.push_back(std::move(event));
        }
    }
    speaks = std::move(readSpeaks);
    events = std::move(readEvents);
    return {};
}

// The linear search keeps first occurrences: events for A, B, A give A, B. ApplyState starts the
// characters' chains in this order.
std::vector<std::string> CharacterModule::ImmediateState::GetEventTargets() const {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e && std::find(out.begin(), out.end(), e->target) == out.end()) out.push_back(e->target);
    return out;
}

std::vector<std::shared_ptr<CharacterModule::Event>> CharacterModule::ImmediateState::GetEvents(
    std::string_view name) const {
    std::vector<std::shared_ptr<Event>> out;
    for (const auto& e : events)
        if (e && e->target == name) out.push_back(e);
    return out;
}

// ApplyState builds each chain from its end, since a step must already hold the one that follows
// it; hence the reversed order.
std::vector<std::shared_ptr<CharacterModule::Event>> CharacterModule::ImmediateState::GetEventsR(
    std::string_view name) const {
    std::vector<std::shared_ptr<Event>> out = GetEvents(name);
    std::reverse(out.begin(), out.end());
    return out;
}

// Only an animation with count 0 loops. Animation and ChangePosition ask this before queuing,
// because a loop has no end after which a further event could start.
bool CharacterModule::ImmediateState::HasLoopingEvent(std::string_view name) const {
    for (const auto& e : events)
        if (e && e->target == name && e->IsLoop()) return true;
    return false;
}

// ---- Keywords

bool CharacterModule::ApplyCommandToState(const std::string& name, const std::vector<std::string>& args,
                                          SceneState& state, CommandEngine&) {
    CharacterState& characters = state.GetPermanent<CharacterState>();
    if (name == "exit_characters") {
        // No events are queued here, so the characters leave without the disappear animation.
        characters.characters.Clear();
        return true;
    }
    if (name == "characters_animations") {
        // Only the names given are changed; giving just "appear" keeps the earlier disappear
        // animation.
        const auto named = ParseNamedArgs(args, 0, {"appear", "disappear"});
        if (auto it = named.find("appear"); it != named.end()) characters.appearAnim = it->second;
        if (auto it = named.find("disappear"); it != named.end()) characters.disappearAnim = it->second;
        return true;
    }
    // A character line needs at least a name and an action. The whole list is passed on, so the
    // action's own arguments start at index 2.
    if (name != "character" || args.size() < 2) return false;
    return ApplyCharacterAction(args[0], args[1], args, characters, state.GetImmediate<ImmediateState>());
}

bool CharacterModule::ApplyCharacterAction(const std::string& name, const std::string& action,
                                           const std::vector<std::string>& args, CharacterState& state,
                                           ImmediateState& immediate) {
    CharacterItem* item = state.characters.Get(name);
    const std::optional<std::string> arg = Arg(args, 2);

    if (action == "enter") {
        Enter(name, args, state, immediate);
        // Enter puts a new item into the list, so the pointer taken above is out of date and is
        // looked up again for the closing steps.
        item = state.characters.Get(name);
    } else if (action == "exit") {
        // Noted before the removal, so that an exit of a character who is not on stage queues
        // nothing.
        const bool onStage = item != nullptr;
        state.characters.Remove(name);
        item = nullptr;  // the closing steps would change nothing that lasts
        // With a disappear animation the canvas object must outlive the state entry: the queued
        // ExitEvent keeps ApplyState from removing it at once. Without one nothing is queued and
        // the object goes when the lists are compared.
        if (onStage && state.disappearAnim) {
            // A queued loop would hold up the chain before the disappear animation, so it is taken
            // out; moves and counted animations stay. For example, a move, a loop and then an exit
            // leave the move, the disappear animation played once, and the ExitEvent.
            std::erase_if(immediate.events, [&](const std::shared_ptr<Event>& e) {
                return e && e->target == name && typeid(*e) == typeid(AnimationEvent) && e->IsLoop();
            });
            immediate.events.push_back(std::make_shared<AnimationEvent>(name, *state.disappearAnim, 1));
            immediate.events.push_back(std::make_shared<ExitEvent>(name));
        }
    } else if (action == "change_expression") {
        if (item && arg) item->parts[std::string(ScenarioKeywords::ExpressionKey)] = *arg;
    } else if (action == "change_outfit") {
        if (item && arg) item->parts[std::string(ScenarioKeywords::StyleKey)] = *arg;
    } else if (action == "change_parts") {
        if (item)
            for (const auto& [key, value] : ParseNamedArgs(args, 2, {})) item->parts[key] = value;
    } else if (action == "effect") {
        if (item && arg) item->effect = *arg;
    } else if (action == "flip") {
        if (item && arg) item->flip = ParseBoolArg(arg, true);
    } else if (action == "animation") {
        if (item) Animation(name, args, *item, immediate);
    } else if (action == "change_position") {
        if (item) ChangePosition(name, args, *item, immediate);
    } else if (action == "to_front") {
        // The item is looked up again because reordering may shift entries in the list.
        state.characters.Reorder(std::nullopt, std::string_view(name));
        item = state.characters.Get(name);
    } else if (action == "speak") {
        // The request does not depend on the character being on stage. A missing file stops the
        // lip-sync, and the gain defaults to 1.
        immediate.speaks.push_back(SpeakRequest{name, arg, ParseFloatArg(Arg(args, 3), 1.0f)});
    } else if (action == "permanent_var") {
        const std::optional<std::string> value = Arg(args, 3);
        ScenarioFlagSet* flags = SaveFlags();
        // Needs a variable, a value and a loaded save. The item on stage is not touched; the value
        // shows the next time Enter handles an argument of that name.
        if (arg && value && flags) flags->StringFlags[PermanentKey(name, *arg)] = *value;
    } else if (action == "ignore_permanent") {
        const auto named = ParseNamedArgs(args, 2, {"ignore"});
        if (auto it = named.find("ignore"); it != named.end()) {
            if (ParseBoolArg(it->second, true)) {
                // The list is created on first use and holds a name once, however often it is
                // asked for.
                if (!state.ignorePermanent) state.ignorePermanent.emplace();
                auto& list = *state.ignorePermanent;
                if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
            } else if (state.ignorePermanent) {
                std::erase(*state.ignorePermanent, name);
            }
        }
    } else {
        // Reports an unknown action with both states unchanged.
        return false;
    }

    if (item) {
        // Swapped characters are stored with the opposite flip: flip=false is kept as true. Both
        // actions set the flip afresh before this line, so entering twice does not turn the
        // character back.
        if ((action == "enter" || action == "flip") && IsSwapped(name)) item->flip = !item->flip;
        auto style = item->parts.find(std::string(ScenarioKeywords::StyleKey));
        // Runs after every action that leaves an item on stage, so the player's avatar wins over
        // an outfit set by the same command or by a permanent variable. Empty text keeps the style
        // as it is.
        if (style != item->parts.end() && OverridePlayerStyle()) {
            std::string avatar = OverridePlayerStyle()(name);
            if (!avatar.empty()) style->second = std::move(avatar);
        }
    }
    return true;
}

// Builds a new item from the arguments instead of editing the old one, so a character who enters
// again loses parts, effect and animation not named this time.
void CharacterModule::Enter(const std::string& name, const std::vector<std::string>& args,
                            CharacterState& state, ImmediateState& immediate) {
    CharacterItem item;
    // The entry exists even if the script names no style, because the override in
    // ApplyCharacterAction only replaces a style that is already there.
    item.parts[std::string(ScenarioKeywords::StyleKey)] = "";
    const bool ignored = state.ignorePermanent &&
                         std::find(state.ignorePermanent->begin(), state.ignorePermanent->end(), name) !=
                             state.ignorePermanent->end();
    // For an ignored character the flags are treated as missing, so the script's own values are
    // used.
    const ScenarioFlagSet* flags = ignored ? nullptr : SaveFlags();

    for (const auto& [key, value] : ParseNamedArgs(args, 2, {"style", "expression", "x", "y", "scale"})) {
        if (key == "anim") {
            item.anim = value;
            item.loop = true;
        } else if (key == "flip") {
            // Placement arguments alone stay out of the parts; anim and flip set their fields and
            // are also stored below as parts.
            item.flip = ParseBoolArg(value, true);
        } else if (item.placement.SetArg(key, value)) {
            continue;
        }
        std::string stored = value;
        // A stored permanent value replaces the script's, but only for a key present in the
        // arguments. With "alice.style" saved as "red", entering with style=blue stores "red".
        if (flags)
            if (auto it = flags->StringFlags.find(PermanentKey(name, key)); it != flags->StringFlags.end())
                stored = it->second;
        item.parts[key] = std::move(stored);
    }

    // Has to be asked before Set, after which the character is always found.
    const bool wasOnStage = state.characters.Get(name) != nullptr;
    // Copied before the item is moved into the list, since the moved-from item can no longer be
    // relied on.
    ModulePlacement at = item.placement.Clone();
    state.characters.Set(name, std::move(item));
    // Without a file this stops any lip-sync still running from before the entry.
    immediate.speaks.push_back(SpeakRequest{name, std::nullopt, 0.0f});
    // A time of 0 makes RunEvent place the character at once. On re-entry ApplyState leaves the
    // placement to this event.
    immediate.events.push_back(std::make_shared<MoveEvent>(name, std::move(at), std::nullopt, 0.0f));
    if (!wasOnStage && state.appearAnim)
        immediate.events.push_back(std::make_shared<AnimationEvent>(name, *state.appearAnim, 1));
}

void CharacterModule::Animation(const std::string& name, const std::vector<std::string>& args,
                                CharacterItem& item, ImmediateState& immediate) {
    const std::optional<std::string> anim = Arg(args, 2);
    // Once a loop is queued in this step, later animations are ignored, as they would never get
    // their turn.
    if (!anim || anim->empty() || immediate.HasLoopingEvent(name)) return;
    item.anim = *anim;
    const auto named = ParseNamedArgs(args, 3, {});
    int count = 0;
    bool afterIdle = false;
    // No count means 0, an endless loop.
    if (auto it = named.find("count"); it != named.end()) count = ParseIntArg(it->second, 0);
    if (auto it = named.find("after"); it != named.end()) afterIdle = it->second == "idle";
    item.loop = count == 0;
    immediate.events.push_back(std::make_shared<AnimationEvent>(name, *anim, count));
    // For count=2 and after=idle two events are queued, the animation played twice and then idle
    // with count 0. The item remembers idle, as that is what remains.
    if (count >= 1 && afterIdle) {
        item.anim = "idle";
        immediate.events.push_back(std::make_shared<AnimationEvent>(name, "idle", 0));
    }
}

void CharacterModule::ChangePosition(const std::string& name, const std::vector<std::string>& args,
                                     CharacterItem& item, ImmediateState& immediate) {
    if (immediate.HasLoopingEvent(name)) return;
    // RunEvent prefers a posID to x and y, so a leftover one would override the new coordinates.
    item.placement.posID.reset();
    float time = 0;
    std::optional<std::string> anim;
    for (const auto& [key, value] : ParseNamedArgs(args, 2, {"x", "y", "scale"})) {
        // Arguments not given keep the item's present values, so a move with only x leaves y and
        // scale alone.
        if (item.placement.SetArg(key, value)) continue;
        if (key == "time") time = ParseFloatArg(value, 0.0f);
        if (key == "animation") anim = value;
    }
    // The event gets its own copy, so a later change_position in the same step does not alter the
    // target of this one.
    immediate.events.push_back(std::make_shared<MoveEvent>(name, item.placement.Clone(), anim, time));
}

void CharacterModule::StateFromJSON(const std::string& text, SceneState& state) {
    state.permanent.FromJson<CharacterState>(text);
    state.immediate.FromJson<ImmediateState>(text);
}

}  // namespace game
