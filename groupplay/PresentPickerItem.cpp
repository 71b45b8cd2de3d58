/*
 * Runs an endless number drum on a small set of rows that are reused while the content scrolls.
 * Open puts the amount on the centre row, and each Update then snaps a slowed drum to a row,
 * recycles rows that left the view and marks the new centre. topValue is the number on the first
 * row and baseOffset the scroll position at which that row sits at the top of the view; the two
 * must move together. The centre row's value is kept in selectedValue, which Done hands to the
 * callback given to Open.
 */
#include "groupplay/PresentPickerItem.h"

#include <cmath>
#include <iterator>

#include "base/SceneHelpers.h"
#include "platform/log/Log.h"
#include "platform/render/Color.h"
#include "platform/scene/Clone.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"

namespace game {

using platform::log::Log;
using platform::scene::RectTransform;

namespace {

constexpr const char* ScrollViewName = "Scroll View";
constexpr const char* ContentName = "Content";
constexpr const char* ItemName = "Item";
constexpr const char* DoneName = "BtnDone";

const platform::render::Color CentreColor = platform::render::Color32(47, 47, 47, 255).ToColor();
const platform::render::Color RowColor = platform::render::Color32(97, 98, 106, 255).ToColor();

// n on the cycle 1..99.
int Wrap(int n) {
    const int span = PresentPickerItem::MaxValue - PresentPickerItem::MinValue + 1;
    return ((n - PresentPickerItem::MinValue) % span + span) % span + PresentPickerItem::MinValue;
}

}  // namespace

void PresentPickerItem::Describe(platform::scene::Schema<PresentPickerItem>& s) {
    s.Method("OnClickDone", &PresentPickerItem::OnClickDone);
    s.Method("Done", &PresentPickerItem::Done);
}

void PresentPickerItem::Init() {
    TRUIComponent::Init();
    Remap();
    // Needs the scroll view, content and template that Remap has just found.
    BuildRows();
}

void PresentPickerItem::Remap() {
    platform::scene::Transform& self = GetTransform();
    m_scroll = platform::Ref<platform::ui::ScrollRect>(
        SceneHelpers::Child<platform::ui::ScrollRect>(&self, ScrollViewName, true));
    platform::scene::Transform* content = SceneHelpers::Child(&self, ContentName, true);
    m_content = platform::Ref<RectTransform>(content ? content->AsRect() : nullptr);
    if (platform::scene::Transform* item = SceneHelpers::Child(&self, ItemName, true)) {
        // Out of the content, so that clearing the content never takes the template along.
        if (item->Parent() != &self) item->SetParent(&self, false);
        item->GetGameObject().SetActive(false);
        m_item = platform::Ref<platform::scene::GameObject>(&item->GetGameObject());
    }
    if (m_scroll) {
        // Drag events reach the scroll view's own object, so a relay there passes them on. An
        // existing relay is reused when Remap runs again.
        auto* relay = m_scroll->GetGameObject().GetComponent<PresentPickerDrag>();
        if (!relay) relay = &m_scroll->GetGameObject().AddComponent<PresentPickerDrag>();
        relay->Picker = platform::Ref<PresentPickerItem>(this);
    }
    m_done =
        platform::Ref<platform::ui::Button>(SceneHelpers::Child<platform::ui::Button>(&self, DoneName, true));
    if (m_done && !m_doneBound) {
        m_doneBound = true;
        platform::Ref<PresentPickerItem> picker(this);
        m_done->OnClick.Add([picker] {
            if (picker) picker->Done();
        });
    }
}

void PresentPickerItem::BuildRows() {
    if (m_content) SceneHelpers::DestroyChildren(*m_content);
    rows.clear();
    if (!m_scroll) {
        Log::Warning("PresentPickerItem: no \"{}\", the picker has no rows", ScrollViewName);
        return;
    }
    const RectTransform* view = m_scroll->GetTransform().AsRect();
    viewHeight = view ? view->GetRect().height : 0.0f;
    // Without a view rectangle this is 0, which StartSnap and RecycleRows test before they divide
    // by it.
    rowHeight = viewHeight / VisibleRows;
    if (!m_content || !m_item) return;
    for (int i = 0; i < RowCount; ++i) {
        auto made = platform::scene::CloneTree(*m_item, m_content.Get());
        if (!made) return;
        platform::scene::GameObject& object = **made;
        object.SetActive(true);
        PickerRow row;
        row.rect = platform::Ref<RectTransform>(object.GetTransform().AsRect());
        row.text = platform::Ref<platform::ui::Text>(object.GetComponent<platform::ui::Text>());
        if (!row.text)
            row.text = platform::Ref<platform::ui::Text>(object.GetComponentInChildren<platform::ui::Text>());
        if (row.rect) row.rect->SetSizeDelta({row.rect->SizeDelta().x, rowHeight});
        rows.push_back(row);
        // Rows go downwards from the content's top, so their y values are negative.
        PlaceRow(rows.back(), -(rowHeight * static_cast<float>(i)));
    }
}

void PresentPickerItem::Open(int amount, std::function<void(int)> done) {
    Log::Info("PresentPickerItem::Open num={}", amount);
    // Stands as the result if there are no rows; otherwise LayoutRows replaces it with the centre
    // row's value.
    selectedValue = amount;
    onDone = std::move(done);
    isDragging = false;
    TRUIComponent::Open();
    if (!m_content) Remap();
    isSnapping = false;
    // The centre is the third row, so the first one shows two less: 10 starts the drum at 8, and 1
    // starts it at 98, followed by 99 and 1.
    topValue = Wrap(amount - 2);
    baseOffset = 0;
    releaseVelocity = 0;
    // Speed left from an earlier scroll would carry the drum off the amount just set.
    if (m_scroll) m_scroll->StopMovement();
    if (m_content) m_content->SetAnchoredPosition({0, 0});
    LayoutRows(0);
}

void PresentPickerItem::OnClickDone() {
    if (!onDone) return;
    // The callback is taken out before it is called, so a second Done reports nothing.
    const auto done = std::move(onDone);
    onDone = nullptr;
    done(selectedValue);
}

void PresentPickerItem::Done() {
    OnClickDone();
    GetGameObject().SetActive(false);
}

void PresentPickerItem::OnBeginDrag() { isDragging = true; }

void PresentPickerItem::OnEndDrag() {
    isDragging = false;
    // The speed at release decides in StartSnap which row the drum settles on; a positive value
    // moves towards higher numbers.
    releaseVelocity = m_scroll ? m_scroll->Velocity().y : 0.0f;
    Log::Info("OnEndDrag:{}", releaseVelocity);
}

// The values follow the row order from top to bottom, which RecycleRows maintains.
std::vector<int> PresentPickerItem::RowValues() const {
    std::vector<int> values;
    for (const PickerRow& row : rows) values.push_back(row.value);
    return values;
}

void PresentPickerItem::Update() {
    if (rows.empty()) return;
    // A new drag cancels a snap that is under way.
    if (isDragging)
        isSnapping = false;
    else if (!isSnapping)
        StartSnap();
    const bool landed = StepSnap();
    RecycleRows();
    if (landed && m_content) {
        // Content and rows shift by the same distance, so nothing moves on screen, and the offsets
        // do not grow with long scrolling.
        SetContentY(ContentY() - baseOffset);
        LayoutRows(0);
    }
    HighlightCentreRow(false);
}

void PresentPickerItem::LayoutRows(float offset) {
    baseOffset = offset;
    int i = 0;
    for (PickerRow& row : rows) PlaceRow(row, -(rowHeight * static_cast<float>(i++) + baseOffset));
    FillRowValues();
}

void PresentPickerItem::FillRowValues() {
    int value = topValue;
    for (PickerRow& row : rows) {
        row.value = value;
        if (row.text) row.text->SetContent(std::to_string(value));
        value = value == MaxValue ? MinValue : value + 1;
    }
    // Forced, because the numbers have changed rows and the styling must follow even when the
    // selected value is the same.
    HighlightCentreRow(true);
}

PresentPickerItem::PickerRow* PresentPickerItem::FindCentreRow() {
    PickerRow* best = nullptr;
    float bestDistance = 0;
    const float contentY = ContentY();
    for (PickerRow& row : rows) {
        const float y = row.rect ? row.rect->AnchoredPosition().y : 0.0f;
        // The centre row's top lies two row heights below the view's top, which makes this 0 for a
        // row exactly in place. On a tie the upper row wins.
        const float distance = std::abs(contentY + 2 * rowHeight + y);
        if (!best || distance < bestDistance) {
            best = &row;
            bestDistance = distance;
        }
    }
    return best;
}

void PresentPickerItem::HighlightCentreRow(bool forced) {
    PickerRow* centre = FindCentreRow();
    if (!centre) return;
    if (!forced && selectedValue == centre->value) return;
    for (PickerRow& row : rows) {
        if (!row.text) continue;
        const bool isCentre = &row == centre;
        row.text->SetFontSize(isCentre ? CentreFontSize : RowFontSize);
        row.text->SetColor(isCentre ? CentreColor : RowColor);
    }
    selectedValue = centre->value;
}

void PresentPickerItem::StartSnap() {
    if (!m_scroll || !m_content) return;
    // The scroll view's own inertia moves the drum until it has slowed.
    if (std::abs(m_scroll->Velocity().y) > 5 * rowHeight) return;
    if (rowHeight <= 0) return;
    const float y = ContentY();
    // The remainder has the sign of y. With rows of 40, y = 95 gives r = 15 and a = 80: a slow
    // release settles on 80, a fast upward one on 120. From y = 105 a slow release goes to 120.
    const float r = std::fmod(y, rowHeight);
    if (std::abs(r) <= 0.01f) {
        SetContentY(y - r);
        return;
    }
    isSnapping = true;
    const float a = y - r;
    float target = a;
    if (std::abs(releaseVelocity) < FastReleaseVelocity) {
        if (std::abs(r) > rowHeight / 2) target = r > 0 ? a + rowHeight : a - rowHeight;
    } else if (releaseVelocity > 0) {
        target = a < y ? a + rowHeight : a;
    } else {
        target = a > y ? a - rowHeight : a;
    }
    snapTargetY = target;
}

bool PresentPickerItem::StepSnap() {
    if (!isSnapping || !m_content) return false;
    // Stops the scroll view's inertia, which would otherwise pull against the easing.
    if (m_scroll) m_scroll->StopMovement();
    const float y = ContentY();
    if (std::abs(y - snapTargetY) <= 1) {
        isSnapping = false;
        SetContentY(snapTargetY);
        // True in the landing frame alone, which lets Update reset the offsets once.
        return true;
    }
    SetContentY(y + (snapTargetY - y) * SnapEase);
    return false;
}

// Brings the scroll distance d back into 0 to rowHeight. With rows of 40, d = 45 moves one row to
// the end and leaves 5, while d = -5 moves one to the front and leaves 35. Larger jumps lay out
// all rows again.
void PresentPickerItem::RecycleRows() {
    if (!m_content || rows.empty() || rowHeight <= 0) return;
    const float d = ContentY() - baseOffset;
    const int t = topValue - 1;
    const int span = MaxValue - MinValue + 1;
    if (d > rowHeight) {
        const int k = static_cast<int>(d / rowHeight);
        baseOffset += static_cast<float>(k) * rowHeight;
        if (k == 1) {
            rows.splice(rows.end(), rows, rows.begin());
            // This position continues the even spacing when RowCount is VisibleRows + 1.
            PlaceRow(rows.back(), -(baseOffset + VisibleRows * rowHeight));
        } else {
            LayoutRows(baseOffset);
        }
        // t counts from 0, so the modulo wraps cleanly: from 99, one step gives (98 + 1) % 99 + 1
        // = 1.
        topValue = (t + k) % span + 1;
    } else if (d < 0) {
        const int k = static_cast<int>(std::abs(d) / rowHeight) + 1;
        baseOffset -= static_cast<float>(k) * rowHeight;
        if (k == 1) {
            rows.splice(rows.begin(), rows, std::prev(rows.end()));
            PlaceRow(rows.front(), -baseOffset);
        } else {
            LayoutRows(baseOffset);
        }
        topValue = ((t - k) % span + span) % span + 1;
    } else {
        return;
    }
    // Needed after LayoutRows too, since that filled the rows from the old topValue.
    FillRowValues();
}

float PresentPickerItem::ContentY() const { return m_content ? m_content->AnchoredPosition().y : 0.0f; }

void PresentPickerItem::SetContentY(float y) {
    if (m_content) m_content->SetAnchoredPosition({m_content->AnchoredPosition().x, y});
}

void PresentPickerItem::PlaceRow(PickerRow& row, float y) {
    if (row.rect) row.rect->SetAnchoredPosition({0, y});
}

// Picker is tested because the relay sits on another object than the picker.
void PresentPickerDrag::OnBeginDrag(platform::ui::PointerEventData& /*e*/) {
    if (Picker) Picker->OnBeginDrag();
}

void PresentPickerDrag::OnEndDrag(platform::ui::PointerEventData& /*e*/) {
    if (Picker) Picker->OnEndDrag();
}

}  // namespace game
