/*
 * Queues the announces of one layer in a map keyed by a rising order number and opens them in
 * turn. ShowAnnounce files an announce there and initialises it only when no other held one is
 * active. HideAnnounce removes an entry and initialises the lowest order left, which is what moves
 * the queue on. CloseAll and ClearAll empty the layer, the first closing the showing banners
 * before the rest is destroyed.
 */
#include "ui/AnnounceController.h"

#include <vector>

#include "base/SceneHelpers.h"
#include "platform/ui/CanvasGroup.h"

namespace game {

TRUIBase* AnnounceController::ShowAnnounce(const std::string& path, UIData data,
                                           UICompleteCallback callback) {
    TRUIBase* announce = TRUIManager::LoadUIBase(path, AnnounceObj.Get(), nullptr, false);
    if (!announce) return nullptr;
    return &ShowAnnounce(*announce, std::move(data), std::move(callback));
}

TRUIBase& AnnounceController::ShowAnnounce(TRUIBase& announce, UIData data, UICompleteCallback callback) {
    bool anotherActive = false;
    for (const auto& [order, entry] : m_entries)
        if (entry.announce && entry.announce.Get() != &announce &&
            entry.announce->GetGameObject().ActiveSelf())
            anotherActive = true;
    // The highest held order plus one, so a new announce sorts last: with 2 and 5 held it gets 6.
    // An emptied map starts again at 1.
    const int order = m_entries.empty() ? 1 : m_entries.rbegin()->first + 1;
    announce.SetOrder(order);
    announce.SetPushedBy(Owner.Get());
    // The entry takes copies, because the initialising call below moves data and callback away.
    m_entries[order] = AnnounceEntry{platform::Ref<TRUIBase>(&announce), data, callback};
    if (anotherActive)
        announce.GetGameObject().SetActive(false);
    else
        TRUIManager::InitialiseUI(announce, std::move(data), std::move(callback));
    return announce;
}

void AnnounceController::HideAnnounce(int order) {
    if (m_entries.erase(order) == 0 || m_entries.empty()) return;
    // A copy: initialising may close announces and change the map.
    const AnnounceEntry next = m_entries.begin()->second;
    if (next.announce) TRUIManager::InitialiseUI(*next.announce, next.data, next.callback);
}

void AnnounceController::CloseAll() {
    // Closing an announce can change m_entries, so the second loop walks this separate list and
    // tests each reference again when it gets there.
    std::vector<platform::Ref<TRUIBase>> snapshot;
    for (const auto& [order, entry] : m_entries) snapshot.push_back(entry.announce);
    for (const auto& announce : snapshot)
        if (announce && announce->GetGameObject().ActiveSelf()) announce->HideImmediately();
    ClearAll();
}

void AnnounceController::ClearAll() {
    if (AnnounceObj) SceneHelpers::DestroyChildren(*AnnounceObj);
    m_entries.clear();
}

void AnnounceController::SetVisible(bool visible) {
    if (!AnnounceObj) return;
    auto* group = AnnounceObj->GetGameObject().GetComponent<platform::ui::CanvasGroup>();
    if (!group) {
        platform::log::Log::Warning("AnnounceController: the announce layer {} has no canvas group",
                                    AnnounceObj->GetGameObject().Name());
        return;
    }
    group->SetAlpha(visible ? 1.0f : 0.0f);
    group->SetInteractable(visible);
}

}  // namespace game
