// PageUI: the row of page dots beside a ScrollRectSnap. Each direct child is one dot named
// "Toggle0" + its page index (Toggle00 for page 0) whose "on" state is its descendant image
// "Checkmark"; changePage shows the mark of the scroll's current page and hides the others.
// The dots carry no Toggle: a "Tog…" toggle below a UI is bound to a method by its name.
#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "ui/SnapPageFollower.h"

namespace platform::scene {
class GameObject;
}  // namespace platform::scene

namespace game {

class PageUI : public SnapPageFollower {
    PF_COMPONENT(PageUI, SnapPageFollower)
public:
    static constexpr const char* MarkName = "Checkmark";

    // Nothing without a scroll; else the first dot named for the current page is switched on
    // (when it is off) and the others off. A page without its dot leaves the dots as they are.
    void changePage() override;
    // Whether the dot at that child place shows its mark.
    bool IsOn(int place) const;

protected:
    void Start() override;

private:
    struct Dot {
        platform::Ref<platform::scene::GameObject> object;
        platform::Ref<platform::scene::GameObject> mark;
    };

    std::vector<Dot> m_Toggles;
};

}  // namespace game
