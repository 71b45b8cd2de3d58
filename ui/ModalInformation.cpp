/*
 * Turns three button presses into pages opened in the device's browser and puts localised texts on
 * the dialog. Awake finds the buttons by their path below the dialog and binds each to its
 * handler, while Init writes the texts. The handlers read their address from the current build
 * configuration at the moment of the click and pass it to OpenPage, the one place that calls the
 * browser and logs a failure.
 */
#include "ui/ModalInformation.h"

#include "data/MVPConfigAsset.h"
#include "data/MasterDataManager.h"
#include "platform/log/Log.h"
#include "platform/services/IBrowser.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "ui/LabelItem.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"

namespace game {

using platform::log::Log;

void ModalInformation::Describe(platform::scene::Schema<ModalInformation>& s) {
    s.Method("OnClickButton00", &ModalInformation::OnClickButton00);
    s.Method("OnClickButton01", &ModalInformation::OnClickButton01);
    s.Method("OnClickButton02", &ModalInformation::OnClickButton02);
    s.Method("OnClickClose", &ModalInformation::OnClickClose);
    s.RequiresChild(TermsButton);
    s.RequiresChild(PolicyButton);
    s.RequiresChild(LicenceButton);
}

ModalInformation* ModalInformation::Show() {
    ModalInformation* modal = ModalFacade::ShowOnCurrentUI<ModalInformation>(
        ModalPrefabTable::MODAL_INFORMATION(), nullptr, nullptr, true);
    if (!modal) Log::Error("ModalInformation: no UI manager could open the information dialog");
    return modal;
}

void ModalInformation::Awake() {
    TRUIModal::Awake();
    // The listeners keep a Ref instead of a plain pointer, so a click that arrives after the modal
    // is destroyed does nothing.
    platform::Ref<ModalInformation> self(this);
    const std::pair<const char*, void (ModalInformation::*)()> pages[] = {
        {TermsButton, &ModalInformation::OnClickButton00},
        {PolicyButton, &ModalInformation::OnClickButton01},
        {LicenceButton, &ModalInformation::OnClickButton02},
    };
    for (const auto& [name, open] : pages) {
        // For the first entry the path is "SafeArea/Middle/Dialog/Button00"; renaming any object
        // along it in the template breaks the lookup.
        platform::scene::Transform* child = GetTransform().Find(std::string(DialogPath) + "/" + name);
        auto* button = child ? child->GetGameObject().GetComponent<platform::ui::Button>() : nullptr;
        // A missing button is logged and skipped, and the remaining ones are still bound.
        if (!button) {
            Log::Error("ModalInformation: the template has no button {}/{}", DialogPath, name);
            continue;
        }
        // The member pointer is copied under its own name because a structured binding cannot
        // portably be captured directly before C++20.
        button->OnClick.Add([self, open = open] {
            if (self) (self.Get()->*open)();
        });
    }
    GenericBtnsMap();  // the close button, "BtnOnClickClose"
}

void ModalInformation::Init() {
    TRUIModal::Init();
    auto* label = GetComponent<LabelItem>();
    if (!label) return;
    const std::string dialog = DialogPath;
    // The title text is looked up under the dialog itself, the button texts one level deeper,
    // under each button's own object.
    label->SetObjectLabelText(dialog, TitleTextName, MasterDataManager::Localised(TitleKey));
    label->SetObjectLabelText(dialog + "/" + TermsButton, ButtonLabelName,
                              MasterDataManager::Localised(TermsKey));
    label->SetObjectLabelText(dialog + "/" + PolicyButton, ButtonLabelName,
                              MasterDataManager::Localised(PolicyKey));
    label->SetObjectLabelText(dialog + "/" + LicenceButton, ButtonLabelName,
                              MasterDataManager::Localised(LicenceKey));
}

// The page name is used only in the log; an empty address and a browser that refuses give
// different warnings.
void ModalInformation::OpenPage(const std::string& url, const char* page) {
    if (url.empty()) {
        Log::Warning("ModalInformation: the build configuration has no address for the {} page", page);
        return;
    }
    if (!platform::services::Services::Browser().OpenURL(url))
        Log::Warning("ModalInformation: the browser did not open the {} page", page);
}

// Without a current configuration the address is an empty string, which OpenPage reports like an
// address that was not set.
void ModalInformation::OnClickButton00() {
    OpenPage(MVPConfigAsset::current ? MVPConfigAsset::current->TermsPageURL : std::string(), "terms");
}

void ModalInformation::OnClickButton01() {
    OpenPage(MVPConfigAsset::current ? MVPConfigAsset::current->PrivacyPolicyPageURL : std::string(),
             "privacy-policy");
}

void ModalInformation::OnClickButton02() {
    OpenPage(MVPConfigAsset::current ? MVPConfigAsset::current->LicenseInfoPageURL : std::string(),
             "licence-information");
}

void ModalInformation::OnClickClose() { Hide(); }

}  // namespace game
