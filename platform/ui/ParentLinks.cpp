/*
 * Caches the canvas, raycaster, groups and masks found by walking from the owner to the root. Each
 * getter first calls EnsureFresh, which walks again after Invalidate or once a kept component has
 * been destroyed. Returned spans view the cache's own vectors, so they hold only until the next
 * walk.
 */
#include "platform/ui/ParentLinks.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"

namespace platform::ui {

namespace {
// Set once, and its object destroyed since.
template <class T>
bool Gone(const Ref<T>& ref) {
    // A ref that was never set does not count as gone; otherwise an element without a canvas would
    // walk its parents on each read.
    return ref.TokenPtr() && !ref;
}
}  // namespace

void ParentLinks::EnsureFresh() {
    if (!m_valid || AnyDestroyed()) Refresh();
}

bool ParentLinks::AnyDestroyed() const {
    if (Gone(m_canvas) || Gone(m_raycaster) || Gone(m_raycasterCanvas)) return true;
    for (const auto& g : m_groups)
        if (!g.Group) return true;
    for (const auto& m : m_masks)
        if (!m.Mask) return true;
    return false;
}

// Builds all links in one pass. The level is 0 on the owner's object and grows by one per parent,
// so a group two objects up is stored with level 2, and only a mask at level 0 is marked as the
// owner's own.
void ParentLinks::Refresh() {
    m_canvas.Reset();
    m_raycaster.Reset();
    m_raycasterCanvas.Reset();
    m_groups.clear();
    m_masks.clear();
    int level = 0;
    for (const scene::Transform* t = &m_owner->GetTransform(); t; t = t->Parent(), ++level) {
        Canvas* firstCanvas = nullptr;
        GraphicRaycaster* firstRaycaster = nullptr;
        for (const auto& c : t->GetGameObject().Components()) {
            scene::Component* comp = c.get();
            if (auto* canvas = dynamic_cast<Canvas*>(comp)) {
                if (!firstCanvas) firstCanvas = canvas;
                // The drawing canvas must be enabled, while firstCanvas also takes a disabled one
                // for the raycaster test below.
                if (!m_canvas && canvas->Enabled()) m_canvas = Ref<Canvas>(canvas);
            } else if (auto* group = dynamic_cast<CanvasGroup*>(comp)) {
                if (group->Enabled()) m_groups.push_back({Ref<CanvasGroup>(group), level});
            } else if (auto* mask = dynamic_cast<RectMask*>(comp)) {
                if (mask->Enabled()) m_masks.push_back({Ref<RectMask>(mask), level == 0});
            } else if (auto* caster = dynamic_cast<GraphicRaycaster*>(comp)) {
                if (!firstRaycaster && caster->Enabled()) firstRaycaster = caster;
            }
        }
        // Any canvas, enabled or not, makes its object's raycaster the owner.
        if (!m_raycaster && firstCanvas && firstRaycaster) {
            m_raycaster = Ref<GraphicRaycaster>(firstRaycaster);
            // Kept so that AnyDestroyed notices when this canvas goes, since the raycaster was
            // chosen because of it.
            m_raycasterCanvas = Ref<Canvas>(firstCanvas);
        }
    }
    m_valid = true;
}

Canvas* ParentLinks::GetCanvas() {
    EnsureFresh();
    return m_canvas.Get();
}

GraphicRaycaster* ParentLinks::Raycaster() {
    EnsureFresh();
    return m_raycaster.Get();
}

std::span<const CanvasGroup::Link> ParentLinks::Groups() {
    EnsureFresh();
    return m_groups;
}

std::span<const RectMask::Link> ParentLinks::Masks() {
    EnsureFresh();
    return m_masks;
}

ParentLinks::All ParentLinks::Read() {
    EnsureFresh();
    return {m_canvas.Get(), m_groups, m_masks};
}

}  // namespace platform::ui
