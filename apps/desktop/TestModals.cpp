#include "apps/desktop/TestModals.h"

#include "app/GlobalSceneManager.h"
#include "apps/desktop/TestWindows.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "ui/UIManager.h"

namespace desktop {

using platform::log::Log;

TestModals* TestModals::Build(platform::boot::Engine& engine) {
    if (!TestWindows::Build(engine)) return nullptr;
    auto& modals = platform::scene::GameObject::Create("TestModals").AddComponent<TestModals>();
    Log::Info("Test modals built over the UI manager's test scene");
    return &modals;
}

void TestModals::Update() {
    // Once the character page shows (the manager has started and registered itself).
    if (m_messageShown || !game::UIManager::GetActiveWindow()) return;
    m_messageShown = true;
    platform::Ref<TestModals> self(this);
    game::GlobalSceneManager::ShowMessageModal(Message, Title, [self] {
        Log::Info("Test modals: OK on the message dialog");
        if (self) self->OpenInput();
    });
    Log::Info("Test modals: the message dialog shown");
}

void TestModals::OpenInput() {
    platform::Ref<TestModals> self(this);
    game::UIManager::ShowInputModal(
        "Your name",
        [self](const std::string& name) {
            Log::Info("Test modals: entered '{}'", name);
            if (self) self->m_entered = name;
        },
        [](const std::string& name) { return !name.empty(); }, "Name", "");
    m_inputShown = true;
    Log::Info("Test modals: the input dialog shown");
}

}  // namespace desktop
