// CharacterModule: the scene module of the characters on stage. Character lines ("@name
// action(...)", the keyword "character") and the keywords "exit_characters" and
// "characters_animations" write the character state; at each wait point the module brings the
// characters' canvas objects (id = node = character name) in line with it and plays the
// step's queued animations, moves and exits one after another per character.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/ModuleBase.h"
#include "engine/ModulePlacement.h"
#include "engine/OrderedKeyedList.h"
#include "engine/SceneState.h"
#include "platform/formats/Json.h"

namespace game {

class CharacterModule : public ModuleBase<CharacterModule> {
    PF_COMPONENT(CharacterModule, ModuleBase<CharacterModule>)
public:
    // ---- Permanent state

    struct CharacterItem {
        // Canvas object variables: "style" (outfit), "expression" and any other entry argument.
        std::map<std::string, std::string> parts;
        ModulePlacement placement;
        std::optional<std::string> anim;  // the lasting animation
        bool loop = false;                // anim plays without end (count 0), else with count -1
        std::optional<std::string> effect;
        bool flip = false;

        PF_JSON_FIELDS(parts, placement, anim, loop, effect, flip)
    };

    struct CharacterState : SceneStatePartOf<CharacterState> {
        OrderedKeyedList<CharacterItem> characters;  // by name, back to front
        // Characters whose stored permanent variables are not used on entry; none until first use.
        std::optional<std::vector<std::string>> ignorePermanent;
        std::optional<std::string> appearAnim;     // played once by a character entering anew
        std::optional<std::string> disappearAnim;  // played once before a character leaves

        std::string GetName() const override { return "characters"; }
        PF_JSON_FIELDS(characters, ignorePermanent, appearAnim, disappearAnim)
    };

    // ---- Immediate state: this step's one-shot requests

    // Starts lip-sync of target from a level file; no file stops it.
    struct SpeakRequest {
        std::string target;
        std::optional<std::string> file;
        float gain = 1;

        PF_JSON_FIELDS(target, file, gain)
    };

    struct Event {
        std::string target;

        Event() = default;
        explicit Event(std::string name) : target(std::move(name)) {}
        virtual ~Event() = default;
        virtual bool IsLoop() const { return false; }
        // The kind's own fields, beside "target".
        virtual void WriteFields(platform::formats::JsonValue&) const {}
    };

    // Plays anim count times; 0 loops for ever.
    struct AnimationEvent : Event {
        std::string anim;
        std::int32_t count = 0;

        AnimationEvent() = default;
        AnimationEvent(std::string name, std::string animation, std::int32_t plays)
            : Event(std::move(name)), anim(std::move(animation)), count(plays) {}
        bool IsLoop() const override { return count == 0; }
        void WriteFields(platform::formats::JsonValue& out) const override;
    };

    // Moves to placement over time seconds, playing anim meanwhile.
    struct MoveEvent : Event {
        ModulePlacement placement;
        std::optional<std::string> anim;
        float time = 0;

        MoveEvent() = default;
        MoveEvent(std::string name, ModulePlacement to, std::optional<std::string> animation, float seconds)
            : Event(std::move(name)), placement(std::move(to)), anim(std::move(animation)), time(seconds) {}
        void WriteFields(platform::formats::JsonValue& out) const override;
    };

    // Removes the character's canvas object.
    struct ExitEvent : Event {
        using Event::Event;
    };

    struct ImmediateState : SceneStatePart {
        std::vector<SpeakRequest> speaks;
        std::vector<std::shared_ptr<Event>> events;

        std::string GetName() const override { return "characters"; }
        std::string ToJson() const override;
        // Each event as "target" plus its kind's fields; the kind is told by them on reading
        // ("placement": a move, "anim" or "count": an animation, neither: an exit).
        platform::formats::JsonValue ToJsonValue() const;
        platform::Status FromJsonValue(const platform::formats::JsonValue& value);

        // The distinct targets of the events, in order of first occurrence.
        std::vector<std::string> GetEventTargets() const;
        std::vector<std::shared_ptr<Event>> GetEvents(std::string_view name) const;
        std::vector<std::shared_ptr<Event>> GetEventsR(std::string_view name) const;  // last first
        // An event of exactly kind K belongs to the name.
        template <class K>
        bool HasEventOfType(std::string_view name) const {
            for (const auto& e : events)
                if (e && e->target == name && typeid(*e) == typeid(K)) return true;
            return false;
        }
        bool HasLoopingEvent(std::string_view name) const;
    };

    // ---- Module slots

    bool ApplyCommandToState(const std::string& name, const std::vector<std::string>& args, SceneState& state,
                             CommandEngine& engine) override;
    void ApplyState(CommandEngine& engine, SceneState& newState, SceneState& appliedState) override;
    // True when no character's presentation is still running.
    bool IsReady() override { return busy.empty(); }
    // Frees every character; running canvas animations and moves go on.
    void Force(bool finish) override;
    void StateFromJSON(const std::string& text, SceneState& state) override;

    void AddBusy(const std::string& name);
    void RemoveBusy(const std::string& name);

    // The avatar style of the group player who plays a character, or empty text; group play
    // installs it. With none installed no style is overridden.
    using StyleOverrideFn = std::function<std::string(std::string_view characterName)>;
    static StyleOverrideFn& OverridePlayerStyle();

private:
    using Callback = std::function<void()>;

    bool ApplyCharacterAction(const std::string& name, const std::string& action,
                              const std::vector<std::string>& args, CharacterState& state,
                              ImmediateState& immediate);
    void Enter(const std::string& name, const std::vector<std::string>& args, CharacterState& state,
               ImmediateState& immediate);
    static void Animation(const std::string& name, const std::vector<std::string>& args, CharacterItem& item,
                          ImmediateState& immediate);
    static void ChangePosition(const std::string& name, const std::vector<std::string>& args,
                               CharacterItem& item, ImmediateState& immediate);
    // Plays one event of a character's chain; follower starts the next one.
    void RunEvent(const std::string& name, const std::shared_ptr<Event>& event, Callback follower);

    std::vector<std::string> busy;  // characters whose presentation has not ended
};

}  // namespace game
