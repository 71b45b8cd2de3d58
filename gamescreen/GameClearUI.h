// GameClearUI: the chapter-clear screen. GameUIManager loads it from "GAME_CLEAR_UI", hides it,
// and opens it at a chapter's end (ShowGameClearUI) or for a ticket count-up (ShowGetTicket).
// The clear sequence runs its panels in turn: the chapter-complete panel with the ruby bonus
// flying into the counter; in group play after chapter 1 of a chapter-locked drama, the
// exchange with the partner about the chapter unlock; the ticket bonus for a rewarded video;
// the store review after chapter 4; the next-chapter panel, whose button takes the chapter's
// cost in tickets and hands the next chapter to the finish callback.
//
// The template's children are found by name (the names below); the clear sound is the asset
// field "clearSE".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gamescreen/IGameClearUI.h"
#include "gamescreen/ScenarioRef.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Object.h"
#include "platform/routine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/TRUIRoles.h"

namespace game {

class AssetInfo;
class FrameAssetNumber;

enum class ClearButtonState : std::int32_t { CanTouch = 0, CantTouch = 1 };
PF_ENUM_NAMES(ClearButtonState, CanTouch, CantTouch)

class GameClearUI : public TRUIGameComponent, public IGameClearUI {
    PF_COMPONENT(GameClearUI, TRUIGameComponent)
public:
    static void Describe(platform::scene::Schema<GameClearUI>& s);

    // The counter and the menu button.
    struct Common {
        platform::Ref<AssetInfo> assetInfo;
        platform::Ref<platform::ui::Button> Menu;
    };
    // The chapter-complete panel with the ruby bonus.
    struct BonusRuby {
        platform::Ref<platform::scene::GameObject> Parent;
        platform::Ref<platform::ui::Image> Title;
        platform::Ref<platform::scene::GameObject> RubyImages;  // the ruby picture and amount
        platform::Ref<platform::ui::Image> RubyImage;           // where the fly-in starts
        platform::Ref<platform::ui::Image> RubyEffectImage;     // the image that flies
        platform::Ref<platform::ui::Image> RubyNumMulti;
        platform::Ref<platform::ui::Text> RubyNumText;
        platform::Ref<platform::ui::Text> TextHigh;
        platform::Ref<platform::ui::Text> TextLow;
        platform::Ref<platform::ui::Button> Button;
        std::shared_ptr<platform::audio::AudioClip> clearSE;
        ClearButtonState ButtonState = ClearButtonState::CantTouch;
        std::function<void()> OnFinished;
    };
    // The ticket panel.
    struct BonusTickt {
        platform::Ref<platform::scene::GameObject> Parent;
        platform::Ref<platform::ui::Image> Title;
        platform::Ref<platform::scene::GameObject> TicktImages;
        platform::Ref<platform::ui::Image> TicktImage;
        platform::Ref<platform::ui::Image> TicktEffectImage;
        platform::Ref<platform::ui::Image> TicktNumMulti;
        platform::Ref<platform::ui::Text> TicktNumText;
        platform::Ref<platform::ui::Button> Button;
        ClearButtonState ButtonState = ClearButtonState::CantTouch;
        std::function<void()> OnFinished;
    };
    // The next-chapter panel.
    struct NextChapter {
        platform::Ref<platform::scene::GameObject> Parent;
        platform::Ref<platform::ui::Image> Title;
        platform::Ref<platform::ui::Text> Text;
        platform::Ref<platform::ui::Button> Button;
        ClearButtonState ButtonState = ClearButtonState::CantTouch;
        std::function<void(const ScenarioRef&)> OnFinished;
    };

    // Names of the template's children.
    static constexpr const char* NameAssetInfo = "AssetInfo";
    static constexpr const char* NameMenu = "MenuButton";
    static constexpr const char* NameRubyBonus = "RubyBonus";
    static constexpr const char* NameTicketBonus = "TicketBonus";
    static constexpr const char* NameNextChapter = "NextChapter";

    // Seconds: the pause before a fly-in, and the fly-in itself.
    static constexpr double FlyInDelay = 1.0;
    static constexpr double FlyInSeconds = 1.0;
    static constexpr const char* ClearSEChannel = "GameClearSE";

    // The realtime layer's hook for the partner's chapter-purchase flag (event 16); the screen
    // installs its handler when it is created and takes it away when it is destroyed.
    static void ReceiveChapterPurchaseEvent(bool allChaptersUnlocked);

    void Awake() override;
    void OnDestroy() override;

    // IGameClearUI.
    using TRUIGameComponent::Hide;
    void Open() override { TRUIGameComponent::Open(); }
    void Hide() override { TRUIGameComponent::Hide(); }
    void ClearEventStart(std::function<void(const ScenarioRef&)> onFinish) override;
    void GetTicketEventStart(std::int32_t count, std::function<void()> onFinished) override;
    void SetCurrentScenario(const ScenarioRef& current) override { CurrentScenario = current; }
    void SetNextScenarios(std::vector<ScenarioRef> next) override { NextScenarios = std::move(next); }

    // The chapter purchase panel closed: the screen shows again and goes on at the next-chapter
    // panel.
    void ChaptterPurchaseEnd();

    // Button handlers; a tap while its panel is CantTouch is ignored.
    void OnInGameMenu();
    void OnClickRubyBonus();
    void OnClickTicketBonus();
    void OnClickNextChapterNext();

    ScenarioRef CurrentScenario;
    std::vector<ScenarioRef> NextScenarios;  // the first is offered
    std::function<void(const ScenarioRef&)> OnClearEventFinished;

    const Common& CommonPanel() const { return m_common; }
    const BonusRuby& RubyPanel() const { return m_rubyBonus; }
    const BonusTickt& TicketPanel() const { return m_ticketBonus; }
    const NextChapter& NextPanel() const { return m_nextEpisdode; }
    const ScenarioRef& SelectedScenario() const { return m_selectedScenario; }
    bool PartnerDataReceived() const { return m_partnerDataReceived; }

private:
    void SetClearSE(std::shared_ptr<platform::audio::AudioClip> clip) {
        m_rubyBonus.clearSE = std::move(clip);
    }
    void FindParts();
    void BindButtons();
    void OnPartnerChapterPurchase(bool allChaptersUnlocked);

    platform::routine::Routine EpisodeClearProcess(std::function<void()> after);
    platform::routine::Routine RubyProcess(std::int32_t amount);
    void AfterClear();
    platform::routine::Routine WaitPartnerChapterPurchesData();
    void ChapterPurchesCheckEnd();
    platform::routine::Routine TicketAdBounusProcess(std::function<void(std::int32_t)> result);
    platform::routine::Routine TicketProcess(std::int32_t count, std::function<void()> finished);
    platform::routine::Routine NextEpisodeProcess(std::function<void(const ScenarioRef&)> finish);
    platform::routine::Routine FlyIn(platform::ui::Image* from, platform::ui::Image* effect,
                                     platform::scene::Transform* to);
    // Waits until a fresh user status has arrived (the request resent on the retry schedule).
    platform::routine::Routine WaitUserStatus();
    void NextChapterFinish(const ScenarioRef& next);
    void ShowNextChapterCost(const ScenarioRef& next);
    void SetMenuInteractable(bool on);
    void SetAddButtonInteractable(bool on);
    ScenarioRef OfferedScenario() const;

    Common m_common;
    BonusRuby m_rubyBonus;
    BonusTickt m_ticketBonus;
    NextChapter m_nextEpisdode;
    platform::Ref<FrameAssetNumber> m_nextCost;  // under the next-chapter button
    ScenarioRef m_selectedScenario;
    bool m_partnerDataReceived = false;
    bool m_partnerAllChaptersUnlocked = false;
    bool m_partsFound = false;
};

}  // namespace game
