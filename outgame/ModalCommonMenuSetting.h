// ModalCommonMenuSetting: the sound settings the in-game menu opens: sliders for the music and
// the sound-effect volume.
#pragma once

#include <functional>

#include "ui/TRUIModal.h"

namespace game {

class ModalCommonMenuSetting : public TRUIModal {
    PF_COMPONENT(ModalCommonMenuSetting, TRUIModal)
public:
    static void Describe(platform::scene::Schema<ModalCommonMenuSetting>& s);

    // Opens the settings template with no data, hiding the other modals; the callback runs
    // when it closes. Null when nothing opened.
    static ModalCommonMenuSetting* Show(std::function<void(const UIData&)> callback);
};

}  // namespace game
