// CanvasManager: the single live owner of the canvas on screen. Everything else reaches the
// canvas through its class-level operations by object id: scene modules, module placements,
// the runner and the pages. An operation on an id that names no object does nothing and
// returns false.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "app/ManagerSingleton.h"

namespace game {

// Where a canvas object or node stands: its display name, canvas position, scale and the
// influence factor of its layer.
struct CanvasPosScale {
    std::optional<std::string> Name;
    glm::vec2 Position{0, 0};
    float Scale = 1;
    float Influence = 1;
};

class CanvasManager : public ManagerSingleton<CanvasManager> {
public:
    // Position query for an object id ("chara" or "chara.face" for a part of it) or, failing
    // that, a node id of the adopted canvas. `swap` mirrors "left" and "right" positions.
    // Without such an object or node: the default record (no name, (0, 0), scale 1, influence 1).
    static CanvasPosScale GetObjectPosScale(std::string_view name, bool swap);

    // Moves and scales the object at once.
    static bool SetPos(std::string_view id, glm::vec2 position, float scale);
    // Moves the object at once to the canvas position and scale of a named node.
    static bool SetPos(std::string_view id, std::string_view positionName);

    // Canvas size in canvas units; 0 while no canvas is adopted.
    static std::int32_t Width();
    static std::int32_t Height();
    // Records the size of the canvas being adopted (the canvas loader calls it).
    static void SetSize(std::int32_t width, std::int32_t height);

private:
    // Reset to 0 by the static registry, like the instance.
    static inline std::int32_t s_width = 0;
    static inline std::int32_t s_height = 0;
};

}  // namespace game
