// ParentLinks: what a UI element reads from the objects above it (its canvas, the raycaster
// that owns it, its canvas groups, its masks), found in one walk and kept until the tree
// above changes. The scene's OnParentsChanged (a move to another parent, or a canvas,
// canvas group, mask or raycaster added, enabled or disabled above) drops it; a kept
// component that has since been destroyed drops it too. Graphic and Selectable hold one.
#pragma once

#include <span>
#include <vector>

#include "platform/core/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask.h"

namespace platform::scene {
class Component;
}

namespace platform::ui {

class Canvas;
class GraphicRaycaster;

class ParentLinks {
public:
    explicit ParentLinks(const scene::Component& owner) : m_owner(&owner) {}

    // Marks the links stale; the next read walks the parents again.
    void Invalidate() { m_valid = false; }

    // The nearest enabled canvas at or above the owner; null when none.
    Canvas* GetCanvas();
    // The nearest enabled raycaster on an object with a canvas, at or above the owner.
    GraphicRaycaster* Raycaster();
    // The enabled canvas groups and masks at and above the owner, nearest first.
    std::span<const CanvasGroup::Link> Groups();
    std::span<const RectMask::Link> Masks();
    // All of them after one freshness check, for a caller that reads them together each frame.
    struct All {
        Canvas* OwnCanvas;  // GetCanvas()
        std::span<const CanvasGroup::Link> Groups;
        std::span<const RectMask::Link> Masks;
    };
    All Read();

private:
    void EnsureFresh();
    bool AnyDestroyed() const;
    void Refresh();

    const scene::Component* m_owner;
    bool m_valid = false;
    Ref<Canvas> m_canvas;
    Ref<GraphicRaycaster> m_raycaster;
    Ref<Canvas> m_raycasterCanvas;  // the canvas that makes the raycaster's object a canvas
    std::vector<CanvasGroup::Link> m_groups;
    std::vector<RectMask::Link> m_masks;
};

}  // namespace platform::ui
