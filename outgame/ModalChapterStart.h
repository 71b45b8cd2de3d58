// ModalChapterStart: offers, for one episode, to continue with the next chapter or to restart
// the current one (the chapter of save slot 1, or 1 without a save), and opens that chapter
// through the server before the game starts it. Continuing, and restarting any chapter after the
// first, need a ticket in the user's status; restarting chapter 1 is free. The server's answer
// brings the new counts. An opener passes "DramaMasterData" and "EpisodeMasterData".
#pragma once

#include <cstdint>
#include <optional>

#include "data/MasterDataRecords.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/TRUIModal.h"

namespace game {

class ModalChapterStart : public TRUIModal {
    PF_COMPONENT(ModalChapterStart, TRUIModal)
public:
    static constexpr const char* KeyDrama = "DramaMasterData";
    static constexpr const char* KeyEpisode = "EpisodeMasterData";
    static constexpr std::int32_t Slot = 1;
    static constexpr const char* TemplatePath = "Prefabs/Modals/ModalChapterStart";

    // The template with the two records on the in-game UI while a chapter plays, else on the
    // out-game one, hiding the other modals; null without either.
    static ModalChapterStart* Show(const DramaMasterData& drama, const EpisodeMasterData& episode);

    // "BtnContinue", "BtnRestartChapter" and "BtnRestartWithTicket" call these by name.
    static void Describe(platform::scene::Schema<ModalChapterStart>& s);

    platform::Ref<platform::ui::Text> m_title;
    platform::Ref<platform::ui::Text> m_start_next_chapter;
    platform::Ref<platform::ui::Text> m_restart_chapter;

    void Awake() override;
    // Fills the texts and shows the one restart button that applies; without either record in
    // the data nothing is filled in and every action does nothing.
    void Init() override;
    // Looks the four buttons up by name, inactive ones included; "block" hides the modal.
    void Remap() override;

    // Opens the next chapter (a ticket needed); the game starts it once the server took it.
    void OnStartEpisode();
    // Asks first, then opens the current chapter again from its start (a ticket needed after
    // the first chapter).
    void OnRestartEpisode();
    // Ends the running drama and returns to the main scene.
    void OnBackToHome();

    // The chapter of save slot 1; 1 without a save or without the records.
    std::int32_t CurrentChapter() const;
    bool Requesting() const { return m_requesting; }

private:
    enum class Opening { Next, Restart };
    // The loading modal and the request; on success this modal hides and the game starts the
    // slot's save as the server left it. A second request while one is out is refused, so a
    // double tap cannot spend two tickets.
    void Request(Opening opening, std::int32_t chapter);
    static bool HasTicket();

    std::optional<DramaMasterData> m_drama;
    std::optional<EpisodeMasterData> m_episode;
    platform::Ref<platform::ui::Button> m_btnRestartChapter;
    platform::Ref<platform::ui::Button> m_btnRestartWithTicket;
    platform::Ref<platform::ui::Button> m_btnContinue;
    platform::Ref<platform::ui::Button> m_block;
    bool m_blockBound = false;
    bool m_requesting = false;
};

}  // namespace game
