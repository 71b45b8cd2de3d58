// GridLayoutGroup: lays its object's active children out as equal cells in one row, left to
// right from the left edge, and makes its own rect as wide as the row. The avatar carousel's
// content uses it so that each page is one cell; the carousel sets the cell width for the
// screen's aspect.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"

namespace game {

class GridLayoutGroup : public platform::scene::Behaviour {
    PF_COMPONENT(GridLayoutGroup, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<GridLayoutGroup>& s);

    glm::vec2 CellSize() const { return m_cellSize; }
    void SetCellSize(glm::vec2 size) { m_cellSize = size; }
    float Spacing() const { return m_spacing; }

    // Places the children now (it also runs every frame, after the behaviours' updates).
    void Arrange();

protected:
    void LateUpdate() override;

private:
    glm::vec2 m_cellSize{100.0f, 100.0f};
    float m_spacing = 0.0f;  // between neighbouring cells
};

}  // namespace game
