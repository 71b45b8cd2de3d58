// ModalInformation: the dialog that lists the legal pages (terms of service, privacy policy,
// licence information) and opens each in the device's browser. The information footer opens
// it; its page addresses are settings of the build configuration (MVPConfigAsset).
#pragma once

#include <string>

#include "ui/TRUIModal.h"

namespace game {

class ModalInformation : public TRUIModal {
    PF_COMPONENT(ModalInformation, TRUIModal)
public:
    static void Describe(platform::scene::Schema<ModalInformation>& s);

    // Where the dialog's texts sit below the modal, and their localised keys.
    static constexpr const char* DialogPath = "SafeArea/Middle/Dialog";
    static constexpr const char* TitleTextName = "TitleText";
    static constexpr const char* ButtonLabelName = "Label";
    static constexpr const char* TermsButton = "Button00";
    static constexpr const char* PolicyButton = "Button01";
    static constexpr const char* LicenceButton = "Button02";
    static constexpr const char* TitleKey = "GSD22_S13_INF_TITLE";
    static constexpr const char* TermsKey = "GSD22_S13_INF_BUTTON_TERM";
    static constexpr const char* PolicyKey = "GSD22_S13_INF_BUTTON_POLICY";
    static constexpr const char* LicenceKey = "GSD22_S13_INF_BUTTON_APP_INF";

    // Opens the dialog with no data and no close callback, hiding the other modals, on the
    // in-game UI manager while a chapter plays, else on the out-game one; null when neither
    // could open it.
    static ModalInformation* Show();

    // Binds the three page buttons (the close button binds by its "Btn" name).
    void Awake() override;
    // With a label item on the modal's object, the title and the three button texts in the
    // user's language; without one the template's texts stay.
    void Init() override;

    // The terms, privacy-policy and licence-information pages in the device's browser.
    void OnClickButton00();
    void OnClickButton01();
    void OnClickButton02();
    void OnClickClose();

private:
    // The page at that address; a build without it logs and opens nothing.
    static void OpenPage(const std::string& url, const char* page);
};

}  // namespace game
