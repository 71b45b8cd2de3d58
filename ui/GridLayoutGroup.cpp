/*
 * Places active children in a single row and then fits its own width to them. Arrange runs in
 * every LateUpdate, so changes to the cell size or the children show without a separate call.
 */
#include "ui/GridLayoutGroup.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"

namespace game {

void GridLayoutGroup::Describe(platform::scene::Schema<GridLayoutGroup>& s) {
    s.Field("cellSize", &GridLayoutGroup::m_cellSize).Field("spacing", &GridLayoutGroup::m_spacing);
}

void GridLayoutGroup::LateUpdate() { Arrange(); }

void GridLayoutGroup::Arrange() {
    platform::scene::Transform& self = GetTransform();
    // Counts filled cells apart from the child index, so skipped children leave no gap.
    int placed = 0;
    for (int i = 0; i < self.ChildCount(); ++i) {
        platform::scene::Transform& child = self.GetChild(i);
        platform::scene::RectTransform* rect = child.AsRect();
        // Inactive children (a hidden template, rows on their way out) take no cell.
        if (!rect || !child.GetGameObject().ActiveSelf()) continue;
        // Both anchors at one point make the size delta the actual size, and the centred pivot
        // makes the position below the cell's centre.
        rect->SetAnchorMin({0.0f, 0.5f});
        rect->SetAnchorMax({0.0f, 0.5f});
        rect->SetPivot({0.5f, 0.5f});
        rect->SetSizeDelta(m_cellSize);
        // Cells 100 wide with spacing 10 centre at 50, 160 and 270; three of them make the row 320
        // wide.
        rect->SetAnchoredPosition(
            {m_cellSize.x * 0.5f + static_cast<float>(placed) * (m_cellSize.x + m_spacing), 0.0f});
        ++placed;
    }
    if (platform::scene::RectTransform* own = self.AsRect()) {
        const float width = placed > 0 ? static_cast<float>(placed) * m_cellSize.x +
                                             static_cast<float>(placed - 1) * m_spacing
                                       : 0.0f;
        // Anchors at one x keep the width the size itself.
        if (own->AnchorMin().x == own->AnchorMax().x) own->SetSizeDelta({width, own->SizeDelta().y});
    }
}

}  // namespace game
