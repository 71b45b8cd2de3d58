// RealtimeDebugLogView: the realtime test scene's free text panel, where the scene writes the
// scenario's state, the room and the lobby's room list.
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/scene/Component.h"
#include "platform/ui/Text.h"

namespace game {

class RealtimeDebugLogView : public platform::scene::Behaviour {
    PF_COMPONENT(RealtimeDebugLogView, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<RealtimeDebugLogView>& s);

    platform::Ref<platform::ui::Text> logText;  // set in the template

    void SetLogText(const std::string& text) {
        if (logText && logText->Content() != text) logText->SetContent(text);
    }
    // What the panel shows; empty without its text element.
    std::string LogText() const { return logText ? logText->Content() : std::string(); }
};

}  // namespace game
