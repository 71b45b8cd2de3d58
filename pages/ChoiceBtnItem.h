// ChoiceBtnItem: one option button of the choice page, with its kinds. The page hands each
// button its ChoiceParam; the button punches and fades in after its delay, takes the press and
// executes the option, which moves the runner on. Created by ChoicePageItem::CreateButton.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "data/MasterDataRecords.h"
#include "base/ChoiceAnswerType.h"
#include "platform/core/Object.h"
#include "ui/TRUIBase.h"
#include "pages/OptionFadeIn.h"

namespace platform::ui {
class Button;
class CanvasGroup;
class Text;
}  // namespace platform::ui

namespace game {

class ChoiceItemCommand;
class ChoiceStartCommand;
class GroupScenarioPlaybackController;
class FrameAssetNumber;

// The parameters of one button, under the UI data key "ChoiceParam". The commands belong to
// the runner's list.
struct ChoiceParam {
    ChoiceItemCommand* ChoiceCommand = nullptr;
    const game::ChoiceStartCommand* ChoiceStartCommand = nullptr;
    float Delay = 0;                 // seconds before the button starts to appear
    std::function<void()> CbChoice;  // after the option was executed
    std::function<void()> CbSelect;  // when a selection starts
    bool IsSelected = false;         // chosen at an earlier attempt of this choice
    bool IsViewOnly = false;
    ChoiceAnswerType AnswerType = ChoiceAnswerType::Solo;
    // In group play the pick goes through this device's playback controller; unset: the game
    // manager's.
    platform::Ref<GroupScenarioPlaybackController> Playback;
};

class ChoiceBtnItem : public TRUIBase {
    PF_COMPONENT(ChoiceBtnItem, TRUIBase)
public:
    static constexpr const char* KeyParam = "ChoiceParam";
    static constexpr const char* NameChoiceBtn = "ChoiceBtn";
    static constexpr const char* NameChoiceOff = "ChoiceOff";
    static constexpr const char* NameChoiceText = "ChoiceText";
    // Seconds of the fade-in and of the press lock after opening.
    static constexpr float FadeSeconds = OptionFadeIn::FadeSeconds;
    static constexpr float InputLockSeconds = 0.5f;
    static constexpr float PartnerPickSeconds = 1.0f;

    void Init() override;
    void Remap() override;
    void ExecuteAfterOneFrame() override;
    // The choice button is shown exactly when on, the off image exactly when not.
    virtual void ActivateChoice(bool on);
    virtual void InitComponent();

    // The option's in-story product of the current episode, by its key; null for a free option.
    static const LocalProductData* FindProduct(const ChoiceItemCommand* option);
    // The user holds at least one piece of the product (false for null).
    static bool IsOwned(const LocalProductData* product);
    // When the player's tickets or rubies do not cover the product, opens the shop on its ruby
    // tab with the shortage marker and answers true.
    static bool OpenShopIfShort(const LocalProductData& product);
    // The product looked up when the button was set up; none for a free option.
    const std::optional<LocalProductData>& Product() const { return m_product; }
    // A purchase of the option is waiting for the server.
    bool IsPurchasing() const { return m_purchasing; }

    void OnClickButton();
    void StartChoice(bool showWaiting, bool premium);
    // The partner picked this option: shown and blinking, presses ignored, selected after
    // PartnerPickSeconds.
    void OnChoiceByPartner();
    void Animate(float delay);
    void SetButtonAlpha(float alpha);
    void SetChoiceText(const std::string& text);
    void SetInteractable(bool on);
    bool IsFinishAnim() const { return m_fadeIn.Finished(); }
    int CommandId() const;
    const ChoiceParam& Param() const { return m_param; }
    bool IsInputLocked() const { return m_inputLocked; }
    bool IsBlinking() const { return m_blinking; }

    void Update() override;
    void OnDestroy() override;

protected:
    platform::Ref<platform::ui::Button> m_button;
    platform::Ref<platform::scene::GameObject> m_offImage;
    platform::Ref<platform::ui::Text> m_text;
    ChoiceParam m_param;
    bool m_hasParam = false;
    bool m_showText = true;
    std::optional<LocalProductData> m_product;

private:
    void Execute();
    GroupScenarioPlaybackController* Playback() const;
    // Buys the unowned premium option in a solo game, then starts the choice.
    void Purchase();

    platform::Ref<platform::ui::CanvasGroup> m_group;
    bool m_inputLocked = true;
    bool m_blinking = false;
    float m_blinkClock = 0;
    // Seconds since InitComponent; the appear and the unlock run from it.
    float m_clock = 0;
    // -1: no appear running; else the clock at which the fade starts.
    OptionFadeIn m_fadeIn;
    // Seconds until the partner's pick is selected here; -1 while none is pending.
    float m_partnerPickIn = -1;
    platform::Ref<TRUIBase> m_waiting;
    bool m_purchasing = false;
};

// A plain option without a background.
class ChoiceNormalBtnItem : public ChoiceBtnItem {
    PF_COMPONENT(ChoiceNormalBtnItem, ChoiceBtnItem)
};

// A plain option when the block uses a background.
class ChoiceHalfBtnItem : public ChoiceBtnItem {
    PF_COMPONENT(ChoiceHalfBtnItem, ChoiceBtnItem)
};

// An option shown as a picture; its off state only stops it being pressed.
class ChoiceImageBtnItem : public ChoiceBtnItem {
    PF_COMPONENT(ChoiceImageBtnItem, ChoiceBtnItem)
public:
    // The option's picture is the resource "images/<AssetName>", ".png" added when the name
    // has no extension, read through the current resource provider.
    static constexpr const char* PictureFolder = "images/";
    static std::string PictureName(const std::string& assetName);

    void InitComponent() override;
    void ActivateChoice(bool on) override;
};

// An option open only while its scenario flag holds; "FlagBtn" runs OnClickFlag.
class ChoiceFlagBtnItem : public ChoiceBtnItem {
    PF_COMPONENT(ChoiceFlagBtnItem, ChoiceBtnItem)
public:
    static constexpr const char* NameFlagBtn = "FlagBtn";
    void InitComponent() override;
    std::function<void()> OnClickFlag;
};

// A premium option not owned yet: its price shows in "FrameAssetNumber" with the ruby icon,
// and a press buys it (or opens the shop when the balance is short) before it is chosen.
class ChoicePremiumBtnItem : public ChoiceBtnItem {
    PF_COMPONENT(ChoicePremiumBtnItem, ChoiceBtnItem)
public:
    static constexpr const char* NameFrameAssetNumber = "FrameAssetNumber";
    void InitComponent() override;
    // Writes another amount into the price frame.
    void SetAssetNum(int amount);

private:
    platform::Ref<FrameAssetNumber> m_frame;
};

}  // namespace game
