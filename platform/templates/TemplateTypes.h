// The template module's registrations: the loaders that turn {"asset": "UI/dialog_frame"}
// into a Texture or a Sprite (PNG or JPEG through the image codec). Other modules register
// the loaders of their own asset classes (audio clips, fonts, controllers).
#pragma once

#include <memory>
#include <string_view>

#include "platform/core/Result.h"

namespace platform::render {
class Texture;
}

namespace platform::templates {

// Safe to call more than once.
void RegisterTypes();

// The texture at a resource path without extension (.png, .jpg or .jpeg). A texture still in
// use is handed out again without decoding.
Result<std::shared_ptr<render::Texture>> LoadTextureResource(std::string_view path);

}  // namespace platform::templates
