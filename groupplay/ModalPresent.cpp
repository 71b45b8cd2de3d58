/*
 * Runs the present modal, in which a ruby and a ticket tab stand over an asset panel and a picker.
 * Init finds the template's elements through Remap and attaches the listeners; a frame later the
 * tab named in the modal's data is switched on. Any tab change hides the picker. s_instance holds
 * the latest modal, so initialising another one hides the one before it.
 */
#include "groupplay/ModalPresent.h"

#include "groupplay/PresentAssetItem.h"
#include "groupplay/PresentPickerItem.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Toggle.h"
#include "ui/AssetInfo.h"
#include "ui/TRUIManager.h"
#include "ui/ToggleGroupAccess.h"
#include "ui/UIDataValues.h"

namespace game {

using platform::log::Log;

void ModalPresent::Describe(platform::scene::Schema<ModalPresent>& s) {
    // The methods are registered under these strings, so a changed string cuts off whatever calls
    // the method by that name.
    s.Method("Close", &ModalPresent::Close);
    s.Method("OnClickBlock", &ModalPresent::OnClickBlock);
    s.Method("Block", &ModalPresent::OnClickBlock);  // "BtnBlock"
}

void ModalPresent::Init() {
    if (ModalPresent* open = s_instance.Get(); open && open != this) open->Hide();
    s_instance = platform::Ref<ModalPresent>(this);
    TRUIModal::Init();
    // Has to come before the steps below, which all use the references it fills.
    Remap();
    if (PresentAssetItem* panel = m_panel.Get()) {
        // Set before InitialiseUI, so the panel already knows its modal when its own
        // initialisation runs.
        panel->Parent = platform::Ref<ModalPresent>(this);
        TRUIManager::InitialiseUI(*panel, nullptr, nullptr);
    }
    if (PresentPickerItem* picker = m_picker.Get()) {
        TRUIManager::InitialiseUI(*picker, nullptr, nullptr);
        picker->GetGameObject().SetActive(false);
    }
    if (m_presentComplete) m_presentComplete->GetGameObject().SetActive(false);
    // Init may run again on the same modal. Without this guard the listeners would be added twice,
    // and one click would call OnClickBlock two times.
    if (!m_bound) {
        m_bound = true;
        platform::Ref<ModalPresent> self(this);
        if (platform::ui::ToggleGroup* group = m_tabGroup.Get()) {
            for (platform::ui::Toggle* toggle : ToggleGroupAccess::GetToggles(*group))
                toggle->OnValueChanged.Add([self](bool on) {
                    if (self) self->OnToggleValueChange(on);
                });
        }
        if (m_block)
            m_block->OnClick.Add([self] {
                if (self) self->OnClickBlock();
            });
    }
    OverlayType = UIOverlayType::NONE;
}

// An element the template lacks leaves an empty reference, so users of these fields test them
// first. Only a missing tab group is logged.
void ModalPresent::Remap() {
    m_panel = platform::Ref<PresentAssetItem>(GetElement<PresentAssetItem>(PANEL_ASSET));
    m_picker = platform::Ref<PresentPickerItem>(GetElement<PresentPickerItem>(PANEL_PICKER));
    m_presentComplete = platform::Ref<platform::scene::Transform>(FindElement(PRESENT_COMPLETE));
    m_tabGroup =
        platform::Ref<platform::ui::ToggleGroup>(GetElement<platform::ui::ToggleGroup>(TAB_CONTAINER));
    m_tabRuby = platform::Ref<platform::ui::Toggle>(GetElement<platform::ui::Toggle>(TAB_RUBY));
    m_tabTicket = platform::Ref<platform::ui::Toggle>(GetElement<platform::ui::Toggle>(TAB_TICKET));
    m_block = platform::Ref<platform::ui::Button>(GetElement<platform::ui::Button>(BTN_BLOCK));
    textAssetNum = platform::Ref<platform::ui::Text>(GetElement<platform::ui::Text>(TEXT_ASSET_NUM));
    assetInfo = platform::Ref<AssetInfo>(GetElement<AssetInfo>(ASSET_INFO));
    img_PresentComp_Ruby = platform::Ref<platform::scene::Transform>(FindElement(IMG_COMP_RUBY));
    img_PresentComp_TIcket = platform::Ref<platform::scene::Transform>(FindElement(IMG_COMP_TICKET));
    if (!m_tabGroup) Log::Error("ModalPresent: the template has no tab group \"{}\"", TAB_CONTAINER);
    if (PresentAssetItem* panel = m_panel.Get()) {
        panel->m_rubyTabText =
            platform::Ref<platform::ui::Text>(GetElement<platform::ui::Text>(LABEL_RUBY_TAB));
        panel->m_ticketTabText =
            platform::Ref<platform::ui::Text>(GetElement<platform::ui::Text>(LABEL_TICKET_TAB));
    }
}

void ModalPresent::ExecuteAfterOneFrame() {
    TRUIModal::ExecuteAfterOneFrame();
    // Serves the log line alone; the choice of tab below depends just on the text.
    const bool hasTab = Data().ContainsKey(TabKey);
    const std::string tab = ui_data::TextOf(data, TabKey);
    if (hasTab) Log::Info("DATA_TAB: {}", tab);
    // All tabs go off first, so the chosen one really changes from off to on even if the template
    // already had it on.
    if (platform::ui::ToggleGroup* group = m_tabGroup.Get()) group->SetAllTogglesOff(true);
    // Only the exact text "ticket" opens the ticket tab; any other text opens the ruby tab.
    platform::ui::Toggle* chosen = tab == "ticket" ? m_tabTicket.Get() : m_tabRuby.Get();
    if (chosen) chosen->SetIsOn(true);
}

void ModalPresent::OnOpen() { TRUIModal::OnOpen(); }

void ModalPresent::Resume() {
    TRUIModal::Resume();
    if (PresentAssetItem* panel = m_panel.Get()) panel->Resume();
    if (PresentPickerItem* picker = m_picker.Get()) picker->Resume();
}

void ModalPresent::OnDestroy() {
    // A newer modal may have taken the slot in Init before this one is destroyed, and its entry
    // must stay.
    if (s_instance.Get() == this) s_instance.Reset();
    TRUIModal::OnDestroy();
}

void ModalPresent::Close() { Hide(); }

// Attached to every tab, so one switch can call it for the tab going off and the tab going on;
// hiding the picker twice does no harm.
void ModalPresent::OnToggleValueChange(bool /*on*/) {
    if (PresentPickerItem* picker = m_picker.Get()) picker->GetGameObject().SetActive(false);
}

// Returns the first element with exactly this name, so a later one of the same name is never
// found.
platform::scene::Transform* ModalPresent::FindElement(const std::string& name) {
    for (const auto& t : Elements())
        if (t && t->GetGameObject().Name() == name) return t.Get();
    return nullptr;
}

void ModalPresent::SetPicker(PresentPickerItem* picker) {
    m_picker = platform::Ref<PresentPickerItem>(picker);
}

platform::scene::Transform* ModalPresent::TabContainer() const {
    platform::ui::ToggleGroup* group = m_tabGroup.Get();
    return group ? &group->GetTransform() : nullptr;
}

}  // namespace game
