/*
 * Walks through the dialogs as a small state machine driven by Update and by the dialogs' own
 * callbacks. The message and input stages follow each other through callbacks. Once a name is
 * stored in m_entered, Update opens the later stages in order, spaced by the m_framesToNext
 * countdown. A stage's flag is set before its dialog is opened and is not cleared again, so Update
 * does not open the same stage twice, even after a failure.
 */
#include "apps/desktop/TestModals.h"

#include <algorithm>
#include <memory>

#include "app/GlobalSceneManager.h"
#include "apps/desktop/TestWindows.h"
#include "pages/ModalPartnerFailed.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "ui/ModalFacade.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PrefabTables.h"
#include "ui/UIManager.h"

namespace desktop {

using platform::log::Log;

void WaitingPlayback::Start() {
    m_startFrame = platform::loop::Time::FrameCount();
    m_started = true;
}

// Zero until Start, then not clamped to Limit: started at frame 100, it gives 5 at frame 400 and
// passes 10 after frame 700.
float WaitingPlayback::ElapsedTotal() const {
    return m_started ? static_cast<float>(platform::loop::Time::FrameCount() - m_startFrame) / 60.0f : 0.0f;
}

TestModals* TestModals::Build(platform::boot::Engine& engine) {
    // The scene's game manager is the test's own, unless one was made before.
    if (!game::GameManager::Instance()) platform::scene::GameObject::Create("GameManager").AddComponent<ModalsGame>();
    if (!TestWindows::Build(engine)) return nullptr;
    auto& modals = platform::scene::GameObject::Create("TestModals").AddComponent<TestModals>();
    // The manager only borrows a pointer to a member of this component, so the playback must not
    // be used once the component is gone.
    if (auto* game = dynamic_cast<ModalsGame*>(game::GameManager::Instance()))
        game->playback = &modals.m_playback;
    else
        Log::Warning("Test modals: the game manager is not the test's; the waiting modal counts no time");
    Log::Info("Test modals built over the UI manager's test scene");
    return &modals;
}

void TestModals::Update() {
    // Once the character page shows (the manager has started and registered itself).
    if (!game::UIManager::GetActiveWindow()) return;
    if (!m_messageShown) {
        m_messageShown = true;
        // The dialog's callback can fire after this component is destroyed, so it holds a Ref and
        // tests it before use.
        platform::Ref<TestModals> self(this);
        game::GlobalSceneManager::ShowMessageModal(Message, Title, [self] {
            Log::Info("Test modals: OK on the message dialog");
            if (self) self->OpenInput();
        });
        Log::Info("Test modals: the message dialog shown");
        return;
    }
    // An empty name means the input dialog is still unanswered; its validator refuses empty text,
    // so an accepted name is enough to move on.
    if (m_entered.empty() || m_informationShown) return;
    // Set to 30, the countdown lets the 30th Update through. While the notice is open it runs on
    // below zero, until the closing callback sets it again.
    if (--m_framesToNext > 0) return;
    if (!m_waitingShown)
        OpenWaiting();
    else if (!m_noticeShown)
        OpenNotice();
    else if (m_noticeClosed)
        OpenInformation();
}

void TestModals::OpenInput() {
    platform::Ref<TestModals> self(this);
    game::UIManager::ShowInputModal(
        "Your name",
        [self](const std::string& name) {
            Log::Info("Test modals: entered '{}'", name);
            if (!self) return;
            self->m_entered = name;
            self->m_framesToNext = WaitingAfterFrames;
        },
        [](const std::string& name) { return !name.empty(); }, "Name", "");
    m_inputShown = true;
    Log::Info("Test modals: the input dialog shown");
}

void TestModals::OpenWaiting() {
    m_waitingShown = true;
    // Started before the modal opens, so its count begins at zero. The notice follows 240 frames
    // later, at 4 of the 10 seconds.
    m_playback.Start();
    game::TRUIBase* waiting =
        game::GlobalSceneManager::ShowWaitingScenario(true, game::WaitingVisibility::Visible);
    // With no modal the countdown is not set again, so the notice opens on the next Update.
    if (!waiting) {
        Log::Error("Test modals: the waiting modal did not open");
        return;
    }
    m_waiting = platform::Ref<game::TRUIBase>(waiting);
    m_framesToNext = NoticeAfterFrames;
    Log::Info("Test modals: the waiting modal shown, counting down from {} s", WaitingPlayback::Limit);
}

void TestModals::OpenNotice() {
    m_noticeShown = true;
    platform::Ref<TestModals> self(this);
    auto* notice = game::ModalFacade::ShowModal<game::ModalPartnerFailed>(
        game::ModalPrefabTable::MODAL_PARTNER_FAILED(), std::make_shared<game::UIDataMap>(),
        [self](const game::UIData&) {
            Log::Info("Test modals: the partner failure notice closed");
            if (!self) return;
            self->m_noticeClosed = true;
            self->m_framesToNext = InformationAfterFrames;
        },
        false);
    if (!notice) {
        Log::Error("Test modals: the partner failure notice did not open");
        return;
    }
    Log::Info("Test modals: the partner failure notice shown");
}

void TestModals::OpenInformation() {
    m_informationShown = true;
    // The waiting modal is hidden before the page under it changes.
    game::ModalFacade::HideKept(m_waiting);
    game::UIManager::ChangeWindow(InformationPage, std::make_shared<game::UIDataMap>(), nullptr);
    // ChangeWindow's outcome is judged by looking the page up by name.
    if (!game::UIManager::FindWindow(InformationPage)) {
        Log::Error("Test modals: the information page did not open");
        return;
    }
    Log::Info("Test modals: the information page shown with its footer");
}

}  // namespace desktop
