// TestWindows: the desktop app's built-in check of the out-game UI (--test-windows). It sets up
// the UI manager with its layers on the demo's localised texts, opens the character page over
// the Home screen with the main header and footer, and answers taps: a tap on the page opens the
// heart-prize modal over it, whose close button brings the page back. Each step is logged
// ("Test windows: ..."). The end-to-end run taps and probes screenshots at the points below.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/render/Color.h"
#include "platform/scene/Component.h"

namespace platform::boot {
class Engine;
}

namespace desktop {

class TestWindows : public platform::scene::Behaviour {
    PF_COMPONENT(TestWindows, platform::scene::Behaviour)
public:
    // Points are screenshot pixels (origin top-left) in a window of this size.
    static constexpr int Width = 540;
    static constexpr int Height = 960;
    static constexpr glm::ivec2 HeaderProbe{40, 30};
    static constexpr glm::ivec2 FooterProbe{40, 930};
    static constexpr glm::ivec2 PageProbe{60, 300};    // the page, clear of its title
    static constexpr glm::ivec2 PageTap{270, 750};     // opens the modal
    static constexpr glm::ivec2 FrameProbe{120, 370};  // the modal's frame, clear of its text
    static constexpr glm::ivec2 CloseButton{270, 555};

    static constexpr platform::render::Color32 BarColour{0x30, 0x36, 0x4A, 255};
    static constexpr platform::render::Color32 PageColour{0x24, 0x30, 0x44, 255};
    static constexpr platform::render::Color32 FrameColour{0xF2, 0xF2, 0xF2, 255};

    // Builds the managers and the UI manager on the active scene; the page opens on the first
    // frame. Null when the texts or a template are missing (logged).
    static TestWindows* Build(platform::boot::Engine& engine);

    bool PageShown() const { return m_pageShown; }
    bool ModalShown() const;

protected:
    void Update() override;

private:
    void OpenPage();
    void OpenModal();

    bool m_pageShown = false;
};

}  // namespace desktop
