// TestPanel: the desktop app's built-in UI check (--test-ui). It instantiates
// the template UI/Test/TestPanel (a canvas with a button and a scroll list of
// twelve coloured rows) and adds this behaviour, which answers the mouse: a
// click turns the button green, counts on its label and logs "Test panel:
// button clicked (N)"; a drag or wheel that moves the list logs where it came
// to rest. The end-to-end run probes a screenshot at the points below.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/core/Signal.h"
#include "platform/render/Color.h"
#include "platform/scene/Component.h"

namespace platform::boot {
class Engine;
}
namespace platform::ui {
class Button;
class Image;
class ScrollRect;
class Text;
}  // namespace platform::ui

namespace desktop {

class TestPanel : public platform::scene::Behaviour {
    PF_COMPONENT(TestPanel, platform::scene::Behaviour)
public:
    static constexpr const char* TemplatePath = "UI/Test/TestPanel";

    // The template's layout at its 540 x 960 reference size; points are
    // screenshot pixels (origin top-left) in a window of that size.
    static constexpr int Width = 540;
    static constexpr int Height = 960;
    static constexpr glm::ivec2 ButtonCentre{270, 220};
    static constexpr glm::ivec2 ButtonProbe{130, 180};  // inside the button, clear of its label
    static constexpr glm::ivec2 ListCentre{270, 640};
    static constexpr int ListTop = 390;    // the list's visible top edge
    static constexpr int RowHeight = 100;  // row pitch, rows are inset 4 pixels
    static constexpr int RowCount = 12;
    // Left of the row labels, 50 pixels below the list's top edge.
    static constexpr glm::ivec2 RowProbe{120, ListTop + 50};

    // The colours the template paints, and the clicked button's.
    static constexpr platform::render::Color32 BackgroundColour{24, 26, 34, 255};
    static constexpr platform::render::Color32 ListColour{70, 72, 84, 255};
    static constexpr platform::render::Color32 ButtonColour{40, 90, 210, 255};
    static constexpr platform::render::Color32 ClickedColour{40, 180, 70, 255};
    // Each row has its own colour (in the template), so a screenshot tells which
    // row shows where.
    static platform::render::Color32 RowColour(int row);

    // Instantiates the template as a root of the active scene and adds the
    // behaviour to it. Null when the template does not load (logged).
    static TestPanel* Build(platform::boot::Engine& engine);

    int Clicks() const { return m_clicks; }
    // How far the list's content is scrolled down, in canvas units (0: the first
    // row on top).
    float ListOffset() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnClicked();

    platform::Ref<platform::ui::Button> m_button;
    platform::Ref<platform::ui::Image> m_buttonImage;
    platform::Ref<platform::ui::Text> m_label;
    platform::Ref<platform::ui::ScrollRect> m_list;
    platform::Signal<>::Id m_clickListener = 0;
    int m_clicks = 0;
    float m_reportedOffset = 0;
};

}  // namespace desktop
