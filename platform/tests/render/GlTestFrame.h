// Draw lists for the tests that draw through the GL backend: a fresh frame with one camera over
// the whole screen, and further such cameras. GlBackendTest, GlShaderTest and GlSkinTest use them.
#pragma once

#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/DrawList.h"

namespace platform::testing {

// A camera pass over the whole `side` x `side` screen with pixel coordinates as world units.
inline render::CameraPass& AddScreenCamera(
    render::DrawList& list, int side, render::Color background,
    render::CameraClearFlags clear = render::CameraClearFlags::SolidColor) {
    render::CameraPass& pass = list.Cameras.emplace_back();
    pass.Name = "camera" + std::to_string(list.Cameras.size());
    pass.ClearFlags = clear;
    pass.Background = background;
    const float s = static_cast<float>(side);
    pass.Projection = glm::ortho(0.0f, s, 0.0f, s, -10.0f, 10.0f);
    pass.PixelRect = {0, 0, s, s};
    return pass;
}

// `list` emptied for a new `side` x `side` frame whose one camera clears to `background`.
inline render::CameraPass& NewFrame(render::DrawList& list, int side, render::Color background) {
    list = render::DrawList{};
    list.ScreenWidth = side;
    list.ScreenHeight = side;
    return AddScreenCamera(list, side, background);
}

}  // namespace platform::testing
