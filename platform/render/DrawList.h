// DrawList: one frame of rendering as data. For each camera (in depth order) its sorted draw
// commands and its image-effect passes; then the overlay commands drawn over every camera.
// The render system builds it each frame; backends only execute it, and the null backend
// keeps the last one for tests.
//
// Conventions: vertex positions are in world space (overlays: screen pixels, origin
// bottom-left); a camera pass carries the view and projection matrices. Within a camera,
// commands are drawn in list order: sorting order ascending, then distance from the camera
// descending (far first; a smaller z is nearer), then hierarchy order, then insertion order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "platform/scene/FieldTraits.h"
#include "platform/scene/Rect.h"

namespace platform::render {

struct Vertex {
    glm::vec3 Position{0.0f};
    glm::vec2 Uv{0.0f};
    Color32 Color{255, 255, 255, 255};
};

// What a skinned vertex adds for a shader that poses it ("Custom/MMDSkin"): its rest position
// in the model object's space, up to four bone buffer indices with their weights (weights
// summing to zero leave the vertex at rest), and one vertex-morph delta whose w is the key of
// the morph it follows.
struct SkinVertex {
    glm::vec3 Rest{0.0f};
    glm::vec4 Bones{0.0f};
    glm::vec4 Weights{0.0f};
    glm::vec4 Morph{0.0f};
};

// The skinning data of one command: one SkinVertex per vertex of the command, and the model
// object's local-to-world matrix that places the posed rest positions. The command's own
// vertices stay in world space (the rest pose), so a backend or shader that cannot pose them
// still draws the model where it stands.
struct SkinStream {
    std::vector<SkinVertex> Vertices;
    glm::mat4 ObjectToWorld{1.0f};
};

enum class BlendMode { Alpha, Additive, Multiply, Premultiplied, Opaque };

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class TextAlignment { Left, Center, Right };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// So templates can write these by name.
PF_ENUM_NAMES(CameraClearFlags, Skybox, SolidColor, Depth, Nothing)
PF_ENUM_NAMES(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
              LowerCenter, LowerRight)
PF_ENUM_NAMES(TextAlignment, Left, Center, Right)
PF_ENUM_NAMES(FontStyle, Normal, Bold, Italic, BoldAndItalic)

// Text for the backend to lay out and draw into the command's quad (the four vertices
// bottom-left, top-left, top-right, bottom-right). The measured size is in font pixels.
struct TextRun {
    std::string Text;
    std::string Font;
    int FontSize = 0;  // pixels
    FontStyle Style = FontStyle::Normal;
    TextAlignment Alignment = TextAlignment::Left;
    float LineSpacing = 1.0f;
    bool RichText = false;
    glm::vec2 MeasuredSize{0.0f};
};

struct SortKey {
    int SortingOrder = 0;
    float Distance = 0.0f;  // along the camera's view direction
    int Hierarchy = 0;      // pre-order index of the object in the loaded scenes
    int Sequence = 0;       // insertion order; set by the list
};

struct DrawCmd {
    int Camera = -1;                        // index into DrawList::Cameras; -1: an overlay
    std::shared_ptr<RenderTexture> Target;  // where it draws: the camera's image or target; null: the screen
    SortKey Key;
    MaterialSnapshot Material;
    std::shared_ptr<Texture> MainTexture;   // null: the material's "_MainTex", else white
    std::uint32_t FirstVertex = 0, VertexCount = 0;
    std::uint32_t FirstIndex = 0, IndexCount = 0;  // indices count from FirstVertex
    std::optional<scene::Rect> ClipRect;    // in the xy plane of the vertices
    BlendMode Blend = BlendMode::Alpha;
    std::shared_ptr<const TextRun> Text;    // set: draw this text into the quad
    int RendererId = 0;                     // instance id of the renderer (0 for other sources)
    std::string Name;                       // name of the object that drew it
    std::shared_ptr<const SkinStream> Skin;  // set: a skinned mesh (never batched with others)
};

enum class PassOp { Blit, Clear };

// One image-effect pass of a camera.
struct BlitCmd {
    PassOp Op = PassOp::Blit;
    std::string Effect;                     // type name of the effect that issued it
    int EffectId = 0;                       // its instance id
    std::shared_ptr<Texture> Source;        // Blit: what is drawn
    std::shared_ptr<RenderTexture> Dest;    // null: the screen
    std::optional<MaterialSnapshot> Material;  // none: a plain copy
    int Pass = -1;                          // shader pass; -1 all
    // Clear: what is cleared on Dest, and the colour.
    bool ClearColor = false, ClearDepth = false;
    Color ClearTo = Color::Clear();
};

struct CameraPass {
    int CameraId = 0;
    std::string Name;
    float Depth = 0;
    CameraClearFlags ClearFlags = CameraClearFlags::SolidColor;
    Color Background;
    int CullingMask = -1;
    glm::mat4 View{1.0f};
    glm::mat4 Projection{1.0f};
    scene::Rect PixelRect;                  // in its destination, pixels
    std::shared_ptr<RenderTexture> Target;  // the camera's target texture; null: the screen
    // The offscreen image the draws go to when effects run; null: they go to Target.
    std::shared_ptr<RenderTexture> Image;
    std::vector<DrawCmd> Draws;
    std::vector<BlitCmd> Blits;             // in the order they run, after the draws
};

class DrawList {
public:
    std::vector<CameraPass> Cameras;  // drawn in this order
    std::vector<DrawCmd> Overlays;    // drawn over every camera, in this order
    std::vector<Vertex> Vertices;
    std::vector<std::uint32_t> Indices;
    int ScreenWidth = 0;
    int ScreenHeight = 0;
    int Frame = 0;

    // Empties the list and keeps its storage.
    void Clear();
    // Appends geometry and sets the command's ranges to it.
    void AddGeometry(DrawCmd& cmd, std::span<const Vertex> vertices, std::span<const std::uint32_t> indices);

    std::span<const Vertex> VerticesOf(const DrawCmd& cmd) const;
    std::span<const std::uint32_t> IndicesOf(const DrawCmd& cmd) const;

    // Test and tool reads.
    const CameraPass* FindCamera(std::string_view name) const;
    // Names of the camera's draws in draw order; empty for an unknown camera.
    std::vector<std::string> DrawNames(std::string_view camera) const;
    // The first command drawn for the named object, in any camera or overlay.
    const DrawCmd* FindDraw(std::string_view objectName) const;
    std::size_t DrawCount() const;
};

// Sorts a camera's commands into draw order (see the file comment).
void SortDraws(std::vector<DrawCmd>& draws);

// Where an outside source (the UI's canvases) adds commands: to one camera or, with no
// camera, to the overlays. The sink fills Camera, Target, Sequence and the geometry ranges.
class DrawSink {
public:
    DrawSink(DrawList& list, int camera) : m_list(list), m_camera(camera) {}
    // Null for the overlay sink.
    const CameraPass* Camera() const;
    void Add(DrawCmd cmd, std::span<const Vertex> vertices, std::span<const std::uint32_t> indices);

private:
    DrawList& m_list;
    int m_camera;
};

}  // namespace platform::render
