// ScrollRectSnap: a scroll view that comes to rest on whole pages. While the finger is up the
// view moves toward its target page (normalised scroll coordinates, one step 1 / (count - 1)
// per page); a drag changes the page by one once it covers `scrollWeight` of a page. The
// cipher-puzzle page's picture row uses it, with FlickButtonUI arrows and PageUI dots.
#pragma once

#include <glm/glm.hpp>

#include "platform/ui/ScrollRect.h"

namespace game {

class ScrollRectSnap : public platform::ui::ScrollRect {
    PF_COMPONENT(ScrollRectSnap, platform::ui::ScrollRect)
public:
    static void Describe(platform::scene::Schema<ScrollRectSnap>& s);

    // The current page on each axis.
    int hIndex = 0;
    int vIndex = 0;
    // Page counts; 0 or less turns paging off on that axis.
    int hPageNum = 4;
    int vPageNum = 0;
    float smoothness = 15.0f;   // approach rate per second
    float scrollWeight = 0.1f;  // fraction of a page a drag must cover to change the page

    // Stores both counts and recomputes both steps.
    void ChangePageNum(int horizontal, int vertical);
    // Heads for that horizontal page from the next frame on (vertical page 0); no range check.
    void ScrollTo(int page);
    int HIndex() const { return hIndex; }
    int HPageNum() const { return hPageNum; }
    // Puts the content back to x = 0, keeping its y.
    void ResetContentX();

    // x = step × hIndex when horizontal paging is on, else the current x; y likewise.
    glm::vec2 GetTargetPosition() const;
    // After a free drag: the index moves by at most one page (horizontal clamped to the pages).
    void UpdatePageIndex();
    glm::vec2 TargetPosition() const { return m_TargetPosition; }

    void OnBeginDrag(platform::ui::PointerEventData& e) override;
    void OnEndDrag(platform::ui::PointerEventData& e) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void ComputeSteps();

    float m_HStep = 0.0f;
    float m_VStep = 0.0f;
    glm::vec2 m_TargetPosition{0.0f};
    bool m_IsDragging = false;
    bool m_NeedsRetarget = false;
};

}  // namespace game
