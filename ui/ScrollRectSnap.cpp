/*
 * Eases a scroll view onto whole pages. The end of a drag picks a page index, index times step
 * gives a target in normalised coordinates, and Update moves the view toward that target while no
 * drag is on. Index, step and target are separate state: changing an index or a page count moves
 * nothing until the target is computed again, which ScrollTo and Start request through
 * m_NeedsRetarget.
 */
#include "ui/ScrollRectSnap.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/Time.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "ui/SnapPaging.h"

namespace game {

using snap_paging::StepIndex;
using snap_paging::StepOf;

void ScrollRectSnap::Describe(platform::scene::Schema<ScrollRectSnap>& s) {
    s.Field("hPageNum", &ScrollRectSnap::hPageNum)
        .Field("vPageNum", &ScrollRectSnap::vPageNum)
        .Field("smoothness", &ScrollRectSnap::smoothness)
        .Field("scrollWeight", &ScrollRectSnap::scrollWeight);
}

void ScrollRectSnap::ComputeSteps() {
    m_HStep = StepOf(hPageNum);
    m_VStep = StepOf(vPageNum);
}

void ScrollRectSnap::Awake() {
    ScrollRect::Awake();
    ComputeSteps();
}

void ScrollRectSnap::Start() {
    ScrollRect::Start();
    hIndex = 0;
    vIndex = 0;
    m_NeedsRetarget = true;
    // An axis that does not page gets its present position as target. The flag set above repeats
    // this at the end of the next Update, so such an axis is then held where it stands at that
    // point.
    m_TargetPosition = GetTargetPosition();
}

void ScrollRectSnap::ChangePageNum(int horizontal, int vertical) {
    hPageNum = horizontal;
    vPageNum = vertical;
    ComputeSteps();
}

void ScrollRectSnap::ScrollTo(int page) {
    hIndex = page;
    vIndex = 0;
    m_NeedsRetarget = true;
}

void ScrollRectSnap::ResetContentX() {
    platform::scene::RectTransform* content = Content();
    if (!content) return;
    glm::vec2 p = content->AnchoredPosition();
    p.x = 0;
    content->SetAnchoredPosition(p);
}

glm::vec2 ScrollRectSnap::GetTargetPosition() const {
    const glm::vec2 now = NormalizedPosition();
    // With 4 pages the step is 1/3, so page 2 gives x = 2/3.
    return {snap_paging::Target(Horizontal(), hPageNum, m_HStep, hIndex, now.x),
            snap_paging::Target(Vertical(), vPageNum, m_VStep, vIndex, now.y)};
}

void ScrollRectSnap::UpdatePageIndex() {
    const glm::vec2 now = NormalizedPosition();
    if (Horizontal() && hPageNum > 0) {
        // Example with 4 pages and weight 0.1: from page 1, a drag ending at x = 0.4 stands at 0.4
        // / (1/3) = 1.2 pages, 0.2 past the page, so the index becomes 2. At the end pages the
        // clamp stops the index from reaching -1 or 4.
        hIndex = std::clamp(StepIndex(hIndex, now.x, m_HStep, scrollWeight), 0, hPageNum - 1);
    }
    if (Vertical() && vPageNum > 0) {
        vIndex = StepIndex(vIndex, now.y, m_VStep, scrollWeight);
    }
}

void ScrollRectSnap::OnBeginDrag(platform::ui::PointerEventData& e) {
    ScrollRect::OnBeginDrag(e);
    m_IsDragging = true;
}

void ScrollRectSnap::OnEndDrag(platform::ui::PointerEventData& e) {
    ScrollRect::OnEndDrag(e);
    // The snap takes over from the drag's inertia.
    StopMovement();
    // The index has to be settled before the target, which is computed from it.
    UpdatePageIndex();
    m_TargetPosition = GetTargetPosition();
    m_IsDragging = false;
}

void ScrollRectSnap::Update() {
    if (!m_IsDragging) {
        const glm::vec2 now = NormalizedPosition();
        const glm::vec2 way = m_TargetPosition - now;
        // A squared length, so the limit is a distance of 0.00001; a view at rest on its target is
        // not written to again.
        if (glm::dot(way, way) >= 1e-10f) {
            bool landed = false;
            SetNormalizedPosition(snap_paging::Approach(now, m_TargetPosition, smoothness,
                                                        platform::loop::Time::UnscaledDeltaTime(), landed));
        }
    }
    // Runs after the movement, so a page asked for through ScrollTo sets the target in this frame
    // and the view sets off in the next.
    if (m_NeedsRetarget) {
        m_NeedsRetarget = false;
        m_TargetPosition = GetTargetPosition();
    }
}

}  // namespace game
