/*
 * Keeps screens, windows, headers and footers in one map each, keyed by path or template name: the
 * first request loads a UI under its layer, later ones initialise the stored object again, and
 * other active members of that map are hidden. ChangeScreen closes the windows and clears their
 * history, while ChangeWindow makes the screen layer invisible and records steps for OnBackWindow.
 * Modals and announces go through m_layers; a closing modal reports to HideModal, which restores
 * the one below or gives touches back to the UI canvas.
 */
#include "ui/UIManager.h"

#include "base/SceneHelpers.h"
#include "data/DeviceInfoUtil.h"
#include "engine/RunningStory.h"
#include "platform/log/Log.h"
#include "platform/loop/Input.h"
#include "platform/scene/SceneManager.h"
#include "ui/ModalAssetShop.h"
#include "ui/ModalFacade.h"
#include "ui/ModalInput.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIAnnounce.h"
#include "ui/TRUIModal.h"
#include "ui/TitleBgmPlayer.h"

namespace game {

using platform::log::Log;
using platform::scene::Transform;

namespace {

// A snapshot of the parts: hiding runs callbacks that may change them.
std::vector<std::pair<std::string, platform::Ref<TRUIBase>>> Snapshot(
    const platform::OrderedMap<std::string, platform::Ref<TRUIBase>>& parts) {
    return {parts.begin(), parts.end()};
}

// Looks at the object's own active flag, not at its layer: a screen under a layer made invisible
// by EnableScreen(false) still counts as active.
bool IsActive(const platform::Ref<TRUIBase>& ui) { return ui && ui->GetGameObject().ActiveSelf(); }

}  // namespace

void UIManager::Describe(platform::scene::Schema<UIManager>& s) {
    s.Ref("m_ScreenObj", &UIManager::m_ScreenObj);
    s.Ref("m_windowObj", &UIManager::m_windowObj);
    s.Ref("m_HeaderObj", &UIManager::m_HeaderObj);
    s.Ref("m_FooterObj", &UIManager::m_FooterObj);
    s.Ref("m_ModalObj", &UIManager::m_ModalObj);
    s.Ref("m_AnnounceObj", &UIManager::m_AnnounceObj);
    s.Ref("m_CanvasObj", &UIManager::m_CanvasObj);
    s.Ref("UICamera", &UIManager::UICamera);
    s.Field("m_startScreenName", &UIManager::m_startScreenName);
    s.Field("fadeCanvasInterval", &UIManager::fadeCanvasInterval);
    s.Field("clearInterfaces", &UIManager::clearInterfaces);
}

void UIManager::Awake() {
    // A second UIManager stops here. ClearAllItem works on Instance(), so going on would let the
    // duplicate empty the layers of the live manager.
    if (DestroyIfNotInstance()) return;
    // The load is asynchronous, so there may be no story yet when Start runs; ConfiguredResolution
    // and ConfiguredMatch have fallbacks for that.
    if (!RunningStory::Current()) platform::scene::SceneManager::LoadSceneAsync("GlobalScene", false);
    m_layers.Announces().AnnounceObj = m_AnnounceObj;
    m_layers.Announces().Owner = platform::Ref<platform::scene::Component>(this);
    if (clearInterfaces) ClearAllItem();
    TitleBgmPlayer::Play();
}

void UIManager::Start() {
    if (m_startScreenName.empty())
        Log::Error("UIManager.Start m_startScreenName empty");
    else
        ChangeScreen("Screens/" + m_startScreenName, nullptr, nullptr);
    ModalFacade::RegisterModalInterface(this);
    UILayerStack::FitScalers(GetGameObject(), ConfiguredResolution(), DeviceInfoUtil::GetCanvasMatchRatio());
}

void UIManager::Update() {
    if (!platform::loop::Input::GetKeyDown(platform::loop::Key::Back)) return;
    // One press does one thing: the top modal is hidden and the windows stay as they are. An entry
    // whose modal has been destroyed does not hold the key back, and the press goes on to the
    // windows.
    if (UIStackEntry* top = m_layers.Modals().Highest(); top && top->ui) {
        top->ui->Hide();
        return;
    }
    OnBackWindow();
}

// Screens

void UIManager::ChangeScreen(const std::string& path, UIData data, UICompleteCallback callback) {
    UIManager* m = Instance();
    if (!m) return;
    EnableScreen(true);
    // Comes before the load, so a screen that does not load still closes the windows and clears
    // their history; the old screen and m_lastScreenPath then stay.
    CloseAllWindows();
    const platform::Ref<TRUIBase>* stored = m->m_screens.Find(path);
    if (!stored || !*stored) {
        TRUIBase* made = TRUIManager::LoadUIBase(path, m->m_ScreenObj.Get(), nullptr, false);
        if (!made) return;
        m->m_screens.Set(path, platform::Ref<TRUIBase>(made));
    }
    for (const auto& [key, screen] : Snapshot(m->m_screens)) {
        if (!screen) continue;
        // The requested screen is initialised even when it is already showing, so asking for the
        // current path opens it afresh with the new arguments.
        if (key == path)
            TRUIManager::InitialiseUI(*screen, data, callback);
        else if (IsActive(screen))
            screen->Hide();
    }
    m->m_lastScreenPath = path;
}

TRUIBase* UIManager::FindScreen(const std::string& path) {
    UIManager* m = Instance();
    const platform::Ref<TRUIBase>* stored = m ? m->m_screens.Find(path) : nullptr;
    return stored ? stored->Get() : nullptr;
}

TRUIBase* UIManager::GetActiveScreen() {
    UIManager* m = Instance();
    return m ? FirstActive(m->m_screens) : nullptr;
}

// Page windows

void UIManager::ChangeWindow(const std::string& path, UIData data, UICompleteCallback callback) {
    UIManager* m = Instance();
    if (!m) return;
    const platform::Ref<TRUIBase>* stored = m->m_windows.Find(path);
    if (!stored || !*stored) {
        // Loaded before the screen layer is touched: a missing window leaves the current view.
        TRUIBase* made = TRUIManager::LoadUIBase(path, m->m_windowObj.Get(), nullptr, false);
        if (!made) {
            Log::Error("UIManager.ChangeWindow: the window {} is missing; the current window stays", path);
            return;
        }
        m->m_windows.Set(path, platform::Ref<TRUIBase>(made));
    }
    EnableScreen(false);
    for (const auto& [key, window] : Snapshot(m->m_windows)) {
        if (!window) continue;
        if (key == path) {
            // Only a change of path adds a step. From A, opening B gives A, B; opening B again
            // shows the new data but keeps the entry with the old; opening A then gives A, B, A.
            if (m->m_history.empty() || m->m_history.back().Path != path)
                m->m_history.push_back(WindowHistoryEntry{path, data});
            TRUIManager::InitialiseUI(*window, data, callback);
        } else if (IsActive(window)) {
            window->Hide();
        }
    }
}

void UIManager::OnBackWindow() {
    UIManager* m = Instance();
    if (!m || m->m_history.empty()) return;
    // The last entry is the window now showing. With A, B, C the first pop drops C, B is copied
    // and popped, and ChangeWindow records B again, leaving A, B. With only A the history runs
    // empty and the last screen opens, without its earlier arguments.
    m->m_history.pop_back();
    if (m->m_history.empty()) {
        CloseAllWindows();
        if (m->m_lastScreenPath) ChangeScreen(*m->m_lastScreenPath, nullptr, nullptr);
        return;
    }
    const WindowHistoryEntry previous = m->m_history.back();
    m->m_history.pop_back();
    ChangeWindow(previous.Path, previous.Data, nullptr);
}

void UIManager::RemoveHistory() {
    UIManager* m = Instance();
    // Drops the newest step but leaves its window showing. Called at A, B, C before opening D, it
    // leads to A, B, D, so going back from D reaches B and skips C.
    if (m && !m->m_history.empty()) m->m_history.pop_back();
}

void UIManager::CloseAllWindows() {
    UIManager* m = Instance();
    if (!m) return;
    EnableScreen(true);
    // Cleared before the hiding, so callbacks that run from Hide find no history. The windows stay
    // loaded and FindWindow still returns them.
    m->m_history.clear();
    for (const auto& [key, window] : Snapshot(m->m_windows))
        if (IsActive(window)) window->Hide();
}

TRUIBase* UIManager::FindWindow(const std::string& path) {
    UIManager* m = Instance();
    const platform::Ref<TRUIBase>* stored = m ? m->m_windows.Find(path) : nullptr;
    return stored ? stored->Get() : nullptr;
}

TRUIBase* UIManager::GetActiveWindow() {
    UIManager* m = Instance();
    return m ? FirstActive(m->m_windows) : nullptr;
}

void UIManager::ResumeActiveWindow() {
    for (const auto& [key, window] : Snapshot(m_windows))
        if (IsActive(window)) window->Resume();
}

void UIManager::OpenCharacterPage(std::int32_t characterId) {
    // A step added to the history keeps this map, so going back to it opens the same character.
    auto data = std::make_shared<UIDataMap>();
    (*data)["character_id"] = characterId;
    ChangeWindow(PagePrefabTable::CHARACTER_PAGE(), data, nullptr);
}

// Headers and footers

void UIManager::ChangePart(Parts& parts, Transform* layer, const platform::templates::TemplateAsset& part) {
    // The root object's name is the key, so two templates with the same root name would share one
    // stored UI; names within a group of parts must differ.
    const std::string key = part.Root().Name;
    const platform::Ref<TRUIBase>* stored = parts.Find(key);
    if (!stored || !*stored) {
        TRUIBase* made = TRUIManager::LoadUIBase(part, layer, nullptr, false);
        if (!made) return;
        parts.Set(key, platform::Ref<TRUIBase>(made));
    }
    for (const auto& [name, ui] : Snapshot(parts)) {
        if (!ui) continue;
        if (name == key)
            TRUIManager::InitialiseUI(*ui, nullptr, nullptr);
        else if (IsActive(ui))
            ui->Hide();
    }
}

void UIManager::HideParts(Parts& parts) {
    for (const auto& [name, ui] : Snapshot(parts))
        if (IsActive(ui)) ui->Hide();
}

TRUIBase* UIManager::FirstActive(const Parts& parts) {
    for (const auto& [name, ui] : parts)
        if (IsActive(ui)) return ui.Get();
    return nullptr;
}

void UIManager::ChangeHeader(const platform::templates::TemplateAsset& header) {
    if (UIManager* m = Instance()) ChangePart(m->m_headers, m->m_HeaderObj.Get(), header);
}
void UIManager::ChangeFooter(const platform::templates::TemplateAsset& footer) {
    if (UIManager* m = Instance()) ChangePart(m->m_footers, m->m_FooterObj.Get(), footer);
}
void UIManager::HideHeaders() {
    if (UIManager* m = Instance()) HideParts(m->m_headers);
}
void UIManager::HideFooters() {
    if (UIManager* m = Instance()) HideParts(m->m_footers);
}
TRUIBase* UIManager::GetActiveFooter() {
    UIManager* m = Instance();
    return m ? FirstActive(m->m_footers) : nullptr;
}

// Announces

TRUIBase* UIManager::ShowAnnounce(const std::string& path, UIData data, UICompleteCallback callback) {
    UIManager* m = Instance();
    return m ? m->m_layers.Announces().ShowAnnounce(path, std::move(data), std::move(callback)) : nullptr;
}
TRUIBase* UIManager::ShowAnnounce(TRUIBase& announce, UIData data, UICompleteCallback callback) {
    UIManager* m = Instance();
    return m ? &m->m_layers.Announces().ShowAnnounce(announce, std::move(data), std::move(callback))
             : nullptr;
}
void UIManager::HideAnnounce(int order) {
    if (UIManager* m = Instance()) m->m_layers.Announces().HideAnnounce(order);
}
void UIManager::CloseAllAnnounces() {
    if (UIManager* m = Instance()) m->m_layers.Announces().CloseAll();
}
void UIManager::EnableAnnounce(bool visible) {
    if (UIManager* m = Instance()) m->m_layers.Announces().SetVisible(visible);
}

// Layers and the canvas

void UIManager::EnableScreen(bool on) {
    if (UIManager* m = Instance()) UILayerStack::ShowLayer(m->m_ScreenObj.Get(), on);
}
void UIManager::EnableModal(bool on) {
    if (UIManager* m = Instance()) UILayerStack::ShowLayer(m->m_ModalObj.Get(), on);
}

// Covers the screen, window, header and footer layers at once. The modal layer lies under another
// canvas and still takes touches while this is off.
void UIManager::SetCanvasBlocksRaycasts(bool on) { UILayerStack::SetBlocksRaycasts(m_CanvasObj.Get(), on); }

void UIManager::Activate(bool on) {
    if (UICamera) UICamera->SetEnabled(on);
    EnableModal(on);
    EnableAnnounce(on);
    SetCanvasBlocksRaycasts(on);
}

void UIManager::FadeCanvas(bool show, std::function<void()> callback) {
    auto* group = UILayerStack::FadeTarget(m_CanvasObj.Get(), show);
    if (!group) return;
    UILayerStack::Fade(GetGameObject(), *group, show, fadeCanvasInterval, "", std::move(callback));
}

void UIManager::FadeCanvasThen(bool show, std::function<void()> then) {
    UIManager* ui = Instance();
    // Asks FadeTarget the same question as FadeCanvas does, so `then` is either handed to a fade
    // that starts or run here, not both. Showing a canvas already at alpha 1, for example, gives
    // no target, and `then` runs at once.
    if (ui && UILayerStack::FadeTarget(ui->m_CanvasObj.Get(), show))
        ui->FadeCanvas(show, std::move(then));
    else if (then)
        then();
}

void UIManager::FadeCanvasDirectly(bool show) { UILayerStack::SetAlpha(m_CanvasObj.Get(), show); }

void UIManager::ClearAllItem() {
    UIManager* m = Instance();
    if (!m) return;
    // Destroys the objects without calling Hide, then empties the maps and the modal stack so that
    // no entry outlives its object. The announces are cleared through their own controller
    // instead.
    for (Transform* layer : {m->m_ScreenObj.Get(), m->m_windowObj.Get(), m->m_ModalObj.Get(),
                             m->m_HeaderObj.Get(), m->m_FooterObj.Get()})
        if (layer) SceneHelpers::DestroyChildren(*layer);
    m->m_screens.Clear();
    m->m_windows.Clear();
    m->m_layers.ForgetModals();
    m->m_headers.Clear();
    m->m_footers.Clear();
    m->m_layers.Announces().ClearAll();
}

// Canvas scalers

glm::vec2 UIManager::ConfiguredResolution() {
    RunningStory* story = RunningStory::Current();
    return story ? story->individualConfig().defaultResolution : ReferenceResolution;
}

float UIManager::ConfiguredMatch() {
    RunningStory* story = RunningStory::Current();
    // Portrait gives 1; landscape gives 0, and so does having no story, since the && is evaluated
    // before the choice.
    return story && story->individualConfig().isPortrait ? 1.0f : 0.0f;
}

void UIManager::SetRefResolutionOldForWindow() {
    UILayerStack::UseConfiguredLayout(m_CanvasObj.Get(), ConfiguredResolution(), ConfiguredMatch(),
                                      {m_HeaderObj.Get(), m_windowObj.Get(), m_ScreenObj.Get()});
}
void UIManager::SetRefResolutionNewForWindow() {
    UILayerStack::UseReferenceLayout(m_CanvasObj.Get(),
                                     {m_HeaderObj.Get(), m_windowObj.Get(), m_ScreenObj.Get()});
}
void UIManager::SetRefResolutionOldForModal() {
    UILayerStack::UseConfiguredLayout(m_ModalObj ? m_ModalObj->Parent() : nullptr, ConfiguredResolution(),
                                      ConfiguredMatch(), {m_ModalObj.Get()});
}
void UIManager::SetRefResolutionNewForModal() {
    UILayerStack::UseReferenceLayout(m_ModalObj ? m_ModalObj->Parent() : nullptr, {m_ModalObj.Get()});
}
void UIManager::SetRefResolutionNewForAnnounce() {
    // No layer is passed, so only the scaler changes and the announce layer keeps its offsets.
    UILayerStack::UseReferenceLayout(m_AnnounceObj ? m_AnnounceObj->Parent() : nullptr, {});
}

// Modals

TRUIBase* UIManager::ShowModal(TRUIBase& modal, UIData data, UICompleteCallback callback) {
    UIManager* m = Instance();
    if (!m) return nullptr;
    m->m_layers.PushModal(*m, modal, std::move(data), std::move(callback));
    // Read after PushModal has opened the modal, so a type the modal sets while it is being
    // initialised is the one shown.
    m->SwitchUIState(modal.OverlayType);
    m->SetCanvasBlocksRaycasts(false);
    return &modal;
}

TRUIBase* UIManager::ShowModal(const std::string& path, UIData data, UICompleteCallback callback,
                               bool hideOthers) {
    UIManager* m = Instance();
    if (!m) return nullptr;
    TRUIBase* modal = TRUIManager::LoadUIBase(path, m->m_ModalObj.Get(), nullptr, false);
    if (!modal) return nullptr;
    // Must come before ShowModal: PushModal reads the flag to decide whether to hide the modals
    // below.
    UILayerStack::SetHideOthers(*modal, hideOthers);
    return ShowModal(*modal, std::move(data), std::move(callback));
}

void UIManager::HideModal(int order) {
    UIManager* m = Instance();
    // An order no longer in the stack ends here, so a close reported twice or after ForgetModals
    // does not disturb the modal that is now on top.
    if (!m || !m->m_layers.Modals().Remove(order)) return;
    UIStackEntry* top = m->m_layers.Modals().Highest();
    // With nothing left to return to, the UI canvas takes touches again and the backdrop goes.
    // While a modal remains, touches stay blocked and only the backdrop changes to that modal's
    // type.
    if (!top || !top->ui) {
        m->SetCanvasBlocksRaycasts(true);
        m->SwitchUIState(UIOverlayType::NONE);
        return;
    }
    if (TRUIBase* next = UILayerStack::BringBack(*top->ui)) m->SwitchUIState(next->OverlayType);
}

void UIManager::CloseAllModals() {
    UIManager* m = Instance();
    if (!m || UILayerStack::OthersStayVisible()) return;
    m->SwitchUIState(UIOverlayType::NONE);
    // A closing modal reports to HideModal, which can bring back a lower one with its backdrop,
    // and callbacks can open new modals. So the children are destroyed and the stack emptied only
    // after this, and the backdrop is set to NONE once more at the end.
    m->m_layers.HideActiveModalsImmediately();
    if (m->m_ModalObj) SceneHelpers::DestroyChildren(*m->m_ModalObj);
    m->m_layers.ForgetModals();
    m->SetCanvasBlocksRaycasts(true);
    m->SwitchUIState(UIOverlayType::NONE);
}

void UIManager::SwitchUIState(UIOverlayType type) { m_layers.SwitchBackdrop(UICamera.Get(), type); }

TRUIBase* UIManager::OpenModal(TRUIBase& modal, UIData data, UICompleteCallback callback) {
    return ShowModal(modal, std::move(data), std::move(callback));
}

TRUIBase* UIManager::OpenAnnounce(TRUIBase& announce, UIData data, UICompleteCallback callback) {
    return ShowAnnounce(announce, std::move(data), std::move(callback));
}

void UIManager::ShowGiftTicketAnim(std::function<void()> callback) {
    if (callback) callback();
}

void UIManager::ShowGiftHeartAnim(std::function<void()> callback) {
    UICompleteCallback done;
    // The wrapper is made only for a real callback: wrapping an empty one would give a `done` that
    // looks set and throws std::bad_function_call when called.
    if (callback) done = [callback](const UIData&) { callback(); };
    ShowModal(ModalPrefabTable::MODAL_HEART_PRIZE(), std::make_shared<UIDataMap>(), std::move(done), true);
}

TRUIBase* UIManager::ShowLoading(bool hideOthers, LoadingStyle style) {
    const std::string path = style == LoadingStyle::Normal ? ModalPrefabTable::MODAL_LOADING()
                                                           : ModalPrefabTable::MODAL_LOADING_TYPE2();
    TRUIBase* modal = ShowModal(path, std::make_shared<UIDataMap>(), nullptr, hideOthers);
    if (modal) TRUIManager::InitializeUILoading(*modal, style);
    return modal;
}

bool UIManager::ShowMessageModal(const std::string& message, const std::string& title,
                                 std::function<void()> ok, std::function<void()> cancel,
                                 bool /*hideOthers*/) {
    // True means the dialog opened, not that the user agreed; the answer comes through ok or
    // cancel.
    return ShowModal<ModalMessage>(ModalPrefabTable::MODAL_MESSAGE(),
                                   ModalMessage::MessageData(message, title, std::move(ok), std::move(cancel)),
                                   nullptr, true) != nullptr;
}

TRUIBase* UIManager::ShowInputModal(const std::string& message, std::function<void(const std::string&)> ok,
                                    std::function<bool(const std::string&)> validator,
                                    const std::string& placeholder, const std::string& defaultValue) {
    // std::any gives a value back only as the exact type stored, so the texts go in as std::string
    // and the functions as UITextAction and UITextValidator. An empty ok or validator is stored
    // too, and ui_data::IsNull counts it as null.
    auto data = std::make_shared<UIDataMap>();
    (*data)["cbOk"] = UITextAction(std::move(ok));
    (*data)["message"] = message;
    (*data)["placeholder"] = placeholder;
    (*data)["defaultValue"] = defaultValue;
    (*data)["validateFunc"] = UITextValidator(std::move(validator));
    return ShowModal<ModalInput>(ModalPrefabTable::MODAL_INPUT(), std::move(data), nullptr, true);
}

void UIManager::ShowShop(UIData data) {
    ShowModal<ModalAssetShop>(ModalPrefabTable::MODAL_ASSET_SHOP(), std::move(data), nullptr, true);
}

TRUIBase* UIManager::ShowModal(const std::string& path, UIData data, UICompleteCallback callback,
                               bool hideOthers, const platform::scene::TypeInfo& kind) {
    // Loads under this object's layer and then joins the static ShowModal, so hiding, backdrop and
    // touch blocking follow the same rules as for the other forms.
    TRUIBase* modal = TRUIManager::LoadUIBase(path, m_ModalObj.Get(), kind);
    if (!modal) return nullptr;
    UILayerStack::SetHideOthers(*modal, hideOthers);
    return ShowModal(*modal, std::move(data), std::move(callback));
}

TRUIBase* UIManager::ShowAnnounce(const std::string& path, UIData data, UICompleteCallback callback,
                                  const platform::scene::TypeInfo& kind) {
    TRUIBase* announce = TRUIManager::LoadUIBase(path, m_AnnounceObj.Get(), kind);
    return announce ? &m_layers.Announces().ShowAnnounce(*announce, std::move(data), std::move(callback))
                    : nullptr;
}

}  // namespace game
