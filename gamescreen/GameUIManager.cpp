/*
 * Hosts the in-game screen: it builds the canvas layers a template left out, loads the HUD, text
 * box and other components into them, and opens windows, modals and announces. Awake registers the
 * manager with its layers switched off; BuildScreen completes the layers, switches them on and
 * loads the components; Clear empties them again. Modals and announces are tracked in m_layers and
 * windows in m_windows, where the highest order is the top one. Whether the game canvas takes taps
 * is shared state that opening and closing modals keeps up to date. Story code reaches the text
 * box, HUD and clear screen through accessors that give null when the component is absent.
 */
#include "gamescreen/GameUIManager.h"

#include <charconv>

#include "api/GroupEpisodeRecords.h"
#include "base/InputValidator.h"
#include "base/SceneHelpers.h"
#include "data/DeviceInfoUtil.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "engine/CommandThread.h"
#include "engine/RunningStory.h"
#include "gamescreen/GameHeaderUI.h"
#include "gamescreen/IGameClearUI.h"
#include "gamescreen/IGameUI.h"
#include "outgame/InputNamePageWindow.h"
#include "outgame/ModalCommonMenu.h"
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "ui/ModalAssetShop.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PrefabTables.h"

namespace game {

using platform::log::Log;
using platform::scene::GameObject;
using platform::scene::Transform;

namespace {

// The canvas order of the tap area BuildScreen makes: behind every other canvas.
constexpr int kTapAreaSortingOrder = -30000;

PF_STATIC_RESET(GameUIManager_NameInput, [] { GameUIManager::ResetStatics(); });

// A copy to loop over while closing windows: HideWindow erases from the table, which would
// invalidate an iterator standing on the erased entry.
std::vector<platform::Ref<TRUIBase>> Snapshot(const std::map<int, platform::Ref<TRUIBase>>& table) {
    std::vector<platform::Ref<TRUIBase>> out;
    for (const auto& [order, ui] : table) out.push_back(ui);
    return out;
}

// The whole text has to be one number that fits an int. "12" gives 12 and "-3" gives -3, while "",
// "12a", " 5", "+5" and "99999999999" give nothing. Range checks are left to the caller.
std::optional<int> ParseInt(const std::string& text) {
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

// Stores the entered name as the player's name in the drama, where the user data offers it.
template <class U = UserDataManager>
void StoreCharacterName(const std::string& name) {
    // The test depends on U, so a user data class without SetCharacterName selects the warning
    // branch instead of failing to compile. This is why the function is a template although it is
    // called without arguments for it.
    if constexpr (requires(U & u) { u.SetCharacterName(name); }) {
        if (U* user = U::Instance()) user->SetCharacterName(name);
    } else {
        Log::Warning("The name {} is not stored: the user data keeps no character name", name);
    }
}

std::string I18N(const char* key) {
    MasterDataManager* master = MasterDataManager::Instance();
    return master ? master->I18N(key) : std::string(key);
}

}  // namespace

// The references a template can fill in. BuildScreen makes the canvas, the layers and the tap area
// where they are empty; it makes no camera, and Activate copes without one.
void GameUIManager::Describe(platform::scene::Schema<GameUIManager>& s) {
    s.Ref("UIWrap", &GameUIManager::UIWrap);
    s.Ref("ModalWrap", &GameUIManager::ModalWrap);
    s.Ref("ErrorModalWrap", &GameUIManager::ErrorModalWrap);
    s.Ref("AnnounceWrap", &GameUIManager::AnnounceWrap);
    s.Ref("UICamera", &GameUIManager::UICamera);
    s.Ref("m_CanvasObj", &GameUIManager::m_CanvasObj);
    s.Ref("TapEvent", &GameUIManager::TapEvent);
    s.Field("fadeCanvasInterval", &GameUIManager::fadeCanvasInterval);
}

// Life cycle

void GameUIManager::Awake() {
    // A surplus instance leaves before the registrations below, which would otherwise point at an
    // object about to be destroyed.
    if (DestroyIfNotInstance()) return;
    // AnnounceWrap may still be empty here; BuildScreen hands the layer over again when it has to
    // create one.
    m_layers.Announces().AnnounceObj = AnnounceWrap;
    m_layers.Announces().Owner = platform::Ref<platform::scene::Component>(this);
    IModalHost::RegisterInGame(this);
    // The group event begin's answer brings the penalties of the event.
    GroupEpisodeEventBeginResponse::PenaltyNumSink = [](std::int32_t count) {
        if (GameUIManager* ui = GameUIManager::Instance())
            ui->EventPenaltyNum = count;
        else
            platform::log::Log::Info("The event's penalty count {} has no in-game UI to go to", count);
    };
    // Everything stays off until BuildScreen calls Activate(true).
    Activate(false);
}

void GameUIManager::Start() {
    ModalFacade::RegisterModalInterface(this);
    RunningStory* story = RunningStory::Current();
    const glm::vec2 resolution =
        story ? story->individualConfig().defaultResolution : DeviceInfoUtil::REFERENCE_RESOLUTION;
    UILayerStack::FitScalers(GetGameObject(), resolution, DeviceInfoUtil::GetCanvasMatchRatio());
}

// Makes only what is still missing, so it works on a bare object as well as on a complete
// template, and a repeated call adds no second set. The canvas has to come first because the
// layers are created under *m_CanvasObj, and LoadComponents last because it loads into UIWrap.
void GameUIManager::BuildScreen() {
    auto layer = [](const char* name, Transform& parent, bool group) -> Transform& {
        GameObject& o = GameObject::Create(name, true, &parent);
        if (auto* rect = o.GetTransform().AsRect()) {
            // Anchors from 0 to 1 with no size delta stretch the layer over its parent, so it
            // follows every change of the parent's size.
            rect->SetAnchorMin({0, 0});
            rect->SetAnchorMax({1, 1});
            rect->SetSizeDelta({0, 0});
        }
        if (group) o.AddComponent<platform::ui::CanvasGroup>();
        return o.GetTransform();
    };
    if (!m_CanvasObj) {
        GameObject& canvas = GameObject::Create("GameCanvas", true, &GetTransform());
        canvas.AddComponent<platform::ui::Canvas>().SetSortingOrder(10);
        auto& scaler = canvas.AddComponent<platform::ui::CanvasScaler>();
        scaler.SetUiScaleMode(platform::ui::ScaleMode::ScaleWithScreenSize);
        scaler.SetReferenceResolution({1080, 1920});
        scaler.SetMatchWidthOrHeight(0.5f);
        canvas.AddComponent<platform::ui::GraphicRaycaster>();
        canvas.AddComponent<platform::ui::CanvasGroup>();
        m_CanvasObj = canvas.GetTransform();
    }
    // The game canvas stops taking taps while a modal is open; the modal, error-modal and
    // announce layers above it take theirs through groups of their own.
    auto ownGroup = [](Transform& layerObj) -> Transform& {
        auto* group = layerObj.GetGameObject().GetComponent<platform::ui::CanvasGroup>();
        // ErrorModalWrap is created without a group and gets one here, while ModalWrap and
        // AnnounceWrap keep the group the first lambda gave them.
        if (!group) group = &layerObj.GetGameObject().AddComponent<platform::ui::CanvasGroup>();
        group->SetIgnoreParentGroups(true);
        return layerObj;
    };
    // UIWrap gets no group of its own, so the windows and components in it stop taking taps
    // together with the canvas. The later siblings are drawn over it in the order they are
    // created.
    if (!UIWrap) UIWrap = layer("UIWrap", *m_CanvasObj, false);
    if (!ModalWrap) ModalWrap = ownGroup(layer("ModalWrap", *m_CanvasObj, true));
    if (!ErrorModalWrap) ErrorModalWrap = ownGroup(layer("ErrorModalWrap", *m_CanvasObj, false));
    if (!AnnounceWrap) {
        AnnounceWrap = ownGroup(layer("AnnounceWrap", *m_CanvasObj, true));
        // Awake passed on an empty reference in this case; without this line announces would have
        // no layer to open in.
        m_layers.Announces().AnnounceObj = AnnounceWrap;
    }
    if (!TapEvent) {
        // The tap area: a clear full-screen hit target on a canvas of its own behind every
        // other canvas, so a press over any window, modal, announce or out-game screen is
        // theirs and not a tap. Its button takes no presses itself; the tap detector clicks it.
        GameObject& area = GameObject::Create("TapArea", true, &GetTransform());
        area.AddComponent<platform::ui::Canvas>().SetSortingOrder(kTapAreaSortingOrder);
        area.AddComponent<platform::ui::GraphicRaycaster>();
        area.AddComponent<platform::ui::Image>().SetColor(platform::render::Color::Clear());
        area.AddComponent<platform::ui::Button>().SetInteractable(false);
        TapEvent = area.AddComponent<game::TapEvent>();
    }
    // Hosts the post-open step of every UI initialised here.
    if (!TRUIManager::IsInstantiated()) GetGameObject().AddComponent<TRUIManager>();
    Activate(true);
    LoadComponents();
}

void GameUIManager::SetCanvasBlocksRaycasts(bool on) {
    UILayerStack::SetBlocksRaycasts(m_CanvasObj.Get(), on);
}

bool GameUIManager::CanvasReceivesRaycasts() const { return UILayerStack::BlocksRaycasts(m_CanvasObj.Get()); }

void GameUIManager::EnableModal(bool on) { UILayerStack::ShowLayer(ModalWrap.Get(), on); }

void GameUIManager::EnableAnnounce(bool on) { m_layers.Announces().SetVisible(on); }

// Switches the camera, the modal and announce layers and the canvas's taps together. UIWrap is
// left alone, so the components in it keep their own shown or hidden state.
void GameUIManager::Activate(bool on) {
    if (UICamera) UICamera->SetEnabled(on);
    EnableModal(on);
    EnableAnnounce(on);
    SetCanvasBlocksRaycasts(on);
}

// Components

IGameText* GameUIManager::GameText() const {
    // The box is held as a TRUIBase so that the Ref notices its destruction; the interface is cast
    // from it at each use. The result is null both before loading and after the object is gone,
    // which is what lets LoadTextBox fill the place again.
    return m_gameText ? dynamic_cast<IGameText*>(m_gameText.Get()) : nullptr;
}

void GameUIManager::LogMissing(const char* what, const std::string& path) {
    Log::Error("GameUIManager: the {} template {} does not load; nothing is opened", what, path);
}

TRUIBase* GameUIManager::LoadComponent(const char* key, const std::string& path) {
    TRUIBase* ui = TRUIManager::LoadUIBase(path, UIWrap.Get(), nullptr, true);
    if (!ui) Log::Error("GameUIManager: the component {} ({}) does not load; it stays absent", key, path);
    return ui;
}

// Checks that the loaded template really carries T and still returns the TRUIBase, which is what
// the Refs hold. An object of the wrong kind is destroyed, as it would otherwise stay under UIWrap
// with nobody keeping track of it.
template <class T>
TRUIBase* GameUIManager::LoadComponentAs(const char* key, const std::string& path, const char* what) {
    TRUIBase* ui = LoadComponent(key, path);
    if (ui && !dynamic_cast<T*>(ui)) {
        Log::Error("GameUIManager: the component {} is no {}; it is dropped", key, what);
        platform::scene::Destroy(ui->GetGameObject());
        return nullptr;
    }
    return ui;
}

void GameUIManager::LoadTextBox() {
    if (GameText()) return;
    m_gameText = platform::Ref<TRUIBase>(LoadComponentAs<IGameText>(
        "GAME_TEXT_SCROLLER_UI", EngineV1PrefabTable::GAME_TEXT_SCROLLER_UI(), "text box"));
    // A freshly loaded box counts as shown. RefreshTextBoxVisibility compares against this flag:
    // if the game is paused at that moment it sees false against true and hides the box, and if
    // not it makes no needless Open call.
    m_textBoxShown = true;
}

IGameUI* GameUIManager::HUD() const { return m_hud ? dynamic_cast<IGameUI*>(m_hud.Get()) : nullptr; }

void GameUIManager::LoadHUD() {
    if (HUD() || !UIWrap) return;
    IGameUI* hud = GameHeaderUI::Load(*UIWrap);
    // IGameUI is not a component type, so a cross-cast finds the component behind it for the Ref
    // to follow. A null HUD passes through the cast as null and is reported below.
    m_hud = platform::Ref<platform::scene::Component>(dynamic_cast<platform::scene::Component*>(hud));
    if (!m_hud) Log::Error("GameUIManager: the component GAME_HEADER_UI does not load; there is no HUD");
}

IGameClearUI* GameUIManager::ClearScreen() const {
    return m_clearScreen ? dynamic_cast<IGameClearUI*>(m_clearScreen.Get()) : nullptr;
}

void GameUIManager::LoadClearScreen() {
    if (ClearScreen()) return;
    TRUIBase* ui = LoadComponentAs<IGameClearUI>("GAME_CLEAR_UI", EngineV1PrefabTable::GAME_CLEAR_UI(),
                                                 "chapter-clear screen");
    m_clearScreen = platform::Ref<TRUIBase>(ui);
    // The screen is loaded along with the rest but belongs to the chapter end, so it is hidden
    // until ShowGameClearUI or ShowGetTicket opens it. After a failed load the cast gives null and
    // nothing happens.
    if (auto* screen = dynamic_cast<IGameClearUI*>(ui)) screen->Hide();
}

void GameUIManager::LoadEventTimer() {
    if (m_eventTimer || !UIWrap) return;
    m_eventTimer = platform::Ref<GameEventTimer>(GameEventTimer::Load(*UIWrap));
    // Loaded hidden; UpdateUIVisible switches its object later.
    if (m_eventTimer) m_eventTimer->Hide();
}

void GameUIManager::LoadFadeScreen() {
    if (m_fadeScreen) return;
    m_fadeScreen = platform::Ref<FadeScreenUI>(dynamic_cast<FadeScreenUI*>(
        LoadComponentAs<FadeScreenUI>("FADE_SCREEN_UI", GameUIPrefabTable::FADE_SCREEN_UI(), "fade screen")));
}

void GameUIManager::LoadInGameDebugUI() {
    if (m_inGameDebugUI) return;
    m_inGameDebugUI =
        platform::Ref<TRUIGameComponent>(dynamic_cast<TRUIGameComponent*>(LoadComponentAs<TRUIGameComponent>(
            "IN_GAME_DEBUG_UI", EngineV1PrefabTable::IN_GAME_DEBUG_UI(), "game component")));
}

// Each step skips a component that is still alive, so a repeated call loads only what is missing,
// for example after Clear. The visibility refresh comes last because it acts on both the text box
// and the HUD.
void GameUIManager::LoadComponents() {
    LoadTextBox();
    LoadHUD();
    LoadClearScreen();
    LoadEventTimer();
    if (!m_loading) {
        m_loading = platform::Ref<TRUIBase>(LoadComponent("LOADING_UI", GameUIPrefabTable::LOADING_UI()));
        // The loading display covers the whole screen; it stays hidden until a download shows it.
        if (TRUIBase* loading = m_loading.Get()) loading->GetGameObject().SetActive(false);
    }
    LoadFadeScreen();
    LoadInGameDebugUI();
    RefreshTextBoxVisibility();
}

// The smaller set: no HUD, clear screen, loading display or debug UI. Accessors for those give
// null here, and their callers have to allow for it.
void GameUIManager::LoadComponentsEditor() {
    LoadTextBox();
    LoadEventTimer();
    LoadFadeScreen();
    RefreshTextBoxVisibility();
}

// Returns the screen to its empty state: objects first, then the bookkeeping that refers to them,
// then the flags of the play. The layers themselves survive, so LoadComponents can fill them
// again.
void GameUIManager::Clear() {
    SwitchUIState(UIOverlayType::NONE);
    for (Transform* layer : {UIWrap.Get(), ModalWrap.Get(), ErrorModalWrap.Get()})
        if (layer) SceneHelpers::DestroyChildren(*layer);
    // The children were destroyed without going through HideModal, so the stack still lists them
    // and has to be emptied by hand. The same goes for m_windows.
    m_layers.ForgetModals();
    m_windows.clear();
    m_layers.Announces().ClearAll();
    // These components lived under UIWrap and go with its children; with the references empty the
    // loaders treat them as missing and load new ones.
    for (auto* ref : {&m_gameText, &m_clearScreen, &m_loading, &m_popup, &m_gameQuestionnaireUI})
        *ref = nullptr;
    m_hud = nullptr;
    m_eventTimer = nullptr;
    m_fadeScreen = nullptr;
    m_inGameDebugUI = nullptr;
    // Stale flags would block the next play: LockedNext makes Next ignore every call, and
    // IsMenuPlayVideo keeps IsMenuEnd false.
    LockedNext = false;
    IsEnableEventUI = false;
    IsSelectedChoice = false;
    IsEnableQTE = false;
    IsProccessingChoiceDict.clear();
    IsProccessingCryptograph = false;
    CurrentLife = 0;
    SelectedChoiceCommandIdList.clear();
    EventPenaltyNum = 0;
    IsMenuPlayVideo = false;
}

// Modal stack

bool GameUIManager::IsWaitingModal(const TRUIBase& ui) {
    // The waiting modal is treated apart throughout the stack: while it is on top the game canvas
    // keeps taking taps, whereas other modals block it.
    return dynamic_cast<const ModalWaitingScenario*>(&ui);
}

TRUIBase* GameUIManager::ShowModal(const std::string& path, UIData data, UICompleteCallback callback,
                                   bool hideOthers) {
    TRUIBase* modal = TRUIManager::LoadUIBase(path, ModalWrap.Get(), nullptr, false);
    if (!modal) {
        LogMissing("modal", path);
        return nullptr;
    }
    // Set on the modal before it is pushed, because the overload called next has no parameter for
    // it.
    UILayerStack::SetHideOthers(*modal, hideOthers);
    return ShowModal(*modal, std::move(data), std::move(callback));
}

// Static, so it works on whichever manager is the instance. Without one the modal is not pushed
// and the result is null.
TRUIBase* GameUIManager::ShowModal(TRUIBase& modal, UIData data, UICompleteCallback callback) {
    GameUIManager* m = Instance();
    return m ? m->PushModal(modal, std::move(data), std::move(callback)) : nullptr;
}

// Finds the highest modal whose object still exists and drops the dead entries above it, which are
// left when an object is destroyed without HideModal. With orders 1, 2 and 3, where 3 is gone, it
// removes 3 and returns the modal of order 2.
TRUIBase* GameUIManager::LiveTopModal() {
    UIOrderStack& modals = m_layers.Modals();
    while (UIStackEntry* top = modals.Highest()) {
        if (top->ui) return top->ui.Get();
        modals.Remove(modals.Entries().rbegin()->first);  // its object is gone
    }
    return nullptr;
}

// Opens the modal on top of the stack and adjusts the backdrop and the canvas's taps to it. Dead
// entries are cleared first, so the new modal is stacked on a live one.
TRUIBase* GameUIManager::PushModal(TRUIBase& modal, UIData data, UICompleteCallback callback) {
    LiveTopModal();
    // Opening may run code that closes the modal again. The Ref shows that, and the raw reference
    // must not be used after the check below fails.
    const platform::Ref<TRUIBase> self(&modal);
    m_layers.PushModal(*this, modal, std::move(data), std::move(callback));
    if (!self) return nullptr;  // closed while it opened
    SwitchUIState(modal.OverlayType);
    if (!IsWaitingModal(modal)) {
        SetCanvasBlocksRaycasts(false);
    } else {
        // A waiting modal must not cover the open common menu or let taps through beneath it. It
        // is stacked but inactive, and the canvas stays as the menu left it. The caller still gets
        // a non-null result.
        const bool menuOpen = IsShowModal<ModalCommonMenu>();
        if (menuOpen)
            modal.GetGameObject().SetActive(false);
        else
            SetCanvasBlocksRaycasts(true);
    }
    return &modal;
}

// Removes the entry of that order, which need not be the top one, and then applies the state of
// whichever modal is now highest. The object itself is not destroyed here.
void GameUIManager::HideModal(int order) {
    GameUIManager* m = Instance();
    if (!m) return;
    m->m_layers.Modals().Remove(order);
    m->ApplyTopModal();
}

// Brings the backdrop and the canvas's taps in line with the stack after a removal. An empty stack
// gives the canvas its taps back and clears the backdrop.
void GameUIManager::ApplyTopModal() {
    TRUIBase* top = LiveTopModal();
    if (!top) {
        SetCanvasBlocksRaycasts(true);
        SwitchUIState(UIOverlayType::NONE);
        return;
    }
    TRUIBase* next = UILayerStack::BringBack(*top);
    if (!next) return;
    SwitchUIState(next->OverlayType);
    // Only a waiting modal lets the canvas take taps. If a message lies over a waiting modal,
    // closing it switches taps on; if it lies over the shop, they stay off.
    SetCanvasBlocksRaycasts(IsWaitingModal(*next));
}

void GameUIManager::CloseAllModals() {
    // In this case nothing is closed at all: the stack, the backdrop and the canvas stay as they
    // are.
    if (UILayerStack::OthersStayVisible()) return;
    SwitchUIState(UIOverlayType::NONE);
    m_layers.HideActiveModalsImmediately();
    // Repeated because hiding a modal can lead to HideModal, whose ApplyTopModal sets the backdrop
    // of the modal beneath.
    SwitchUIState(UIOverlayType::NONE);
    SetCanvasBlocksRaycasts(true);
    // Removes what is left in both layers, including inactive modals that the hide step may pass
    // over. Only then is the stack forgotten, so no entry keeps referring to a destroyed object.
    for (Transform* layer : {ModalWrap.Get(), ErrorModalWrap.Get()})
        if (layer) SceneHelpers::DestroyChildren(*layer);
    m_layers.ForgetModals();
}

void GameUIManager::SwitchUIState(UIOverlayType type) { m_layers.SwitchBackdrop(UICamera.Get(), type); }

bool GameUIManager::IsModalActivated(const platform::scene::TypeInfo& type) const {
    // Compares the exact type, so a modal derived from the asked type does not count. Neither does
    // one that is stacked but inactive, such as a modal hidden beneath another.
    for (const auto& [order, e] : m_layers.Modals().Entries())
        if (e.ui && &e.ui->GetType() == &type && e.ui->GetGameObject().ActiveInHierarchy()) return true;
    return false;
}

// Windows

TRUIBase* GameUIManager::ShowWindow(const std::string& path, UIData data, UICompleteCallback callback,
                                    bool hideOthers) {
    // A null return means the template did not load, and the callback is then not handed on to any
    // window.
    TRUIBase* window = TRUIManager::LoadUIBase(path, UIWrap.Get(), nullptr, false);
    if (!window) {
        LogMissing("window", path);
        return nullptr;
    }
    return ShowWindow(*window, std::move(data), std::move(callback), hideOthers);
}

TRUIBase* GameUIManager::ShowWindow(TRUIBase& window, UIData data, UICompleteCallback callback,
                                    bool hideOthers) {
    // A window holds one place: a kept one shown again leaves its old place first.
    std::erase_if(m_windows, [&window](const auto& e) { return !e.second || e.second.Get() == &window; });
    // The entries need no null check here, as the erase above has just removed the dead ones.
    if (hideOthers)
        for (const auto& [order, ui] : m_windows) ui->GetGameObject().SetActive(false);
    // One above the highest order in use, so the new window is always the top one. An empty table
    // gives 1, and orders 1 and 3 give 4: gaps are not filled.
    window.SetOrder(m_windows.empty() ? 1 : m_windows.rbegin()->first + 1);
    // Entered before it is initialised, so that a window closing itself while it opens finds its
    // own entry to remove.
    m_windows[window.Order()] = platform::Ref<TRUIBase>(&window);
    TRUIManager::InitialiseUI(window, std::move(data), std::move(callback));
    return &window;
}

// Only takes the window out of the table; its object is left to the caller. The highest remaining
// window is then activated and resumed, even if it had not been hidden. A window that is already
// destroyed is passed over.
void GameUIManager::HideWindow(int order) {
    GameUIManager* m = Instance();
    if (!m) return;
    m->m_windows.erase(order);
    if (m->m_windows.empty()) return;
    if (const auto& top = m->m_windows.rbegin()->second) {
        top->GetGameObject().SetActive(true);
        top->Resume();
    }
}

void GameUIManager::CloseAllWindow() {
    for (const auto& window : Snapshot(m_windows)) {
        if (!window) continue;
        // Only active windows go through their own hide step; inactive ones are just destroyed.
        // The reference is tested again afterwards because hiding may already have destroyed the
        // object.
        if (window->GetGameObject().ActiveSelf()) window->HideImmediately();
        if (window) platform::scene::Destroy(window->GetGameObject());
    }
    m_windows.clear();
}

// Announces

TRUIBase* GameUIManager::ShowAnnounce(const std::string& path, UIData data, UICompleteCallback callback) {
    return m_layers.Announces().ShowAnnounce(path, std::move(data), std::move(callback));
}
TRUIBase* GameUIManager::ShowAnnounce(TRUIBase& announce, UIData data, UICompleteCallback callback) {
    GameUIManager* m = Instance();
    return m ? &m->m_layers.Announces().ShowAnnounce(announce, std::move(data), std::move(callback))
             : nullptr;
}
void GameUIManager::HideAnnounce(int order) {
    if (GameUIManager* m = Instance()) m->m_layers.Announces().HideAnnounce(order);
}
void GameUIManager::CloseAllAnnounces() { m_layers.Announces().CloseAll(); }

// Common modals

bool GameUIManager::ShowMessageModal(const std::string& message, const std::string& title,
                                     std::function<void()> onOk, std::function<void()> onCancel, bool) {
    // The result tells whether the dialog opened, not what the player chose; the choice arrives
    // later through onOk or onCancel.
    return ShowModal<ModalMessage>(ModalPrefabTable::MODAL_MESSAGE(),
                                   ModalMessage::MessageData(message, title, std::move(onOk), std::move(onCancel)),
                                   nullptr, true) != nullptr;
}

void GameUIManager::ShowShop(UIData data) {
    ShowModal<ModalAssetShop>(ModalPrefabTable::MODAL_ASSET_SHOP(), std::move(data), nullptr, true);
}

TRUIBase* GameUIManager::ShowModal(const std::string& path, UIData data, UICompleteCallback callback,
                                   bool hideOthers, const platform::scene::TypeInfo& kind) {
    TRUIBase* modal = TRUIManager::LoadUIBase(path, ModalWrap.Get(), kind);
    if (!modal) {
        LogMissing("modal", path);
        return nullptr;
    }
    UILayerStack::SetHideOthers(*modal, hideOthers);
    return ShowModal(*modal, std::move(data), std::move(callback));
}

TRUIBase* GameUIManager::ShowAnnounce(const std::string& path, UIData data, UICompleteCallback callback,
                                      const platform::scene::TypeInfo& kind) {
    // The kind is given to the loader, and a null result is passed on without a log entry from
    // here, unlike the modal version above.
    TRUIBase* announce = TRUIManager::LoadUIBase(path, AnnounceWrap.Get(), kind);
    return announce ? ShowAnnounce(*announce, std::move(data), std::move(callback)) : nullptr;
}

ModalWaitingScenario* GameUIManager::ShowWaitingScenario(bool timerEnable, WaitingVisibility menuButton) {
    return ModalFacade::ShowWaitingScenario(timerEnable, menuButton);
}

TRUIBase* GameUIManager::ShowLoading(bool hideOthers, LoadingStyle style) {
    const std::string path = style == LoadingStyle::Normal ? ModalPrefabTable::MODAL_LOADING()
                                                           : ModalPrefabTable::MODAL_LOADING_TYPE2();
    TRUIBase* modal = ShowModal(path, std::make_shared<UIDataMap>(), nullptr, hideOthers);
    // The style is applied after the modal has opened, and only if it did. The caller can tell a
    // failure by the null result.
    if (modal) TRUIManager::InitializeUILoading(*modal, style);
    return modal;
}

// The modal host

bool GameUIManager::TakesModals() const {
    // Claims modals only while a story is running in the game; a manager that merely exists
    // answers false.
    const RunningStory* story = RunningStory::Current();
    return story && story->InGame();
}

Transform* GameUIManager::FacadeModalLayer() { return ModalWrap ? ModalWrap.Get() : FacadeAnnounceLayer(); }

// The search includes inactive objects, so a canvas that is switched off is found too. If there is
// none, the manager's own transform serves, so the result is never null.
Transform* GameUIManager::FacadeAnnounceLayer() {
    auto* canvas = GetGameObject().GetComponentInChildren<platform::ui::Canvas>(true);
    return canvas ? &canvas->GetTransform() : &GetTransform();
}

TRUIBase* GameUIManager::OpenModal(TRUIBase& modal, UIData data, UICompleteCallback callback) {
    return ShowModal(modal, std::move(data), std::move(callback));
}

TRUIBase* GameUIManager::OpenAnnounce(TRUIBase& announce, UIData data, UICompleteCallback callback) {
    return ShowAnnounce(announce, std::move(data), std::move(callback));
}

// The chapter end

void GameUIManager::ShowGameClearUI(const ScenarioRef& current, std::vector<ScenarioRef> next,
                                    std::function<void(const ScenarioRef&)> onFinish) {
    IGameClearUI* screen = ClearScreen();
    // onFinish is not called on this path, so a caller must not count on it to continue when no
    // screen is loaded.
    if (!screen) {
        Log::Warning("GameUIManager.ShowGameClearUI: no chapter-clear screen is loaded");
        return;
    }
    // Both scenario values are set before Open, so the screen has its content by the time it
    // appears and the clear event starts.
    screen->SetCurrentScenario(current);
    screen->SetNextScenarios(std::move(next));
    screen->Open();
    screen->ClearEventStart(std::move(onFinish));
}

void GameUIManager::ShowGetTicket(std::int32_t count, std::function<void()> onFinished) {
    IGameClearUI* screen = ClearScreen();
    if (!screen) {
        Log::Warning("GameUIManager.ShowGetTicket: no chapter-clear screen is loaded");
        return;
    }
    screen->Open();
    // The ticket event ends later, and Clear may have destroyed the screen by then. The Ref makes
    // the hide step conditional, while onFinished runs either way and the caller's flow goes on.
    const platform::Ref<TRUIBase> self = m_clearScreen;
    screen->GetTicketEventStart(count, [self, onFinished = std::move(onFinished)] {
        if (auto* shown = dynamic_cast<IGameClearUI*>(self.Get())) shown->Hide();
        if (onFinished) onFinished();
    });
}

// Text box forwards

void GameUIManager::AddTextDialog(const std::string& speaker, const std::string& namePlateColor,
                                  const std::string& speakerObjectId, const std::string& position) {
    if (IGameText* text = GameText()) text->AddDialog(speaker, namePlateColor, speakerObjectId, position);
}
void GameUIManager::ChangeSpeakerText(const std::string& name) {
    if (IGameText* text = GameText()) text->SetSpeakerName(name);
}
void GameUIManager::ChangeText(const std::string& text, bool flag) {
    // The typing speed is read at each call, so a change to SecondsPerCharacter applies from the
    // next message on.
    if (IGameText* box = GameText()) box->SetContext(text, flag, SecondsPerCharacter);
}
void GameUIManager::ChangeTextDialogPosition(const std::string& position, bool flag) {
    if (IGameText* text = GameText()) text->ChangePosition(position, flag);
}
void GameUIManager::ClearTextDialog() {
    if (IGameText* text = GameText()) text->ClearDialog();
}
void GameUIManager::RestartTextAnimation() {
    // The other forwards drop their call silently when there is no text box; this one reports it.
    if (IGameText* text = GameText())
        text->RestartAnimation();
    else
        Log::Error("GameUIManager.RestartTextAnimation: no text box is loaded");
}
void GameUIManager::RestoreLogHistory(const std::vector<const MessageCommand*>& messages) {
    if (IGameText* text = GameText()) text->RestoreLogHistory(messages);
}

// State

void GameUIManager::SetTextBoxHidden(bool hidden) {
    // Hiding and pausing are separate reasons. Each setter changes its own flag, so ending a pause
    // does not bring back a box that was hidden on purpose.
    m_textBoxHidden = hidden;
    RefreshTextBoxVisibility();
}

void GameUIManager::SetPaused(bool paused) {
    m_paused = paused;
    RefreshTextBoxVisibility();
}

void GameUIManager::SetUIHidden(bool hidden) {
    m_uiHidden = hidden;
    UpdateUIVisible();
    FirstVisibleSetup = true;
}

// RefreshTextBoxVisibility switches the HUD too, from other flags, so the later of the two calls
// decides whether the HUD shows. The event timer depends on m_uiHidden here and is not touched
// there.
void GameUIManager::UpdateUIVisible() {
    if (IGameUI* hud = HUD()) hud->SetVisible(!m_uiHidden);
    if (m_eventTimer) m_eventTimer->GetGameObject().SetActive(!m_uiHidden);
}

void GameUIManager::ShowUI() {
    if (IGameUI* hud = HUD()) hud->OnTap();
}

void GameUIManager::RefreshTextBoxVisibility() {
    // Both flags have to be clear. Hidden and then paused gives false; after the pause ends it is
    // still false, and only SetTextBoxHidden(false) makes it true.
    const bool visible = !m_textBoxHidden && !m_paused;
    if (IGameUI* hud = HUD()) hud->SetVisible(visible);
    IGameText* text = GameText();
    // Open and Hide are called only on a change, so repeated refreshes do not restart the box. The
    // HUD above is set each time.
    if (!text || visible == m_textBoxShown) return;
    if (visible)
        text->Open();
    else
        text->Hide();
    m_textBoxShown = visible;
}

// The player's step forward. While LockedNext is set the whole call is ignored, the HUD animation
// included; without a running story only the animation plays.
void GameUIManager::Next() {
    if (LockedNext) return;
    if (RunningStory* story = RunningStory::Current())
        if (CommandThread* thread = story->ActiveRunner()) {
            // Auto-play is stopped before the step, so a manual press takes over from it.
            thread->StopAuto();
            thread->Next();
        }
    if (IGameUI* hud = HUD()) hud->OnNext();
}

// True when nothing of the menu is in front: no menu video, no visible modal and no visible ending
// list. Modals that are stacked but inactive do not hold it up.
bool GameUIManager::IsMenuEnd() const {
    if (IsMenuPlayVideo) return false;
    for (const auto& [order, e] : m_layers.Modals().Entries())
        if (e.ui && e.ui->GetGameObject().ActiveInHierarchy()) return false;
    if (m_endingListUI && m_endingListUI->GetGameObject().ActiveInHierarchy()) return false;
    return true;
}

// Checks once per frame. If no menu is open at the start, the action runs in the first step
// without waiting a frame.
platform::routine::Routine GameUIManager::WaitMenuEnd(std::function<void()> action) {
    while (!IsMenuEnd()) co_yield platform::routine::Wait::NextFrame();
    if (action) action();
}

void GameUIManager::SetMenuEndEvent(std::function<void()> action) {
    StartRoutine(WaitMenuEnd(std::move(action)));
}

// Input routines

platform::routine::Routine GameUIManager::OpenInputNickName(bool allowHide) {
    // One name dialog at a time: a second call waits a frame and ends without opening another, and
    // it does not wait for the first to close.
    if (s_nameInputOpen) {
        co_yield platform::routine::Wait::NextFrame();
        co_return;
    }
    s_nameInputOpen = true;
    // The name page's rule: the save's nickname, the stored default, the drama's default.
    const std::string name = InputNamePageWindow::DefaultName();
    const int maxName = InputNamePageWindow::MaxNameSize();
    auto data = std::make_shared<UIDataMap>();
    (*data)["allowHide"] = allowHide;
    (*data)["title"] = I18N("SETTING_NAME");
    (*data)["message"] = I18N("INPUT_NAME");
    (*data)["placeholder"] = I18N("NAME");
    (*data)["limit"] = 10;
    (*data)["defaultValue"] = name;
    (*data)["cbOk"] = std::function<void(const std::string&)>(
        [](const std::string& entered) { StoreCharacterName(entered); });
    (*data)["validateFunc"] = std::function<bool(const std::string&)>(
        [maxName](const std::string& entered) { return InputValidator::IsValidName(entered, maxName); });
    // The completion callback clears the flag and so ends the loop below. If the modal does not
    // open there may be no such callback, so the flag is cleared by hand; otherwise the routine
    // would wait forever and block later calls.
    if (!ShowModal(
            ModalPrefabTable::MODAL_INPUT(), data, [](const UIData&) { s_nameInputOpen = false; }, true))
        s_nameInputOpen = false;
    while (s_nameInputOpen) co_yield platform::routine::Wait::NextFrame();
}

platform::routine::Routine GameUIManager::OpenInputJumpCommand() {
    // Held in shared ownership because the modal's callback may run after this routine has been
    // stopped.
    auto done = std::make_shared<bool>(false);
    // Counted anew at each validation, as the active runner can change while the dialog is open.
    // No runner means no count, and then no input is valid.
    auto commandCount = []() -> std::optional<std::size_t> {
        RunningStory* story = RunningStory::Current();
        CommandThread* thread = story ? story->ActiveRunner() : nullptr;
        if (!thread) return std::nullopt;
        return thread->Commands().size();
    };
    auto data = std::make_shared<UIDataMap>();
    (*data)["message"] = std::string("Please input command id");
    (*data)["placeholder"] = std::string("COMMAND ID");
    (*data)["defaultValue"] = std::string("1");
    (*data)["validateFunc"] =
        std::function<bool(const std::string&)>([commandCount](const std::string& text) {
            const auto count = commandCount();
            const auto n = ParseInt(text);
            // Valid ids are 0 up to the count minus one. With 20 commands "0" and "19" pass, while
            // "20", "-1" and "abc" fail. The sign is tested before the conversion to an unsigned
            // type.
            return count && n && *n >= 0 && static_cast<std::size_t>(*n) < *count;
        });
    (*data)["cbOk"] = std::function<void(const std::string&)>([](const std::string& text) {
        // The callback receives only the text, so it is parsed again, and the story is looked up
        // again in case it ended meanwhile.
        if (const auto n = ParseInt(text))
            if (RunningStory* story = RunningStory::Current()) story->JumpCommand(*n);
    });
    if (!ShowModal(
            ModalPrefabTable::MODAL_INPUT(), data, [done](const UIData&) { *done = true; }, true))
        co_return;
    while (!*done) co_yield platform::routine::Wait::NextFrame();
}

// The game canvas

void GameUIManager::FadeCanvas(bool fadeIn, std::function<void()> onComplete) {
    // The target is null when there is nothing to fade, and the method then finishes within the
    // call. A caller must therefore be ready for onComplete to run before FadeCanvas returns.
    auto* group = UILayerStack::FadeTarget(m_CanvasObj.Get(), fadeIn);
    if (!group) {
        // Already there: the caller's flow continues from the callback, so it runs now.
        if (onComplete) onComplete();
        return;
    }
    UILayerStack::Fade(GetGameObject(), *group, fadeIn, fadeCanvasInterval, "fadeCanvas",
                       std::move(onComplete));
}

// Sets the end state at once, with no duration and no callback.
void GameUIManager::FadeCanvasDirectly(bool visible) { UILayerStack::SetAlpha(m_CanvasObj.Get(), visible); }

float GameUIManager::GetCanvasScale() const {
    auto* canvas = m_CanvasObj ? m_CanvasObj->GetGameObject().GetComponent<platform::ui::Canvas>() : nullptr;
    // Without a canvas the factor is 1, which leaves sizes unchanged in a caller's arithmetic.
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

namespace {

// The same choice as in Start: the story's own resolution if one is running, else the reference.
glm::vec2 ConfiguredResolution() {
    RunningStory* story = RunningStory::Current();
    return story ? story->individualConfig().defaultResolution : DeviceInfoUtil::REFERENCE_RESOLUTION;
}

constexpr float OldMatch = 0.7f;

}  // namespace

void GameUIManager::SetRefResolutionNewForWindow() {
    UILayerStack::UseReferenceLayout(m_CanvasObj.Get(), {UIWrap.Get()});
}
void GameUIManager::SetRefResolutionNewForModal() {
    // Works on the parent of ModalWrap, since a template may keep modals on a canvas of their own.
    // On a screen made by BuildScreen that parent is the game canvas, so the window and modal
    // setters then change the same canvas and the last call counts.
    UILayerStack::UseReferenceLayout(ModalWrap ? ModalWrap->Parent() : nullptr,
                                     {ModalWrap.Get(), ErrorModalWrap.Get()});
}
void GameUIManager::SetRefResolutionNewForAnnounce() {
    // No layers are listed for the announce canvas, so only the canvas itself is passed on.
    UILayerStack::UseReferenceLayout(AnnounceWrap ? AnnounceWrap->Parent() : nullptr, {});
}
void GameUIManager::SetRefResolutionOldForWindow() {
    UILayerStack::UseConfiguredLayout(m_CanvasObj.Get(), ConfiguredResolution(), OldMatch, {UIWrap.Get()});
}
void GameUIManager::SetRefResolutionOldForModal() {
    UILayerStack::UseConfiguredLayout(ModalWrap ? ModalWrap->Parent() : nullptr, ConfiguredResolution(),
                                      OldMatch, {ModalWrap.Get(), ErrorModalWrap.Get()});
}

}  // namespace game
