/*
 * Converts a screen point to a rect's local space by way of a world point on the rect's plane.
 */
#include "platform/ui/DragMath.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"

namespace platform::ui {

bool ScreenToRectLocal(const scene::RectTransform& rect, glm::vec2 screen, glm::vec2& local) {
    Canvas* canvas = nullptr;
    // The nearest canvas wins, starting with one on the rect's own object.
    for (const scene::Transform* t = &rect.GetTransform(); t && !canvas; t = t->Parent())
        canvas = t->GetGameObject().GetComponent<Canvas>();
    // Without a canvas, screen coordinates serve directly as world coordinates at z = 0.
    glm::vec3 world(screen, 0.0f);
    // On a miss, local keeps the caller's value.
    if (canvas && !canvas->ScreenToWorldOnPlane(screen, rect, world)) return false;
    local = glm::vec2(rect.InverseTransformPoint(world));
    return true;
}

}  // namespace platform::ui
