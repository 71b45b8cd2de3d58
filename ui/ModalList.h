// ModalList: offers a drop-down of strings and reports the chosen index. "options" and
// "allowHide" come with every opening; "defaultValue" preselects the last option equal to it
// (the first option when none is).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"
#include "ui/TRUIModal.h"
#include "ui/UIDataValues.h"

namespace game {

class ModalList : public TRUIModal {
    PF_COMPONENT(ModalList, TRUIModal)
public:
    static void Describe(platform::scene::Schema<ModalList>& s);

    static constexpr const char* BLOCK = "block";

    // Opens MODAL_LIST on the running UI manager, never hiding the others.
    static ModalList* Show(UIData data, UICompleteCallback callback);
    static ModalList* Show(const std::string& message, const std::vector<std::string>& options,
                           const std::string& title, const std::string& defaultValue, UIIndexAction onSelect,
                           bool allowHide);

    void Remap() override;
    void ExecuteAfterOneFrame() override;
    // The select callback with the drop-down's index, then the close.
    virtual void Select();
    // With hiding allowed: the cancel callback, then the close.
    void OnCancel();

    platform::Ref<platform::ui::Text> title;
    platform::Ref<platform::ui::Text> message;
    platform::Ref<platform::ui::Dropdown> dropdownField;

private:
    UIIndexAction m_onSelect;
    UIAction m_onCancel;
    bool m_allowHide = false;
};

}  // namespace game
