/*
 * Plays the realtime test scene without a person at the keyboard. Build loads the template, hands
 * the app id to its client and puts the driver on an object of its own. From then on Update polls
 * the scene each frame: with a road set it presses the menu's buttons and answers the choices, and
 * with or without one it reports progress and asks the engine to quit some frames after the wanted
 * command. The result is kept in the static s_reached, so it can be read without the driver.
 */
#include "apps/desktop/TestRealtime.h"

#include <cstdio>

#include <fmt/format.h>

#include "devtools/RealtimeDebugMenuView.h"
#include "devtools/RealtimeTestClient.h"
#include "devtools/RealtimeTestScene.h"
#include "platform/boot/Engine.h"
#include "platform/log/Log.h"
#include "platform/loop/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/templates/Instantiate.h"
#include "platform/ui/Button.h"

namespace desktop {

namespace {

using platform::log::Log;
using S = game::RealtimeClientState;

// Logged and printed: the runs that drive two programs read the output.
template <class... A>
void Say(fmt::format_string<A...> f, A&&... a) {
    const std::string text = fmt::format(f, std::forward<A>(a)...);
    Log::Info("Test realtime: {}", text);
    std::printf("Test realtime: %s\n", text.c_str());
    // Output to a pipe is normally buffered in blocks; without the flush a program reading it
    // would see the line late.
    std::fflush(stdout);
}

// Any digit other than 1 or 2 becomes key 3, so callers should stay within 1 to 3.
platform::loop::Key DigitKey(int digit) {
    switch (digit) {
        case 1: return platform::loop::Key::Alpha1;
        case 2: return platform::loop::Key::Alpha2;
        default: return platform::loop::Key::Alpha3;
    }
}

// Pressed in the next frame, released in the one after.
void InjectDigit(int digit) {
    using platform::loop::InputEvent;
    platform::loop::Input::QueueFrame({InputEvent::KeyPress(DigitKey(digit))});
    platform::loop::Input::QueueFrame({InputEvent::KeyRelease(DigitKey(digit))});
}

}  // namespace

TestRealtime* TestRealtime::Build(platform::boot::Engine& engine, const Options& options) {
    // Cleared first, so a result from an earlier build does not count for this one, even if this
    // one fails.
    s_reached = false;
    auto made = platform::templates::Instantiate(TemplatePath);
    if (!made) {
        Log::Error("Test realtime: {}", made.Message());
        return nullptr;
    }
    platform::scene::GameObject& root = **made;
    auto* scene = root.GetComponent<game::RealtimeTestScene>();
    auto* client = root.GetComponent<game::RealtimeTestClient>();
    if (!scene || !client) {
        Log::Error("Test realtime: {} has no test scene or test client", TemplatePath);
        return nullptr;
    }
    // Before the scene's start, which does not connect by itself.
    client->appId = options.appId;
    auto& driver = platform::scene::GameObject::Create("TestRealtime").AddComponent<TestRealtime>();
    driver.m_options = options;
    driver.m_scene = platform::Ref<game::RealtimeTestScene>(scene);
    driver.m_engine = &engine;
    Say("the scene is built (app id {}{}{})", options.appId, options.road.empty() ? "" : ", road ",
        options.road);
    return &driver;
}

bool TestRealtime::Reached() { return s_reached; }

void TestRealtime::Update() {
    if (!m_scene) return;
    game::RealtimeTestScene& scene = *m_scene;
    if (!m_options.road.empty()) {
        Road(scene);
        Answer(scene);
    }
    const int command = scene.CurrentCommandId();
    // Prints the first command seen after a negative id, then only multiples of five: from -1, the
    // ids 3, 4, 5 print 3 and 5.
    if (command != m_lastCommand && command >= 0 && (m_lastCommand < 0 || command % 5 == 0))
        Say("at command {}", command);
    m_lastCommand = command;
    // Uses >= because polling once a frame can miss the exact id. s_reached keeps the quit
    // countdown from being started again on later frames; an untilCommand of zero or less turns
    // this off.
    if (m_options.untilCommand > 0 && command >= m_options.untilCommand && !s_reached) {
        s_reached = true;
        m_quitIn = QuitFrames;
        Say("reached command {}", command);
    }
    // The partner, a few hundred milliseconds behind, gets there before this one leaves the room.
    if (m_quitIn > 0 && --m_quitIn == 0 && m_engine) m_engine->RequestQuit();
}

void TestRealtime::Road(game::RealtimeTestScene& scene) {
    // A wait of 3 skips two Updates and lets the third through; at zero it holds nothing back.
    if (m_wait > 0 && --m_wait > 0) return;
    if (!scene.debugMenuView || !scene.testClient || !scene.testClient->Client()) return;
    const game::RealtimeDebugMenuView& menu = *scene.debugMenuView;
    const S state = scene.testClient->Client()->State();
    platform::ui::Button* button = nullptr;
    const char* what = "";
    // The client's state alone picks the button, so no step counter is needed. In states other
    // than these two the button stays null and nothing is pressed.
    if (state == S::Idle) {
        button = menu.ConnectButton();
        what = "connect";
    } else if (state == S::ConnectedMasterServer) {
        // Any road other than "create" joins a room.
        const bool create = m_options.road == "create";
        button = create ? menu.CreateRoomButton() : menu.JoinRoomButton();
        what = create ? "create room" : "join room";
    }
    // The menu enables its buttons in its own step; a press it does not take is tried again.
    if (!button || !button->IsInteractable()) return;
    button->Press();
    Say("pressed {} as {}", what, scene.NickName());
    // Gives the press time to change the client's state. If the state is still the same after the
    // wait, the same button is pressed again.
    m_wait = RetryFrames;
}

void TestRealtime::Answer(game::RealtimeTestScene& scene) {
    if (!scene.IsChoiceActive()) {
        if (m_choiceAt >= 0) Say("past the choice at command {}", m_choiceAt);
        // Forgetting the command lets a later choice start afresh, even at the same id.
        m_choiceAt = -1;
        return;
    }
    // A new command id marks a new choice, so the wrong key is sent once, on the first frame the
    // choice is seen.
    if (m_choiceAt != scene.CurrentCommandId()) {
        m_choiceAt = scene.CurrentCommandId();
        m_answerFrame = 0;
        // For right keys 1, 2 and 3 this gives 2, 3 and 1, so it differs from the right one and
        // stays within the three keys.
        const int wrong = scene.RightChoiceIndex() % 3 + 1;
        Say("choice at command {} (right key {}); pressing {} first", m_choiceAt, scene.RightChoiceIndex(),
            wrong);
        InjectDigit(wrong);
        return;
    }
    // Tested with == so the right key goes out once per choice, AnswerFrames Updates after the
    // wrong one; the counter then simply runs on.
    if (++m_answerFrame == AnswerFrames) {
        Say("pressing {} at command {}", scene.RightChoiceIndex(), m_choiceAt);
        InjectDigit(scene.RightChoiceIndex());
    }
}

}  // namespace desktop
