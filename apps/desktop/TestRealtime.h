// TestRealtime: the desktop app's realtime test scene (--test-realtime): the template
// UI/Test/RealtimeTestScene with its three panels, on the room server of --realtime. With a
// road (--realtime-road create|join) it presses the panel's buttons itself: connect, then create
// or join the room (a join that finds no room yet is tried again), and answers each choice by
// key, a wrong key first and the right one some frames later; with --realtime-until N it quits
// two seconds after the scenario reached command N. Each step is logged and printed
// ("Test realtime: ...").
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/scene/Component.h"

namespace platform::boot {
class Engine;
}

namespace game {
class RealtimeTestScene;
}

namespace desktop {

class TestRealtime : public platform::scene::Behaviour {
    PF_COMPONENT(TestRealtime, platform::scene::Behaviour)
public:
    static constexpr const char* TemplatePath = "UI/Test/RealtimeTestScene";
    static constexpr const char* DefaultAppId = "sorvane-realtime-test";
    // Frames between the wrong key and the right one, and between two tries of a join.
    static constexpr int AnswerFrames = 30;
    static constexpr int RetryFrames = 60;
    // Frames from reaching untilCommand to quitting.
    static constexpr int QuitFrames = 120;

    struct Options {
        std::string appId = DefaultAppId;
        // "", "create" or "join".
        std::string road;
        // 0: no end; else quit once the scenario reached this command id.
        int untilCommand = 0;
    };

    // Null (logged) when the template cannot be built.
    static TestRealtime* Build(platform::boot::Engine& engine, const Options& options);
    // The scenario reached untilCommand (always false without one).
    static bool Reached();

protected:
    void Update() override;

private:
    void Road(game::RealtimeTestScene& scene);
    void Answer(game::RealtimeTestScene& scene);

    Options m_options;
    platform::Ref<game::RealtimeTestScene> m_scene;
    platform::boot::Engine* m_engine = nullptr;
    int m_wait = 0;
    int m_choiceAt = -1;
    int m_answerFrame = 0;
    int m_lastCommand = -1;
    int m_quitIn = 0;
    static inline bool s_reached = false;
};

}  // namespace desktop
