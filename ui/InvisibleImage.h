// InvisibleImage: a graphic that draws nothing, for areas that must take pointer hits without
// showing anything (hit areas of templates).
#pragma once

#include "platform/ui/Graphic.h"

namespace game {

class InvisibleImage : public platform::ui::Graphic {
    PF_COMPONENT(InvisibleImage, platform::ui::Graphic)
protected:
    // No vertices, while the rect still counts for hits.
    void OnPopulateMesh(platform::ui::VertexHelper& vh) override;
};

}  // namespace game
