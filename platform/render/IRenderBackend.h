// IRenderBackend: what executes a frame's DrawList. The render system hands it the list in
// the frame's render step and then asks it to present. Backends keep their own device
// resources (textures by instance id and Version(), render targets, programs by shader name).
//
// Executing a list, in order:
//   1. each CameraPass of list.Cameras: clear by ClearFlags (SolidColor: BackgroundColor;
//      Depth/Nothing keep the colour) within PixelRect of where the draws go (Image when
//      set, else Target, else the screen); draw Draws in order with View and Projection;
//      then run Blits in order (a Blit draws Source over all of Dest through the material's
//      pass, with Source as "_MainTex"; a Blit onto the screen or Target blends by alpha
//      within PixelRect; a Clear clears Dest). A camera's passes onto its own destination
//      (the screen or Target) make that camera's layer, composited over the earlier
//      cameras by alpha: a Clear there to transparent black leaves their image showing,
//      it does not erase it.
//   2. list.Overlays in order, in screen pixels (origin bottom-left) over everything.
// A DrawCmd's texture is MainTexture, else the material's "_MainTex", else white; a command
// with Text draws the laid-out text into its quad; ClipRect, when set, limits it to that
// rectangle of the vertices' xy plane.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Result.h"
#include "platform/render/Color.h"
#include "platform/render/DrawList.h"
#include "platform/render/TextureFormat.h"

namespace platform::render {

// An RGBA8 image read back from a backend, bottom row first.
struct ScreenImage {
    int Width = 0;
    int Height = 0;
    std::vector<Color32> Pixels;
};

class IRenderBackend {
public:
    virtual ~IRenderBackend() = default;

    // "null", "gl".
    virtual const char* Name() const = 0;
    virtual void Render(const DrawList& list) = 0;
    // Shows the frame (swaps buffers).
    virtual void Present() {}
    virtual bool SupportsTextureFormat(TextureFormat format) const = 0;
    // The last presented frame; backends without pixels fail with Unsupported.
    virtual Result<ScreenImage> ReadScreen() = 0;
};

}  // namespace platform::render
