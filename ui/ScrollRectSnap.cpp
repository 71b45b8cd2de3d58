#include "ui/ScrollRectSnap.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/Time.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"

namespace game {

namespace {

// The normalised distance between neighbouring pages; 0 for a single page, which stays at 0.
float StepOf(int pages) { return pages > 1 ? 1.0f / static_cast<float>(pages - 1) : 0.0f; }

// How far, in pages, the position stands from the page; 0 without a step.
float PageOffset(float position, float step, int index) {
    return step > 0 ? position / step - static_cast<float>(index) : 0.0f;
}

}  // namespace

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
    return {Horizontal() && hPageNum > 0 ? m_HStep * static_cast<float>(hIndex) : now.x,
            Vertical() && vPageNum > 0 ? m_VStep * static_cast<float>(vIndex) : now.y};
}

void ScrollRectSnap::UpdatePageIndex() {
    const glm::vec2 now = NormalizedPosition();
    if (Horizontal() && hPageNum > 0) {
        const float offset = PageOffset(now.x, m_HStep, hIndex);
        if (offset >= scrollWeight)
            ++hIndex;
        else if (offset <= -scrollWeight)
            --hIndex;
        hIndex = std::clamp(hIndex, 0, hPageNum - 1);
    }
    if (Vertical() && vPageNum > 0) {
        const float offset = PageOffset(now.y, m_VStep, vIndex);
        if (offset >= scrollWeight)
            ++vIndex;
        else if (offset <= -scrollWeight)
            --vIndex;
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
    UpdatePageIndex();
    m_TargetPosition = GetTargetPosition();
    m_IsDragging = false;
}

void ScrollRectSnap::Update() {
    if (!m_IsDragging) {
        const glm::vec2 now = NormalizedPosition();
        const glm::vec2 way = m_TargetPosition - now;
        if (glm::dot(way, way) >= 1e-10f) {
            const float t = std::clamp(smoothness * platform::loop::Time::UnscaledDeltaTime(), 0.0f, 1.0f);
            glm::vec2 next = now + way * t;
            if (glm::length(m_TargetPosition - next) < 0.009f) next = m_TargetPosition;
            SetNormalizedPosition(next);
        }
    }
    if (m_NeedsRetarget) {
        m_NeedsRetarget = false;
        m_TargetPosition = GetTargetPosition();
    }
}

}  // namespace game
