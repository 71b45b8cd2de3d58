// The present amount drum in the present modal's template, headless: the rows it opens with, the
// selection as the drum turns past the ends of 1..99, the snap after a slow or a fast release,
// the centre row's look, a real drag through the input, and one report per Done.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "groupplay/ModalPresent.h"
#include "groupplay/PresentPickerItem.h"
#include "platform/drive/UiQuery.h"
#include "platform/render/Color.h"
#include "platform/ui/ScrollRect.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::ModalPresent;
using game::PresentPickerItem;

class PresentPickerTest : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        modal = game::ModalFacade::ShowModal<ModalPresent>(game::ModalPrefabTable::MODAL_PRESENT(), nullptr,
                                                           nullptr, true);
        ASSERT_NE(modal, nullptr);
        Frames(2);
        picker = modal->Picker();
        ASSERT_NE(picker, nullptr);
        ASSERT_GT(picker->RowHeight(), 0.0f);
    }

    void OpenAt(int amount) {
        picker->Open(amount, [this](int picked) { reports.push_back(picked); });
        Step();
    }
    float ContentY() const { return picker->Content()->AnchoredPosition().y; }
    // The values of the rows whose top lies inside the view, top first.
    std::vector<int> VisibleValues() const {
        std::vector<std::pair<float, int>> shown;
        const float rh = picker->RowHeight();
        for (const auto& row : picker->Rows()) {
            const float top = ContentY() + row.rect->AnchoredPosition().y;
            if (top < 0.5f * rh && top > -(PresentPickerItem::VisibleRows - 0.5f) * rh)
                shown.emplace_back(top, row.value);
        }
        std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<int> values;
        for (const auto& [top, value] : shown) values.push_back(value);
        return values;
    }
    // Frames until the drum has rested for a few frames.
    bool Settle() {
        int still = 0;
        float last = ContentY();
        return RunUntil(
            [&] {
                const float y = ContentY();
                still = !picker->IsSnapping() && std::abs(y - last) < 1e-4f ? still + 1 : 0;
                last = y;
                return still >= 5;
            },
            600);
    }
    // The centre row is drawn large and dark, every other row smaller and grey.
    void ExpectHighlight() const {
        const auto centre = platform::render::Color32(47, 47, 47, 255);
        const auto other = platform::render::Color32(97, 98, 106, 255);
        for (const auto& row : picker->Rows()) {
            const bool isCentre = row.value == picker->SelectedValue();
            EXPECT_EQ(row.text->FontSize(),
                      isCentre ? PresentPickerItem::CentreFontSize : PresentPickerItem::RowFontSize)
                << row.value;
            EXPECT_EQ(row.text->GetColor().ToColor32(), isCentre ? centre : other) << row.value;
            EXPECT_EQ(row.text->Content(), std::to_string(row.value));
        }
    }

    ModalPresent* modal = nullptr;
    PresentPickerItem* picker = nullptr;
    std::vector<int> reports;
};

// Rows as opened and after a turn of the drum released at `rows` rows from the rest position
// (content up is positive), with the release velocity given.
TEST_F(PresentPickerTest, TheDrumPicksByRowsAndSnaps) {
    const struct {
        const char* name;
        int open;
        float rows;      // content moved by this many rows before the release; 0: untouched
        float velocity;  // the scroll view's vertical velocity at the release
        int selected;
        std::vector<int> visible;
    } cases[] = {
        {"opened at 1", 1, 0, 0, 1, {98, 99, 1, 2, 3}},
        {"opened at 99", 99, 0, 0, 99, {97, 98, 99, 1, 2}},
        {"opened at 50", 50, 0, 0, 50, {48, 49, 50, 51, 52}},
        {"one row down from 1", 1, -1, 0, 99, {97, 98, 99, 1, 2}},
        {"one row up from 99", 99, 1, 0, 1, {98, 99, 1, 2, 3}},
        {"two rows up from 98", 98, 2, 0, 1, {98, 99, 1, 2, 3}},
        {"three rows down from 2", 2, -3, 0, 98, {96, 97, 98, 99, 1}},
        {"0.4 rows up, slow: back", 50, 0.4f, 100, 50, {48, 49, 50, 51, 52}},
        {"0.6 rows up, slow: forward", 50, 0.6f, 100, 51, {49, 50, 51, 52, 53}},
        {"0.4 rows down, slow: back", 50, -0.4f, -100, 50, {48, 49, 50, 51, 52}},
        {"0.6 rows down, slow: forward", 50, -0.6f, -100, 49, {47, 48, 49, 50, 51}},
        {"1.4 rows up, slow", 50, 1.4f, 0, 51, {49, 50, 51, 52, 53}},
        {"0.2 rows up, fast up", 50, 0.2f, 550, 51, {49, 50, 51, 52, 53}},
        {"0.8 rows up, fast down", 50, 0.8f, -550, 50, {48, 49, 50, 51, 52}},
        {"0.2 rows down, fast down", 50, -0.2f, -550, 49, {47, 48, 49, 50, 51}},
        {"0.8 rows down, fast up", 50, -0.8f, 550, 50, {48, 49, 50, 51, 52}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAt(c.open);
        EXPECT_EQ(picker->SelectedValue(), c.open);
        if (c.rows != 0 || c.velocity != 0) {
            picker->OnBeginDrag();
            picker->Content()->SetAnchoredPosition({0, c.rows * picker->RowHeight()});
            Step();
            picker->ScrollView()->SetVelocity({0, c.velocity});
            picker->OnEndDrag();
        }
        ASSERT_TRUE(Settle());
        EXPECT_EQ(picker->SelectedValue(), c.selected);
        EXPECT_EQ(VisibleValues(), c.visible);
        const float remainder = std::fmod(ContentY(), picker->RowHeight());
        EXPECT_NEAR(std::min(std::abs(remainder), picker->RowHeight() - std::abs(remainder)), 0.0f, 0.01f)
            << "the drum rests on a whole row";
        ExpectHighlight();
    }
}

// While the scroll view's own inertia is fast the drum keeps gliding; it snaps once slowed, and
// the selection follows the centre row meanwhile.
TEST_F(PresentPickerTest, AFlingGlidesBeforeItSnaps) {
    OpenAt(10);
    picker->OnBeginDrag();
    Step();
    picker->ScrollView()->SetVelocity({0, 3000});
    picker->OnEndDrag();
    Step();
    EXPECT_FALSE(picker->IsSnapping()) << "still faster than five rows a second";
    EXPECT_GT(ContentY(), 0.0f);
    ASSERT_TRUE(Settle());
    EXPECT_GT(picker->SelectedValue(), 11) << "the glide carried it several rows";
    EXPECT_EQ(VisibleValues().at(2), picker->SelectedValue());
    ExpectHighlight();
}

// A finger dragging the drum down by a row through the input picks the value above; the drag
// end is logged with its velocity.
TEST_F(PresentPickerTest, ARealDragTurnsTheDrum) {
    OpenAt(1);
    const auto view = platform::drive::UiQuery::ScreenRect("Scroll View");
    ASSERT_TRUE(view.has_value());
    const float scale = view->height / (picker->RowHeight() * PresentPickerItem::VisibleRows);
    const glm::vec2 from = view->center();
    // The event system starts the drag after 10 pixels; the content follows from there.
    Drag(from, from - glm::vec2(0, picker->RowHeight() * scale + 10), 40);
    EXPECT_TRUE(Log().Contains("OnEndDrag:")) << Log().Tail();
    EXPECT_FALSE(picker->IsDragging());
    ASSERT_TRUE(Settle());
    EXPECT_EQ(picker->SelectedValue(), 99);
}

// Done reports the centre value once; reopened, it reports again.
TEST_F(PresentPickerTest, DoneReportsOncePerOpening) {
    OpenAt(7);
    picker->OnClickDone();
    picker->OnClickDone();
    EXPECT_EQ(reports, std::vector<int>{7});
    OpenAt(42);
    picker->OnClickDone();
    EXPECT_EQ(reports, (std::vector<int>{7, 42}));
}

}  // namespace
