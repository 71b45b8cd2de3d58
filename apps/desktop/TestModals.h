// TestModals: the desktop app's built-in check of the common dialogs (--test-modals). On the
// UI manager's test scene (TestWindows: the character page with its header and footer) it
// opens the message dialog through the modal façade; its OK opens the name input dialog, and
// the input dialog's OK reports the entered name. Each step is logged ("Test modals: ...").
// The end-to-end run taps, types and probes screenshots at the points below.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Object.h"
#include "platform/render/Color.h"
#include "platform/scene/Component.h"

namespace platform::boot {
class Engine;
}

namespace desktop {

class TestModals : public platform::scene::Behaviour {
    PF_COMPONENT(TestModals, platform::scene::Behaviour)
public:
    // Screenshot pixels (origin top-left) in a window of this size; both dialogs share their
    // frame and button places.
    static constexpr int Width = 540;
    static constexpr int Height = 960;
    static constexpr glm::ivec2 FrameProbe{108, 610};  // the frame's corner, clear of text and buttons
    static constexpr glm::ivec2 OkButton{345, 580};
    static constexpr glm::ivec2 OkProbe{285, 561};  // the OK button, clear of its label
    static constexpr glm::ivec2 InputField{270, 485};
    static constexpr glm::ivec2 FieldProbe{360,
                                           470};  // the field, between the typed text and its clear button
    static constexpr int TextLeft = 128;          // the typed text runs right from here
    static constexpr int TextRow = 485;

    static constexpr platform::render::Color32 FrameColour{0xF5, 0xF2, 0xEB, 255};
    static constexpr platform::render::Color32 OkColour{0x2F, 0x6F, 0xD6, 255};
    static constexpr platform::render::Color32 FieldColour{0xFF, 0xFF, 0xFF, 255};

    static constexpr const char* Title = "Notice";
    static constexpr const char* Message = "Welcome to Sorvane!";

    // The UI manager's test scene and this behaviour; null when that scene cannot be built.
    static TestModals* Build(platform::boot::Engine& engine);

    bool MessageShown() const { return m_messageShown; }
    bool InputShown() const { return m_inputShown; }
    const std::string& Entered() const { return m_entered; }

protected:
    void Update() override;

private:
    void OpenInput();

    bool m_messageShown = false;
    bool m_inputShown = false;
    std::string m_entered;
};

}  // namespace desktop
