// TRUIWindow: a page window opened by UIManager::ChangeWindow. It brings the header and the
// footer its template names (or hides the UI manager's headers and footers when it names
// none). Windows are kept by their managers for reuse, never destroyed on closing.
#pragma once

#include "platform/templates/TemplateAsset.h"
#include "ui/TRUIBase.h"

namespace game {

class TRUIWindow : public TRUIBase {
    PF_COMPONENT(TRUIWindow, TRUIBase)
public:
    static void Describe(platform::scene::Schema<TRUIWindow>& s);

    platform::templates::TemplatePtr header;  // none: no header
    platform::templates::TemplatePtr footer;  // none: no footer

    void Open() override;
    // The header and footer step of Open, without activating anything.
    void Resume() override;
    void OnFinal() override;

private:
    void ShowHeaderAndFooter();
};

}  // namespace game
