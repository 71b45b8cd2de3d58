// SnapPageFollower: what the page controls beside a ScrollRectSnap (FlickButtonUI, PageButtonUI,
// PageUI) share: the snap scroll on the rect they serve, looked up when none has been found
// yet, and their changePage run on every movement of that scroll, also while they are hidden.
#pragma once

#include <cstdint>

#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace platform::scene {
class RectTransform;
}

namespace game {

class ScrollRectSnap;

class SnapPageFollower : public platform::scene::Behaviour {
    PF_COMPONENT(SnapPageFollower, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<SnapPageFollower>& s);

    // The rect of the snap scroll the control serves.
    platform::Ref<platform::scene::RectTransform> m_ScrollTarget;

    // Brings the control up to the scroll's current page.
    virtual void changePage() = 0;

    ScrollRectSnap* Scroll() const { return m_ScrollRectSnap.Get(); }

protected:
    // The scroll, looked up on the target when none has been found yet (then followed); null
    // when the target carries none.
    ScrollRectSnap* FindScroll();
    void OnDestroy() override;

private:
    platform::Ref<ScrollRectSnap> m_ScrollRectSnap;
    platform::Ref<ScrollRectSnap> m_listened;
    std::uint64_t m_listener = 0;
};

}  // namespace game
