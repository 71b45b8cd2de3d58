// GameQuestionnairePageWindow: the page shown when a story's play-through is declared finished
// (GameUIManager::OpenQuestionnaire, from GameManager::EndChapter). Its one button leads on:
// after the last chapter ("IsOverStory") to the review, a message and the title scene; otherwise
// the story's save slot is reset on the server and the story starts again at its first episode.
// What it needs of the game shell comes from its opener as a Shell.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ui/TRUIWindow.h"

namespace game {

class UserSaveData;

class GameQuestionnairePageWindow : public TRUIWindow {
    PF_COMPONENT(GameQuestionnairePageWindow, TRUIWindow)
public:
    static constexpr const char* KeyIsOverStory = "IsOverStory";
    static constexpr const char* KeyOtherApps = "QUESTIONNAIRE_OTHER_APPS";
    static void Describe(platform::scene::Schema<GameQuestionnairePageWindow>& s);

    // The story's first episode with its save of slot 1.
    struct FirstEpisode {
        std::int32_t DramaId = 0;
        std::int32_t EpisodeId = 0;
        std::shared_ptr<UserSaveData> Save;  // null when it does not read
    };
    // What the page asks of the game shell; an empty operation is logged and skipped.
    struct Shell {
        // The current story's first episode; none without a drama record or episodes.
        std::function<std::optional<FirstEpisode>()> FindFirstEpisode;
        // Starts the drama's episode at slot 1 (the server opens it first).
        std::function<void(std::int32_t dramaId, std::int32_t episodeId)> StartEpisode;
        // Fades the in-game UI out, then loads the title scene.
        std::function<void()> LeaveToTitle;
    };
    Shell shell;

    void Open() override;
    // Both read "IsOverStory" from the window data (false when it is missing).
    void Init() override;
    void ExecuteAfterOneFrame() override;
    // Hides the page, then the review and the title scene, or the restart of the story.
    void OnClickNext();

    bool IsOverStory() const { return isOverStory; }

    // Resets the first episode's save slot on the server behind the loading modal; on success
    // the episode starts again (with or without a loading modal shown), on failure, or without
    // a save to reset, onFailed runs.
    static void RestartStory(const Shell& shell, std::function<void()> onFailed);

private:
    bool isOverStory = false;
    bool m_bound = false;
};

}  // namespace game
