// CanvasManager: the single live owner of the canvas on screen. Everything else reaches the
// canvas through its class-level operations by object id: scene modules, module placements,
// the runner and the pages. An operation on an id that names no object does nothing and
// returns false.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "app/ManagerSingleton.h"
#include "canvas/CanvasCameraRig.h"
#include "canvas/CanvasLayer.h"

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
    PF_COMPONENT(CanvasManager, ManagerSingleton<CanvasManager>)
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
    // Sets the canvas size and fits every layer to it.
    static void SetSize(std::int32_t width, std::int32_t height);

    // ---- Layers and the camera rig

    // The layer of that name; null when the canvas has none.
    static CanvasLayer* FindLayer(std::string_view name);
    // Layers in the order they were made.
    static const std::vector<std::unique_ptr<CanvasLayer>>& Layers();
    // Makes the layer on the stage camera that cameraName names ("background", "character",
    // else the foreground camera) and registers it on the rig with its influence factor, placed
    // by the rig's current camera position and scale. A layer of the same name is replaced.
    static CanvasLayer& AddLayer(const std::string& name, const std::string& cameraName, float influence);
    // Destroys every layer and the rig's engine objects (the rig keeps its factors).
    static void ClearLayers();
    // Fits every layer again (after a screen or camera size change).
    static void FitLayers();
    // The one rig at the top of every canvas object tree; lives for the process.
    static CanvasCameraRig& CameraRig();
};

}  // namespace game
