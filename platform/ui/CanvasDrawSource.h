// CanvasDrawSource: draws the canvases. In the render step it scales and places the root
// canvases, rebuilds dirty graphics, then emits one command per graphic: overlay canvases
// into the overlays, camera canvases into their camera's pass. Colours are multiplied by
// the graphic's state tint and its canvas groups' alpha; RectMasks set the clip rect and
// graphics wholly outside it are culled.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/core/Object.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/RectMask.h"

namespace platform::loop {
class FrameHost;
}

namespace platform::ui {

class Canvas;
class Graphic;
struct CanvasContents;

class CanvasDrawSource : public render::IDrawSource {
public:
    void PrepareFrame() override;
    void CollectCamera(const render::Camera& camera, render::DrawSink& sink) override;
    void CollectOverlay(render::DrawSink& sink) override;

private:
    // A root canvas as PrepareFrame found it: the graphics it rebuilt, in draw order, and
    // the hierarchy base of their draws.
    struct RootDraws {
        Ref<Canvas> Root;
        int HierarchyBase = 0;
        std::shared_ptr<const CanvasContents> Contents;  // its Graphics, held for the frame
    };
    void Emit(const RootDraws& root, const render::Camera* camera, render::DrawSink& sink);
    // True when the masks that clip a graphic are the ones the last clip was worked out for;
    // else remembers these.
    bool SameClipMasks(std::span<const RectMask::Link> masks);
    std::vector<RootDraws> m_roots;
    std::vector<const RectMask*> m_clipMasks;  // within one Emit call
    std::vector<render::Vertex> m_vertices;
    std::vector<render::Vertex> m_quadVertices;
};

// Installs the UI into an engine: the event system (step 6) and the canvas draw source
// (step 13, when a render system is installed). Safe to call twice.
void InstallUi(loop::FrameHost& engine);

}  // namespace platform::ui
