// The back-key button: the key presses the button only when the button (or the button whose
// image or label lies over its centre) is the front-most pressable thing there, the click comes
// with the key's release, once even when both fall in one frame, and nothing happens on a
// system without a back key or while the event system is off; over the out-game UI manager's
// open message modal the window's back button stays untouched, and on a canvas drawn by the
// manager's camera the button is found through that camera. The canvas-scaler item sets its
// subtree's scalers, inactive ones included, from the build configuration.
#include <gtest/gtest.h>

#include <string>

#include "app/testing/GameTestEngine.h"
#include "data/DeviceInfoUtil.h"
#include "platform/loop/Application.h"
#include "platform/loop/Input.h"
#include "platform/loop/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "ui/BackButtonItem.h"
#include "ui/CanvasScalerAdjustItem.h"
#include "ui/testing/UITestManager.h"

namespace {

using platform::loop::InputEvent;
using platform::loop::Key;
using platform::scene::GameObject;

// A fixture with rect children of a given size, centred on their parent.
template <class Base>
class WithRects : public Base {
protected:
    GameObject& RectChild(const std::string& name, GameObject& parent, glm::vec2 size) {
        auto& go = this->CreateObject(name, true, &parent.GetTransform());
        go.GetTransform().AsRect()->SetSizeDelta(size);
        return go;
    }
};

// Where the pressable area of the back button sits.
enum class Layout { ButtonImage, ImageChild, GrandchildImage };

class BackButtonItemTest : public WithRects<game::testing::GameTestEngine> {
protected:
    void SetUp() override {
        WithRects::SetUp();
        auto& root = CreateObject("Canvas", true);
        root.AddComponent<platform::ui::Canvas>();
        root.AddComponent<platform::ui::GraphicRaycaster>();
        canvas = &root;
    }

    // A back button under `parent`, 300 px left of the canvas centre, counting its clicks.
    platform::ui::Button& BackButton(GameObject& parent, Layout layout) {
        auto& go = RectChild("BtnBack", parent, {120, 120});
        go.GetTransform().AsRect()->SetAnchoredPosition({-300, 0});
        auto& button = go.AddComponent<platform::ui::Button>();
        if (layout == Layout::ButtonImage) go.AddComponent<platform::ui::Image>();
        if (layout == Layout::ImageChild)
            RectChild("Icon", go, {100, 100}).AddComponent<platform::ui::Image>();
        if (layout == Layout::GrandchildImage)
            RectChild("Icon", RectChild("Frame", go, {100, 100}), {100, 100})
                .AddComponent<platform::ui::Image>();
        go.AddComponent<game::BackButtonItem>();
        button.OnClick.Add([this] { ++clicks; });
        return button;
    }

    GameObject* canvas = nullptr;
    int clicks = 0;
};

TEST_F(BackButtonItemTest, TheBackKeyPressesTheButtonOnlyWhenItIsTheTopmostPressableThing) {
    struct Case {
        const char* name;
        Layout layout;
        bool covered;          // a full-screen panel in front of the button
        const char* platform;  // what the program acts as
        bool eventsOn;
        int clicks;
    };
    const Case cases[] = {
        {"the button's own image", Layout::ButtonImage, false, "Android", true, 1},
        {"an image child over its centre presses the button", Layout::ImageChild, false, "Android", true, 1},
        {"an image two levels down presses nothing", Layout::GrandchildImage, false, "Android", true, 0},
        {"a panel covering it swallows the key", Layout::ButtonImage, true, "Android", true, 0},
        {"a system without a back key", Layout::ButtonImage, false, "iOS", true, 0},
        {"the event system off", Layout::ButtonImage, false, "Android", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& stage = RectChild("Stage", *canvas, {1080, 1920});
        BackButton(stage, c.layout);
        if (c.covered) RectChild("Cover", stage, {1080, 1920}).AddComponent<platform::ui::Image>();
        platform::loop::Application::SetPlatformName(c.platform);
        platform::ui::EventSystem::Current()->SetEnabled(c.eventsOn);
        Step();
        clicks = 0;
        PressBack();
        Step();
        EXPECT_EQ(clicks, c.clicks);

        platform::loop::Application::SetPlatformName("Android");
        platform::ui::EventSystem::Current()->SetEnabled(true);
        platform::scene::Destroy(stage);
        Step();
    }
}

TEST_F(BackButtonItemTest, TheClickComesWithTheReleaseAndOnceForAKeyTappedWithinOneFrame) {
    auto& button = BackButton(*canvas, Layout::ButtonImage);
    auto* item = button.GetGameObject().GetComponent<game::BackButtonItem>();
    Step();

    Touches({{InputEvent::KeyPress(Key::Back)}});
    EXPECT_TRUE(item->Pressed()) << "the key going down presses";
    EXPECT_EQ(clicks, 0) << "no click before the release";
    Frames(3);
    EXPECT_EQ(clicks, 0) << "held";
    Touches({{InputEvent::KeyRelease(Key::Back)}, {}});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(item->Pressed());

    Touches({{InputEvent::KeyPress(Key::Back), InputEvent::KeyRelease(Key::Back)}, {}, {}});
    EXPECT_EQ(clicks, 2) << "down and up in one frame click once";
}

class BackButtonOutGameTest : public WithRects<ui_test::OutGameUITest> {
protected:
    // A full-screen window on the manager's window layer with a back button 300 px left of the
    // centre, counting its clicks.
    void AddWindowBackButton() {
        auto& window = CreateObject("Window", true, m_manager->m_windowObj.Get());
        auto* rect = window.GetTransform().AsRect();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
        auto& back = RectChild("BtnBack", window, {120, 120});
        back.GetTransform().AsRect()->SetAnchoredPosition({-300, 0});
        back.AddComponent<platform::ui::Image>();
        back.AddComponent<platform::ui::Button>().OnClick.Add([this] { ++clicks; });
        back.AddComponent<game::BackButtonItem>();
    }
    int clicks = 0;
};

TEST_F(BackButtonOutGameTest, AnOpenMessageModalKeepsTheWindowsBackButtonUntouched) {
    AddWindowBackButton();
    Step();
    PressBack();
    Step();
    ASSERT_EQ(clicks, 1) << "with nothing over it, the key presses it";

    m_manager->ShowMessageModal("On top", "", nullptr, nullptr, true);
    Frames(2);
    ASSERT_TRUE(OpenMessage());
    PressBack();
    Frames(2);
    EXPECT_EQ(clicks, 1) << "the modal covers the button";
}

TEST_F(BackButtonOutGameTest, OnACameraCanvasTheButtonIsFoundThroughTheManagersCamera) {
    // The window canvas drawn by the UI camera: world units are no longer screen pixels, so only
    // the camera's projection puts the button where it is seen.
    auto* canvas = m_manager->m_CanvasObj->GetGameObject().GetComponent<platform::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    m_manager->UICamera->SetOrthographicSize(9.6f);
    canvas->SetRenderMode(platform::ui::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(m_manager->UICamera.Get());
    canvas->SetPlaneDistance(10);
    AddWindowBackButton();
    Frames(2);
    PressBack();
    Step();
    EXPECT_EQ(clicks, 1);
}

class CanvasScalerAdjustItemTest : public game::testing::GameTestEngine {
protected:
    // A root scaler, an inactive child canvas's scaler and the item on the root.
    void Build() {
        auto& root = CreateObject("Overlay", true);
        rootScaler = &root.AddComponent<platform::ui::CanvasScaler>();
        auto& child = CreateObject("Popup", true, &root.GetTransform());
        childScaler = &child.AddComponent<platform::ui::CanvasScaler>();
        child.SetActive(false);
        root.AddComponent<game::CanvasScalerAdjustItem>();
        Step();
    }
    platform::ui::CanvasScaler* rootScaler = nullptr;
    platform::ui::CanvasScaler* childScaler = nullptr;
};

TEST_F(CanvasScalerAdjustItemTest, EveryScalerGetsTheConfiguredResolutionAndTheDevicesMatch) {
    // The configuration's 1080 x 1920 on a screen more than twice as tall as wide: match width.
    platform::loop::Screen::SetResolution(540, 1200);
    Game();
    Build();
    for (auto* scaler : {rootScaler, childScaler}) {
        EXPECT_EQ(scaler->ReferenceResolution(), glm::vec2(1080, 1920));
        EXPECT_EQ(scaler->MatchWidthOrHeight(), 0.0f);
    }
}

TEST_F(CanvasScalerAdjustItemTest, WithoutAGameTheReferenceLayoutIsUsed) {
    Build();
    for (auto* scaler : {rootScaler, childScaler}) {
        EXPECT_EQ(scaler->ReferenceResolution(), game::DeviceInfoUtil::REFERENCE_RESOLUTION);
        EXPECT_EQ(scaler->MatchWidthOrHeight(), 1.0f);
    }
}

}  // namespace
