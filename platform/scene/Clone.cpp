/*
 * Copies a live object tree in two passes. The first walks the source depth first, creating each
 * object with its placement, components and plain field values, and sets reference fields aside,
 * because their targets may not be copied yet. The second runs once the tree stands and redirects
 * those references through a map from source objects to their copies. The copy's root stays
 * inactive through both, so Awake and OnEnable don't run on a half-built tree, and a failure in
 * the first pass destroys that root.
 */
#include "platform/scene/Clone.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"

namespace platform::scene {

namespace {

// One reference field of a copied component. The values still name the source's targets until
// LinkRefs maps them.
struct PendingRefs {
    Component* copy;
    const FieldEntry* field;
    std::vector<RefValue> values;
};

// Serves a single clone: m_copies is not cleared, so a second tree would be linked against the
// first one's objects.
class Cloner {
public:
    // top: the copy's root, held inactive until the whole tree is there; below it each object
    // takes its own flag once built (nothing under an inactive top wakes).
    Status Build(const GameObject& source, Transform* parent, GameObject*& out, bool top) {
        const bool rect = dynamic_cast<const RectTransform*>(&source.GetTransform()) != nullptr;
        GameObject& copy = GameObject::Create(source.Name(), rect, parent);
        // Handed out before any step that can return an error, so the caller can still reach a
        // partly built copy.
        out = &copy;
        // Has to come before CopyComponents: under an active parent, components could otherwise
        // wake before their fields are set.
        if (top) copy.SetActive(false);
        m_copies[&source] = &copy;
        copy.SetLayer(source.Layer());
        copy.SetTag(source.Tag());
        Place(source.GetTransform(), copy.GetTransform());
        if (auto st = CopyComponents(source, copy); !st) return st;
        const Transform& from = source.GetTransform();
        for (int i = 0; i < from.ChildCount(); ++i) {
            const GameObject& child = from.GetChild(i).GetGameObject();
            GameObject* built = nullptr;
            Status st = Build(child, &copy.GetTransform(), built, false);
            if (built) built->SetActive(child.ActiveSelf());
            if (!st) return st;
        }
        return {};
    }

    // After the whole tree exists: references into it point at the copies.
    void LinkRefs() {
        for (PendingRefs& p : m_refs) {
            for (RefValue& v : p.values) {
                // The map is keyed by object, so a component target is looked up through the
                // object that holds it.
                const GameObject* owner =
                    v.Object ? v.Object : (v.Target ? &v.Target->GetGameObject() : nullptr);
                auto it = owner ? m_copies.find(owner) : m_copies.end();
                if (it == m_copies.end()) continue;  // outside the tree, or null: kept
                GameObject* copy = it->second;
                Component* target = nullptr;
                if (v.Target) {
                    const auto& from = owner->Components();
                    const auto at = std::find_if(
                        from.begin(), from.end(),
                        [&](const std::unique_ptr<Component>& c) { return c.get() == v.Target; });
                    // Components are matched by position: a target at index 2 of the source object
                    // becomes whatever sits at index 2 of the copy. This relies on CopyComponents
                    // attaching in source order. A target that is not in the list, or an index
                    // past the copy's end, turns into a null reference.
                    const auto index = static_cast<std::size_t>(at - from.begin());
                    if (at != from.end() && index < copy->Components().size())
                        target = copy->Components()[index].get();
                }
                v = v.Target ? RefValue{nullptr, target} : RefValue{copy, nullptr};
            }
            // Written even when no value was redirected, since the copy's field has not received
            // its references until now.
            p.field->SetRefValues(*p.copy, p.values);
        }
        m_refs.clear();
    }

private:
    static void Place(const Transform& from, Transform& to) {
        const auto* rectFrom = dynamic_cast<const RectTransform*>(&from);
        auto* rectTo = dynamic_cast<RectTransform*>(&to);
        if (rectFrom && rectTo) {
            rectTo->SetAnchorMin(rectFrom->AnchorMin());
            rectTo->SetAnchorMax(rectFrom->AnchorMax());
            rectTo->SetPivot(rectFrom->Pivot());
            rectTo->SetSizeDelta(rectFrom->SizeDelta());
            rectTo->SetAnchoredPosition(rectFrom->AnchoredPosition());
        } else {
            to.SetLocalPosition(from.LocalPosition());
        }
        to.SetLocalRotation(from.LocalRotation());
        to.SetLocalScale(from.LocalScale());
    }

    Status CopyComponents(const GameObject& source, GameObject& copy) {
        for (const auto& c : source.Components()) {
            if (c.get() == &source.GetTransform()) continue;  // every object has its own
            const TypeInfo& type = c->GetType();
            std::unique_ptr<Component> made = type.Factory ? type.Factory() : nullptr;
            // Skipping the component instead of failing would also shift the positions LinkRefs
            // matches by.
            if (!made)
                return MakeError(
                    ErrorCode::Unsupported,
                    fmt::format("{}: component type \"{}\" cannot be created", source.Name(), type.Name));
            // Taken before the move empties the pointer; the reference stays good because the
            // component itself does not move.
            Component& to = *made;
            copy.AttachComponent(std::move(made));
            // Components start out enabled, so only a cleared flag needs copying.
            if (!c->Enabled()) to.SetEnabled(false);
            // Goes from the concrete type up through its bases, so inherited fields are copied
            // too, after the derived ones.
            for (const TypeInfo* t = &type; t; t = t->Base)
                for (const FieldEntry& f : t->Fields)
                    if (auto st = CopyField(*c, to, f, source); !st) return st;
        }
        return {};
    }

    // A field lacking one of the accessors its kind needs is skipped without an error; only a
    // setter that refuses a plain value fails the clone.
    Status CopyField(const Component& from, Component& to, const FieldEntry& f, const GameObject& source) {
        switch (f.Kind) {
            case FieldKind::Value:
                if (!f.GetValue || !f.SetValue) return {};  // a setter-only field keeps its default
                if (auto st = f.SetValue(to, f.GetValue(from)); !st)
                    return MakeError(ErrorCode::Format,
                                     fmt::format("{}: {}.{}: {}", source.Name(), from.GetType().Name, f.Name,
                                                 st.Message()));
                return {};
            case FieldKind::Ref:
                if (f.GetRefs && f.SetRefValues) m_refs.push_back(PendingRefs{&to, &f, f.GetRefs(from)});
                return {};
            case FieldKind::Asset:
                if (f.GetAssets && f.SetAssets) f.SetAssets(to, f.GetAssets(from));
                return {};
            case FieldKind::Template:
                if (f.GetTemplates && f.SetTemplates) f.SetTemplates(to, f.GetTemplates(from));
                return {};
        }
        return {};
    }

    std::unordered_map<const GameObject*, GameObject*> m_copies;
    std::vector<PendingRefs> m_refs;
};

}  // namespace

Result<Ref<GameObject>> CloneTree(const GameObject& source, Transform* parent) {
    Cloner cloner;
    GameObject* top = nullptr;
    Status st = cloner.Build(source, parent, top, true);
    if (!st) {
        if (top) World::Current().DestroyImmediate(*top);
        log::Log::Error("Clone of {} failed: {}", source.Name(), st.Message());
        return st.Err();
    }
    cloner.LinkRefs();
    // Comes after LinkRefs because an active source makes Awake and OnEnable run in here, and they
    // may read the references.
    top->SetActive(source.ActiveSelf());
    return Ref<GameObject>(top);
}

}  // namespace platform::scene
