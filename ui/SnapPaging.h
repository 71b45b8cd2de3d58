// SnapPaging: the page arithmetic the two snapping scroll views share (ScrollRectSnap and the
// avatar carousel's AvatarCharacterScrollRect), in normalised scroll coordinates (0 to 1 per
// axis): the step between pages, the page a drag lands on, the target of a page and one frame of
// the approach toward it.
#pragma once

#include <algorithm>

#include <glm/glm.hpp>

namespace game::snap_paging {

// Closer than this (normalised) a view lands on its target.
inline constexpr float LandDistance = 0.009f;

// The normalised distance between neighbouring pages; 0 for a single page, which stays at 0.
inline float StepOf(int pages) { return pages > 1 ? 1.0f / static_cast<float>(pages - 1) : 0.0f; }

// How far, in pages, the position stands from the page; 0 without a step.
inline float PageOffset(float position, float step, int index) {
    return step > 0 ? position / step - static_cast<float>(index) : 0.0f;
}

// The index after a drag that left the view at `position`: one page at most, once the drag
// covered `weight` of a page.
inline int StepIndex(int index, float position, float step, float weight) {
    const float offset = PageOffset(position, step, index);
    if (offset >= weight) return index + 1;
    if (offset <= -weight) return index - 1;
    return index;
}

// The page's position on an axis that pages (a count above 0), else where the view stands.
inline float Target(bool scrolls, int pages, float step, int index, float now) {
    return scrolls && pages > 0 ? step * static_cast<float>(index) : now;
}

// One frame of the approach: the fraction smoothness x dt (at most all) of the remaining way,
// exactly the target once within LandDistance; `landed` tells which.
inline glm::vec2 Approach(glm::vec2 now, glm::vec2 target, float smoothness, float dt, bool& landed) {
    const float t = std::clamp(smoothness * dt, 0.0f, 1.0f);
    const glm::vec2 next = now + (target - now) * t;
    landed = glm::length(target - next) < LandDistance;
    return landed ? target : next;
}

}  // namespace game::snap_paging
