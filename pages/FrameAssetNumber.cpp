/*
 * Shows an amount beside a ruby or a ticket icon; both setters run Prepare first, so they work
 * before Awake.
 */
#include "pages/FrameAssetNumber.h"

#include <string>

#include "pages/ItemSearch.h"
#include "platform/scene/GameObject.h"

namespace game {

void FrameAssetNumber::Awake() { Prepare(); }

void FrameAssetNumber::Prepare() {
    if (m_prepared) return;
    // Set before the work, because SetRubyFlag at the end calls Prepare again, which must return
    // at once instead of recursing.
    m_prepared = true;
    const platform::scene::Transform& root = GetGameObject().GetTransform();
    m_iconRuby = platform::Ref<platform::scene::GameObject>(FindDescendant(root, NameIconRuby));
    m_iconTicket = platform::Ref<platform::scene::GameObject>(FindDescendant(root, NameIconTicket));
    m_text = platform::Ref<platform::ui::Text>(FindDescendantComponent<platform::ui::Text>(root, NameText));
    if (m_iconRuby) m_iconRuby->SetActive(false);
    if (m_iconTicket) m_iconTicket->SetActive(false);
    if (m_text) m_text->SetContent("");
    // Applies the stored currency, so that one of the two icons shows even before a caller has
    // chosen.
    SetRubyFlag(m_isRuby);
}

void FrameAssetNumber::SetRubyFlag(bool ruby) {
    Prepare();
    m_isRuby = ruby;
    if (m_iconRuby) m_iconRuby->SetActive(ruby);
    if (m_iconTicket) m_iconTicket->SetActive(!ruby);
}

void FrameAssetNumber::SetAssetNum(std::int32_t amount) {
    Prepare();
    if (m_text) m_text->SetContent(std::to_string(amount));
}

}  // namespace game
