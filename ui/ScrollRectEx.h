// ScrollRectEx: a scroll view that hands drags across its own axis to the scroll views above it,
// so a horizontal pager can hold vertical lists. Which way a drag goes is decided once, when it
// begins; the press itself reaches the ancestors too, so they can stop their own movement.
#pragma once

#include <functional>

#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/ScrollRect.h"

namespace game {

class ScrollRectEx : public platform::ui::ScrollRect {
    PF_COMPONENT(ScrollRectEx, platform::ui::ScrollRect)
public:
    void OnInitializePotentialDrag(platform::ui::PointerEventData& e) override;
    // The drag belongs to the ancestors when it begins mostly along an axis this view does not
    // scroll; an exactly diagonal start stays here.
    void OnBeginDrag(platform::ui::PointerEventData& e) override;
    void OnDrag(platform::ui::PointerEventData& e) override;
    void OnEndDrag(platform::ui::PointerEventData& e) override;

    bool RoutesToParent() const { return m_RouteToParent; }

    // From the direct parent up to the root: every live handler of kind H on each ancestor, in
    // component order.
    template <class H>
    void DoForParents(const std::function<void(H&)>& action) {
        for (platform::scene::Transform* t = GetGameObject().GetTransform().Parent(); t; t = t->Parent())
            for (H* handler : platform::ui::ExecuteEvents::HandlersOn<H>(t->GetGameObject()))
                action(*handler);
    }

private:
    bool m_RouteToParent = false;
};

}  // namespace game
