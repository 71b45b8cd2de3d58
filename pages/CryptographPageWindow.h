// CryptographPageWindow: the cipher-puzzle page. GameUIManager::OpenCryptograph opens it with the
// puzzle under "cryptograph_data" and the action that takes its outcome under "on_result". The
// page shows the clue pictures on a paged row, one dial-lock wheel per code entry (at most six),
// the lives, the shared event countdown and the hint button; OK judges the wheels. Every page
// event goes through an event queue that, in group play, is published on the local player's
// "cs"/"cid" and waits for the partner, so that both devices move through Open, Input, the
// outcome and Close together; the player who is not the input person takes over the input
// person's outcome. Closing sets the flags the story branches on and the code-result figures,
// then hands the outcome to "on_result".
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "base/CryptographData.h"
#include "groupplay/RealtimeProperties.h"
#include "platform/core/Object.h"
#include "ui/TRUIWindow.h"

namespace platform::ui {
class Button;
class Image;
}  // namespace platform::ui

namespace game {

class CryptoDiallockItem;
class CryptoHintDialogItem;
class CryptoSelectHintDialogItem;
class CryptoTimerItem;
class FlickButtonUI;
class GroupScenarioPlaybackController;
class RealtimePlayer;
class RealtimeSession;
class ScrollRectSnap;
class TRUIBase;

class CryptographPageWindow : public TRUIWindow {
    PF_COMPONENT(CryptographPageWindow, TRUIWindow)
public:
    static void Describe(platform::scene::Schema<CryptographPageWindow>& s);

    // Keys of the page data.
    static constexpr const char* KeyData = "cryptograph_data";
    static constexpr const char* KeyOnResult = "on_result";
    // Optional: the playback controller of this device's group play; absent, the running
    // story's. Only a second device in one process passes its own.
    static constexpr const char* KeyPlayback = "GroupScenarioPlaybackController";
    // Optional: a std::function<bool()> that tells whether no menu or modal is in the way
    // (the game screen's IsMenuEnd); absent, nothing is in the way.
    static constexpr const char* KeyMenuEnd = "is_menu_end";
    // Optional: the game header (a platform::Ref<platform::scene::GameObject>) the page sits
    // below, or above while a hint dialog shows.
    static constexpr const char* KeyHeader = "game_header";
    using ResultAction = std::function<void(const CryptographResult&)>;
    using MenuEndQuery = std::function<bool()>;

    static constexpr int MaxPictures = 5;
    static constexpr int MaxWheels = 6;
    // A penalty count the server reports above this ends the puzzle at once.
    static constexpr int PenaltyLimit = 3;
    static constexpr float PenaltyNoticeSeconds = 5;
    static constexpr float TimeIsUpNoticeSeconds = 2;

    void Remap() override;
    void OnFinal() override;
    void Open() override;
    void Resume() override;
    void Update() override;

    // The puzzle; none when the page was opened without one. Mutable for the hint selection
    // dialog, which sorts HintDataList in place.
    std::optional<CryptographData>& CryptoData() { return m_data; }
    const std::optional<CryptographData>& CryptoData() const { return m_data; }
    const CryptographResult& Result() const { return m_result; }
    CryptoSelectHintDialogItem* SelectHintDialog() const;
    CryptoHintDialogItem* HintDialog() const;
    bool IsDispTimeIsUp() const { return m_dispTimeIsUp; }
    bool IsDispPenalty() const { return m_dispPenalty; }
    bool IsInputPerson() const { return m_data && m_data->IsInputPerson; }
    // Close has been published; the page hides once every player shows Close.
    bool IsCloseRequested() const { return m_closeRequested; }
    bool IsResultReceived() const { return m_resultReceived; }
    const std::deque<CryptographEvent>& EventQueue() const { return m_events; }
    // The wheels, in order; null where the template has none.
    CryptoDiallockItem* Wheel(int index) const;

    // The OK button: judges the wheels (the input person only, once).
    void OnClickOk();
    // The hint button: opens the hint selection dialog in front of the header and countdown.
    void OnClickHint();
    // The menu button: the in-game menu modal.
    void OnClickMenu();
    // The shared countdown ran out.
    void OnTimeIsUp();
    // The hint selection dialog hid.
    void OnCloseSelectHintDialog();
    // Recomputes each hint's lock and price from the episode's products and the user's
    // holdings; shows "BtnHint" only when the puzzle has hints.
    void UpdateHintData();

    // The group playback this page's events go through; null outside group play.
    GroupScenarioPlaybackController* Playback() const;

    // The first form of the page's input, kept for the desktop's typed code: judges `result`'s
    // input data against the code as OK would (the input person only, once).
    const std::optional<CryptographData>& Puzzle() const { return m_data; }
    bool SubmitResult(const CryptographResult& result);

private:
    void InitComponent();
    // "BtnOk", "BtnHint" and "BtnMenu" call their handlers at once.
    void BindButtons();
    void StartEventTimer();
    // Places the page just below the game header (or the countdown), or above both.
    void ArrangeDrawOrder(bool behind);
    void EnqueueEvent(CryptographEvent e);
    void ProcessEventQueue();
    void WatchPartnerResult();
    void TryOpenTimeIsUp();
    void CloseWhenAllClosed();
    void SetResult(CryptographResultType type, std::string input);
    // Takes the answer check's outcome and queues it, then Close.
    void Judge(const CryptographResult& checked);
    // The flags, lives, countdown and server-log figures of the outcome, as the page closes.
    void ApplyResult();
    // The session whose room the page publishes to; null outside a joined room.
    RealtimeSession* Session() const;
    RealtimePlayer* FirstOtherPlayer() const;

    std::optional<CryptographData> m_data;
    ResultAction m_onResult;
    MenuEndQuery m_menuEnd;
    CryptographResult m_result;
    std::deque<CryptographEvent> m_events;
    bool m_resultReceived = false;
    bool m_closeRequested = false;
    bool m_dispTimeIsUp = false;
    bool m_dispPenalty = false;
    bool m_finalDone = false;
    platform::Ref<GroupScenarioPlaybackController> m_playback;
    platform::Ref<TRUIBase> m_waitingModal;
    platform::Ref<platform::scene::GameObject> m_header;
    platform::Ref<CryptoTimerItem> m_countdown;
    std::uint64_t m_timeUpHandler = 0;
    std::uint64_t m_noticeHandler = 0;

    platform::Ref<platform::ui::Image> m_pictures[MaxPictures];
    platform::Ref<platform::scene::GameObject> m_dots[MaxPictures];
    platform::Ref<CryptoDiallockItem> m_wheels[MaxWheels];
    // The template's rows of wheels and of dots: their centre and the step between two.
    std::optional<std::pair<float, float>> m_wheelRow;
    std::optional<std::pair<float, float>> m_dotRow;
    platform::Ref<ScrollRectSnap> m_scroll;
    platform::Ref<FlickButtonUI> m_leftArrow;
    platform::Ref<FlickButtonUI> m_rightArrow;
    platform::Ref<platform::scene::GameObject> m_partnerNotice;
    platform::Ref<CryptoSelectHintDialogItem> m_selectHintDialog;
    platform::Ref<CryptoHintDialogItem> m_hintDialog;
    platform::Ref<platform::scene::GameObject> m_timeUpNotice;
    platform::Ref<platform::scene::GameObject> m_lifeGauge;
    platform::Ref<platform::scene::GameObject> m_hintButton;
};

}  // namespace game
