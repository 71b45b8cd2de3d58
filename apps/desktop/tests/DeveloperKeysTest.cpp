// The developer keys' F11: the session dump shows over everything on its own canvas, and a second
// press hides it; outside a debug build it does not show.
#include <gtest/gtest.h>

#include "apps/desktop/DeveloperKeys.h"
#include "devtools/RealtimeDebugMatchingLogView.h"
#include "platform/loop/Application.h"
#include "platform/loop/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/testing/TestEngine.h"

namespace {

using desktop::DeveloperKeys;
using game::RealtimeDebugMatchingLogView;
using platform::loop::Key;

class DeveloperKeysTest : public platform::testing::TestEngine {
protected:
    void PressF11() {
        platform::loop::Input::QueueFrame({platform::loop::InputEvent::KeyPress(Key::F11)});
        platform::loop::Input::QueueFrame({platform::loop::InputEvent::KeyRelease(Key::F11)});
        Frames(2);
    }
    bool DumpShown() {
        platform::scene::GameObject* canvas =
            platform::scene::GameObject::Find(DeveloperKeys::OverlayCanvasName);
        return canvas && RealtimeDebugMatchingLogView::IsVisible(canvas->GetTransform());
    }
};

TEST_F(DeveloperKeysTest, F11ShowsAndHidesTheSessionDumpInADebugBuild) {
    CreateObject("DeveloperKeys").AddComponent<DeveloperKeys>();
    platform::loop::Application::SetDebugBuild(false);
    PressF11();
    EXPECT_FALSE(DumpShown());

    platform::loop::Application::SetDebugBuild(true);
    PressF11();
    EXPECT_TRUE(DumpShown());
    PressF11();
    EXPECT_FALSE(DumpShown());
    PressF11();
    EXPECT_TRUE(DumpShown());
}

}  // namespace
