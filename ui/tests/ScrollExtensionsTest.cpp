// The scroll view extensions on an overlay canvas: the soft mask's four shader values as the
// list scrolls (the top band grows with the scroll distance up to its limit, a new limit takes
// effect at once; right from the first layout, and again when the viewport moves) and its
// material only on childless objects; the nested scroll view handing a
// drag across its axis to the pager above it, decided by the drag's first movement; a slider
// and a scrollbar kept in sync both ways; a background shown only while its scroll area is.
#include <gtest/gtest.h>

#include <string>

#include "app/testing/GameTestEngine.h"
#include "platform/loop/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/ScrollBgItem.h"
#include "ui/ScrollRectEx.h"
#include "ui/SliderValToScroll.h"
#include "ui/VerticalSoftMaskScrollRect.h"

namespace {

using platform::loop::InputEvent;
using platform::scene::GameObject;
using platform::scene::RectTransform;

class ScrollExtensionsTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        auto& root = CreateObject("Canvas", true);
        root.AddComponent<platform::ui::Canvas>();
        root.AddComponent<platform::ui::GraphicRaycaster>();
        canvas = &root;
    }

    // A rect child centred on its parent's anchor point.
    GameObject& Rect(const std::string& name, GameObject& parent, glm::vec2 size,
                     glm::vec2 anchor = {0.5f, 0.5f}, glm::vec2 pivot = {0.5f, 0.5f}) {
        auto& go = CreateObject(name, true, &parent.GetTransform());
        RectTransform* rect = go.GetTransform().AsRect();
        rect->SetAnchorMin(anchor);
        rect->SetAnchorMax(anchor);
        rect->SetPivot(pivot);
        rect->SetAnchoredPosition({0, 0});
        rect->SetSizeDelta(size);
        return go;
    }
    // A scroll view on its own rect with a content anchored at its top left.
    platform::ui::ScrollRect& View(platform::ui::ScrollRect& view, GameObject& content, bool horizontal,
                                   bool vertical) {
        view.SetContent(content.GetTransform().AsRect());
        view.SetHorizontal(horizontal);
        view.SetVertical(vertical);
        view.SetInertia(false);
        return view;
    }

    GameObject* canvas = nullptr;
};

TEST_F(ScrollExtensionsTest, TheSoftMaskTopBandFollowsTheScrollDistanceUpToItsLimit) {
    // A 600 x 800 viewport in the middle of the 1080 x 1920 screen: its top edge lies 560 px
    // below the screen's top, its bottom edge 1360 px.
    auto& viewport = Rect("Viewport", *canvas, {600, 800});
    auto& content = Rect("Content", viewport, {600, 2000}, {0.5f, 1.0f}, {0.5f, 1.0f});
    Rect("Row", content, {600, 100}).AddComponent<platform::ui::Image>();
    auto& view = View(viewport.AddComponent<platform::ui::ScrollRect>(), content, false, true);
    game::VerticalSoftMaskScrollRect* mask = game::VerticalSoftMaskScrollRect::Create(view, 20);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask, game::VerticalSoftMaskScrollRect::Create(view, 20)) << "one component, made again";
    EXPECT_NE(viewport.GetComponent<platform::ui::RectMask>(), nullptr) << "the viewport clips";
    Step();

    constexpr float H = 1920;
    struct Case {
        const char* name;
        float scrolled;       // content pixels moved up past the viewport's top
        float topEdgePixels;  // set before scrolling when > 0
        float top, bottom;    // the expected bands
    };
    const Case cases[] = {
        {"at the top: no top band", 0, 0, 0, 20},
        {"8 px down: an 8 px band", 8, 0, 8, 20},
        {"100 px down: the band stops at its limit", 100, 0, 20, 20},
        {"a new limit of 40 takes effect at once", 100, 40, 40, 20},
        {"8 px down under the new limit", 8, 0, 8, 20},
        {"100 px down under the new limit", 100, 0, 40, 20},
        {"back at the top", 0, 0, 0, 20},
    };
    auto* contentRect = content.GetTransform().AsRect();
    const auto& material = *mask->SharedMaterial();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        contentRect->SetAnchoredPosition({0, c.scrolled});
        Step();
        if (c.topEdgePixels > 0) mask->SetTopEdgePixels(c.topEdgePixels);
        EXPECT_NEAR(material.GetFloat("_yRangeTop") * H, c.top, 1e-3);
        EXPECT_NEAR(material.GetFloat("_yRangeBottom") * H, c.bottom, 1e-3);
        EXPECT_NEAR(material.GetFloat("_yMin") * H, 560 + c.top, 1e-2) << "the top band ends below the edge";
        EXPECT_NEAR(material.GetFloat("_yMax") * H, 1360 - c.bottom, 1e-2)
            << "the bottom band starts above it";
    }
    EXPECT_EQ(material.Shader(), "UI/VerticalSoftMaskScrollRectShader");

    // The viewport moved 100 px down the screen without any scrolling: the bands go with it.
    viewport.GetTransform().AsRect()->SetAnchoredPosition({0, -100});
    Step();
    EXPECT_NEAR(material.GetFloat("_yMin") * H, 660, 1e-2);
    EXPECT_NEAR(material.GetFloat("_yMax") * H, 1440, 1e-2);
}

TEST_F(ScrollExtensionsTest, OnlyChildlessObjectsGetTheSoftMaskMaterial) {
    auto& viewport = Rect("Viewport", *canvas, {600, 800});
    auto& content = Rect("Content", viewport, {600, 2000}, {0.5f, 1.0f}, {0.5f, 1.0f});
    auto& contentImage = content.AddComponent<platform::ui::Image>();
    auto& row = Rect("Row", content, {600, 100});
    auto& rowImage = row.AddComponent<platform::ui::Image>();
    auto& label = Rect("Label", row, {500, 80}).AddComponent<platform::ui::Text>();
    auto& icon = Rect("Icon", content, {80, 80}).AddComponent<platform::ui::Image>();
    auto& view = View(viewport.AddComponent<platform::ui::ScrollRect>(), content, false, true);
    auto* mask = game::VerticalSoftMaskScrollRect::Create(view, 20);
    ASSERT_NE(mask, nullptr);

    EXPECT_EQ(label.Material(), mask->SharedMaterial()) << "a text on a leaf";
    EXPECT_EQ(icon.Material(), mask->SharedMaterial()) << "an image on a leaf";
    EXPECT_NE(rowImage.Material(), mask->SharedMaterial()) << "an image whose object has children";
    EXPECT_NE(contentImage.Material(), mask->SharedMaterial()) << "the content itself";
}

TEST_F(ScrollExtensionsTest, AScrollViewWithoutContentGetsNoSoftMask) {
    auto& viewport = Rect("Viewport", *canvas, {600, 800});
    auto& view = viewport.AddComponent<platform::ui::ScrollRect>();
    EXPECT_EQ(game::VerticalSoftMaskScrollRect::Create(view, 20), nullptr);
    EXPECT_TRUE(Log().Contains("has no content"));
}

TEST_F(ScrollExtensionsTest, ADragAcrossTheListsAxisMovesThePagerInstead) {
    // A horizontal pager holding a vertical list that cannot scroll sideways.
    auto& pager = Rect("Pager", *canvas, {1000, 1000});
    auto& pages = Rect("Pages", pager, {3000, 1000}, {0, 0.5f}, {0, 0.5f});
    pages.AddComponent<platform::ui::Image>();
    View(pager.AddComponent<platform::ui::ScrollRect>(), pages, true, false);
    auto& list = Rect("List", pages, {800, 800}, {0, 0.5f}, {0, 0.5f});
    list.GetTransform().AsRect()->SetAnchoredPosition({100, 0});
    auto& rows = Rect("Rows", list, {800, 3000}, {0, 1}, {0, 1});
    rows.AddComponent<platform::ui::Image>();
    auto& nested =
        static_cast<game::ScrollRectEx&>(View(list.AddComponent<game::ScrollRectEx>(), rows, false, true));
    Step();
    const auto box = Ui().ScreenRect("Rows");
    ASSERT_TRUE(box);
    const glm::vec2 start{box->x + 400, box->y + box->height - 400};

    struct Case {
        const char* name;
        // The finger's movement in each of two frames: the first begins the drag, the
        // second moves what took it.
        glm::vec2 move;
        bool pagerMoves;
    };
    const Case cases[] = {
        {"mostly horizontal", {-40, 10}, true},
        {"mostly vertical", {10, 40}, false},
        {"exactly diagonal stays with the list", {-30, 30}, false},
    };
    auto* pagesRect = pages.GetTransform().AsRect();
    auto* rowsRect = rows.GetTransform().AsRect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pagesRect->SetAnchoredPosition({0, 0});
        rowsRect->SetAnchoredPosition({0, 0});
        Step();
        Touches({{InputEvent::Down(0, start)},
                 {InputEvent::Move(0, start + c.move)},
                 {InputEvent::Move(0, start + c.move * 2.0f)}});
        const float pagerMoved = pagesRect->AnchoredPosition().x;
        const float listMoved = rowsRect->AnchoredPosition().y;
        EXPECT_EQ(nested.RoutesToParent(), c.pagerMoves);
        if (c.pagerMoves) {
            EXPECT_NEAR(pagerMoved, c.move.x, 0.5f) << "the pager follows the finger";
            EXPECT_EQ(listMoved, 0) << "the list stays";
        } else {
            EXPECT_EQ(pagerMoved, 0) << "the pager stays";
            EXPECT_NEAR(listMoved, c.move.y, 0.5f) << "the list follows the finger";
        }
        Touches({{InputEvent::Up(0, start + c.move * 2.0f)}, {}});
        EXPECT_FALSE(nested.RoutesToParent()) << "the next drag decides afresh";
    }
}

TEST_F(ScrollExtensionsTest, TheSliderAndTheScrollbarMoveTogether) {
    auto& viewport = Rect("Viewport", *canvas, {600, 800});
    auto& content = Rect("Content", viewport, {600, 2400}, {0.5f, 1.0f}, {0.5f, 1.0f});
    content.AddComponent<platform::ui::Image>();
    auto& view = View(viewport.AddComponent<platform::ui::ScrollRect>(), content, false, true);
    auto& bar = Rect("Scrollbar", *canvas, {20, 800}).AddComponent<platform::ui::Scrollbar>();
    bar.SetDirection(platform::ui::ScrollbarDirection::BottomToTop);
    view.SetVerticalScrollbar(&bar);
    auto& slider = Rect("Slider", *canvas, {20, 800}).AddComponent<platform::ui::Slider>();
    auto& link = viewport.AddComponent<game::SliderValToScroll>();
    link.slider = platform::Ref<platform::ui::Slider>(&slider);
    link.targetScrollBar = platform::Ref<platform::ui::Scrollbar>(&bar);
    Step();
    EXPECT_EQ(link.ScrollView(), &view);

    slider.SetValue(0.25f);
    Step();
    EXPECT_FLOAT_EQ(bar.Value(), 0.25f) << "the slider moves the scrollbar";
    EXPECT_NEAR(view.VerticalNormalizedPosition(), 0.25f, 1e-4) << "and so the content";

    // Dragging the content up by 320 px past the drag's start (a fifth of the 1600 px it can
    // travel) scrolls it toward the bottom; the slider follows once the view has moved its bar.
    const auto box = Ui().ScreenRect("Viewport");
    ASSERT_TRUE(box);
    const glm::vec2 at = box->center();
    Touches({{InputEvent::Down(0, at)},
             {InputEvent::Move(0, at + glm::vec2(0, 20))},
             {InputEvent::Move(0, at + glm::vec2(0, 340))},
             {}});
    EXPECT_NEAR(view.VerticalNormalizedPosition(), 0.05f, 1e-3);
    EXPECT_NEAR(slider.Value(), bar.Value(), 1e-5) << "the slider follows the dragged content";
    EXPECT_NEAR(slider.Value(), 0.05f, 1e-3);
    Touches({{InputEvent::Up(0, at + glm::vec2(0, 340))}, {}});
}

TEST_F(ScrollExtensionsTest, TheBackgroundShowsOnlyWhileItsScrollAreaIsActive) {
    auto& area = Rect("Area", *canvas, {600, 800});
    auto& bg = Rect("Bg", *canvas, {600, 800}).AddComponent<platform::ui::Image>();
    auto& item = CreateObject("BgItem", true, &canvas->GetTransform()).AddComponent<game::ScrollBgItem>();
    item.m_Scroll = platform::Ref<GameObject>(&area);
    item.m_Bg = platform::Ref<platform::ui::Image>(&bg);
    Step();
    EXPECT_TRUE(bg.Enabled());
    area.SetActive(false);
    Step();
    EXPECT_FALSE(bg.Enabled()) << "hidden with its area";
    area.SetActive(true);
    Step();
    EXPECT_TRUE(bg.Enabled()) << "back with it";
}

}  // namespace
