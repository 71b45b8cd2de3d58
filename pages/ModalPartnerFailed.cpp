/*
 * Runs a timed notice by handing the display time to a child item and hiding when that item
 * reports its end. Init finds the item through Remap, attaches the handler and then opens the
 * item, so the handler is in place before the time starts.
 */
#include "pages/ModalPartnerFailed.h"

#include "base/SceneHelpers.h"
#include "platform/log/Log.h"
#include "platform/scene/TypeInfo.h"

namespace game {

void ModalPartnerFailed::Describe(platform::scene::Schema<ModalPartnerFailed>& s) {
    s.RequiresChild(NameTimeIsUpItem);
}

void ModalPartnerFailed::Remap() {
    m_timeIsUpItem = platform::Ref<CryptoTimeIsUpItem>(
        SceneHelpers::Child<CryptoTimeIsUpItem>(&GetTransform(), NameTimeIsUpItem, true));
}

void ModalPartnerFailed::Init() {
    TRUIModal::Init();
    Remap();
    CryptoTimeIsUpItem* item = m_timeIsUpItem.Get();
    if (!item) {
        platform::log::Log::Error("ModalPartnerFailed: {} has no {}; closing at once", GetGameObject().Name(),
                                  NameTimeIsUpItem);
        // Without the item no finish event would come to close the modal.
        Hide();
        return;
    }
    // Off the item it was on (this one or an earlier one), then on once.
    if (CryptoTimeIsUpItem* before = m_attachedTo.Get(); before && m_finishHandler)
        before->OnDispFinish.Remove(*m_finishHandler);
    // The handler tests a Ref instead of using a bare this, so a finish event after the modal is
    // gone does nothing.
    platform::Ref<ModalPartnerFailed> self(this);
    m_finishHandler = item->OnDispFinish.Add([self] {
        if (self) self->OnDispFinish();
    });
    // Kept apart from m_timeIsUpItem, which Remap overwrites before the old handler is removed.
    m_attachedTo = m_timeIsUpItem;
    item->GetGameObject().SetActive(true);
    item->Open(DisplaySeconds, std::string());
}

void ModalPartnerFailed::OnOpen() {
    TRUIModal::OnOpen();
    SetRefResolutionNewForModal();
}

void ModalPartnerFailed::Resume() {
    TRUIModal::Resume();
    SetRefResolutionNewForModal();
}

void ModalPartnerFailed::ExecuteAfterOneFrame() { TRUIModal::ExecuteAfterOneFrame(); }

void ModalPartnerFailed::OnDispFinish() {
    platform::log::Log::Info("The partner failure notice has been shown; it closes");
    Hide();
}

}  // namespace game
