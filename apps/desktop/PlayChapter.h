// PlayChapter: `sorvane --play <drama folder>/<chapter id>` plays one chapter of a drama content
// folder (a folder with drama.json, such as content/demo) on the stage. A click, Space or Return
// advances, Escape quits; with auto mode it advances by itself and quits at the end. Each message
// line is printed with its speaker, and the final status when the run stops.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <utility>

#include "engine/CommandThreadV1.h"
#include "platform/boot/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Result.h"
#include "platform/scene/Component.h"

namespace desktop {

class PlayChapter : public platform::scene::Behaviour {
    PF_COMPONENT(PlayChapter, platform::scene::Behaviour)
public:
    static constexpr float OpeningFadeSeconds = 0.6f;

    // "content/demo/1": the drama folder and the chapter id.
    struct Target {
        std::filesystem::path folder;
        int chapterId = 0;
    };
    static platform::Result<Target> ParseTarget(const std::string& text);

    // Loads the game scene, the chapter's canvas and script, and starts its runner. An error
    // names what is missing or broken (a script that fails to parse among them).
    static platform::Result<PlayChapter*> Launch(platform::boot::Engine& engine, const std::string& target,
                                                 bool autoPlay);

    // The program's exit status once a play stopped: 0 when the chapter ended, 1 when the run
    // stopped before the end; 0 while it runs. Kept past the player's object, which the
    // engine destroys when it quits.
    static int ExitCode() { return s_exitCode; }

    void Update() override;

private:
    void ShowMessage();
    void Finish();

    platform::boot::Engine* m_engine = nullptr;
    platform::Ref<game::CommandThreadV1> m_runner;
    bool m_auto = false;
    bool m_finished = false;
    static inline int s_exitCode = 0;
    int m_shownMessage = 0;
};

}  // namespace desktop
