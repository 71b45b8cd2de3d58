/*
 * Sends each drag either to the base scroll view or to the handlers on the ancestors. OnBeginDrag
 * makes the choice in m_RouteToParent, and OnDrag and OnEndDrag follow it.
 */
#include "ui/ScrollRectEx.h"

#include <cmath>

namespace game {

using platform::ui::IBeginDragHandler;
using platform::ui::IDragHandler;
using platform::ui::IEndDragHandler;
using platform::ui::IInitializePotentialDragHandler;
using platform::ui::PointerEventData;

void ScrollRectEx::OnInitializePotentialDrag(PointerEventData& e) {
    DoForParents<IInitializePotentialDragHandler>(
        [&e](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
    ScrollRect::OnInitializePotentialDrag(e);
}

void ScrollRectEx::OnBeginDrag(PointerEventData& e) {
    const float dx = std::abs(e.Delta.x), dy = std::abs(e.Delta.y);
    // A vertical-only view passes on a start of (8, 3) but keeps (3, 8) and (5, 5); a view that
    // scrolls both ways keeps every drag.
    m_RouteToParent = (!Horizontal() && dx > dy) || (!Vertical() && dx < dy);
    if (m_RouteToParent)
        DoForParents<IBeginDragHandler>([&e](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    else
        ScrollRect::OnBeginDrag(e);
}

void ScrollRectEx::OnDrag(PointerEventData& e) {
    if (m_RouteToParent)
        DoForParents<IDragHandler>([&e](IDragHandler& h) { h.OnDrag(e); });
    else
        ScrollRect::OnDrag(e);
}

void ScrollRectEx::OnEndDrag(PointerEventData& e) {
    if (m_RouteToParent)
        DoForParents<IEndDragHandler>([&e](IEndDragHandler& h) { h.OnEndDrag(e); });
    else
        ScrollRect::OnEndDrag(e);
    // Cleared only after the end is delivered, since the branch above reads it.
    m_RouteToParent = false;
}

}  // namespace game
