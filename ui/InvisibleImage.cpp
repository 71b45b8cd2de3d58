/*
 * Empties the mesh on each populate call, so there are no vertices to draw.
 */
#include "ui/InvisibleImage.h"

namespace game {

void InvisibleImage::OnPopulateMesh(platform::ui::VertexHelper& vh) { vh.Clear(); }

}  // namespace game
