/*
 * Keeps a keyed, ordered list of canvas items in the scene state and makes the canvas match it.
 * Commands only edit the wanted list. ApplyState walks it against the shown list and creates,
 * changes, reorders or removes objects. Fades live apart from both lists in m_fades, by object
 * name, because an item that fades out leaves the lists at once while its object stays until
 * OnUpdate or Force removes it. Add and ApplyState start fades, and IsReady holds while one is
 * running.
 */
#include "engine/CanvasModule.h"

#include "canvas/CanvasManager.h"
#include "platform/core/Text.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"

namespace game {

namespace {

using platform::Text;
using platform::log::Log;
using platform::render::Color;

constexpr Color Opaque{1, 1, 1, 1};
constexpr Color Transparent{1, 1, 1, 0};

// "true" or "false" in any letter case, blanks around ignored; none for anything else.
std::optional<bool> StrictBool(std::string_view text) {
    // " TRUE " gives true, while "1" or "yes" gives none, so the caller can report it.
    const std::string_view t = Text::Trim(text);
    if (Text::EqualsIgnoreCase(t, "true")) return true;
    if (Text::EqualsIgnoreCase(t, "false")) return false;
    return std::nullopt;
}

void ReportBadFade(const std::string& keyword, const std::string& value) {
    Log::Error("{}: fade must be true or false, not \"{}\"", keyword, value);
}

}  // namespace

// Returns true for this module's keywords even when the arguments are unusable or the item is
// unknown; such commands change nothing or only part of the state.
bool CanvasModule::ApplyCommandToState(const std::string& name, const std::vector<std::string>& args,
                                       SceneState& state, CommandEngine&) {
    OrderedKeyedList<CanvasItem>& items = state.GetPermanent<CanvasState>().items;
    const std::string first = args.empty() ? std::string() : args[0];

    if (name == "canvas_clear") {
        items.Clear();
        return true;
    }
    if (name == "canvas_add") {
        CanvasItem item;
        std::optional<std::string> itemName;
        for (const auto& [key, value] :
             ParseNamedArgs(args, 0, {"name", "type", "x", "y", "scale", "fade"})) {
            if (item.placement.SetArg(key, value)) continue;
            if (key == "type") {
                item.node = value;
            } else if (key == "name") {
                itemName = value;
            } else if (key == "anim") {
                item.anim = value;
                // Naming an animation here makes it loop; canvas_animation can ask for a single
                // run.
                item.loop = true;
            } else if (key == "fade") {
                const std::optional<bool> fade = StrictBool(value);
                if (!fade) {
                    ReportBadFade(name, value);
                    // A bad fade value gives up the whole command, so no item is added. In
                    // canvas_remove the item is still removed, just without a fade.
                    return true;
                }
                item.fade = *fade;
            } else {
                // Any key not taken above becomes an object variable.
                item.vars[key] = value;
            }
        }
        const bool named = itemName && !itemName->empty();
        if (item.node && !item.node->empty()) {
            // Without a name the node serves as the key: type "tree" alone is stored under "tree".
            // The key is a copy, so it stays valid when the item is moved on the next line. A name
            // without a type removes that item instead.
            const std::string key = named ? *itemName : *item.node;
            items.Set(key, std::move(item));
        } else if (named) {
            items.Remove(*itemName);
        }
        return true;
    }
    if (name == "canvas_set_var") {
        CanvasItem* item = args.size() < 2 ? nullptr : items.Get(first);
        if (!item) return true;
        for (const auto& [key, value] : ParseNamedArgs(args, 1, {})) item->vars[key] = value;
        return true;
    }
    if (name == "canvas_reorder") {
        const auto named = ParseNamedArgs(args, 0, {"before", "after"});
        // The views point into the strings held by named, which therefore has to outlive the
        // Reorder calls below.
        auto value = [&named](const char* key) -> std::optional<std::string_view> {
            auto it = named.find(key);
            return it == named.end() ? std::nullopt : std::optional<std::string_view>(it->second);
        };
        const auto before = value("before"), after = value("after"), back = value("back"),
                   front = value("front");
        if (before && after) items.Reorder(before, after);
        if (back) items.Reorder(back, std::nullopt);
        if (front) items.Reorder(std::nullopt, front);
        return true;
    }
    if (name == "canvas_animation") {
        CanvasItem* item = args.size() < 2 ? nullptr : items.Get(first);
        if (!item) return true;
        item->anim = args[1];
        // Without a third argument the animation loops.
        item->loop = args.size() > 2 ? ParseBoolArg(args[2], false) : true;
        return true;
    }
    if (name == "canvas_remove") {
        CanvasItem* item = items.Get(first);
        // A fading removal already asked for stands; a second canvas_remove cannot turn it into an
        // instant one.
        if (!item || (item->removed && item->fade)) return true;
        item->fade = false;
        // The item is marked, not erased, so that ApplyState can still see it and start the fade.
        item->removed = true;
        if (args.size() > 1 && !args[1].empty()) {
            const auto named = ParseNamedArgs(args, 1, {"fade"});
            if (auto it = named.find("fade"); it != named.end()) {
                const std::optional<bool> fade = StrictBool(it->second);
                if (fade)
                    item->fade = *fade;
                else
                    ReportBadFade(name, it->second);
            }
        }
        return true;
    }
    return false;
}

void CanvasModule::ApplyState(CommandEngine&, SceneState& newState, SceneState& appliedState) {
    OrderedKeyedList<CanvasItem>& next = newState.GetPermanent<CanvasState>().items;
    OrderedKeyedList<CanvasItem>& shown = appliedState.GetPermanent<CanvasState>().items;
    bool updateOrder = false;

    auto add = [this](const std::string& name, CanvasItem& item) { Add(name, item); };
    auto update = [&](const std::string& name, CanvasItem& n, CanvasItem& s) {
        // A different node needs a new object. Add runs before the copy because it clears the fade
        // flag, and the shown item must hold the cleared value. The new object has to be put back
        // in its place in the order, hence updateOrder.
        if (n.node != s.node) {
            CanvasManager::RemoveObject(name);
            Add(name, n);
            s = n;
            updateOrder = true;
            return;
        }
        if (!n.placement.NearlyEquals(s.placement, 0.001f)) {
            n.placement.ApplyToCanvas(name);
            s.placement = n.placement;
        }
        if (n.effect != s.effect) {
            CanvasManager::SetEffect(name, n.effect.value_or(std::string()));
            s.effect = n.effect;
        }
        if (n.anim != s.anim) {
            // The count passed is 0 for a looping animation and 1 for a single run.
            CanvasManager::SetAnim(name, n.anim.value_or(std::string()), n.loop ? 0 : 1, 0, nullptr);
            s.anim = n.anim;
            s.loop = n.loop;
        } else if (n.loop != s.loop) {
            if (n.anim) CanvasManager::SetAnim(name, *n.anim, n.loop ? 0 : 1, 0, nullptr);
            s.loop = n.loop;
        }
        if (n.removed != s.removed) {
            s.removed = n.removed;
            s.fade = n.fade;
        }
        if (n.removed) {
            if (n.fade) {
                CanvasFade* record = FindFade(name);
                // A fade-out already running is left alone. A fade-in is replaced by a fade-out
                // that starts from fully opaque.
                if (!record) {
                    m_fades.push_back(CanvasFade{FadeState::FADE_OUT, 1, name});
                    CanvasManager::SetColor(name, Opaque);
                } else if (record->fadeState != FadeState::FADE_OUT) {
                    *record = CanvasFade{FadeState::FADE_OUT, 1, name};
                    CanvasManager::SetColor(name, Opaque);
                }
            } else if (!FadingOut(name)) {
                CanvasManager::RemoveObject(name);
            }
            // Both references die here; the walk goes on with the entry that moves up.
            next.Remove(name);
            shown.Remove(name);
            return;
        }
        for (const auto& [key, value] : n.vars) {
            auto it = s.vars.find(key);
            if (it != s.vars.end() && it->second == value) continue;
            CanvasManager::SetObjectVar(name, key, value);
            s.vars[key] = value;
        }
    };
    auto order = [](const std::string& back, const std::string& front) {
        CanvasManager::Reorder(back, front);
    };
    // For items gone from the wanted list. An object that is fading out is left for the fade to
    // remove.
    auto remove = [this](const std::string& name) {
        if (!FadingOut(name)) CanvasManager::RemoveObject(name);
    };
    ReconcileKeyedList(next, shown, add, update, order, remove);
    // An item that was added and removed between two wait points was created and dropped at
    // once; like a removal seen on a shown item, it leaves both lists.
    std::vector<std::string> dropped;
    // Names are collected first, because removing entries during this walk would change the list
    // under it.
    for (const auto& entry : next.entries)
        if (entry.Value.removed) dropped.push_back(entry.Key);
    for (const std::string& name : dropped) {
        next.Remove(name);
        shown.Remove(name);
    }

    // Runs after the dropped items are gone, so only remaining names are used. For a, b, c it
    // orders a with b, then b with c; with fewer than two items it does nothing.
    if (updateOrder)
        for (std::size_t i = 1; i < shown.entries.size(); ++i)
            CanvasManager::Reorder(shown.entries[i - 1].Key, shown.entries[i].Key);
}

// Creates the object and applies the item's settings, then settles its fade. It may change the
// item: the fade flag is used up here, so the permanent state does not ask for the same fade
// again.
void CanvasModule::Add(const std::string& name, CanvasItem& item) {
    CanvasManager::AddObject(name, item.node.value_or(std::string()));
    item.placement.ApplyToCanvas(name);
    for (const auto& [key, value] : item.vars) CanvasManager::SetObjectVar(name, key, value);
    if (item.effect) CanvasManager::SetEffect(name, *item.effect);
    if (item.anim) CanvasManager::SetAnim(name, *item.anim, item.loop ? 0 : 1, 0, nullptr);

    if (item.removed) {
        item.fade = false;
        CanvasManager::RemoveObject(name);
        return;
    }
    CanvasFade* record = FindFade(name);
    if (item.fade) {
        item.fade = false;
        // The pointer into m_fades is good only until the vector grows again, so it is used at
        // once.
        if (!record) record = &m_fades.emplace_back();
        *record = CanvasFade{FadeState::FADE_IN, 1, name};
        CanvasManager::SetColor(name, Transparent);
    } else if (record && record->fadeState == FadeState::FADE_OUT) {
        // The object came back while it was still fading out: the fade must not take it away.
        record->fadeState = FadeState::FADE_NONE;
        CanvasManager::SetColor(name, Opaque);
    }
}

void CanvasModule::StateFromJSON(const std::string& text, SceneState& state) {
    state.permanent.FromJson<CanvasState>(text);
}

bool CanvasModule::IsReady() {
    for (const CanvasFade& f : m_fades)
        if (f.fadeState != FadeState::FADE_NONE) return false;
    return true;
}

// The flag makes no difference: fade-ins end opaque and objects fading out are removed, whether
// finish is true or false.
void CanvasModule::Force(bool) {
    for (const CanvasFade& f : m_fades) {
        if (f.fadeState == FadeState::FADE_NONE) continue;
        CanvasManager::SetColor(f.name, Opaque);
        if (f.fadeState == FadeState::FADE_OUT) CanvasManager::RemoveObject(f.name);
    }
    m_fades.clear();
}

void CanvasModule::OnUpdate() {
    const float step = FadeSpeed * platform::loop::Time::DeltaTime();
    for (CanvasFade& f : m_fades) {
        if (f.fadeState == FadeState::FADE_NONE) continue;
        // Progress falls from 1 towards 0 in both directions. At 0.25 a fade-out has alpha 0.25
        // and a fade-in 0.75. A fade ends only once progress is below 0, so exactly 0 waits one
        // more frame.
        f.progress -= step;
        if (f.fadeState == FadeState::FADE_OUT) {
            if (f.progress < 0) {
                f.fadeState = FadeState::FADE_NONE;
                f.progress = 0;
                CanvasManager::SetColor(f.name, Transparent);
                CanvasManager::RemoveObject(f.name);
            } else {
                CanvasManager::SetColor(f.name, Color(1, 1, 1, f.progress));
            }
        } else {
            float alpha = 1 - f.progress;
            if (f.progress < 0) {
                f.fadeState = FadeState::FADE_NONE;
                f.progress = 0;
                alpha = 1;
            }
            CanvasManager::SetColor(f.name, Color(1, 1, 1, alpha));
        }
    }
    // Finished records are erased after the loop above, which must not lose its place. Going
    // backwards keeps the indexes still to be visited unchanged.
    for (std::size_t i = m_fades.size(); i-- > 0;)
        if (m_fades[i].fadeState == FadeState::FADE_NONE)
            m_fades.erase(m_fades.begin() + static_cast<long>(i));
}

// Gives null when the name has no record. A record found may be one already set to FADE_NONE, so
// callers check its state.
CanvasModule::CanvasFade* CanvasModule::FindFade(const std::string& name) {
    for (CanvasFade& f : m_fades)
        if (f.name == name) return &f;
    return nullptr;
}

bool CanvasModule::FadingOut(const std::string& name) {
    const CanvasFade* f = FindFade(name);
    return f && f->fadeState == FadeState::FADE_OUT;
}

}  // namespace game
