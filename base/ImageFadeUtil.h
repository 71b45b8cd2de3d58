// ImageFadeUtil: sets the alpha of a graphic's colour, keeping red, green and blue. Works on
// any graphic with Color()/SetColor(glm::vec4).
#pragma once

#include <algorithm>

#include <glm/vec4.hpp>

namespace game {

class ImageFadeUtil {
public:
    // Alpha above 1 shows as fully opaque, below 0 as invisible.
    template <class Graphic>
    static void SetAlpha(Graphic* image, float alpha) {
        if (!image) return;
        glm::vec4 c = image->Color();
        c.a = std::clamp(alpha, 0.0f, 1.0f);
        image->SetColor(c);
    }
};

}  // namespace game
