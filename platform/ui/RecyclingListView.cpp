/*
 * Shows a long vertical list with only as many row objects as the view needs. UpdateRows sizes the
 * content for all items, works out which indices are visible, moves rows outside that range to a
 * free list and fills the gaps from it, creating a row only when it is empty. Active rows are
 * keyed by item index, and each newly assigned row is placed, activated and then handed its index
 * through OnUpdateItem.
 */
#include "platform/ui/RecyclingListView.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"
#include "platform/templates/Instantiate.h"

namespace platform::ui {

RecyclingListView::RecyclingListView() {
    SetHorizontal(false);
    SetVertical(true);
}

void RecyclingListView::Describe(scene::Schema<RecyclingListView>& s) {
    s.Template("RowTemplate", &RecyclingListView::m_rowTemplate)
        .Ref("RowPrototype", &RecyclingListView::m_rowPrototype)
        .Field("RowSize", &RecyclingListView::m_rowSize)
        .Field("Spacing", &RecyclingListView::m_spacing);
}

// An explicit row size wins over the prototype's height. With neither, the result is 0 and
// UpdateRows shows no rows.
float RecyclingListView::RowSize() const {
    if (m_rowSize > 0) return m_rowSize;
    if (scene::RectTransform* p = m_rowPrototype.Get()) return p->Size().y;
    return 0;
}

void RecyclingListView::SetItemCount(int count) {
    m_itemCount = count < 0 ? 0 : count;
    SizeContent();
    // A shorter list brings the content back into range at once instead of springing back
    // from a position past its new end.
    if (scene::RectTransform* content = Content()) {
        const glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
        if (offset != glm::vec2(0.0f)) {
            content->SetAnchoredPosition(content->AnchoredPosition() + offset);
            StopMovement();
        }
    }
    // Rebinds rows that stay visible too, since the same index may now stand for another item.
    Reload();
}

void RecyclingListView::SizeContent() {
    scene::RectTransform* content = Content();
    if (!content) return;
    // The content hangs from the view's top edge and is as tall as its rows.
    content->SetAnchorMin({0.0f, 1.0f});
    content->SetAnchorMax({1.0f, 1.0f});
    content->SetPivot({content->Pivot().x, 1.0f});
    const float stride = RowSize() + m_spacing;
    // Spacing lies only between rows, so the last one is taken off: 10 rows of 40 with spacing 5
    // make 10 * 45 - 5 = 445. A large negative spacing is held at height 0 below.
    const float height = m_itemCount > 0 ? m_itemCount * stride - m_spacing : 0.0f;
    content->SetSizeDelta({content->SizeDelta().x, std::max(0.0f, height)});
}

void RecyclingListView::Reload() { UpdateRows(true); }

// The factory takes precedence over the template. A null result makes UpdateRows stop creating
// rows for that pass.
scene::GameObject* RecyclingListView::CreateRow(scene::Transform& content) {
    if (m_factory) return m_factory(content);
    if (m_rowTemplate) {
        auto made = templates::Instantiate(*m_rowTemplate, &content);
        if (made) return made.Value().Get();
        log::Log::Error("RecyclingListView '{}': the row template failed: {}", GetGameObject().Name(),
                        made.Message());
        return nullptr;
    }
    // Logged once per list, as later updates would come through here again with the same result.
    if (!m_warned) {
        m_warned = true;
        log::Log::Error("RecyclingListView '{}' has no row factory and no row template", GetGameObject().Name());
    }
    return nullptr;
}

void RecyclingListView::PlaceRow(scene::GameObject& row, int index) const {
    auto* rt = dynamic_cast<scene::RectTransform*>(&row.GetTransform());
    if (!rt) return;
    rt->SetAnchorMin({0.0f, 1.0f});
    rt->SetAnchorMax({1.0f, 1.0f});
    rt->SetPivot({0.5f, 1.0f});
    rt->SetSizeDelta({rt->SizeDelta().x, RowSize()});
    // Rows hang from the content's top edge, so y goes negative: index 3 with size 40 and spacing
    // 5 sits at -135.
    rt->SetAnchoredPosition({rt->AnchoredPosition().x, -static_cast<float>(index) * (RowSize() + m_spacing)});
}

void RecyclingListView::UpdateRows(bool reloadAll) {
    scene::RectTransform* content = Content();
    scene::RectTransform* view = ViewRect();
    const float size = RowSize();
    if (!content || !view) return;
    const float stride = size + m_spacing;

    // Done before the content's corners are read below, so the visible range is measured against
    // the current height.
    SizeContent();

    if (size > 0 && stride <= 0 && !m_warnedStride) {
        m_warnedStride = true;
        log::Log::Error(
            "RecyclingListView '{}': rows do not advance (row size {} with spacing {}); no rows shown",
            GetGameObject().Name(), size, m_spacing);
    }
    // An empty range to start with: when there are no items or the stride is unusable, the loop
    // below retires all active rows.
    int first = 0, last = -1;
    if (size > 0 && stride > 0 && m_itemCount > 0) {
        const scene::Rect vr = view->GetRect();
        const float contentTop = view->InverseTransformPoint(content->GetWorldCorners()[1]).y;
        const float scrolled = contentTop - vr.yMax();  // > 0 once scrolled down
        // Row indices clamped to the list before they become ints: the content may be far away.
        const double rows = static_cast<double>(m_itemCount);
        auto clampRow = [rows](double row) { return row > 0 ? static_cast<int>(std::min(row, rows)) : 0; };
        // With size 40, spacing 5, view height 200 and scrolled 100, first is floor(2.2) = 2 and
        // last is ceil(6.7) - 1 = 6.
        first = clampRow(std::floor(scrolled / stride));
        // Row i spans [i * stride, i * stride + size) below the content top.
        last = clampRow(std::ceil((scrolled + vr.height) / stride)) - 1;
        // Skips a row when only the spacing after it is in view. Scrolled to 132, floor gives row
        // 2, but it ends at 2 * 45 + 40 = 130, so first becomes 3.
        if (first * stride + size <= scrolled) ++first;
    }

    // Retires rows before new ones are assigned, so those that scrolled out can be reused in this
    // same pass. A reload retires them all, which has each visible row updated again.
    for (auto it = m_active.begin(); it != m_active.end();) {
        const bool keep = it->first >= first && it->first <= last && it->second && !reloadAll;
        if (keep) {
            ++it;
            continue;
        }
        if (it->second) {
            it->second->SetActive(false);
            m_free.push_back(it->second);
        }
        it = m_active.erase(it);
    }
    // Rows destroyed while waiting are dropped, because the loop below dereferences what it takes
    // from this list.
    std::erase_if(m_free, [](const Ref<scene::GameObject>& r) { return !r; });

    for (int i = first; i <= last; ++i) {
        if (m_active.count(i)) continue;
        scene::GameObject* row = nullptr;
        if (!m_free.empty()) {
            row = m_free.back().Get();
            m_free.pop_back();
        } else {
            row = CreateRow(*content);
            // The missing indices stay out of m_active, so the next update tries them again.
            if (!row) return;
            ++m_created;
        }
        PlaceRow(*row, i);
        row->SetActive(true);
        m_active[i] = Ref<scene::GameObject>(row);
        OnUpdateItem(i, *row);
    }
}

void RecyclingListView::OnUpdateItem(int index, scene::GameObject& row) {
    for (IRecyclingRow* r : row.GetComponentsInChildren<IRecyclingRow>(false)) {
        // Caught for each component, so one that throws neither keeps the row's other components
        // from updating nor breaks off the loop in UpdateRows.
        try {
            r->OnUpdateItem(index, *this);
        } catch (const std::exception& e) {
            log::Log::Exception("Exception while row {} of '{}' updated: {}", index, GetGameObject().Name(), e.what());
        } catch (...) {
            log::Log::Exception("Unknown exception while row {} of '{}' updated", index,
                                GetGameObject().Name());
        }
    }
}

}  // namespace platform::ui
