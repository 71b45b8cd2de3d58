#include "ui/AvatarCharacterScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/Time.h"
#include "platform/scene/Schema.h"
#include "platform/ui/PointerEventData.h"
#include "ui/SnapPaging.h"

namespace game {

namespace {

using snap_paging::StepIndex;
using snap_paging::StepOf;

// A movement of more screen pixels than this flicks a page in flick-only mode.
constexpr float FlickThreshold = 10.0f;
// Squared distance under which the view is at rest.
constexpr float RestDistanceSquared = 1e-10f;
// The loop's jump points near both ends.
constexpr float LoopLow = 0.1f;
constexpr float LoopHigh = 0.9f;

}  // namespace

void AvatarCharacterScrollRect::Describe(platform::scene::Schema<AvatarCharacterScrollRect>& s) {
    s.Field("hPageNum", &AvatarCharacterScrollRect::m_hPageNum)
        .Field("vPageNum", &AvatarCharacterScrollRect::m_vPageNum)
        .Field("IsLoop", &AvatarCharacterScrollRect::m_IsLoop)
        .Field("m_Smoothness", &AvatarCharacterScrollRect::m_Smoothness)
        .Field("m_ScrollWeight", &AvatarCharacterScrollRect::m_ScrollWeight)
        .Field("m_FlickOnly", &AvatarCharacterScrollRect::m_FlickOnly);
}

void AvatarCharacterScrollRect::Awake() {
    ScrollRect::Awake();
    m_HStep = StepOf(m_hPageNum);
    m_VStep = StepOf(m_vPageNum);
    ScrollImmediatelyTo(0);
}

void AvatarCharacterScrollRect::Start() {
    ScrollRect::Start();
    m_TargetPosition = GetTargetPosition();
}

void AvatarCharacterScrollRect::ScrollTo(int page) {
    m_hIndex = page;
    m_vIndex = 0;
    m_NeedsRetarget = true;
    m_ScrollEndPending = true;
}

void AvatarCharacterScrollRect::ScrollImmediatelyTo(int page) {
    m_hIndex = page;
    m_vIndex = 0;
    m_TargetPosition = GetTargetPosition();
    StopMovement();
    SetNormalizedPosition(m_TargetPosition);
    m_ScrollEndPending = true;
}

void AvatarCharacterScrollRect::FlickR() {
    if (m_hIndex < m_hPageNum - 1)
        ++m_hIndex;
    else if (m_IsLoop)
        m_hIndex = 0;
    else
        return;
    m_vIndex = 0;
    m_NeedsRetarget = true;
    m_ScrollEndPending = true;
}

void AvatarCharacterScrollRect::FlickL() {
    if (m_hIndex >= 1)
        --m_hIndex;
    else if (m_IsLoop)
        m_hIndex = m_hPageNum - 1;
    else
        return;
    m_vIndex = 0;
    m_NeedsRetarget = true;
    m_ScrollEndPending = true;
}

void AvatarCharacterScrollRect::SetHPageNum(int count) {
    m_hPageNum = count;
    m_HStep = StepOf(count);
}

glm::vec2 AvatarCharacterScrollRect::GetTargetPosition() const {
    const glm::vec2 now = NormalizedPosition();
    return {snap_paging::Target(Horizontal(), m_hPageNum, m_HStep, m_hIndex, now.x),
            snap_paging::Target(Vertical(), m_vPageNum, m_VStep, m_vIndex, now.y)};
}

void AvatarCharacterScrollRect::UpdatePageIndex() {
    const glm::vec2 now = NormalizedPosition();
    if (Horizontal() && m_hPageNum > 0) {
        m_hIndex = StepIndex(m_hIndex, now.x, m_HStep, m_ScrollWeight);
        m_hIndex = std::clamp(m_hIndex, 0, m_hPageNum - 1);
    }
    // The vertical index is not clamped: the screens turn vertical paging off.
    if (Vertical() && m_vPageNum > 0) m_vIndex = StepIndex(m_vIndex, now.y, m_VStep, m_ScrollWeight);
}

void AvatarCharacterScrollRect::OnBeginDrag(platform::ui::PointerEventData& e) {
    ScrollRect::OnBeginDrag(e);
    m_IsDragging = true;
    // Where the finger went down: the event system begins a drag only past its threshold,
    // and the flick counts the whole movement.
    m_DragStartPosition = e.PressPosition;
}

void AvatarCharacterScrollRect::OnDrag(platform::ui::PointerEventData& e) {
    // In flick-only mode the content stays where it is under the finger.
    if (!m_FlickOnly) ScrollRect::OnDrag(e);
}

void AvatarCharacterScrollRect::OnEndDrag(platform::ui::PointerEventData& e) {
    ScrollRect::OnEndDrag(e);
    // The snap takes over from the drag's inertia.
    StopMovement();
    if (m_FlickOnly) {
        const float dx = e.Position.x - m_DragStartPosition.x;
        if (std::abs(dx) > FlickThreshold) {
            if (dx > 0)
                FlickR();
            else
                FlickL();
        }
    } else {
        UpdatePageIndex();
    }
    m_TargetPosition = GetTargetPosition();
    m_IsDragging = false;
}

void AvatarCharacterScrollRect::ReportScrollEnd() {
    // Once per movement: a landing and the flick-only jump in the same frame report once.
    if (!m_ScrollEndPending) return;
    m_ScrollEndPending = false;
    OnScrollEnd.Invoke();
}

void AvatarCharacterScrollRect::Update() {
    if (!m_IsDragging) {
        const glm::vec2 now = NormalizedPosition();
        const glm::vec2 way = m_TargetPosition - now;
        if (glm::dot(way, way) < RestDistanceSquared) {
            // At rest on the old target while a new one waits is the start of a movement.
            if (!m_NeedsRetarget) ReportScrollEnd();
        } else {
            m_ScrollEndPending = true;
            bool landed = false;
            SetNormalizedPosition(snap_paging::Approach(now, m_TargetPosition, m_Smoothness,
                                                        platform::loop::Time::UnscaledDeltaTime(), landed));
            if (landed) ReportScrollEnd();
            // Flick-only: the view jumps straight to the new page.
            if (m_FlickOnly) {
                SetNormalizedPosition(m_TargetPosition);
                ReportScrollEnd();
            }
        }
    }
    // Past a sentinel page the view jumps to the same picture on the real page at the other end.
    // Only once the content is wider than the view: before, every position reads as 0.
    if (m_IsLoop && !m_IsDragging && m_hPageNum > 2 && ContentBounds().Size().x > ViewBounds().Size().x) {
        const float step = m_HStep;
        const float span = step * static_cast<float>(m_hPageNum - 2);
        const float x = HorizontalNormalizedPosition();
        if (x < LoopLow) {
            SetHorizontalNormalizedPosition(x + span);
            m_hIndex = m_hPageNum - 2;
            m_vIndex = 0;
            m_NeedsRetarget = true;
            m_ScrollEndPending = true;
        } else if (x > LoopHigh) {
            SetHorizontalNormalizedPosition(x - span);
            m_hIndex = 1;
            m_vIndex = 0;
            m_NeedsRetarget = true;
            m_ScrollEndPending = true;
        }
    }
    if (m_NeedsRetarget) {
        m_NeedsRetarget = false;
        m_TargetPosition = GetTargetPosition();
    }
}

}  // namespace game
