// EndingListPageWindow: the drama's endings as banners, each read again for a ticket when it
// was reached or unlocked for rubies when not (in group play only once the partner agreed),
// with a house ad below. The title page opens it with "is_title" true, the in-game menu outside
// a chapter with no data, and GameUIManager::OpenEndingList inside a chapter with "IsUIManager"
// false; each keeps the page and re-opens it, and every opening asks the server for the list.
#pragma once

#include <cstdint>
#include <optional>

#include "api/EndingRecords.h"
#include "platform/routine/Routine.h"
#include "platform/ui/Text.h"
#include "ui/TRUIWindow.h"

namespace game {

class AdItem;
class EndingListManager;
class ModalEndingList;

// Send and End are never entered.
enum class EndingListState : std::int32_t {
    None = 0,
    Init = 1,
    Modal = 2,
    OpenList = 3,
    Wait = 4,
    Sync_ticket = 5,
    Sync_ruby = 6,
    Send = 7,
    End = 8,
};

class EndingListPageWindow : public TRUIWindow {
    PF_COMPONENT(EndingListPageWindow, TRUIWindow)
public:
    static constexpr const char* KeyIsUIManager = "IsUIManager";
    static constexpr const char* KeyIsTitle = "is_title";
    static constexpr const char* PagePath = "Windows/EndingListPage";
    // Added to the ending id to make the out-of-story choice both players must agree on.
    static constexpr std::int32_t GroupChoiceBase = 1000;
    // The pause after the unlock request before the ending starts.
    static constexpr double OpenEndingPauseSeconds = 0.5;
    static void Describe(platform::scene::Schema<EndingListPageWindow>& s);

    void Awake() override;
    void Open() override;
    // Reads the opening data: "IsUIManager" when present, else "is_title" (a flag not given
    // keeps its value from the last opening), and shows the page texts.
    void Init() override;
    void Resume() override;
    void Update() override;

    // The controls. Back and the rows act only in Wait.
    void OnClickBack();
    void OnClickMenu();
    void OnClickCloseModal();
    void OnClickRead(int index);
    void OnClickOpenFlag(int index);
    // The in-game close: GameUIManager::CloseAllModals, then the page hides.
    void Close();

    // The loaded group save the ending requests carry (an empty record, logged, without one):
    // the current drama's id when it has none or with currentDrama, the partner's nickname when
    // it names no partner. The title and ending rank pages send it too.
    static std::shared_ptr<UserScenarioSaveData> RequestSave(bool currentDrama = false);

    // False when the in-game UI opened the page.
    bool IsUIManager() const { return m_isUIManager; }
    bool IsTitle() const { return m_isTitle; }
    EndingListState State() const { return m_state; }
    std::int32_t PlayerId() const { return m_playerId; }
    // The list last received, sorted by priority; none when the request failed.
    const std::optional<EndingListResponse>& Endings() const { return m_endingListResponse; }
    EndingListManager* List() const { return m_list.Get(); }
    AdItem* Ad() const { return m_AdItem.Get(); }

private:
    platform::routine::Routine SendGetEndingList();
    platform::routine::Routine SendOpenEnding(std::int32_t endingId);
    void BuildEndingList();
    // With isTitle at once, else after the confirmation's OK.
    // With enough (or chapters free) the ending starts towards `next`; else the shop opens on
    // its tab with "not_enough". Only in Wait.
    void StartOrOpenShop(int index, bool enough, EndingListState next, const char* tab);
    void StartEnding(int index, EndingListState next);
    void SyncEndingList(int index);
    // Deletes save slot 1 of the first episode with its backup and starts the episode with the
    // ending as its goal.
    void StartFirstEpisode(std::int32_t endingId, bool groupIdentity);
    void HideWaiting();
    static bool AnyReached();

    bool m_isUIManager = true;
    bool m_isTitle = false;
    EndingListState m_state = EndingListState::None;
    platform::Ref<ModalEndingList> m_notice;
    std::int32_t m_playerId = -1;
    std::optional<EndingListResponse> m_endingListResponse;
    platform::Ref<platform::scene::Transform> m_scrollView;
    platform::Ref<EndingListManager> m_list;
    platform::Ref<platform::ui::Text> m_TitleText;
    platform::Ref<platform::ui::Text> m_DetailText;
    platform::Ref<AdItem> m_AdItem;

    platform::Ref<TRUIBase> m_waiting;
    platform::routine::RoutineHandle m_listRoutine;
};

}  // namespace game
