// FakeCommonMenuRoads: the menu's roads for tests, answering as the test sets them and recording
// what the menu asked for. Install puts it in place of the game shell's until the fixture goes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outgame/CommonMenuRoads.h"

namespace game::testing {

class FakeCommonMenuRoads final : public CommonMenuRoads {
public:
    // The answers.
    bool hasGame = true;
    bool solo = true;
    std::string packageName = "net.sorvane.demo";
    std::optional<GroupScenarioIdentity> identity;
    std::shared_ptr<UserSaveData> restartSave;
    bool hasGameUi = false;
    bool eventUiOpen = false;
    bool gameScreenWaiting = false;
    bool titleSceneLoaded = false;

    // What the menu asked for, in order ("AutoStop", "EndMatching", "ShareInvite:<head>", ...).
    std::vector<std::string> calls;
    std::vector<bool> menuPlayVideo;  // each SetMenuPlayVideo

    // Makes this the current roads; the finder is put back to the game shell's by the fixture's
    // next boot.
    void Install() {
        s_installed = this;
        SetFinder([]() -> CommonMenuRoads* { return s_installed; });
    }
    ~FakeCommonMenuRoads() override {
        if (s_installed == this) {
            s_installed = nullptr;
            SetFinder(nullptr);
        }
    }

    bool HasGame() const override { return hasGame; }
    bool IsSolo() const override { return solo; }
    std::string PackageName() const override { return packageName; }
    std::optional<GroupScenarioIdentity> Identity() const override { return identity; }
    void SetIdentity(const GroupScenarioIdentity& id) override {
        identity = id;
        calls.push_back("SetIdentity");
    }
    void AutoStop() override { calls.push_back("AutoStop"); }
    std::shared_ptr<UserSaveData> RestartSave() override { return restartSave; }
    bool HasGameUi() const override { return hasGameUi; }
    bool EventUiOpen() const override { return eventUiOpen; }
    bool GameScreenWaiting() const override { return gameScreenWaiting; }
    void SetMenuPlayVideo(bool playing) override { menuPlayVideo.push_back(playing); }
    bool OpenInGameEndingList() override {
        if (!hasGameUi) return false;
        calls.push_back("OpenInGameEndingList");
        return true;
    }
    void DisableHeaderAutoPlay() override { calls.push_back("DisableHeaderAutoPlay"); }
    bool IsTitleSceneLoaded() const override { return titleSceneLoaded; }
    void EndMatching() override { calls.push_back("EndMatching"); }
    void ReturnToLogin() override { calls.push_back("ReturnToLogin"); }
    void RestartEpisode() override { calls.push_back("RestartEpisode"); }
    void ShareInvite(std::string_view headText) override {
        calls.push_back("ShareInvite:" + std::string(headText));
    }

private:
    static inline FakeCommonMenuRoads* s_installed = nullptr;
};

}  // namespace game::testing
