#include "pages/ModalBalloonHelp.h"

#include <string>

#include "pages/PageData.h"
#include "platform/log/Log.h"

namespace game {

std::int32_t ModalBalloonHelp::HelpTypeOf(const std::string& text) {
    if (text == HELPTYPE_PAUSESTOP) return 1;
    if (text == HELPTYPE_PRESENT) return 2;
    return 0;
}

void ModalBalloonHelp::Init() {
    TRUIModal::Init();
    m_helpType = HelpTypeOf(PageData::Get<std::string>(data, PARAM_HELPTYPE));
    m_startDelay = PageData::Get<float>(data, PARAM_STARTDELAY, 0.0f);
    platform::log::Log::Info("Balloon help {} opened, {} s delay", m_helpType, m_startDelay);
    // The balloon widgets that the targets carry are not part of this build's screens, so the
    // modal closes on its first frame, as it does for a target without a balloon.
    platform::log::Log::Warning("Balloon help {}: no balloon under \"{}\"; closed", m_helpType,
                                m_helpType == 1 ? TARGET_PAUSESTOP : TARGET_PRESENT);
    m_closePending = true;
}

void ModalBalloonHelp::Update() {
    TRUIModal::Update();
    if (!m_closePending) return;
    m_closePending = false;
    Hide();
}

void ModalBalloonHelp::OnOpen() {
    TRUIModal::OnOpen();
    SetRefResolutionNewForModal();
}

void ModalBalloonHelp::Resume() {
    TRUIModal::Resume();
    SetRefResolutionNewForModal();
}

}  // namespace game
