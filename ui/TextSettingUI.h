// TextSettingUI: fills the four pages of the group-play introduction (a title and a detail
// text each) and its start button's label with the player's language when the page starts.
#pragma once

#include "platform/scene/Component.h"

namespace game {

class TextSettingUI : public platform::scene::Behaviour {
    PF_COMPONENT(TextSettingUI, platform::scene::Behaviour)
public:
    static constexpr const char* StartButtonPath = "SafeArea/Lower/StartButton";

    // One localised text: the first text named `label` on the object at `path` below this one
    // or among its descendants (inactive ones included).
    struct Entry {
        const char* path;
        const char* label;
        const char* key;
    };
    static const Entry Entries[9];

    // Sets every entry's text; an entry whose object or text is missing is left alone.
    void Start() override;
};

}  // namespace game
