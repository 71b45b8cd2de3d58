#include "platform/ui/CanvasGroup.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"

namespace platform::ui {

void CanvasGroup::Describe(scene::Schema<CanvasGroup>& s) {
    s.Field("Alpha", &CanvasGroup::Alpha, &CanvasGroup::SetAlpha)
        .Field("Interactable", &CanvasGroup::Interactable, &CanvasGroup::SetInteractable)
        .Field("BlocksRaycasts", &CanvasGroup::BlocksRaycasts, &CanvasGroup::SetBlocksRaycasts)
        .Field("IgnoreParentGroups", &CanvasGroup::IgnoreParentGroups, &CanvasGroup::SetIgnoreParentGroups);
}

namespace {
// Calls f(group) for the enabled groups from `t` up, until one ignores its parents or f
// returns false.
template <class F>
void WalkGroups(const scene::Transform& t, F&& f) {
    for (const scene::Transform* p = &t; p; p = p->Parent()) {
        bool stop = false;
        for (CanvasGroup* g : p->GetGameObject().GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            if (!f(*g)) return;
            stop = stop || g->IgnoreParentGroups();
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::CombinedAlpha(const scene::Transform& t) {
    float a = 1.0f;
    WalkGroups(t, [&](const CanvasGroup& g) {
        a *= g.Alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const scene::Transform& t) {
    bool ok = true;
    WalkGroups(t, [&](const CanvasGroup& g) { return ok = g.Interactable(); });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const scene::Transform& t) {
    bool ok = true;
    WalkGroups(t, [&](const CanvasGroup& g) { return ok = g.BlocksRaycasts(); });
    return ok;
}

}  // namespace platform::ui
