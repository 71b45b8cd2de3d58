// ModalTicketBounusAd: offers a ticket bonus for watching a rewarded video after a chapter. The
// chapter-clear screen opens it, sets TicketNum and waits for OnFinished, which runs once with
// the granted asset group id and amount, or (0, 0) when nothing was granted; the dialog then
// closes. While a video plays or its reward is being claimed, close and the back key do nothing.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/routine/Routine.h"
#include "platform/ui/Text.h"
#include "ui/TRUIModal.h"

namespace game {

class ModalTicketBounusAd : public TRUIModal {
    PF_COMPONENT(ModalTicketBounusAd, TRUIModal)
public:
    static void Describe(platform::scene::Schema<ModalTicketBounusAd>& s);

    static constexpr const char* MessageKey = "GSD18_L28_MESSAGE";
    static constexpr const char* ButtonKey = "GSD18_L28_BUTTON";
    static constexpr const char* NoAdKey = "NO_AD_ERROR";

    // Set in the template.
    platform::Ref<platform::ui::Text> m_messageText;
    platform::Ref<platform::ui::Text> m_buttomText;
    platform::Ref<platform::scene::GameObject> m_safeArea;
    platform::Ref<platform::ui::Text> m_ticketNum;

    // Called once when the dialog finishes; (0, 0) means nothing was granted.
    std::function<void(std::int32_t assetGroupId, std::int32_t assetNum)> OnFinished;

    // The number shown in m_ticketNum, read back as a decimal integer (0 when it is none).
    std::int32_t TicketNum() const;
    void SetTicketNum(std::int32_t count);
    // A video is being shown or its reward is being claimed.
    bool ShowingAd() const { return m_showingAd; }

    void Awake() override;
    void OnOpen() override;
    void Update() override;
    // A close from outside (the UI manager's back key, a close of all modals) is refused while
    // a video shows or its reward is claimed; otherwise it finishes the dialog with (0, 0).
    using TRUIModal::Hide;
    void Hide() override;
    // A dialog that ends without finishing (destroyed with its scene) still reports (0, 0).
    void OnFinal() override;

    // Starts the video bonus unless a video is already showing.
    void OnAdvertisementButton();
    // Unless a video is showing: OnFinished (0, 0) and close.
    void OnClickClose();

private:
    platform::routine::Routine PlayRoutine();
    // Takes OnFinished, clears it, calls it with the amounts when it was set, closes the dialog.
    void Finish(std::int32_t assetGroupId, std::int32_t assetNum);
    // The "NO_AD_ERROR" message, whose OK finishes with (0, 0).
    void ShowNoAdMessage();
    void ClaimBonus();

    bool m_showingAd = false;
    bool m_finished = false;
};

}  // namespace game
