/*
 * Lets the player set music and effects volume with two sliders, told apart by the name of their
 * game object. Init puts the current AudioManager levels on them, and each later change goes
 * through ApplySlider to the sound at once and to the local user data. That data is saved in
 * OnFinal, once for the whole visit rather than at each step of a drag.
 */
#include "outgame/ModalCommonMenuSetting.h"

#include <string>

#include "base/AudioManager.h"
#include "data/UserDataManager.h"
#include "platform/log/Log.h"
#include "platform/ui/Slider.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"

namespace game {

using platform::log::Log;
using platform::ui::Slider;

void ModalCommonMenuSetting::Describe(platform::scene::Schema<ModalCommonMenuSetting>& /*s*/) {}

ModalCommonMenuSetting* ModalCommonMenuSetting::Show(std::function<void(const UIData&)> callback) {
    return ModalFacade::ShowModal<ModalCommonMenuSetting>(ModalPrefabTable::MODAL_COMMON_MENU_SETTING(),
                                                          std::make_shared<UIDataMap>(), std::move(callback),
                                                          true);
}

void ModalCommonMenuSetting::Awake() {
    TRUIModal::Awake();
    // The close control ("BtnHide") calls Hide by name.
    GenericBtnsMap();
}

void ModalCommonMenuSetting::Init() {
    TRUIModal::Init();
    for (Slider* slider : GetElements<Slider>()) {
        // A slider inactive at this moment gets no listener, so activating it later would not make
        // it change a volume.
        if (!slider->GetGameObject().ActiveInHierarchy()) continue;
        const platform::Ref<Slider> ref(slider);
        slider->OnValueChanged.Add([ref](float value) {
            if (ref) ApplySlider(*ref, value);
        });
    }
    if (Slider* music = GetElement<Slider>(BGMVolume))
        music->SetValue(AudioManager::GetVolume(AudioGroupType::BGM));
    if (Slider* effects = GetElement<Slider>(SFXVolume))
        effects->SetValue(AudioManager::GetVolume(AudioGroupType::SFX));
}

// With the BGMVolume slider at 0.4, the BGM group plays at 0.4 and 0.4 is stored; a slider of
// another name changes nothing. Without a user data manager the sound still changes, but the value
// is not kept.
void ModalCommonMenuSetting::ApplySlider(const Slider& slider, float value) {
    const std::string& name = slider.GetGameObject().Name();
    UserDataManager* users = UserDataManager::Instance();
    if (name == BGMVolume) {
        AudioManager::SetVolume(AudioGroupType::BGM, value);
        if (users) users->UserLocal().BGMVolume(value);
    } else if (name == SFXVolume) {
        AudioManager::SetVolume(AudioGroupType::SFX, value);
        if (users) users->UserLocal().SFXVolume(value);
    }
}

void ModalCommonMenuSetting::OnFinal() {
    if (UserDataManager* users = UserDataManager::Instance()) {
        // A failed save is only logged, so closing goes on to the base class either way.
        if (!users->SaveUserLocalData())
            Log::Warning("ModalCommonMenuSetting: the volumes could not be saved");
    } else {
        Log::Warning("ModalCommonMenuSetting: no user data manager keeps the volumes");
    }
    TRUIModal::OnFinal();
}

void ModalCommonMenuSetting::OnOpen() {
    TRUIModal::OnOpen();
    SetRefResolutionNewForModal();
}

// Applies the reference resolution again, as OnOpen does, after the base class has resumed.
void ModalCommonMenuSetting::Resume() {
    TRUIModal::Resume();
    SetRefResolutionNewForModal();
}

}  // namespace game
