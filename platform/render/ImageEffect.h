// ImageEffect: a behaviour on a camera's object that reworks the camera's image after the
// camera has drawn. Enabled effects run in component order; each gets the previous image as
// `source` and must write `destination` (null: the screen) through Graphics.
#pragma once

#include <memory>

#include "platform/render/Graphics.h"
#include "platform/render/RenderTexture.h"
#include "platform/scene/Component.h"

namespace platform::render {

class ImageEffect : public scene::Behaviour {
    PF_COMPONENT(ImageEffect, scene::Behaviour)
public:
    virtual void OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                               const std::shared_ptr<RenderTexture>& destination) = 0;
};

}  // namespace platform::render
