/*
 * Combines the settings of nested groups for the elements below them. CollectAbove lists the
 * enabled groups from an object upwards, and WalkGroups goes through such a list for the alpha and
 * permission queries. Callers may keep a list, so attaching or toggling a group announces a parent
 * change, while the values are read afresh on each walk.
 */
#include "platform/ui/CanvasGroup.h"

#include <climits>

#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"

namespace platform::ui {

void CanvasGroup::Describe(scene::Schema<CanvasGroup>& s) {
    // Writes go through the setters, so an alpha set this way is also clamped to 0..1.
    s.Field("Alpha", &CanvasGroup::Alpha, &CanvasGroup::SetAlpha)
        .Field("Interactable", &CanvasGroup::Interactable, &CanvasGroup::SetInteractable)
        .Field("BlocksRaycasts", &CanvasGroup::BlocksRaycasts, &CanvasGroup::SetBlocksRaycasts)
        .Field("IgnoreParentGroups", &CanvasGroup::IgnoreParentGroups, &CanvasGroup::SetIgnoreParentGroups);
}

void CanvasGroup::OnAttached() { GetTransform().NotifyParentsChanged(); }

void CanvasGroup::OnEnabledChanged() {
    // The enabled flag can change before the group has an object, and then there is no transform
    // to notify.
    if (m_gameObject) GetTransform().NotifyParentsChanged();
    Behaviour::OnEnabledChanged();
}

void CanvasGroup::CollectAbove(const scene::Transform& t, std::vector<Link>& out) {
    int level = 0;
    for (const scene::Transform* p = &t; p; p = p->Parent(), ++level)
        for (CanvasGroup* g : p->GetGameObject().GetComponents<CanvasGroup>())
            if (g->Enabled()) out.push_back({Ref<CanvasGroup>(g), level});
}

namespace {
// Calls f(group) over the list until f returns false or the walk passes the object of a
// group that ignores its parents. IgnoreParentGroups is read here, not when the list is made.
template <class F>
void WalkGroups(std::span<const CanvasGroup::Link> groups, F&& f) {
    int stopAfter = INT_MAX;
    for (const CanvasGroup::Link& link : groups) {
        // The limit is by level, not by entry: with groups at levels 0, 2, 2 and 5 and the first
        // at level 2 ignoring its parents, both at level 2 still count and the one at 5 does not.
        if (link.Level > stopAfter) return;
        const CanvasGroup* g = link.Group.Get();
        if (!g) continue;
        if (!f(*g)) return;
        if (g->IgnoreParentGroups() && link.Level < stopAfter) stopAfter = link.Level;
    }
}

std::vector<CanvasGroup::Link> Above(const scene::Transform& t) {
    std::vector<CanvasGroup::Link> groups;
    CanvasGroup::CollectAbove(t, groups);
    return groups;
}
}  // namespace

float CanvasGroup::CombinedAlpha(std::span<const Link> groups) {
    float a = 1.0f;
    WalkGroups(groups, [&](const CanvasGroup& g) {
        a *= g.Alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(std::span<const Link> groups) {
    bool ok = true;
    // The assignment is also the walk's return value, so the first group that refuses ends it with
    // ok false. With no groups, interaction is allowed.
    WalkGroups(groups, [&](const CanvasGroup& g) { return ok = g.Interactable(); });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(std::span<const Link> groups) {
    bool ok = true;
    WalkGroups(groups, [&](const CanvasGroup& g) { return ok = g.BlocksRaycasts(); });
    return ok;
}

// The temporary list lives until the full expression ends, so the span into it stays valid during
// the call.
float CanvasGroup::CombinedAlpha(const scene::Transform& t) { return CombinedAlpha(Above(t)); }
bool CanvasGroup::AllowsInteraction(const scene::Transform& t) { return AllowsInteraction(Above(t)); }
bool CanvasGroup::AllowsRaycasts(const scene::Transform& t) { return AllowsRaycasts(Above(t)); }

}  // namespace platform::ui
