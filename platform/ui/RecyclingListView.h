// RecyclingListView: a vertical scroll view over ItemCount rows of one size in which only
// the rows in view exist. Rows come from RowFactory, else from RowTemplate; rows that
// scroll out are deactivated and reused for the rows that scroll in. Each row shown for an
// index gets OnUpdateItem(index, row), whose default asks the row's IRecyclingRow
// components to update themselves.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/ui/ScrollRect.h"

namespace platform::templates {
class TemplateAsset;
}

namespace platform::ui {

class RecyclingListView;

// A component on a row that fills itself for the index it shows.
class IRecyclingRow {
public:
    virtual ~IRecyclingRow() = default;
    virtual void OnUpdateItem(int index, RecyclingListView& view) = 0;
};

class RecyclingListView : public ScrollRect {
    PF_COMPONENT(RecyclingListView, ScrollRect)
public:
    RecyclingListView();
    static void Describe(scene::Schema<RecyclingListView>& s);

    using RowFactory = std::function<scene::GameObject*(scene::Transform& content)>;
    void SetRowFactory(RowFactory factory) { m_factory = std::move(factory); }
    const std::shared_ptr<const templates::TemplateAsset>& RowTemplate() const { return m_rowTemplate; }
    void SetRowTemplate(std::shared_ptr<const templates::TemplateAsset> t) { m_rowTemplate = std::move(t); }
    // An object whose rect height gives the row size (usually an inactive child); optional.
    scene::RectTransform* RowPrototype() const { return m_rowPrototype.Get(); }
    void SetRowPrototype(scene::RectTransform* p) { m_rowPrototype = Ref<scene::RectTransform>(p); }

    // Row height; 0 takes the prototype's height.
    float RowSize() const;
    void SetRowSize(float size) { m_rowSize = size; }
    float Spacing() const { return m_spacing; }
    void SetSpacing(float s) { m_spacing = s; }

    int ItemCount() const { return m_itemCount; }
    // Sizes the content and shows the rows in view.
    void SetItemCount(int count);
    // Every row in view updates again.
    void Reload();
    // Rebuilds now (rows also follow scrolling in LateUpdate).
    void Refresh() { UpdateRows(false); }

    // Index -> row, for the rows alive now.
    const std::map<int, Ref<scene::GameObject>>& VisibleRows() const { return m_active; }
    int CreatedRowCount() const { return m_created; }

protected:
    virtual void OnUpdateItem(int index, scene::GameObject& row);
    void OnContentMoved() override { UpdateRows(false); }

private:
    void UpdateRows(bool reloadAll);
    void SizeContent();
    scene::GameObject* CreateRow(scene::Transform& content);
    void PlaceRow(scene::GameObject& row, int index) const;

    RowFactory m_factory;
    std::shared_ptr<const templates::TemplateAsset> m_rowTemplate;
    Ref<scene::RectTransform> m_rowPrototype;
    float m_rowSize = 0;
    float m_spacing = 0;
    int m_itemCount = 0;
    std::map<int, Ref<scene::GameObject>> m_active;
    std::vector<Ref<scene::GameObject>> m_free;
    int m_created = 0;
    bool m_warned = false;
    bool m_warnedStride = false;
};

}  // namespace platform::ui
