// GraphicRaycaster: on a canvas object, finds the graphics of that canvas under a screen
// point: active, enabled raycast targets, inside their rect and every RectMask above them,
// not under a canvas group that blocks raycasts, and accepted by the graphic's own test.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Rect.h"
#include "platform/ui/PointerEventData.h"

namespace platform::scene {
class RectTransform;
}

namespace platform::ui {

class Canvas;
class Graphic;
struct CanvasContents;

class GraphicRaycaster : public scene::Behaviour {
    PF_COMPONENT(GraphicRaycaster, scene::Behaviour)
public:
    // Appends the hits at eventData.Position, unsorted (the event system sorts all hits).
    // Depths count on from baseDepth over the draw order of the root canvas (canvases later
    // in the hierarchy are in front); returns how many graphics it walked.
    int Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results, int baseDepth = 0);
    Canvas* GetCanvas() const;

    // Front-most first: overlays over camera canvases, then the higher camera depth, the
    // higher sorting order, the nearer distance and the later draw.
    static bool InFront(const RaycastResult& a, const RaycastResult& b);

protected:
    // The graphics below read which raycaster owns them: they are told when it comes, goes on
    // or goes off.
    void OnAttached() override;
    void OnEnabledChanged() override;

private:
    // A graphic this raycaster owns that raycasts hit, and its place in the root's draw order.
    // Its placement is kept beside it, so a raycast reads one compact list instead of every
    // target's transform.
    struct Target {
        glm::mat4 WorldToLocal;
        glm::vec3 Position;
        glm::vec3 Normal;  // world z axis
        scene::Rect Local;
        Graphic* Hit;
        scene::RectTransform* Rect;  // the graphic's
        int Depth;
    };
    // The targets among the root canvas's graphics, made again when the root's contents change.
    void RefreshTargets(const std::shared_ptr<const CanvasContents>& contents);
    // Reads each target's placement from its transform again.
    void PlaceTargets();

    std::shared_ptr<const CanvasContents> m_targetsOf;
    std::vector<Target> m_targets;
    std::uint64_t m_placedAt = 0;  // Transform::WorldVersion when placed; 0: not placed
};

}  // namespace platform::ui
