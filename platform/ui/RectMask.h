// RectMask: clips the graphics below it to its rectangle, in the draw (each command's clip
// rect) and in raycasts. Nested masks intersect.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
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

    // An enabled mask at or above an object; Own: on that object itself.
    struct Link {
        Ref<RectMask> Mask;
        bool Own = false;
    };
    // The enabled masks at and above `t`, nearest first, up to the scene root.
    static void CollectAbove(const scene::Transform& t, std::vector<Link>& out);

    // The intersection of the masks of such a list (own ones only when includeOwn); none
    // when no mask clips.
    static std::optional<scene::Rect> ClipOf(std::span<const Link> masks, bool includeOwn = false);
    // Whether a world point passes every mask of the list, own ones included.
    static bool Passes(std::span<const Link> masks, const glm::vec3& world);
    // The same, walking up from `t`.
    static std::optional<scene::Rect> ClipFor(const scene::Transform& t, bool includeSelf = false);
    static bool PassesClip(const scene::Transform& t, const glm::vec3& world);

protected:
    // Its children read it: they are told when it comes, goes on or goes off.
    void OnAttached() override;
    void OnEnabledChanged() override;
};

}  // namespace platform::ui
