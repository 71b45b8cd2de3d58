/*
 * Turns the chosen tab and the picked amount into one server request for a present. A tab change
 * ends in SetRubyFlag, which brings back that currency's amount through SetPresentNum, and Update
 * checks the amount in force against the balance to enable Send. The answer arrives in callbacks
 * that may run after the panel is gone, and success is also announced to the room through
 * NotifyPresentSent. Parent must be set, with its toggles, text and asset info found, before Init
 * runs, because the panel takes them from there.
 */
#include "groupplay/PresentAssetItem.h"

#include <memory>
#include <string>

#include "api/ApiManager.h"
#include "api/ServerLogger.h"
#include "base/SceneHelpers.h"
#include "data/DeviceInfoUtil.h"
#include "data/MasterDataManager.h"
#include "data/MasterDataRecords.h"
#include "data/UserDataManager.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/ModalPresent.h"
#include "groupplay/PresentPickerItem.h"
#include "platform/log/Log.h"
#include "platform/render/Color.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "ui/AssetInfo.h"
#include "ui/ButtonEnabled.h"
#include "ui/ModalFacade.h"

namespace game {

using platform::log::Log;

namespace {

// Dark grey marks the label of the selected tab, opaque white the other one.
const platform::render::Color SelectedTabColor = platform::render::Color32(97, 98, 106, 255).ToColor();
const platform::render::Color OtherTabColor{1, 1, 1, 1};

// Both overloads pass over a null transform, so an element the template lacks is simply not
// switched. This one takes stored references, the next the raw pointers that the modal's getters
// return.
void SetActive(const platform::Ref<platform::scene::Transform>& t, bool on) {
    if (t) t->GetGameObject().SetActive(on);
}

void SetActive(platform::scene::Transform* t, bool on) {
    if (t) t->GetGameObject().SetActive(on);
}

template <class T>
platform::Ref<T> ChildRef(platform::scene::Transform& root, const char* name) {
    return platform::Ref<T>(SceneHelpers::Child<T>(&root, name, true));
}

}  // namespace

void PresentAssetItem::Describe(platform::scene::Schema<PresentAssetItem>& s) {
    s.Field("m_isRuby", &PresentAssetItem::m_isRuby);
    // The template's "Btn<name>" buttons call these by name.
    s.Method("Picker", &PresentAssetItem::OnClickPicker);
    s.Method("Send", &PresentAssetItem::OnClickSend);
    s.Method("Cancel", &PresentAssetItem::OnClickCancel);
    s.Method("Ok", &PresentAssetItem::OnClickOk);
    s.Method("AddAsset", &PresentAssetItem::OnClickAddAsset);
}

// Can run again: the parts are looked up anew and the amounts reset, while the listeners further
// down are added a single time.
void PresentAssetItem::Init() {
    TRUIComponent::Init();
    Remap();
    rubyPresentNum = FirstRubyPresentNum;
    ticketPresentNum = FirstTicketPresentNum;
    SetPresentNum(FirstRubyPresentNum);
    // OK belongs to the sent state; CallbackSendingAnimFinish(true) brings it up.
    if (m_okButton) m_okButton->GetGameObject().SetActive(false);
    // Adding the tab listeners twice would log one menu choice twice.
    if (m_bound) return;
    m_bound = true;
    // The panel's buttons by their names; the modal's tabs by theirs.
    GenericBtnsMap();
    platform::Ref<PresentAssetItem> self(this);
    // With no Parent at this point the tabs stay unbound, even if Init runs again, because m_bound
    // is already set.
    if (ModalPresent* modal = Parent.Get()) {
        if (platform::ui::Toggle* ruby = modal->TabRubyToggle()) {
            platform::Ref<platform::ui::Toggle> toggle(ruby);
            // The handler reads IsOn() from the toggle instead of using the bool argument. It
            // tests self first because the listener is held by the modal's toggle, not by the
            // panel.
            ruby->OnValueChanged.Add([self, toggle](bool) {
                if (self) self->ChangeRubyTab(toggle.Get());
            });
        }
        if (platform::ui::Toggle* ticket = modal->TabTicketToggle()) {
            platform::Ref<platform::ui::Toggle> toggle(ticket);
            ticket->OnValueChanged.Add([self, toggle](bool) {
                if (self) self->ChangeTicketTab(toggle.Get());
            });
        }
    }
}

// An element that is not found leaves a null reference, which the methods below test before they
// use it.
void PresentAssetItem::Remap() {
    platform::scene::Transform& self = GetTransform();
    m_hideInAnim =
        platform::Ref<platform::scene::Transform>(SceneHelpers::Child(&self, "PanelHideInAnim", true));
    m_presentNumText = ChildRef<platform::ui::Text>(self, "TextPresentNum");
    m_sendButton = ChildRef<platform::ui::Button>(self, "BtnSend");
    m_cancelButton = ChildRef<platform::ui::Button>(self, "BtnCancel");
    m_okButton = ChildRef<platform::ui::Button>(self, "BtnOk");
    m_pickerButton = ChildRef<platform::ui::Button>(self, "BtnPicker");
    m_addButton = ChildRef<platform::ui::Button>(self, "BtnAddAsset");
    m_rubyImage =
        platform::Ref<platform::scene::Transform>(SceneHelpers::Child(&self, "ImageAssetRuby", true));
    m_ticketImage =
        platform::Ref<platform::scene::Transform>(SceneHelpers::Child(&self, "ImageAssetTicket", true));
    if (ModalPresent* modal = Parent.Get()) {
        m_ownedText = modal->textAssetNum;
        m_assetInfo = modal->assetInfo;
    }
}

void PresentAssetItem::Resume() { TRUIComponent::Resume(); }

void PresentAssetItem::Update() {
    UserDataManager* user = UserDataManager::Instance();
    if (!user || !user->HasUserStatus()) return;
    const std::int32_t owned = m_isRuby ? user->UserStatus().Ruby : user->UserStatus().Ticket;
    if (m_ownedText) m_ownedText->SetContent(std::to_string(owned));
    if (!m_sendButton) return;
    // An amount equal to the balance is enough. With 25 rubies, an amount of 30 disables Send and
    // an amount of 20 enables it on the next frame. The comparison with Interactable() keeps the
    // button from being restyled in frames where nothing changed.
    const bool enabled = owned >= presentNum;
    if (enabled != m_sendButton->Interactable()) SetButtonEnabled(*m_sendButton, enabled);
}

// Moving from ruby to ticket changes both toggles: ruby going off passes false here, and ticket
// going on passes !true in ChangeTicketTab. Both give the same flag, so their order does not
// matter, and just the toggle that is on writes the log entry.
void PresentAssetItem::ChangeRubyTab(platform::ui::Toggle* toggle) {
    if (!toggle) return;
    SetRubyFlag(toggle->IsOn());
    if (toggle->IsOn()) ServerLogger::LogMenuSelect(MenuSelectKind::PrensentRuby);
}

void PresentAssetItem::ChangeTicketTab(platform::ui::Toggle* toggle) {
    if (!toggle) return;
    SetRubyFlag(!toggle->IsOn());
    if (toggle->IsOn()) ServerLogger::LogMenuSelect(MenuSelectKind::PrensentTicket);
}

void PresentAssetItem::SetRubyFlag(bool isRuby) {
    // Must come before SetPresentNum at the end, which uses m_isRuby to choose the amount it
    // overwrites. In the other order the new currency's amount would land in the old currency's
    // field.
    m_isRuby = isRuby;
    if (m_assetInfo) m_assetInfo->SetRubyFlag(isRuby);
    SetActive(m_rubyImage, isRuby);
    SetActive(m_ticketImage, !isRuby);
    if (m_rubyTabText) m_rubyTabText->SetColor(isRuby ? SelectedTabColor : OtherTabColor);
    if (m_ticketTabText) m_ticketTabText->SetColor(isRuby ? OtherTabColor : SelectedTabColor);
    if (ModalPresent* modal = Parent.Get()) {
        // The completion page gets its picture now, so that it already matches the currency when a
        // successful send shows it.
        SetActive(modal->img_PresentComp_Ruby, isRuby);
        SetActive(modal->img_PresentComp_TIcket, !isRuby);
    }
    // With 30 rubies picked, going to the ticket tab shows 1 and coming back shows 30 again.
    SetPresentNum(isRuby ? rubyPresentNum : ticketPresentNum);
}

// Stores n for the current currency and as presentNum, the amount that Update checks and
// OnClickSend sends. It does no range check.
void PresentAssetItem::SetPresentNum(std::int32_t n) {
    if (m_isRuby)
        rubyPresentNum = n;
    else
        ticketPresentNum = n;
    if (m_presentNumText) m_presentNumText->SetContent(std::to_string(n));
    presentNum = n;
}

void PresentAssetItem::OnClickPicker() {
    ModalPresent* modal = Parent.Get();
    PresentPickerItem* picker = modal ? modal->Picker() : nullptr;
    if (!picker || m_sending) return;
    platform::Ref<PresentAssetItem> self(this);
    // The callback runs when the pick is confirmed with Done; until then presentNum keeps its
    // value.
    picker->Open(presentNum, [self](int picked) {
        if (self) self->SetPresentNum(picked);
    });
}

// Hides the picker without going through Done, so a value still on the drum is dropped and the
// last confirmed amount stands.
void PresentAssetItem::HidePicker() {
    ModalPresent* modal = Parent.Get();
    if (PresentPickerItem* picker = modal ? modal->Picker() : nullptr)
        picker->GetGameObject().SetActive(false);
}

void PresentAssetItem::OnClickSend() {
    // One request at a time: a second tap while the server answers sends nothing more.
    if (m_sending) return;
    HidePicker();
    const GroupScenarioManager* group = GroupScenarioManager::Instance();
    const std::string partner = group ? group->GetPartnerNickname() : std::string();
    if (partner.empty()) {
        // Nothing was asked, so the panel stays in its input state: showing the sent page here
        // would tell the player a present went out that never did.
        Log::Warning("RequestPresentAsset partnerMatchingIdentifier none");
        // m_sending is still false on this path and the next one, so the player can tap Send
        // again.
        CallbackSendingAnimFinish(false);
        return;
    }
    const MasterDataManager* master = MasterDataManager::Instance();
    const std::string package = DeviceInfoUtil::GetPackageName();
    const DramaMasterData* drama = master ? master->GetDramaMasterData(package) : nullptr;
    ApiManager* api = ApiManager::Instance();
    if (!drama || !api) {
        Log::Error("RequestPresentAsset: {} (package \"{}\"), nothing is sent",
                   drama ? "no server client" : "no drama record of the current package", package);
        CallbackSendingAnimFinish(false);
        return;
    }
    // Set before the request goes out and cleared in both callbacks; while it is set, the picker
    // does not open either.
    m_sending = true;
    platform::Ref<TRUIBase> loading(ModalFacade::ShowLoading(false, LoadingStyle::Normal));
    const std::int32_t assetGroupId = m_isRuby ? AssetGroup::Ruby : AssetGroup::Ticket;
    // Currency and amount are copied so that the announcement after success names what was
    // requested, even if the tab has changed since.
    const std::int32_t amount = presentNum;
    platform::Ref<PresentAssetItem> self(this);
    api->RequestPresentAsset(
        partner, drama->DramaId, assetGroupId, amount,
        [self, loading, assetGroupId, amount] {
            Log::Info("RequestPresentAsset Success");
            // Hidden before the self test, otherwise the loading display would stay up when the
            // panel was destroyed during the request.
            if (loading) loading->Hide();
            // The server has moved the currency: the partner hears of it even when this
            // dialog was closed meanwhile.
            NotifyPresentSent(assetGroupId, amount);
            if (!self) return;
            self->m_sending = false;
            self->CallbackSendingAnimFinish(true);
        },
        [self, loading] {
            Log::Info("RequestPresentAsset Failuer");
            if (loading) loading->Hide();
            if (!self) return;
            self->m_sending = false;
            self->CallbackSendingAnimFinish(false);
        });
}

void PresentAssetItem::OnClickCancel() {
    if (ModalPresent* modal = Parent.Get()) modal->Close();
}

void PresentAssetItem::OnClickOk() {
    if (ModalPresent* modal = Parent.Get()) modal->Close();
}

void PresentAssetItem::OnClickAddAsset() {
    HidePicker();
    auto shopData = std::make_shared<UIDataMap>();
    (*shopData)["tab"] = std::string(m_isRuby ? "ruby" : "ticket");
    ModalFacade::ShowShop(std::move(shopData), true);
}

// Swaps the input and the completion page. The OK button is touched in the sent case alone, so
// after a failed send it stays hidden as Init left it.
void PresentAssetItem::CallbackSendingAnimFinish(bool sent) {
    ModalPresent* modal = Parent.Get();
    if (sent) {
        if (m_okButton) m_okButton->GetGameObject().SetActive(true);
        SetActive(m_hideInAnim, false);
        if (modal) {
            SetActive(modal->TabContainer(), false);
            SetActive(modal->PresentCompletePage(), true);
        }
        return;
    }
    if (modal) SetActive(modal->PresentCompletePage(), false);
    SetActive(m_hideInAnim, true);
    if (modal) SetActive(modal->TabContainer(), true);
}

// Static and fed by arguments alone, so the success callback can call it without a living panel.
void PresentAssetItem::NotifyPresentSent(std::int32_t assetGroupId, std::int32_t amount) {
    GroupScenarioManager* group = GroupScenarioManager::Instance();
    RealtimeSession* session = group && group->IsConnected() ? group->Client() : nullptr;
    RealtimePlayer* local = session && session->State() == RealtimeClientState::JoinedRoom && session->Room()
                                ? session->Room()->LocalPlayer
                                : nullptr;
    // Only the announcement is lost here; the server has already carried out the present.
    if (!local) {
        Log::Warning("The present ({} of asset group {}) is not announced: no room connection", amount,
                     assetGroupId);
        return;
    }
    local->SetPresentAsset(assetGroupId, amount);
}

void PresentAssetItem::SetButtonEnabled(platform::ui::Button& button, bool enabled) {
    ApplyButtonEnabled(button, enabled, false);
}

}  // namespace game
