/*
 * Sets up a small out-game UI by hand and drives it through one exchange: page, tap, modal, close.
 * Build boots the game manager, installs the texts, then creates the UI manager and its layers,
 * and adds the TestWindows component last. From then on Update waits for an active screen and
 * opens the character page once, with a button on its background. A tap on that button opens the
 * heart prize modal, unless a modal of that type is already active.
 */
#include "apps/desktop/TestWindows.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/GameBoot.h"
#include "app/GameManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/boot/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/Blur.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/GraphicRaycaster.h"
#include "ui/PrefabManager.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIManager.h"
#include "ui/TRUIModal.h"
#include "ui/UIManager.h"

namespace desktop {

namespace {

using namespace platform;
using game::UIManager;

// Used for the user's language, the cache path and the load, and it must match the language of the
// file named below.
constexpr std::int32_t kLanguage = 1;
constexpr const char* kTexts = "I18n/lang_1.bytes";

// The built-in texts go where the game keeps its downloaded table, and load from there.
bool InstallTexts(scene::GameObject& host) {
    host.AddComponent<game::UserDataManager>().UserStatus().Lang = kLanguage;
    auto& master = host.AddComponent<game::MasterDataManager>();
    auto bytes = storage::Resources::LoadBytes(kTexts);
    auto path = game::MasterDataManager::ToI18nMasterPath(kLanguage);
    // Checked before anything is written: without the bundled bytes or a cache path there is
    // nothing to copy, or nowhere to put it.
    if (!bytes || !path) {
        log::Log::Error("Test windows: the texts {} or their cache path are missing", kTexts);
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), ec);
    // Truncation replaces a table left by an earlier run, so no old bytes remain after a shorter
    // new one.
    std::ofstream out(*path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    // Closing before the test flushes the buffer, so a late write error shows up in the stream's
    // state, and the loader below finds the complete file.
    out.close();
    if (ec || !out) {
        log::Log::Error("Test windows: cannot write the texts to {}", *path);
        return false;
    }
    return master.LoadI18nMaster(kLanguage);
}

// Creates one layer under the parent and returns a reference to its transform. With canvas true it
// is also a drawing root with a scaler and a raycaster; otherwise it is a plain group inside the
// parent's canvas. Both kinds get a CanvasGroup.
Ref<scene::Transform> Layer(const std::string& name, scene::Transform& parent, bool canvas) {
    auto& go = scene::GameObject::Create(name, true, &parent);
    // Every layer fills its parent, the canvases the screen.
    if (scene::RectTransform* t = go.GetTransform().AsRect()) {
        // Anchors spanning 0 to 1 with a zero size delta make the rect exactly as large as its
        // parent, and keep it so when the parent is resized.
        t->SetAnchorMin({0, 0});
        t->SetAnchorMax({1, 1});
        t->SetSizeDelta({0, 0});
    }
    if (canvas) {
        go.AddComponent<ui::Canvas>();
        go.AddComponent<ui::CanvasScaler>().SetUiScaleMode(ui::ScaleMode::ScaleWithScreenSize);
        go.AddComponent<ui::GraphicRaycaster>();
    }
    go.AddComponent<ui::CanvasGroup>();
    return Ref<scene::Transform>(&go.GetTransform());
}

}  // namespace

TestWindows* TestWindows::Build(boot::Engine& engine) {
    game::GameManagers kept;
    kept.gameManager = true;
    game::GameManager* game = game::BootGame(engine, kept).game;
    // A package name already set by the boot is kept; the demo's is only the fallback.
    if (game->PackageName.empty()) game->PackageName = "net.sorvane.demo";
    auto& managers = scene::GameObject::Create("Managers");
    managers.AddComponent<game::TRUIManager>();
    managers.AddComponent<game::PrefabManager>();
    // The texts come before any UI object, so a failure returns null with no UI manager built.
    if (!InstallTexts(managers)) return nullptr;

    // A plain root: the canvases under it are sized to the screen.
    auto& root = scene::GameObject::Create("UIManager");
    auto& manager = root.AddComponent<UIManager>();
    // The canvas has to exist before the four layers below, which are created as its children.
    // Modals and announcements each get a canvas of their own beside it.
    manager.m_CanvasObj = Layer("Canvas", root.GetTransform(), true);
    manager.m_ScreenObj = Layer("Screens", *manager.m_CanvasObj, false);
    manager.m_windowObj = Layer("Windows", *manager.m_CanvasObj, false);
    manager.m_HeaderObj = Layer("Headers", *manager.m_CanvasObj, false);
    manager.m_FooterObj = Layer("Footers", *manager.m_CanvasObj, false);
    manager.m_ModalObj = Layer("Modals", *Layer("ModalCanvas", root.GetTransform(), true), false);
    manager.m_AnnounceObj = Layer("Announces", *Layer("AnnounceCanvas", root.GetTransform(), true), false);
    auto& camera = scene::GameObject::Create("UICamera", false, &root.GetTransform());
    manager.UICamera = Ref<render::Camera>(&camera.AddComponent<render::Camera>());
    camera.AddComponent<render::Blur>();
    camera.AddComponent<render::ScreenOverlay>();
    // Update's wait for an active screen depends on this start screen being shown.
    manager.m_startScreenName = "Home";
    // The layers are set after the component was added: its creation step runs again on them.
    manager.Awake();

    auto& windows = scene::GameObject::Create("TestWindows").AddComponent<TestWindows>();
    log::Log::Info("Test windows built: the UI manager on the start screen Home");
    return &windows;
}

// Looks only for modals of type TRUIModal, and answers false while there is no UI manager.
bool TestWindows::ModalShown() const {
    const UIManager* m = UIManager::Instance();
    return m && m->IsActiveModal<game::TRUIModal>();
}

void TestWindows::Update() {
    // After the manager's start, which shows the start screen and closes every window.
    if (!m_pageShown && UIManager::GetActiveScreen()) OpenPage();
}

void TestWindows::OpenPage() {
    // Set before the attempt, so a page that fails to open is logged once and not tried again each
    // frame. PageShown therefore tells that the opening was tried.
    m_pageShown = true;
    const std::string path = game::PagePrefabTable::CHARACTER_PAGE();
    UIManager::ChangeWindow(path, std::make_shared<game::UIDataMap>(), nullptr);
    // Looked up in the same call, so the window must be in place when ChangeWindow returns;
    // otherwise the error below is logged and no button is added.
    game::TRUIBase* page = UIManager::FindWindow(path);
    scene::Transform* background = page ? page->GetTransform().Find("Background") : nullptr;
    if (!background) {
        log::Log::Error("Test windows: the window {} did not open with its background", path);
        return;
    }
    auto& button = background->GetGameObject().AddComponent<ui::Button>();
    // The handler belongs to the button, not to this component, so it holds a Ref and tests it; a
    // tap after the component is gone does nothing.
    Ref<TestWindows> self(this);
    button.OnClick.Add([self] {
        if (self) self->OpenModal();
    });
    log::Log::Info("Test windows: {} shown with its header and footer", page->GetGameObject().Name());
}

void TestWindows::OpenModal() {
    UIManager* m = UIManager::Instance();
    // A further tap on the page while the modal is up must not stack a second one.
    if (!m || ModalShown()) return;
    m->ShowGiftHeartAnim([] { log::Log::Info("Test windows: the heart prize modal closed"); });
    // ShowGiftHeartAnim's outcome is read from the modal list. The check also guards the rbegin
    // below, which needs at least one entry.
    if (m->Modals().Empty()) {
        log::Log::Error("Test windows: the heart prize modal did not open");
        return;
    }
    // The last entry is taken as the modal just opened.
    game::TRUIBase* modal = m->Modals().Entries().rbegin()->second.ui.Get();
    if (modal) modal->GenericBtnsMap();  // its close button
    log::Log::Info("Test windows: the heart prize modal shown over the window");
}

}  // namespace desktop
