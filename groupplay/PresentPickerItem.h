// PresentPickerItem: the drum-roll picker of a present's amount, 1 to 99 and endless both ways.
// Six rows made from the "Item" template move inside the "Scroll View"; five fill the view and
// the sixth is recycled from one end to the other as the drum turns. Once the finger is up and
// the scroll view's own inertia has slowed, the drum eases onto a whole row and the centre row
// is the picked amount; Done hands it to the opener once. The present panel opens it.
#pragma once

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "ui/TRUIRoles.h"

namespace game {

class PresentPickerItem : public TRUIComponent {
    PF_COMPONENT(PresentPickerItem, TRUIComponent)
public:
    static void Describe(platform::scene::Schema<PresentPickerItem>& s);

    static constexpr int MinValue = 1;
    static constexpr int MaxValue = 99;
    static constexpr int VisibleRows = 5;
    static constexpr int RowCount = 6;
    static constexpr float SnapEase = 0.16f;           // share of the remaining distance per frame
    static constexpr float FastReleaseVelocity = 500;  // content units per second
    static constexpr int CentreFontSize = 75;
    static constexpr int RowFontSize = 55;

    struct PickerRow {
        platform::Ref<platform::scene::RectTransform> rect;
        platform::Ref<platform::ui::Text> text;
        int value = MinValue;
    };

    void Init() override;
    void Remap() override;

    using TRUIComponent::Open;
    // Shows the drum with `amount` (1..99) in the centre; onDone receives the pick on Done.
    void Open(int amount, std::function<void(int)> onDone);
    // Reports the centre value to the opener's action and forgets the action: one Done, one report.
    void OnClickDone();
    // The Done button ("BtnDone"): reports the pick and puts the picker away.
    void Done();
    // Bound to the scroll view's drag events.
    void OnBeginDrag();
    void OnEndDrag();

    void Update() override;

    int SelectedValue() const { return selectedValue; }
    int TopValue() const { return topValue; }
    float RowHeight() const { return rowHeight; }
    bool IsSnapping() const { return isSnapping; }
    bool IsDragging() const { return isDragging; }
    // The rows' values, top first.
    std::vector<int> RowValues() const;
    const std::list<PickerRow>& Rows() const { return rows; }
    platform::ui::ScrollRect* ScrollView() const { return m_scroll.Get(); }
    platform::scene::RectTransform* Content() const { return m_content.Get(); }

private:
    void BuildRows();
    void LayoutRows(float offset);
    void FillRowValues();
    void HighlightCentreRow(bool forced);
    PickerRow* FindCentreRow();
    void StartSnap();
    bool StepSnap();
    void RecycleRows();
    float ContentY() const;
    void SetContentY(float y);
    void PlaceRow(PickerRow& row, float y);

    platform::Ref<platform::ui::ScrollRect> m_scroll;
    platform::Ref<platform::scene::RectTransform> m_content;
    platform::Ref<platform::scene::GameObject> m_item;  // the row template, kept outside the content
    platform::Ref<platform::ui::Button> m_done;
    bool m_doneBound = false;

    std::list<PickerRow> rows;
    float rowHeight = 0;
    float viewHeight = 0;
    int topValue = MinValue;
    float baseOffset = 0;
    int selectedValue = MinValue;
    std::function<void(int)> onDone;
    bool isDragging = false;
    bool isSnapping = false;
    float snapTargetY = 0;
    float releaseVelocity = 0;
};

// Sits on the picker's scroll view (the picker adds it) and hands the view's drag begin and end
// to the picker.
class PresentPickerDrag : public platform::scene::Behaviour,
                          public platform::ui::IBeginDragHandler,
                          public platform::ui::IEndDragHandler {
    PF_COMPONENT(PresentPickerDrag, platform::scene::Behaviour)
public:
    platform::Ref<PresentPickerItem> Picker;

    void OnBeginDrag(platform::ui::PointerEventData& e) override;
    void OnEndDrag(platform::ui::PointerEventData& e) override;
};

}  // namespace game
