// Helpers shared by the sliders and scrollbars: a screen point in a rect's local space
// through the canvas above it.
#pragma once

#include <glm/glm.hpp>

namespace platform::scene {
class RectTransform;
}

namespace platform::ui {

// False when the point misses the rect's plane.
bool ScreenToRectLocal(const scene::RectTransform& rect, glm::vec2 screen, glm::vec2& local);

}  // namespace platform::ui
