// UIOrderStack: UIs by their order number, as the UI managers keep their modals and announces.
// A new entry gets order 1 on an empty stack, else the highest order plus 1.
#pragma once

#include <map>

#include "ui/TRUIBase.h"

namespace game {

struct UIStackEntry {
    platform::Ref<TRUIBase> ui;
    UIData data;  // kept so that a waiting UI opens later with its own arguments
    UICompleteCallback callback;
};

class UIOrderStack {
public:
    int NextOrder() const { return m_entries.empty() ? 1 : m_entries.rbegin()->first + 1; }
    // Gives the UI the next order and stores it; returns the order.
    int Push(TRUIBase& ui, UIData data, UICompleteCallback callback) {
        const int order = NextOrder();
        ui.SetOrder(order);
        m_entries[order] = UIStackEntry{platform::Ref<TRUIBase>(&ui), std::move(data), std::move(callback)};
        return order;
    }
    // False when no entry has that order.
    bool Remove(int order) { return m_entries.erase(order) > 0; }
    UIStackEntry* Highest() { return m_entries.empty() ? nullptr : &m_entries.rbegin()->second; }
    UIStackEntry* Lowest() { return m_entries.empty() ? nullptr : &m_entries.begin()->second; }
    bool Contains(int order) const { return m_entries.contains(order); }
    bool Empty() const { return m_entries.empty(); }
    // True when some entry other than `except` has an active object.
    bool AnyActive(const TRUIBase* except = nullptr) const {
        for (const auto& [order, e] : m_entries)
            if (e.ui && e.ui.Get() != except && e.ui->GetGameObject().ActiveSelf()) return true;
        return false;
    }
    // The lowest-order entry that is a T (and, when activeOnly, has an active object); null
    // when there is none.
    template <class T>
    T* Find(bool activeOnly) const {
        for (const auto& [order, e] : m_entries)
            if (T* ui = e.ui ? dynamic_cast<T*>(e.ui.Get()) : nullptr;
                ui && (!activeOnly || e.ui->GetGameObject().ActiveSelf()))
                return ui;
        return nullptr;
    }
    // True when some entry is a T (and, when activeOnly, has an active object).
    template <class T>
    bool Holds(bool activeOnly) const {
        return Find<T>(activeOnly) != nullptr;
    }
    const std::map<int, UIStackEntry>& Entries() const { return m_entries; }

    // A manager's modal stack: the modal goes on top (hiding the others, without effects or
    // callbacks, when its HideOtherModals is set), remembers `manager`, and opens.
    TRUIBase& ShowModal(platform::scene::Component& manager, TRUIBase& modal, UIData data,
                        UICompleteCallback callback);
    // Drops the modal of that order (an order not held is ignored); the new top is activated
    // and resumed.
    void HideModal(int order);
    // A manager's announce queue: the announce opens at once unless another one shows, then it
    // waits inactive, uninitialised.
    TRUIBase& ShowAnnounce(platform::scene::Component& manager, TRUIBase& announce, UIData data,
                           UICompleteCallback callback);
    // Drops the announce of that order; the oldest remaining one is (re)initialised.
    void HideAnnounce(int order);

private:
    std::map<int, UIStackEntry> m_entries;
};

}  // namespace game
