// AvatarCharacterInputNamePageWindow: the name page ("Windows/AvatarCharacterInputNamePage"), the
// third avatar page. The player types a name or keeps the default name both devices agreed on;
// OK stores it in the screen's avatar choice, publishes Named and opens the confirm page, Back
// goes straight to the look page. DefaultNameTable holds the localised default names by gender.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "groupplay/RealtimeProperties.h"
#include "outgame/AvatarCharacterPageWindowBase.h"
#include "platform/core/Object.h"
#include "platform/core/StaticRegistry.h"

namespace platform::scene {
class GameObject;
}
namespace platform::ui {
class Button;
}

namespace game {

class AvatarCharacterScrollViewItem;
class InputTextItem;

class AvatarCharacterInputNamePageWindow : public AvatarCharacterPageWindowBase {
    PF_COMPONENT(AvatarCharacterInputNamePageWindow, AvatarCharacterPageWindowBase)
public:
    // "BtnOk" and "BtnBack".
    static void Describe(platform::scene::Schema<AvatarCharacterInputNamePageWindow>& s);

    static constexpr int CharacterLimit = 10;
    static constexpr float LimitNoticeSeconds = 3.0f;
    static constexpr std::array<const char*, 10> FemaleNameKeys{
        "GSD06_DEFAULT_FEMALE_NAME_01", "GSD06_DEFAULT_FEMALE_NAME_02", "GSD06_DEFAULT_FEMALE_NAME_03",
        "GSD06_DEFAULT_FEMALE_NAME_04", "GSD06_DEFAULT_FEMALE_NAME_05", "GSD06_DEFAULT_FEMALE_NAME_06",
        "GSD06_DEFAULT_FEMALE_NAME_07", "GSD06_DEFAULT_FEMALE_NAME_08", "GSD06_DEFAULT_FEMALE_NAME_09",
        "GSD06_DEFAULT_FEMALE_NAME_10"};
    static constexpr std::array<const char*, 5> MaleNameKeys{
        "GSD06_DEFAULT_MALE_NAME_01", "GSD06_DEFAULT_MALE_NAME_02", "GSD06_DEFAULT_MALE_NAME_03",
        "GSD06_DEFAULT_MALE_NAME_04", "GSD06_DEFAULT_MALE_NAME_05"};

    // The localised names of the gender: Male the five male ones, Female the ten female ones,
    // Unknow the male ones then the female ones; empty for any other value. Built on first use
    // in the language of that moment and kept for the rest of the run.
    static const std::vector<std::string>& DefaultNameTable(AvatarGender gender);
    // The entry of the gender's list at the index; entry 0 when the index is outside the list
    // (logged), empty when the list is empty.
    static std::string DefaultName(AvatarGender gender, int index);

    void OnOpen() override;

    // The field's over-limit callback: the notice for LimitNoticeSeconds.
    void OnOverCharacterLimit();
    // The field's interactable flag and whether OK and Back show.
    void SetInputEnabled(bool enabled);
    // The default name of the screen's avatar choice.
    std::string GetDefaultName() const;
    // The field's text; the placeholder (the default name) when it is empty.
    std::string GetInputName() const;
    void OnClicOk();
    void OnClickBack();

    InputTextItem* InputName() const { return m_inputName.Get(); }
    bool IsLimitNoticeShown() const;

protected:
    void Update() override;

private:
    void FindParts();
    void ShowChosenLook();

    platform::Ref<InputTextItem> m_inputName;
    platform::Ref<platform::scene::GameObject> m_btnOk;
    platform::Ref<platform::scene::GameObject> m_btnBack;
    platform::Ref<AvatarCharacterScrollViewItem> m_scrollView;
    platform::Ref<platform::scene::GameObject> m_overCharacterLimit;
    // Set while OK's steps run: a second OK or a Back meanwhile is ignored.
    bool okRoutine = false;
    float limitNoticeTime = 0;

    static inline std::optional<std::map<AvatarGender, std::vector<std::string>>> s_defaultNameTable;
    static inline const bool s_resetRegistered =
        (platform::StaticRegistry::Add([] { s_defaultNameTable.reset(); }), true);
};

}  // namespace game
