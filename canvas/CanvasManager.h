// CanvasManager: the single live owner of the canvas on screen. Everything else reaches the
// canvas through its class-level operations by object id: scene modules, module placements,
// the runner and the pages. An operation on an id that names no object does nothing and
// returns false. The state is class-wide and lives for the process; the live instance holds
// the five sprite materials and runs the per-frame step.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "base/ManagerSingleton.h"
#include "canvas/CanvasCameraRig.h"
#include "canvas/CanvasData.h"
#include "canvas/CanvasLayer.h"
#include "platform/core/Random.h"
#include "platform/render/Color.h"
#include "platform/render/Renderer.h"

namespace game {

class CanvasEntity;
class CurveAnimation;
class TextureCache;
class UserSaveData;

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
    using Callback = std::function<void()>;
    using EntityList = std::vector<std::shared_ptr<CanvasEntity>>;

    // The colour effects ("Custom/SpriteSepia", "Custom/SpriteGrayScale", "Sprites/Default"),
    // scroll nodes' "Custom/ScrollTexture" and breath nodes' "Custom/Displace".
    platform::render::MaterialPtr SepiaMaterial;
    platform::render::MaterialPtr GrayScaleMaterial;
    platform::render::MaterialPtr SpriteDefaultMaterial;
    platform::render::MaterialPtr ScrollMaterial;
    platform::render::MaterialPtr DisplaceMaterial;
    // The screen size the last frame saw; 0 at creation, so the first frame fits the layers.
    std::int32_t LastScreenWidth = 0;
    std::int32_t LastScreenHeight = 0;

    CanvasManager();
    // The per-frame step: refit on a screen size change, deletions, pending builds, motion.
    void Update() override;

    // ---- Class-wide state

    // Ids whose "left"/"right" named positions are mirrored; filled by other subsystems.
    static std::vector<std::string>& SwapLocationObjectIdList();
    // Text tags and their replacements (SetTextTag).
    static std::map<std::string, std::string, std::less<>>& SwapTextTags();
    // Entry limit of the curve animation cache, read when it is made.
    static std::int32_t& CurveCacheSize();
    // Depth between neighbouring objects.
    static float& DepthStep();
    // Some object waits for ApplyLoad.
    static bool& LoadPending();
    // The adopted canvas; none before the first successful Load and after a refused one.
    static const std::shared_ptr<CanvasData>& CurrentCanvas();
    static platform::Random& BreathRandom();
    // The live objects in draw order, back to front (removed ones until ApplyDeletion).
    static const EntityList& Objects();
    static const std::vector<std::string>& DeletedIds();
    // Null before the first Load.
    static TextureCache* Textures();

    // ---- Canvas

    // Clear, then adopts the canvas: its size, its layers grouped by camera, texture cache
    // limits. False for a canvas below 1 x 1, which leaves the manager cleared with no canvas.
    static bool Load(std::shared_ptr<CanvasData> canvas);
    // Clear, then reads the canvas resource; false when reading fails.
    static bool Load(std::string_view path);
    // Empties the stage: objects, size, layers, rig, camera, text tags, textures.
    static void Clear();
    static void ClearObjects();

    // ---- Objects

    // Keeps an object of that id and node, else replaces it by a new one of the node.
    static bool AddObject(std::string_view id, std::string_view nodeId);
    // A new object in front of all others; built by the next ApplyLoad.
    static bool AddObject(std::string_view id, CanvasData::NodePtr node);
    static bool RemoveObject(std::string_view id);
    static void ApplyDeletion();
    static void ApplyLoad();
    static void UpdateDepth();
    // Puts the second object directly in front of the first (see the source for the rules
    // on ids that name nothing).
    static void Reorder(std::string_view firstId, std::string_view secondId);
    // The live object of that id; null for an empty, removed or unknown id.
    static CanvasEntity* FindObject(std::string_view id);
    // Index in Objects of that id (removed ones included); -1 when none.
    static int IndexOfObject(std::string_view id);

    // Moves at once and resets the scale to 1.
    static bool SetPos(std::string_view id, glm::vec2 position);
    // Moves and scales the object at once.
    static bool SetPos(std::string_view id, glm::vec2 position, float scale);
    // Moves over `duration` seconds; without an object onFinish runs at once.
    static bool SetPos(std::string_view id, glm::vec2 position, float scale, float duration,
                       Callback onFinish);
    // Moves at once to the canvas position and scale of a named node.
    static bool SetPos(std::string_view id, std::string_view positionName);
    // Skeletal animation (count plays, 0 without end) on a layer, or a curve animation.
    // Without an object onFinish runs at once unless count is 0.
    static bool SetAnim(std::string_view id, const std::string& name, std::int32_t count, std::int32_t layer,
                        Callback onFinish);
    // Curve animation on the object or on its parts of that display name.
    static bool SetAnim(std::string_view id, const std::string& name, const std::string& part);
    static bool SetEffect(std::string_view id, const std::string& effect);
    // Lip-sync from a level file resource; a none or empty path stops it.
    static bool SetSpeak(std::string_view id, const std::optional<std::string>& levelFile, float gain);
    static bool SetFlip(std::string_view id, bool flip);
    static bool ShowObject(std::string_view id, bool visible, const std::optional<std::string>& part);
    static bool SetColor(std::string_view id, const platform::render::Color& color);
    // Applied by the next ApplyLoad.
    static bool SetObjectVar(std::string_view id, const std::string& name, const std::string& value);
    // The cipher-puzzle tags from the save data; nothing for none.
    static void SetTextTag(const UserSaveData* saveData);

    // ---- Queries

    // Position query for an object id ("chara" or "chara.face" for a part of it) or, failing
    // that, a node id of the adopted canvas. `swap` mirrors "left" and "right" positions.
    // Without such an object or node: the default record (no name, (0, 0), scale 1, influence 1).
    static CanvasPosScale GetObjectPosScale(std::string_view name, bool swap);
    // The object's id; empty when not found.
    static std::string GetNodeName(std::string_view id);
    // The named position of the last SetPos by name; empty when none or not found.
    static std::string GetPosName(std::string_view id);
    // The curve animation resource through the cache; null when it cannot be read.
    static std::shared_ptr<CurveAnimation> GetAnimation(std::string_view name);
    // The front-most object with an opaque texel under the pointer.
    static std::optional<std::string> HitTest();
    // The same at a screen point (pixels, origin bottom-left).
    static std::optional<std::string> HitTest(glm::vec2 screenPoint);
    // Screen pixels to canvas units through the first layer's camera.
    static glm::vec2 ScreenToCanvas(glm::vec2 screenPoint);
    // Pushes every motion ahead (skipping).
    static void FinishAnimations();

    static glm::vec2 CameraPos();
    static void SetCameraPos(glm::vec2 position);
    static float CameraScale();
    static void SetCameraScale(float scale);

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
