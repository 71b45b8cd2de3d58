// TextColorUI: recolours the texts of a page's scroll area ("SafeArea/Middle/Scroll View")
// with one colour set in the template, when the page starts.
#pragma once

#include "platform/render/Color.h"
#include "platform/scene/Component.h"

namespace platform::scene {
template <class T>
class Schema;
}

namespace game {

class TextColorUI : public platform::scene::Behaviour {
    PF_COMPONENT(TextColorUI, platform::scene::Behaviour)
public:
    static constexpr const char* ScrollAreaPath = "SafeArea/Middle/Scroll View";
    static void Describe(platform::scene::Schema<TextColorUI>& s);

    platform::render::Color m_TextColor = platform::render::Color::White();

    // Every text on an active object on or below the scroll area takes m_TextColor; texts on
    // inactive objects keep theirs. Nothing without the scroll area.
    void Start() override;
};

}  // namespace game
