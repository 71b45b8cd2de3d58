#include "ui/UIManager.h"

#include "ui/TRUIManager.h"

namespace game {

void UIManager::Describe(platform::scene::Schema<UIManager>& s) {
    s.Ref("m_HeaderObj", &UIManager::m_HeaderObj);
    s.Ref("m_FooterObj", &UIManager::m_FooterObj);
    s.Ref("m_ModalObj", &UIManager::m_ModalObj);
    s.Ref("m_AnnounceObj", &UIManager::m_AnnounceObj);
}

void UIManager::ChangePart(Parts& parts, platform::scene::Transform* layer,
                           const platform::templates::TemplateAsset& part) {
    const std::string key = part.Root().Name;
    const platform::Ref<TRUIBase>* stored = parts.Find(key);
    if (!stored || !*stored) {
        TRUIBase* made = TRUIManager::LoadUIBase(part, layer, nullptr, false);
        if (!made) return;
        parts.Set(key, platform::Ref<TRUIBase>(made));
    }
    // A snapshot: hiding runs callbacks that may change the parts.
    const std::vector<std::pair<std::string, platform::Ref<TRUIBase>>> snapshot(parts.begin(), parts.end());
    for (const auto& [name, ui] : snapshot) {
        if (!ui) continue;
        if (name == key)
            TRUIManager::InitialiseUI(*ui, nullptr, nullptr);
        else if (ui->GetGameObject().ActiveSelf())
            ui->Hide();
    }
}

void UIManager::HideParts(Parts& parts) {
    const std::vector<std::pair<std::string, platform::Ref<TRUIBase>>> snapshot(parts.begin(), parts.end());
    for (const auto& [name, ui] : snapshot)
        if (ui && ui->GetGameObject().ActiveSelf()) ui->Hide();
}

void UIManager::ChangeHeader(const platform::templates::TemplateAsset& header) {
    if (UIManager* m = Instance()) ChangePart(m->m_headers, m->m_HeaderObj.Get(), header);
}
void UIManager::ChangeFooter(const platform::templates::TemplateAsset& footer) {
    if (UIManager* m = Instance()) ChangePart(m->m_footers, m->m_FooterObj.Get(), footer);
}
void UIManager::HideHeaders() {
    if (UIManager* m = Instance()) HideParts(m->m_headers);
}
void UIManager::HideFooters() {
    if (UIManager* m = Instance()) HideParts(m->m_footers);
}

TRUIBase* UIManager::ShowModal(TRUIBase& modal, UIData data, UICompleteCallback callback) {
    UIManager* m = Instance();
    return m ? &m->m_modals.ShowModal(*m, modal, std::move(data), std::move(callback)) : nullptr;
}
void UIManager::HideModal(int order) {
    if (UIManager* m = Instance()) m->m_modals.HideModal(order);
}
TRUIBase* UIManager::ShowAnnounce(TRUIBase& announce, UIData data, UICompleteCallback callback) {
    UIManager* m = Instance();
    return m ? &m->m_announces.ShowAnnounce(*m, announce, std::move(data), std::move(callback)) : nullptr;
}
void UIManager::HideAnnounce(int order) {
    if (UIManager* m = Instance()) m->m_announces.HideAnnounce(order);
}

}  // namespace game
