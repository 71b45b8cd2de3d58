// EndingRankPageWindow: the page shown when a chapter ends in an ending ("Windows/EndingRankPage",
// data "ending_id"). It asks the server for the drama's ending list and shows whether the ending
// reached is the true end or another end, with its title and description. GameUIManager::
// OpenEndingRank keeps it and opens it again with new data; Continue hides it (the opener's
// completion callback then leads to the review and the title).
#pragma once

#include <cstdint>
#include <optional>

#include "api/EndingRecords.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "ui/TRUIWindow.h"

namespace platform::ui {
class Text;
}  // namespace platform::ui

namespace game {

// End is never entered: the page leaves by hiding itself from Wait.
enum class EndingRankState : std::int32_t { None = 0, Init = 1, Wait = 2, End = 3 };
PF_ENUM_NAMES(EndingRankState, None, Init, Wait, End)

class EndingRankPageWindow : public TRUIWindow {
    PF_COMPONENT(EndingRankPageWindow, TRUIWindow)
public:
    static void Describe(platform::scene::Schema<EndingRankPageWindow>& s);

    static constexpr const char* KeyEndingId = "ending_id";

    // Set in the template: the two panels and the texts on them.
    platform::Ref<platform::scene::Transform> m_TrueEnd;
    platform::Ref<platform::scene::Transform> m_AlternateEnd;
    platform::Ref<platform::ui::Text> m_TitleTrue;
    platform::Ref<platform::ui::Text> m_TitleAlternate;
    platform::Ref<platform::ui::Text> m_Detail;

    // Both panels hidden and the texts emptied (a kept page shows nothing of its last ending),
    // the buttons idle until the new list has been asked for; then the base open.
    void Open() override;
    void Resume() override;
    // Takes "ending_id" when the data holds it and asks for the ending list.
    void ExecuteAfterOneFrame() override;
    void OnDestroy() override;

    // The controls, acting only in Wait. Continue in solo play makes the next title visit show
    // the ending tutorial, then hides the page.
    void OnClickContinue();
    void OnClickMenu();

    EndingRankState State() const { return state; }
    std::int32_t EndingId() const { return endingId; }
    std::int32_t PlayerId() const { return playerId; }
    // The list of the last request; none before its answer or when it failed.
    const std::optional<EndingListResponse>& EndingList() const { return endingList; }

private:
    // The request step: the player data when there is none ("010009"), then the ending list
    // ("050023"), behind the gauge loading modal. Answers of an earlier opening are dropped.
    void RequestEndingList();
    void RequestList(std::uint32_t request, const UserScenarioSaveData& save);
    void ShowRank();
    void HideLoading();

    EndingRankState state = EndingRankState::None;
    std::int32_t endingId = 0;
    std::int32_t playerId = 0;
    std::optional<EndingListResponse> endingList;

    platform::Ref<TRUIBase> m_loading;
    std::uint32_t m_request = 0;  // the opening whose answers count
    bool m_buttonsBound = false;
};

}  // namespace game
