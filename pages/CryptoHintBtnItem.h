// CryptoHintBtnItem: one hint button of the cipher page's hint selection dialog, copied into
// its slot from the dialog's hint-button template. It shows the hint's number, title, answer
// mark and price, opens an open hint, and buys a locked one: alone at once, in group play
// after both players agreed through the out-of-story choice HintNo + 20.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/CryptographData.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace platform::scene {
class GameObject;
}  // namespace platform::scene
namespace platform::ui {
class Button;
class Text;
}  // namespace platform::ui

namespace game {

class CryptoSelectHintDialogItem;
class CryptographPageWindow;
class GroupScenarioPlaybackController;
class TRUIBase;
struct LocalProductData;

// IDLE: may be pressed. WAIT_SYNC: waiting for the partner's agreement. WAIT_REQUEST_PURCHASE_HINT:
// the purchase is on its way. NEED_REQUEST_PURCHASE_HINT: the purchase is sent when its wait ends.
enum class HintButtonState : std::int32_t {
    IDLE = 0,
    WAIT_SYNC = 1,
    WAIT_REQUEST_PURCHASE_HINT = 2,
    NEED_REQUEST_PURCHASE_HINT = 3
};
PF_ENUM_NAMES(HintButtonState, IDLE, WAIT_SYNC, WAIT_REQUEST_PURCHASE_HINT, NEED_REQUEST_PURCHASE_HINT)

class CryptoHintBtnItem : public platform::scene::Behaviour {
    PF_COMPONENT(CryptoHintBtnItem, platform::scene::Behaviour)
public:
    static constexpr const char* NameImageHint1 = "ImageHint1";
    static constexpr const char* NameImageHint2 = "ImageHint2";
    static constexpr const char* NameImageHint3 = "ImageHint3";
    static constexpr const char* NameVerticalLine = "ImageVerticalLine";
    static constexpr const char* NameTextHint = "TextHint";
    static constexpr const char* NameImageAnswer = "ImageAnswer";
    static constexpr const char* NameAssetBtn = "ImageAssetBtn";
    static constexpr const char* NameOpenBtn = "ImageOpenBtn";
    static constexpr const char* NameRubyNum = "TextRubyNum";
    static constexpr const char* NameNumDisable = "ImageHintNumDisable";
    static constexpr const char* NameBtnDisable = "ImageBtnHintDisable";
    static constexpr const char* NameBtnHint = "BtnHint";
    static constexpr const char* NameImageRuby = "ImageRuby";
    // The out-of-story choice id of a hint in group play is its number plus this.
    static constexpr std::int32_t OutGameChoiceBase = 20;

    // Finds the children, wires "BtnHint" to OnClickHint and shows a blank, disabled hint.
    void Awake() override;
    void Update() override;
    // A button destroyed while it waits for the partner leaves no notice nor paused play behind.
    void OnDestroy() override;

    void SetParent(CryptoSelectHintDialogItem* dialog);
    CryptoSelectHintDialogItem* Parent() const;
    // Stores the hint and whether the button may be pressed, and shows the children for them.
    void SetParam(bool enabled, const CryptographHintData& hint);
    // The "BtnHint" press.
    void OnClickHint();
    // Both withdraw a pending group agreement; its failure then comes with Cancel.
    void OnTimeIsUp();
    void RequestCancelChoiceWaitSync();

    bool IsStateWaitSync() const { return m_state == HintButtonState::WAIT_SYNC; }
    HintButtonState State() const { return m_state; }
    bool IsEnabled() const { return m_enabled; }
    const CryptographHintData& Hint() const { return m_hint; }
    // The localised-text key of the title: "GSD11_ANSWER" for the answer, else
    // "GSD11_HINT1".."GSD11_HINT3" by number, empty for any other number.
    static std::string TitleKey(const CryptographHintData& hint);

private:
    CryptographPageWindow* Page() const;
    // Finds the children and wires "BtnHint"; once.
    void Bind();
    // Sends the purchase of this button's hint behind the loading modal.
    void RequestPurchaseHint();
    void OnPurchased();
    void OnPurchaseFailed();
    // Ends a group agreement: the notice hidden, in-game play resumed.
    void EndWaitSync();
    void ShowChildren();

    platform::Ref<CryptoSelectHintDialogItem> m_parent;
    bool m_bound = false;
    CryptographHintData m_hint;
    bool m_enabled = false;
    HintButtonState m_state = HintButtonState::IDLE;
    // Seconds until a purchase in NEED_REQUEST_PURCHASE_HINT is sent.
    double m_sendIn = 0;
    // Failed purchases in a row since the press.
    int m_failures = 0;
    platform::Ref<TRUIBase> m_waiting;
    platform::Ref<TRUIBase> m_loading;
    // The controller that holds the pending agreement (paused in-game play until it ends).
    platform::Ref<GroupScenarioPlaybackController> m_syncWith;

    platform::Ref<platform::scene::GameObject> m_imageHint[3], m_verticalLine, m_imageAnswer, m_assetBtn,
        m_openBtn, m_numDisable, m_btnDisable, m_imageRuby;
    platform::Ref<platform::ui::Text> m_textHint, m_rubyNum;
    platform::Ref<platform::ui::Button> m_button;
};

}  // namespace game
