/*
 * Shows an amount beside one of two currency icons. The setters and Awake all go through Prepare,
 * so an owner may call them in any order; a missing child is skipped.
 */
#include "ui/FrameAssetNumber.h"

#include <string>

#include "base/SceneHelpers.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"

namespace game {

void FrameAssetNumber::Describe(platform::scene::Schema<FrameAssetNumber>& s) {
    s.Field("m_isRuby", &FrameAssetNumber::m_isRuby);
}

void FrameAssetNumber::Awake() { Prepare(); }

void FrameAssetNumber::Prepare() {
    if (m_prepared) return;
    // Set before the work because SetRubyFlag below calls Prepare again; set later, the two would
    // recurse without end.
    m_prepared = true;
    platform::scene::Transform* root = &GetGameObject().GetTransform();
    if (auto* icon = SceneHelpers::Child(root, NameIconRuby, true))
        m_iconRuby = platform::Ref<platform::scene::GameObject>(&icon->GetGameObject());
    if (auto* icon = SceneHelpers::Child(root, NameIconTicket, true))
        m_iconTicket = platform::Ref<platform::scene::GameObject>(&icon->GetGameObject());
    m_text = platform::Ref<platform::ui::Text>(SceneHelpers::Child<platform::ui::Text>(root, NameText, true));
    if (m_iconRuby) m_iconRuby->SetActive(false);
    if (m_iconTicket) m_iconTicket->SetActive(false);
    if (m_text) m_text->SetContent("");
    SetRubyFlag(m_isRuby);
}

void FrameAssetNumber::SetRubyFlag(bool ruby) {
    Prepare();
    m_isRuby = ruby;
    if (m_iconRuby) m_iconRuby->SetActive(ruby);
    if (m_iconTicket) m_iconTicket->SetActive(!ruby);
}

void FrameAssetNumber::SetAssetNum(std::int32_t amount) {
    // Prepare clears the text, so it has to run before the write; a later Awake then returns at
    // once and the amount stays.
    Prepare();
    if (m_text) m_text->SetContent(std::to_string(amount));
}

}  // namespace game
