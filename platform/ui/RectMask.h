// RectMask: clips the graphics below it to its rectangle, in the draw (each command's clip
// rect) and in raycasts. Nested masks intersect.
#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Rect.h"

namespace platform::scene {
class Transform;
}

namespace platform::ui {

class Canvas;

class RectMask : public scene::Behaviour {
    PF_COMPONENT(RectMask, scene::Behaviour)
public:
    // Its rectangle in world space (the bounding box of its corners).
    scene::Rect WorldRect() const;

    // The intersection of the enabled masks above `t` (its own object included when
    // includeSelf); none when no mask clips it.
    static std::optional<scene::Rect> ClipFor(const scene::Transform& t, bool includeSelf = false);
    // Whether a world point passes every mask above `t`.
    static bool PassesClip(const scene::Transform& t, const glm::vec3& world);
};

}  // namespace platform::ui
