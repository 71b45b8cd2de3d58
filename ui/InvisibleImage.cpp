#include "ui/InvisibleImage.h"

namespace game {

void InvisibleImage::OnPopulateMesh(platform::ui::VertexHelper& vh) {
    Graphic::OnPopulateMesh(vh);
    vh.Clear();
}

}  // namespace game
