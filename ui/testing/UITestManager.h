// Test support: the out-game UI manager built in code with its layers (canvases, canvas
// groups, the UI camera with its backdrop effects), the UI loader and the template manager,
// with the demo language's texts installed. Tests that open modals through the real templates
// derive from it.
#pragma once

#include <any>
#include <optional>
#include <string>

#include "app/testing/GameTestEngine.h"
#include "platform/render/Blur.h"
#include "platform/render/Camera.h"
#include "platform/render/ScreenOverlay.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/GraphicRaycaster.h"
#include "ui/ModalFacade.h"
#include "ui/ModalMessage.h"
#include "ui/PrefabManager.h"
#include "ui/ScrollRectSnap.h"
#include "ui/TRUIManager.h"
#include "ui/UIDataValues.h"
#include "ui/UIManager.h"
#include "ui/testing/LayoutChecks.h"
#include "ui/testing/UITestTexts.h"

namespace ui_test {

class OutGameUITest : public game::testing::GameTestEngine {
protected:
    explicit OutGameUITest(platform::testing::TestOptions options = {}) : GameTestEngine(options) {}
    void SetUp() override {
        GameTestEngine::SetUp();
        AddGame();
        Game().PackageName = "net.sorvane.demo";
        m_managers = &CreateObject("Managers");
        m_managers->AddComponent<game::TRUIManager>();
        m_managers->AddComponent<game::PrefabManager>();
        ASSERT_TRUE(InstallDemoTexts(*m_managers));
        auto& root = CreateObject("UIManager", true);
        m_manager = &root.AddComponent<game::UIManager>();
        m_manager->m_CanvasObj = Layer("Canvas", root.GetTransform(), true);
        m_manager->m_ScreenObj = Layer("Screens", *m_manager->m_CanvasObj, false);
        m_manager->m_windowObj = Layer("Windows", *m_manager->m_CanvasObj, false);
        m_manager->m_HeaderObj = Layer("Headers", *m_manager->m_CanvasObj, false);
        m_manager->m_FooterObj = Layer("Footers", *m_manager->m_CanvasObj, false);
        m_manager->m_ModalObj = Layer("Modals", *Layer("ModalCanvas", root.GetTransform(), true), false);
        m_manager->m_AnnounceObj =
            Layer("Announces", *Layer("AnnounceCanvas", root.GetTransform(), true), false);
        auto& camera = CreateObject("UICamera", true, &root.GetTransform());
        m_manager->UICamera =
            platform::Ref<platform::render::Camera>(&camera.AddComponent<platform::render::Camera>());
        camera.AddComponent<platform::render::Blur>();
        camera.AddComponent<platform::render::ScreenOverlay>();
        m_manager->m_startScreenName = "Home";
        // In a template the layers are set before the creation step runs; here they come after.
        m_manager->Awake();
        Step();
    }

    // The game manager the UI runs beside; a subclass may add its own with AddGameManager.
    virtual void AddGame() { Game(); }

    platform::Ref<platform::scene::Transform> Layer(const std::string& name,
                                                    platform::scene::Transform& parent, bool canvas) {
        auto& go = CreateObject(name, true, &parent);
        // Every layer fills the screen, as the manager's template lays them out.
        if (auto* rect = go.GetTransform().AsRect()) {
            rect->SetAnchorMin({0, 0});
            rect->SetAnchorMax({1, 1});
            rect->SetSizeDelta({0, 0});
        }
        if (canvas) {
            go.AddComponent<platform::ui::Canvas>();
            go.AddComponent<platform::ui::CanvasScaler>();
            go.AddComponent<platform::ui::GraphicRaycaster>();
        }
        go.AddComponent<platform::ui::CanvasGroup>();
        return platform::Ref<platform::scene::Transform>(&go.GetTransform());
    }

    int ModalCount() const { return static_cast<int>(m_manager->Modals().Entries().size()); }

    // The message modal on screen, if any: "message|title".
    std::optional<std::string> OpenMessage() const {
        auto* modal = game::ModalFacade::FindOpenModal<game::ModalMessage>();
        if (!modal || !modal->GetGameObject().ActiveInHierarchy()) return std::nullopt;
        const auto text = [&](const char* key) {
            const std::optional<std::any> value = modal->Data().GetItem(key);
            return value ? game::ui_data::AsText(*value) : std::string();
        };
        return text(game::ModalMessage::PARAM_MESSAGE_TEXT) + "|" +
               text(game::ModalMessage::PARAM_TITLE_TEXT);
    }
    // The loading modal is on screen.
    bool LoadingOpen() const {
        for (const auto& [order, entry] : m_manager->Modals().Entries())
            if (entry.ui && entry.ui->GetGameObject().ActiveInHierarchy() &&
                entry.ui->GetGameObject().Name() == "ModalWaitingCommon")
                return true;
        return false;
    }

    // Each page of a paged window reads well on the screen: one page of content a page, each
    // shown alone and scrolled to, with the window's start button shown.
    void ExpectEveryPageReadable(platform::scene::GameObject& window, game::ScrollRectSnap& snap,
                                 platform::scene::GameObject* startButton,
                                 const platform::scene::Rect& screen) {
        platform::scene::Transform* content = snap.Content();
        ASSERT_NE(content, nullptr);
        ASSERT_EQ(content->ChildCount(), snap.HPageNum()) << "one page of content a page";
        if (startButton) startButton->SetActive(true);
        for (int shown = 0; shown < snap.HPageNum(); ++shown) {
            SCOPED_TRACE(shown);
            for (int i = 0; i < content->ChildCount(); ++i)
                content->GetChild(i).GetGameObject().SetActive(i == shown);
            snap.ScrollTo(shown);
            Step();  // the new target counts from the next frame
            RunUntil([&] { return snap.NormalizedPosition() == snap.TargetPosition(); }, 300);
            Frames(2);
            ExpectTemplateReadable(window, screen);
        }
    }

    platform::scene::GameObject* m_managers = nullptr;
    game::UIManager* m_manager = nullptr;
};

}  // namespace ui_test
