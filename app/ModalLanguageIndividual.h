// ModalLanguageIndividual: a language dialog that sends the choice to the server itself. Its
// Show adds it to a fresh copy of the language list template (beside the template's own
// ModalLanguage) on the in-game UI manager during a chapter, else on the out-game one; a
// chosen language is sent behind the loading modal and the login scene reloads in it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "data/MasterDataRecords.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "ui/TRUIModal.h"

namespace game {

class ModalLanguageIndividual : public TRUIModal {
    PF_COMPONENT(ModalLanguageIndividual, TRUIModal)
public:
    // The template's "BtnSelect" and "BtnHide" reach SelectLanguage and Close.
    static void Describe(platform::scene::Schema<ModalLanguageIndividual>& s);

    // The punch every button plays when tapped.
    static constexpr glm::vec3 PunchAmount{0.8f, 0.5f, 0.0f};
    static constexpr float PunchSeconds = 0.4f;

    // Loads the template on the modal layer of the UI manager of the moment and pushes the
    // dialog on that manager's stack, with no data and no close callback; onClose (may be
    // empty) runs once Close has closed it. Null (logged) when it cannot open.
    static ModalLanguageIndividual* Show(std::function<void()> onClose);

    // The drop-down holds the languages' titles with the user's language preselected (the
    // first one when it is not listed); every active button punches, then runs its "Btn" method.
    void Init() override;

    // Closes the dialog; onClose runs after it has closed.
    void Close();
    // Sends the language at the drop-down's index.
    void SelectLanguage();
    // Behind the loading modal: on success the login scene reloads; on failure the dialog
    // stays open.
    void RequestLanguageSelect(std::int32_t languageId);

    platform::ui::Dropdown* DropDown() const { return m_dropdown.Get(); }

private:
    void OnButton(platform::ui::Button& button);

    platform::Ref<platform::ui::Dropdown> m_dropdown;
    // The list as offered: the drop-down's index refers to it.
    std::vector<LanguageData> m_languages;
    std::function<void()> m_onClose;
};

}  // namespace game
