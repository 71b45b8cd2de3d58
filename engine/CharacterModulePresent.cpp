// The character module's presentation: the characters' canvas objects brought in line with the
// state, then each character's queued events played as one chain, then lip-sync.
#include <algorithm>

#include "canvas/CanvasEntity.h"
#include "canvas/CanvasManager.h"
#include "engine/CharacterModule.h"

namespace game {

namespace {

// Compares the wanted state with the one last shown and sends the canvas only the differences,
// writing them back so that the next comparison starts from what is on screen. Changes that a
// queued event will make are left to that event. RunEvent then plays one event and passes the next
// on as a canvas callback, so a character's events run in sequence while different characters run
// side by side. The busy list ties this to IsReady: names go in when a timed event starts and come
// out when the chain ends.
bool IsSwapped(const std::string& name) {
    const auto& list = CanvasManager::SwapLocationObjectIdList();
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Takes a variable off the object, so that the node it drives shows its default again.
void ClearObjectVar(const std::string& id, const std::string& key) {
    CanvasEntity* object = CanvasManager::FindObject(id);
    if (!object || !object->Vars) return;
    // A key that was not set leaves both flags alone, so no needless load is requested.
    if (object->Vars->erase(key) == 0) return;
    object->Dirty = true;
    CanvasManager::LoadPending() = true;
}

}  // namespace

// A name is held at most once, so a single RemoveBusy frees the character however many events of
// the chain added it.
void CharacterModule::AddBusy(const std::string& name) {
    if (name.empty() || std::find(busy.begin(), busy.end(), name) != busy.end()) return;
    busy.push_back(name);
}

void CharacterModule::RemoveBusy(const std::string& name) {
    if (name.empty()) return;
    std::erase(busy, name);
}

// Only the waiting ends. Callbacks already given to the canvas are not cancelled, and RemoveBusy
// accepts a name that is no longer listed.
void CharacterModule::Force(bool) { busy.clear(); }

// The order matters: objects are created first, so that the event chains and the lip-sync requests
// find the characters who have just entered.
void CharacterModule::ApplyState(CommandEngine&, SceneState& newState, SceneState& appliedState) {
    CharacterState& next = newState.GetPermanent<CharacterState>();
    CharacterState& shown = appliedState.GetPermanent<CharacterState>();
    const ImmediateState& now = newState.GetImmediate<ImmediateState>();

    auto add = [&now](const std::string& name, const CharacterItem& item) {
        CanvasManager::AddObject(name, name);
        item.placement.ApplyToCanvas(name);
        for (const auto& [key, value] : item.parts) CanvasManager::SetObjectVar(name, key, value);
        if (item.effect) CanvasManager::SetEffect(name, *item.effect);
        if (item.flip) CanvasManager::SetFlip(name, true);
        // A queued animation event decides what plays in this step, so the lasting animation is
        // not set over it.
        if (item.anim && !now.HasEventOfType<AnimationEvent>(name))
            CanvasManager::SetAnim(name, *item.anim, item.loop ? 0 : -1, 0, {});
    };
    auto update = [&now](const std::string& name, const CharacterItem& a, CharacterItem& b) {
        if (!a.placement.NearlyEquals(b.placement, 0.001f)) {
            // A queued move does the placing itself; jumping there first would spoil it. The shown
            // state still takes the new placement, so the next wait point sees no difference.
            if (!now.HasEventOfType<MoveEvent>(name)) a.placement.ApplyToCanvas(name);
            b.placement = a.placement.Clone();
        }
        if (a.effect != b.effect) {
            CanvasManager::SetEffect(name, a.effect.value_or(std::string()));
            b.effect = a.effect;
        }
        if (a.flip != b.flip) {
            CanvasManager::SetFlip(name, a.flip);
            b.flip = a.flip;
        }
        if (a.anim != b.anim || a.loop != b.loop) {
            if (!now.HasEventOfType<AnimationEvent>(name))
                CanvasManager::SetAnim(name, a.anim.value_or(std::string()), a.loop ? 0 : -1, 0, {});
            b.anim = a.anim;
            b.loop = a.loop;
        }
        for (const auto& [key, value] : a.parts) {
            auto it = b.parts.find(key);
            if (it != b.parts.end() && it->second == value) continue;
            CanvasManager::SetObjectVar(name, key, value);
            b.parts[key] = value;
        }
        // The loop above has put every wanted key into the shown parts, so differing sizes mean
        // leftovers. Wanted {style, expression} against shown {style, expression, hat} is 2
        // against 3, and hat is cleared.
        if (a.parts.size() != b.parts.size()) {
            for (auto it = b.parts.begin(); it != b.parts.end();) {
                if (a.parts.count(it->first)) {
                    ++it;
                    continue;
                }
                // Must come before the erase, which destroys the key that the iterator points to.
                ClearObjectVar(name, it->first);
                it = b.parts.erase(it);
            }
        }
    };
    auto order = [](const std::string& behind, const std::string& front) {
        CanvasManager::Reorder(behind, front);
    };
    auto remove = [&now](const std::string& name) {
        // With an ExitEvent queued the object stays until the chain reaches it, so the disappear
        // animation can still be seen.
        if (!now.HasEventOfType<ExitEvent>(name)) CanvasManager::RemoveObject(name);
    };
    ReconcileKeyedList(next.characters, shown.characters, add, update, order, remove);

    for (const std::string& name : now.GetEventTargets()) {
        Callback step;
        // Built from the last event back: for move, animation, exit the exit step comes first, the
        // animation step holds it, and the move step holds both. Only the outermost step is
        // started here.
        for (const auto& event : now.GetEventsR(name)) {
            platform::Ref<CharacterModule> self(*this);
            // Name and event are captured by value because the canvas may call back long after
            // this step's state is gone; the module is looked up again and may no longer exist.
            step = [self, name, event, follower = std::move(step)] {
                if (CharacterModule* module = self.Get()) module->RunEvent(name, event, follower);
            };
        }
        if (step) step();
    }

    // Requests run in queued order, so the stop queued by an entry comes before a speak given
    // later in the same step.
    for (const SpeakRequest& speak : now.speaks)
        CanvasManager::SetSpeak(speak.target, speak.file, speak.gain);
}

void CharacterModule::RunEvent(const std::string& name, const std::shared_ptr<Event>& event,
                               Callback follower) {
    // The last event of a chain has to free the character. A loop never finishes, so it frees at
    // once; any other kind does so through its callback.
    if (!follower) {
        if (event->IsLoop()) {
            RemoveBusy(name);
        } else {
            platform::Ref<CharacterModule> self(*this);
            follower = [self, name] {
                if (CharacterModule* module = self.Get()) module->RemoveBusy(name);
            };
        }
    }

    if (const auto* anim = dynamic_cast<const AnimationEvent*>(event.get())) {
        // Marked before the call, so that a callback arriving early cannot free the character
        // first and leave the name behind.
        if (anim->count > 0) AddBusy(name);
        const bool shown = CanvasManager::SetAnim(name, anim->anim, anim->count, 0, follower);
        // On a live object a negative count plays nothing and never calls back: go on at once
        // rather than hold the character busy for good.
        if (shown && anim->count < 0 && follower) follower();
    } else if (const auto* move = dynamic_cast<const MoveEvent*>(event.get())) {
        // Too short to animate: the placement is applied directly and the chain goes on within
        // this call. Entries use this with time 0.
        if (move->time < 0.001f) {
            move->placement.ApplyToCanvas(name);
            if (follower) follower();
            return;
        }
        glm::vec2 point{move->placement.x, move->placement.y};
        float scale = move->placement.scale;
        // A position id takes the place of x, y and scale alike.
        if (move->placement.HasPosID()) {
            const CanvasPosScale at =
                CanvasManager::GetObjectPosScale(*move->placement.posID, IsSwapped(name));
            point = at.Position;
            scale = at.Scale;
        }
        if (move->anim) {
            CanvasManager::SetAnim(name, *move->anim, 0, 0, {});
            // The travel animation loops, so the end of the move has to stop it. Idle is set
            // before the next step starts; the other way round it would replace the animation that
            // step begins.
            follower = [name, then = std::move(follower)] {
                CanvasManager::SetAnim(name, "idle", 0, 0, {});
                if (then) then();
            };
        }
        AddBusy(name);
        CanvasManager::SetPos(name, point, scale, move->time, follower);
    } else if (dynamic_cast<const ExitEvent*>(event.get())) {
        CanvasManager::RemoveObject(name);
        // An animation before the exit had this event as its follower and freed nobody, so the
        // name is taken out here.
        RemoveBusy(name);
    }
}

}  // namespace game
