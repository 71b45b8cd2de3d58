// CryptoSelectHintDialogItem: the cipher page's hint selection dialog. Each opening sorts the
// puzzle's hints by number and builds one hint button per hint (from the hint-button template)
// in the slots for that many hints; a hint can be pressed only once every earlier one is open.
// The page opens it from its hint button, tells it when the countdown ends, and asks it to
// withdraw a pending group agreement before it closes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/CryptographData.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "ui/TRUIRoles.h"

namespace platform::scene {
class Transform;
}  // namespace platform::scene
namespace platform::ui {
class Button;
class Text;
}  // namespace platform::ui

namespace game {

class CryptoHintBtnItem;
class CryptographPageWindow;
class DialogItem;

// Indexes into the dialog's slots, in the order of their children's names.
enum class HintButtonSlot : std::int32_t {
    HINT_BTN_2_1 = 0,
    HINT_BTN_2_2 = 1,
    HINT_BTN_3_1 = 2,
    HINT_BTN_3_2 = 3,
    HINT_BTN_3_3 = 4
};
PF_ENUM_NAMES(HintButtonSlot, HINT_BTN_2_1, HINT_BTN_2_2, HINT_BTN_3_1, HINT_BTN_3_2, HINT_BTN_3_3)

class CryptoSelectHintDialogItem : public TRUIComponent {
    PF_COMPONENT(CryptoSelectHintDialogItem, TRUIComponent)
public:
    static void Describe(platform::scene::Schema<CryptoSelectHintDialogItem>& s);

    static constexpr std::array<const char*, 5> SlotNames{"LocatorHintBtn2_1", "LocatorHintBtn2_2",
                                                          "LocatorHintBtn3_1", "LocatorHintBtn3_2",
                                                          "LocatorHintBtn3_3"};
    static constexpr const char* NameExplain = "TextExplain";
    // Closes the dialog; not a "Btn…" name, so that the page's own button binding leaves it alone.
    static constexpr const char* NameClose = "CloseButton";
    static constexpr const char* DefaultHintButton = "Items/Crypto/CryptoHintBtnItem";
    // Hints beyond the three slots of the widest row are not shown (logged).
    static constexpr std::size_t MaxHints = 3;

    // The hint-button template, set in the dialog's UI template.
    std::string m_hintBtnItem = DefaultHintButton;

    // The name of the button of the hint of this number: "CryptoHintBtnItem" and the number.
    static std::string ButtonName(std::int32_t hintNo);
    // The slots for `count` hints in ascending number; empty for none or more than MaxHints.
    static std::vector<HintButtonSlot> SlotsFor(std::size_t count);

    void SetParent(CryptographPageWindow* page);
    CryptographPageWindow* Parent() const;

    void Remap() override;
    // Builds the buttons for the page's hints and fills the server-log hint figures.
    void Open() override;
    // The base hide, then the page hears that the dialog closed.
    void Hide() override;
    using TRUIComponent::Hide;
    // Through the frame's closing animation when the dialog has one, else at once.
    void OnClickClose();
    // Opens the page's hint dialog with the hint.
    void OnClickHint(const CryptographHintData& hint);
    // After a purchase: the page's hint data recomputed, every button set again.
    void UpdateHintBtnAll();
    // Any button waits for the partner's agreement.
    bool IsWaitSync() const;
    // Forwarded to every button.
    void RequestCancelChoiceWaitSync();
    void OnTimeIsUp();

    // The buttons built by the last opening, in slot order of the sorted hints.
    std::vector<CryptoHintBtnItem*> Buttons() const;

private:
    // Sorts the page's hints by number; null without a page or puzzle.
    std::vector<CryptographHintData>* SortedHints() const;
    // Sorts the page's hints and calls visit(hint, slot, enabled) for each shown one in slot
    // order: its slot null where the template lacks it, enabled while no hint before it is
    // locked. Returns the sorted hints; null without a page or puzzle.
    const std::vector<CryptographHintData>* VisitShownHints(
        const std::function<void(const CryptographHintData&, platform::scene::Transform*, bool)>& visit)
        const;
    void ClearSlots();

    platform::Ref<CryptographPageWindow> m_parent;
    std::array<platform::Ref<platform::scene::Transform>, 5> m_locators;
    platform::Ref<DialogItem> m_dialogItem;
    platform::Ref<platform::ui::Text> m_explain;
    platform::Ref<platform::ui::Button> m_close;
};

}  // namespace game
