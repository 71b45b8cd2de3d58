/*
 * Loads the HUD of the game screen and keeps its play and stop buttons, the saved auto-play
 * preference and the group playback in step. A press writes the preference first and then
 * refreshes the buttons and playback from it. Opening the menu notes whether playback was already
 * paused, pauses it, and leaves an event with the manager that decides on resuming when the menu
 * ends. Two static flags carry one-time requests into this flow from elsewhere.
 */
#include "gamescreen/GameHeaderUI.h"

#include "engine/RunningStory.h"
#include "gamescreen/GameUI.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/VoiceChatButtonItem.h"
#include "groupplay/GroupScenarioPlaybackController.h"
#include "outgame/ModalCommonMenu.h"
#include "pages/ItemSearch.h"
#include "pages/ModalBalloonHelp.h"
#include "platform/anim/Animator.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/I18nComponent.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabManager.h"
#include "ui/PrefabTables.h"

namespace game {

using platform::log::Log;
using platform::scene::GameObject;

namespace {

PF_STATIC_RESET(GameHeaderUI_Statics, [] { GameHeaderUI::ResetStatics(); });

// The running story's group playback; null in solo play.
GroupScenarioPlaybackController* Playback() { return GroupScenarioPlaybackController::OfRunningStory(); }

// The preference that RunningStory::IsAutoPlay reads.
void ChangeOutoPlay(bool on) {
    platform::storage::Preferences::SetInt("auto_play", on ? 1 : 0);
    if (!platform::storage::Preferences::Save()) Log::Warning("The auto play setting could not be saved");
}

// Buttons are looked up by name and may be absent, so a null one is passed over.
void SetShown(const platform::Ref<platform::ui::Button>& button, bool shown) {
    if (button) button->GetGameObject().SetActive(shown);
}

}  // namespace

void GameHeaderUI::Describe(platform::scene::Schema<GameHeaderUI>& s) {
    s.Ref("m_onChoiseShowUI", &GameHeaderUI::m_onChoiseShowUI)
        .Ref("m_menuBotton", &GameHeaderUI::m_menuBotton)
        .Ref("m_voiceChatButtonItem", &GameHeaderUI::m_voiceChatButtonItem)
        .Ref("m_headerText", &GameHeaderUI::m_headerText)
        .Method("OnInGameMenu", &GameHeaderUI::OnInGameMenu)
        .Method("OnMenu", &GameHeaderUI::OnMenu);
}

void GameHeaderUI::ResetStatics() {
    DisableAutoPlay = false;
    Request_BallonHelp_PauseStop = false;
}

// The result is written through a captured reference and read right after LoadPrefab, so this
// relies on the callback running before LoadPrefab returns.
IGameUI* GameHeaderUI::Load(platform::scene::Transform& parent) {
    const std::string path = EngineV1PrefabTable::GAME_HEADER_UI();
    IGameUI* hud = nullptr;
    PrefabManager::LoadPrefab(path, &parent, [&hud](GameObject& o) {
        if (!o.GetComponent<I18nComponent>()) o.AddComponent<I18nComponent>();
        // The first component that implements IGameUI wins. A failed cast also writes null to hud,
        // so after a loop without a match the footer is added.
        for (const auto& c : o.Components())
            if ((hud = dynamic_cast<IGameUI*>(c.get()))) break;
        if (!hud) hud = &o.AddComponent<GameUI>();
        hud->Init();
        hud->GenericBtnsMap({});
        hud->GenericTogBtnsMap({});
        // The manager waits for the physics step: a footer's Init has hidden its own object.
        auto* ui = dynamic_cast<TRUIBase*>(hud);
        // The routine goes to a host that is active in the hierarchy: the manager by preference,
        // else the HUD itself. With neither active, ExecuteAfterOneFrame runs at once, without the
        // wait, so that it is not lost.
        GameUIManager* manager = GameUIManager::Instance();
        if (ui && manager && manager->GetGameObject().ActiveInHierarchy())
            manager->StartRoutine(WaitForPhysicsStep(platform::Ref<TRUIBase>(ui)));
        else if (ui && ui->GetGameObject().ActiveInHierarchy())
            ui->StartRoutine(WaitForPhysicsStep(platform::Ref<TRUIBase>(ui)));
        else if (ui)
            ui->ExecuteAfterOneFrame();
    });
    if (!hud) Log::Error("GameHeaderUI: the template GAME_HEADER_UI ({}) does not load; no HUD", path);
    return hud;
}

// The Ref is taken by value so that the routine owns its copy while suspended. It is resolved only
// after the wait, and a null result is skipped.
platform::routine::Routine GameHeaderUI::WaitForPhysicsStep(platform::Ref<TRUIBase> hud) {
    co_yield platform::routine::Wait::FixedUpdate();
    if (auto* ui = dynamic_cast<IGameUI*>(hud.Get())) ui->ExecuteAfterOneFrame();
}

void GameHeaderUI::Init() {
    TRUIGameComponent::Init();
    if (m_menuBotton) {
        // The listener keeps a Ref and tests it before use instead of relying on a bare this
        // pointer.
        platform::Ref<GameHeaderUI> self(this);
        m_menuBotton->OnClick.Add([self] {
            if (self) self->OnInGameMenu();
        });
    }
    // This can already pause group playback, when the auto-play preference is off.
    m_gamePlayerGroupUI.Initialize(*this);
    m_hpGroupUI.Initialize();
    if (m_onChoiseShowUI) m_onChoiseShowUI->SetActive(false);
}

void GameHeaderUI::SetVisible(bool value) {
    // Visible() reports the last value given here; calling the base Open or Hide directly does not
    // change it.
    m_visible = value;
    if (value)
        TRUIGameComponent::Open();
    else
        TRUIGameComponent::Hide();
}

void GameHeaderUI::SetEventInteractable(bool on) {
    if (auto& play = m_gamePlayerGroupUI.Play) play->SetInteractable(on);
    if (auto& stop = m_gamePlayerGroupUI.Stop) stop->SetInteractable(on);
    GameUIManager* manager = GameUIManager::Instance();
    // Without a manager the menu and microphone buttons keep their state, just as when IsEnableQTE
    // is off. The flag is read afresh on each call, for closing as well as for opening.
    if (!manager || !manager->IsEnableQTE) return;
    if (m_menuBotton) m_menuBotton->SetInteractable(on);
    if (m_voiceChatButtonItem) m_voiceChatButtonItem->SetInteractable(on);
}

void GameHeaderUI::OnInGameMenu() {
    // The modal's own callback does nothing; resuming hangs on the manager's menu end event set by
    // PauseUntilMenuEnd.
    ModalCommonMenu::Show([](const UIData&) {});
    PauseUntilMenuEnd();
}

void GameHeaderUI::OnMenu() { PauseUntilMenuEnd(); }

void GameHeaderUI::PauseUntilMenuEnd() {
    // The pause comes before the manager check, so it happens even when there is no manager to
    // report the menu's end.
    m_gamePlayerGroupUI.PauseForMenu();
    GameUIManager* manager = GameUIManager::Instance();
    if (!manager) return;
    platform::Ref<GameHeaderUI> self(this);
    manager->SetMenuEndEvent([self] {
        if (self) self->m_gamePlayerGroupUI.ResumeAfterMenu();
    });
}

void GameHeaderUI::Show_BallonHelp_PauseStop() {
    if (!Request_BallonHelp_PauseStop) return;
    // The map's values are type-erased, so the types stored here count: a reader has to ask for
    // std::string and float exactly.
    auto data = std::make_shared<UIDataMap>();
    (*data)[ModalBalloonHelp::PARAM_HELPTYPE] = std::string(ModalBalloonHelp::HELPTYPE_PAUSESTOP);
    (*data)[ModalBalloonHelp::PARAM_STARTDELAY] = 1.0f;
    ModalFacade::ShowModal<ModalBalloonHelp>(ModalPrefabTable::MODAL_BALLOON_HELP(), std::move(data), nullptr,
                                             false);
    Request_BallonHelp_PauseStop = false;
}

// The play control

void GameHeaderUI::GamePlayerGroupUI::Initialize(GameHeaderUI& header) {
    const platform::scene::Transform& root = header.GetTransform();
    Play = platform::Ref<platform::ui::Button>(FindDescendantComponent<platform::ui::Button>(root, "Play"));
    Stop = platform::Ref<platform::ui::Button>(FindDescendantComponent<platform::ui::Button>(root, "Stop"));
    Wait = platform::Ref<platform::ui::Image>(FindDescendantComponent<platform::ui::Image>(root, "Wait"));
    platform::Ref<GameHeaderUI> self(header);
    if (Play)
        Play->OnClick.Add([self] {
            if (self) self->m_gamePlayerGroupUI.OnPlay();
        });
    if (Stop)
        Stop->OnClick.Add([self] {
            if (self) self->m_gamePlayerGroupUI.OnStop();
        });
    m_waitAnimator = platform::Ref<platform::anim::Animator>(
        Wait ? Wait->GetGameObject().GetComponent<platform::anim::Animator>() : nullptr);
    // With the preference on nothing is done here: the buttons keep the state they were loaded
    // with and playback is not told to resume.
    if (!RunningStory::IsAutoPlay()) ShowPaused();
}

// Leaves the saved preference alone. A pause for the menu can therefore be undone later by
// RefreshPlayState, which reads the player's choice again.
void GameHeaderUI::GamePlayerGroupUI::ShowPaused() {
    SetShown(Stop, false);
    SetShown(Play, true);
    if (GroupScenarioPlaybackController* playback = Playback()) playback->PausePlay();
}

void GameHeaderUI::GamePlayerGroupUI::RefreshPlayState() {
    if (!RunningStory::IsAutoPlay()) {
        ShowPaused();
        return;
    }
    SetShown(Stop, true);
    SetShown(Play, false);
    if (GroupScenarioPlaybackController* playback = Playback()) playback->ResumePlay();
}

void GameHeaderUI::GamePlayerGroupUI::OnStop() {
    ChangeOutoPlay(false);
    ShowPaused();
}

void GameHeaderUI::GamePlayerGroupUI::OnPlay() {
    // Has to precede the refresh, which reads this preference; in the other order a press on Play
    // would show the paused state again.
    ChangeOutoPlay(true);
    RefreshPlayState();
}

void GameHeaderUI::GamePlayerGroupUI::PauseForMenu() {
    const GroupScenarioPlaybackController* playback = Playback();
    // Must be read before ShowPaused, which pauses playback itself and would hide the earlier
    // state. In solo play there is no playback and the flag becomes false.
    isPausedPlayBeforeOpeningMenu = playback && playback->IsPausedPlay();
    ShowPaused();
}

void GameHeaderUI::GamePlayerGroupUI::ResumeAfterMenu() {
    // Playing before the menu and no DisableAutoPlay leads to RefreshPlayState, which still pauses
    // if the preference is off. If either flag is set, the game stays paused and DisableAutoPlay
    // is cleared, so it affects one menu visit only.
    if (!isPausedPlayBeforeOpeningMenu && !DisableAutoPlay) {
        RefreshPlayState();
        return;
    }
    DisableAutoPlay = false;
    ShowPaused();
}

}  // namespace game
