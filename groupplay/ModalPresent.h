// ModalPresent: the frame of the present dialog of group play: the ruby and ticket tabs, the
// present panel, the amount picker, the currency counter and the page shown once a present is
// sent. It finds its parts in its template by name, initialises them and, one frame after
// opening, selects the tab of the data's "tab" ("ticket", else rubies). One is open at a time.
// The in-game menu opens it with the ruby tab.
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/ToggleGroup.h"
#include "ui/TRUIModal.h"

namespace game {

class AssetInfo;
class PresentAssetItem;
class PresentPickerItem;

class ModalPresent : public TRUIModal {
    PF_COMPONENT(ModalPresent, TRUIModal)
public:
    static void Describe(platform::scene::Schema<ModalPresent>& s);

    // The element names, looked up below the modal, inactive ones included.
    static constexpr const char* PANEL_ASSET = "PanelAsset";
    static constexpr const char* PANEL_PICKER = "PanelPicker";
    static constexpr const char* PANEL_SENDING_ANIM = "PanelPresentSendingAnim";
    static constexpr const char* TAB_CONTAINER = "TabContainer";
    static constexpr const char* TAB_RUBY = "TabRuby";
    static constexpr const char* TAB_TICKET = "TabTicket";
    static constexpr const char* BTN_BLOCK = "BtnBlock";
    static constexpr const char* PRESENT_COMPLETE = "PresentComplete";
    static constexpr const char* TEXT_ASSET_NUM = "TextAssetNum";
    static constexpr const char* ASSET_INFO = "AssetInfo";
    static constexpr const char* IMG_COMP_RUBY = "Img_PresentComp_Ruby";
    static constexpr const char* IMG_COMP_TICKET = "Img_PresentComp_Ticket";
    static constexpr const char* LABEL_RUBY_TAB = "LabelRubyTab";
    static constexpr const char* LABEL_TICKET_TAB = "LabelTicketTab";
    static constexpr const char* TabKey = "tab";

    // The present modal that is open; null when none.
    static ModalPresent* Instance() { return s_instance.Get(); }

    // Closes an open one first, finds the parts, initialises the panel and the hidden picker,
    // and hides the picker on every tab change.
    void Init() override;
    void Remap() override;
    void ExecuteAfterOneFrame() override;
    void OnOpen() override;
    void Resume() override;
    void OnDestroy() override;

    // The panel's OK and cancel controls close the dialog through it.
    void Close();
    // The backdrop takes the taps around the dialog and does nothing with them.
    void OnClickBlock() {}
    // Any change of a tab hides the picker.
    void OnToggleValueChange(bool on);

    PresentAssetItem* Panel() const { return m_panel.Get(); }
    PresentPickerItem* Picker() const { return m_picker.Get(); }
    void SetPicker(PresentPickerItem* picker);
    platform::scene::Transform* PresentCompletePage() const { return m_presentComplete.Get(); }
    // The tab group's transform.
    platform::scene::Transform* TabContainer() const;
    platform::ui::ToggleGroup* TabGroup() const { return m_tabGroup.Get(); }
    platform::ui::Toggle* TabRubyToggle() const { return m_tabRuby.Get(); }
    platform::ui::Toggle* TabTicketToggle() const { return m_tabTicket.Get(); }

    platform::Ref<platform::ui::Text> textAssetNum;
    platform::Ref<AssetInfo> assetInfo;
    platform::Ref<platform::scene::Transform> img_PresentComp_Ruby;
    platform::Ref<platform::scene::Transform> img_PresentComp_TIcket;

private:
    // The first element of that name, in hierarchy order; null when none.
    platform::scene::Transform* FindElement(const std::string& name);

    static inline platform::Ref<ModalPresent> s_instance;

    platform::Ref<PresentAssetItem> m_panel;
    platform::Ref<PresentPickerItem> m_picker;
    platform::Ref<platform::scene::Transform> m_presentComplete;
    platform::Ref<platform::ui::ToggleGroup> m_tabGroup;
    platform::Ref<platform::ui::Toggle> m_tabRuby;
    platform::Ref<platform::ui::Toggle> m_tabTicket;
    platform::Ref<platform::ui::Button> m_block;
    bool m_bound = false;
};

}  // namespace game
