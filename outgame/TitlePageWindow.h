// TitlePageWindow: the title page of a drama package ("Windows/TitlePage", opened by the title
// scene's TitleScreen). It starts the drama over (in group play once the partner agrees),
// switches between the solo and the group package and leads to the ending list and its tutorial.
#pragma once

#include <cstdint>
#include <optional>

#include "api/EndingRecords.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "ui/TRUIWindow.h"

namespace platform::ui {
class Button;
}  // namespace platform::ui

namespace game {

enum class TitlePageState : std::int32_t {
    IDLE = 0,
    WAIT_SYNC = 1,
    WAIT_REQUEST_START_OVER = 2,
    NEED_REQUEST_START_OVER = 3,
    END = 4,
};
PF_ENUM_NAMES(TitlePageState, IDLE, WAIT_SYNC, WAIT_REQUEST_START_OVER, NEED_REQUEST_START_OVER, END)

class TitlePageWindow : public TRUIWindow {
    PF_COMPONENT(TitlePageWindow, TRUIWindow)
public:
    // The buttons are named after the methods they call with the "OnClick" left out
    // ("BtnNewGame" calls NewGame, which is OnClickNewGame); the unlock control and the menu
    // button carry the full names.
    static void Describe(platform::scene::Schema<TitlePageWindow>& s);

    static constexpr const char* BtnEndingList = "BtnEndingList";
    static constexpr const char* BtnNewGame = "BtnNewGame";
    static constexpr const char* BtnPlaySolo = "BtnPlaySolo";
    static constexpr const char* BtnPlayGroup = "BtnPlayGroup";
    static constexpr const char* ImageNew = "ImageNew";
    static constexpr const char* PanelEndingReleased = "PanelEndingReleased";

    static constexpr const char* EndingTutorialPage = "Windows/EndingTutorialPage";
    // The out-of-story choice both players pick to start the drama over together.
    static constexpr std::int32_t NewGameChoice = 2;

    // Set by the ending rank page after a solo ending: the next title visit opens the ending
    // tutorial. Cleared by the title page once the drama has more than one ending, and by the
    // ending tutorial when it goes back to the title.
    static inline bool ShowSoloTutorial = false;

    void Remap() override;
    void Open() override;
    void Resume() override;

    // Each acts only in IDLE (the unlock control logs first, whatever the state).
    void OnClickNewGame();
    void OnClickNewSoloGame();
    void OnClickNewGroupGame();
    void OnClickUnlockEnding();
    void OnClicEndingList();
    void OnClickMenu();

    TitlePageState State() const { return state; }
    bool HasOpenEndings() const { return hasOpenEndings; }
    bool IsEndingNew() const { return isEndingNew; }
    bool IsReleasePanelShown() const { return isReleasePanelShown; }
    std::int32_t PlayerId() const { return playerId; }
    // None until the ending list of this opening has arrived.
    const std::optional<EndingListResponse>& EndingList() const { return endingList; }

private:
    void GetEndingList();
    void ReadEndingState();
    void UpdateTitleButtons();
    // Sends the start-over request once; a failed send goes again after the retry schedule's
    // waits, then after the player's OK on the network message.
    void RequestStartOver();
    void OnStartOverDone(std::int32_t dramaId);
    void RecordReleasePanelShown();
    void ShowLoading();
    void HideLoading();
    void HideWaiting();

    static void SetShown(platform::scene::Transform* t, bool shown);
    static void SetInteractable(platform::ui::Button* button, bool on);

    platform::Ref<platform::ui::Button> m_btnEndingList;
    platform::Ref<platform::ui::Button> m_btnNewGame;
    platform::Ref<platform::ui::Button> m_btnPlaySolo;
    platform::Ref<platform::ui::Button> m_btnPlayGroup;
    platform::Ref<platform::scene::Transform> m_imageNew;
    platform::Ref<platform::scene::Transform> m_panelEndingReleased;

    bool hasOpenEndings = false;
    bool isEndingNew = false;
    bool isReleasePanelShown = false;
    TitlePageState state = TitlePageState::IDLE;
    std::int32_t playerId = 0;
    std::optional<EndingListResponse> endingList;

    bool m_buttonsBound = false;
    // Each opening counts up, so that answers to the requests of an earlier opening are dropped.
    int m_opening = 0;
    platform::Ref<TRUIBase> m_loading;
    platform::Ref<TRUIBase> m_waiting;
};

}  // namespace game
