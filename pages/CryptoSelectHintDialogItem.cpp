/*
 * Fills the slots of the hint selection dialog with buttons and keeps them up to date. Open builds
 * the buttons and UpdateHintBtnAll refreshes them; both walk the hints through VisitShownHints, so
 * order, slot and the right to press are decided in one place. The hints belong to the page, and
 * this dialog sorts that list in place. Pressed hints come back through OnClickHint and go on to
 * the page's hint dialog, while time-up and cancel requests are passed down to the buttons.
 */
#include "pages/CryptoSelectHintDialogItem.h"

#include <algorithm>

#include "base/ServerLogContext.h"
#include "data/MasterDataManager.h"
#include "pages/CryptoHintBtnItem.h"
#include "pages/CryptoHintDialogItem.h"
#include "pages/CryptographPageWindow.h"
#include "pages/ItemSearch.h"
#include "platform/log/Log.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/DialogItem.h"
#include "ui/PrefabManager.h"

namespace game {

using platform::log::Log;
using platform::scene::Transform;

// Makes the template name a described field; Open hands it to LoadPrefab.
void CryptoSelectHintDialogItem::Describe(platform::scene::Schema<CryptoSelectHintDialogItem>& s) {
    s.Field("m_hintBtnItem", &CryptoSelectHintDialogItem::m_hintBtnItem);
}

// A single hint takes the second of the three-hint slots, and two hints have a pair of their own.
// Zero or more than three give no slots, so the caller must cap the count first.
std::vector<HintButtonSlot> CryptoSelectHintDialogItem::SlotsFor(std::size_t count) {
    switch (count) {
        case 1: return {HintButtonSlot::HINT_BTN_3_2};
        case 2: return {HintButtonSlot::HINT_BTN_2_1, HintButtonSlot::HINT_BTN_2_2};
        case 3:
            return {HintButtonSlot::HINT_BTN_3_1, HintButtonSlot::HINT_BTN_3_2, HintButtonSlot::HINT_BTN_3_3};
        default: return {};
    }
}

void CryptoSelectHintDialogItem::SetParent(CryptographPageWindow* page) {
    m_parent = platform::Ref<CryptographPageWindow>(page);
}

CryptographPageWindow* CryptoSelectHintDialogItem::Parent() const { return m_parent.Get(); }

std::string CryptoSelectHintDialogItem::ButtonName(std::int32_t hintNo) {
    // The name follows the hint's number and not its slot: hint 2 is "CryptoHintBtnItem2" wherever
    // it stands.
    return "CryptoHintBtnItem" + std::to_string(hintNo);
}

void CryptoSelectHintDialogItem::ClearSlots() {
    for (const auto& slot : m_locators) {
        Transform* t = slot.Get();
        if (!t) continue;
        // Detached first, so that the slot is empty at once although the destruction waits
        // for the end of the frame.
        while (t->ChildCount() > 0) {
            // The last child is taken in each round, and detaching it shortens the list; without
            // that the loop would not end. It is switched off first, so that it does not stay
            // active without a parent until it is destroyed.
            auto& child = t->GetChild(t->ChildCount() - 1).GetGameObject();
            child.SetActive(false);
            child.GetTransform().SetParent(nullptr, false);
            platform::scene::Destroy(child);
        }
    }
}

void CryptoSelectHintDialogItem::Remap() {
    // Comes before the references are dropped, or buttons in the old slots would be left with
    // nothing pointing to them.
    ClearSlots();
    for (auto& slot : m_locators) slot = {};
    // SlotNames must keep the order of the HintButtonSlot values, because VisitShownHints uses
    // such a value as an index into m_locators.
    for (std::size_t i = 0; i < SlotNames.size(); ++i) {
        platform::scene::GameObject* slot = FindDescendant(GetTransform(), SlotNames[i]);
        if (slot)
            m_locators[i] = platform::Ref<Transform>(&slot->GetTransform());
        else
            Log::Error("The hint selection dialog has no \"{}\"", SlotNames[i]);
    }
    DialogItem* frame = GetGameObject().GetComponentInChildren<DialogItem>(true);
    m_dialogItem = platform::Ref<DialogItem>(frame);
    if (frame && !frame->m_Parent) frame->m_Parent = platform::Ref<TRUIBase>(this);
    m_explain = platform::Ref<platform::ui::Text>(
        FindDescendantComponent<platform::ui::Text>(GetTransform(), NameExplain));
    auto* close = FindDescendantComponent<platform::ui::Button>(GetTransform(), NameClose);
    // Dialogs are remapped at each opening; a close button that is already wired gets no second
    // listener.
    if (close && close != m_close.Get()) {
        close->OnClick.Add([self = platform::Ref<CryptoSelectHintDialogItem>(this)] {
            if (self) self->OnClickClose();
        });
    }
    m_close = platform::Ref<platform::ui::Button>(close);
}

// Although const, this reorders the page's own list, so a pointer to an element taken earlier may
// then show another hint. Hints with equal numbers keep their order. Null means no page or no
// puzzle data.
std::vector<CryptographHintData>* CryptoSelectHintDialogItem::SortedHints() const {
    CryptographPageWindow* page = m_parent.Get();
    if (!page || !page->CryptoData()) return nullptr;
    auto& hints = page->CryptoData()->HintDataList;
    std::stable_sort(
        hints.begin(), hints.end(),
        [](const CryptographHintData& a, const CryptographHintData& b) { return a.HintNo < b.HintNo; });
    if (hints.size() > MaxHints)
        Log::Warning("The cipher puzzle has {} hints; only the first {} are shown", hints.size(), MaxHints);
    return &hints;
}

const std::vector<CryptographHintData>* CryptoSelectHintDialogItem::VisitShownHints(
    const std::function<void(const CryptographHintData&, Transform*, bool)>& visit) const {
    const std::vector<CryptographHintData>* hints = SortedHints();
    const std::size_t count = hints ? std::min(hints->size(), MaxHints) : 0;
    const std::vector<HintButtonSlot> slots = SlotsFor(count);
    bool enabled = true;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const CryptographHintData& hint = (*hints)[i];
        // The slot is null when Remap did not find it, so each visitor has to check it.
        visit(hint, m_locators[static_cast<std::size_t>(slots[i])].Get(), enabled);
        // Hints open in order: the first locked one may still be pressed, those after it may not.
        // With hint 1 open and hints 2 and 3 locked, the flags are true, true, false.
        enabled = enabled && !hint.IsLock;
    }
    return hints;
}

void CryptoSelectHintDialogItem::Open() {
    TRUIComponent::Open();
    Remap();
    // Remap emptied the slots known from before; those it has just found may hold children too.
    // They must go, because UpdateHintBtnAll takes the first button it meets in a slot.
    ClearSlots();
    const std::vector<CryptographHintData>* hints =
        VisitShownHints([this](const CryptographHintData& hint, Transform* slot, bool enabled) {
            auto object = slot ? PrefabManager::LoadPrefab(m_hintBtnItem, slot)
                               : platform::Ref<platform::scene::GameObject>();
            // A missing slot or template costs only this hint its button; the others are still
            // built.
            if (!object) {
                Log::Error("Hint {}: no hint button (template \"{}\")", hint.HintNo, m_hintBtnItem);
                return;
            }
            // Named by its hint, so that a drive script or a test can tap one hint.
            object->SetName(ButtonName(hint.HintNo));
            auto* button = object->GetComponent<CryptoHintBtnItem>();
            // A template without the component gets one here.
            if (!button) button = &object->AddComponent<CryptoHintBtnItem>();
            button->SetParent(this);
            button->SetParam(enabled, hint);
        });
    const std::size_t count = hints ? std::min(hints->size(), MaxHints) : 0;

    // 1: open or no such hint; 0: locked. Type 1: the answer; 2: an ordinary hint or none.
    auto open = [&](std::size_t i) { return i >= count || !(*hints)[i].IsLock ? 1 : 0; };
    auto type = [&](std::size_t i) { return i < count && (*hints)[i].IsAnswer ? 1 : 2; };
    // Counted by place in the sorted list. With two hints, the first open and ordinary, the second
    // a locked answer, the flags are 1, 0, 1 and the types 2, 1, 2.
    ServerLogContext::IsHint1 = open(0);
    ServerLogContext::IsHint2 = open(1);
    ServerLogContext::IsHint3 = open(2);
    ServerLogContext::IsHintType1 = type(0);
    ServerLogContext::IsHintType2 = type(1);
    ServerLogContext::IsHintType3 = type(2);

    const CryptographPageWindow* page = m_parent.Get();
    const bool soloPuzzle = page && page->CryptoData() && page->CryptoData()->IsSoloPlay;
    if (platform::ui::Text* explain = m_explain.Get())
        explain->SetContent(
            MasterDataManager::Localised(soloPuzzle ? "GSD11_HINT_EXPLAIN" : "GSD11_HINT_EXPLAIN_GROUP"));
}

void CryptoSelectHintDialogItem::Hide() {
    // The dialog is hidden before the page hears of it.
    TRUIComponent::Hide();
    if (CryptographPageWindow* page = m_parent.Get()) page->OnCloseSelectHintDialog();
}

void CryptoSelectHintDialogItem::OnClickClose() {
    if (DialogItem* frame = m_dialogItem.Get())
        frame->OnClickClose();
    else
        Hide();
}

// Called for a press on an open hint and right after a purchase. The selection dialog is not
// hidden here.
void CryptoSelectHintDialogItem::OnClickHint(const CryptographHintData& hint) {
    CryptographPageWindow* page = m_parent.Get();
    CryptoHintDialogItem* dialog = page ? page->HintDialog() : nullptr;
    if (!dialog) {
        Log::Error("Hint {}: the page has no hint dialog", hint.HintNo);
        return;
    }
    dialog->Open(hint);
}

// Collected anew at each call from what hangs in the slots, so buttons detached by ClearSlots no
// longer appear. The plain pointers are meant for use at once, not for keeping.
std::vector<CryptoHintBtnItem*> CryptoSelectHintDialogItem::Buttons() const {
    std::vector<CryptoHintBtnItem*> out;
    for (const auto& slot : m_locators)
        if (Transform* t = slot.Get())
            for (int i = 0; i < t->ChildCount(); ++i)
                if (auto* button = t->GetChild(i).GetGameObject().GetComponent<CryptoHintBtnItem>())
                    out.push_back(button);
    return out;
}

void CryptoSelectHintDialogItem::UpdateHintBtnAll() {
    CryptographPageWindow* page = m_parent.Get();
    if (!page) return;
    // Has to come first, since the walk below reads the page's list. After hint 1 is bought, its
    // lock is gone and hint 2 becomes pressable in the same pass.
    page->UpdateHintData();
    VisitShownHints([](const CryptographHintData& hint, Transform* slot, bool enabled) {
        CryptoHintBtnItem* button = nullptr;
        // A null slot ends the loop at once. No button is created here, so a slot that Open left
        // empty stays empty.
        for (int c = 0; slot && !button && c < slot->ChildCount(); ++c)
            button = slot->GetChild(c).GetGameObject().GetComponent<CryptoHintBtnItem>();
        if (button) button->SetParam(enabled, hint);
    });
}

bool CryptoSelectHintDialogItem::IsWaitSync() const {
    const auto buttons = Buttons();
    return std::any_of(buttons.begin(), buttons.end(),
                       [](const CryptoHintBtnItem* b) { return b->IsStateWaitSync(); });
}

void CryptoSelectHintDialogItem::RequestCancelChoiceWaitSync() {
    // Goes to every button, as those not in WAIT_SYNC return without doing anything. Buttons()
    // gives a separate list, so a cancel that closes the dialog does not disturb the loop.
    for (CryptoHintBtnItem* button : Buttons()) button->RequestCancelChoiceWaitSync();
}

void CryptoSelectHintDialogItem::OnTimeIsUp() {
    for (CryptoHintBtnItem* button : Buttons()) button->OnTimeIsUp();
}

}  // namespace game
