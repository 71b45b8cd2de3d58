// ModalCommonMenuSetting: the sound settings the in-game menu opens: sliders for the music and
// the sound-effect volume. A slider moves the mixer's group at once and the user's local data
// with it; the local file is written once, when the modal closes.
#pragma once

#include <functional>

#include "ui/TRUIModal.h"

namespace platform::ui {
class Slider;
}  // namespace platform::ui

namespace game {

class ModalCommonMenuSetting : public TRUIModal {
    PF_COMPONENT(ModalCommonMenuSetting, TRUIModal)
public:
    static void Describe(platform::scene::Schema<ModalCommonMenuSetting>& s);

    static constexpr const char* BGMVolume = "BGMVolume";
    static constexpr const char* SFXVolume = "SFXVolume";
    static constexpr const char* Block = "block";

    // Opens the settings template with no data, hiding the other modals; the callback runs
    // when it closes. Null when nothing opened.
    static ModalCommonMenuSetting* Show(std::function<void(const UIData&)> callback);

    void Awake() override;
    // Every active slider gets its handler first, then the two volume sliders take the
    // mixer's levels (which the handlers apply again, to no effect).
    void Init() override;
    // Writes the user's local file, then the modal's own finish.
    void OnFinal() override;
    void OnOpen() override;
    void Resume() override;

private:
    // "BGMVolume" and "SFXVolume" set their group's level and the stored volume; any other
    // slider is left alone.
    static void ApplySlider(const platform::ui::Slider& slider, float value);
};

}  // namespace game
