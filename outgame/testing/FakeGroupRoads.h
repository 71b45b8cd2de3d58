// FakeGroupRoads: the group screens' roads for tests, answering as the test sets them and
// recording what the screens asked for. Install puts it in place of the game shell's until it
// goes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/MasterDataRecords.h"
#include "data/UserSaveData.h"
#include "data/UserScenarioSaveData.h"
#include "outgame/GroupRoads.h"

namespace game::testing {

// The setters for identity and solo write the same fields that the getters answer from, so a
// screen reads back what it stored. Requests go to calls as text with their arguments; plain
// questions such as IsSolo or SlotSave leave no entry there.
class FakeGroupRoads final : public GroupRoads {
public:
    // The answers.
    std::optional<GroupScenarioIdentity> identity;
    // Not owned: the test keeps the controller alive while screens can ask for it. Null stands for
    // no controller.
    GroupScenarioPlaybackController* playback = nullptr;
    // One answer for whatever drama and episode is asked; the ids asked for show up in calls.
    std::shared_ptr<UserSaveData> groupSave;
    // SlotSave's answer for a drama and episode; no save while unset.
    std::function<std::shared_ptr<UserSaveData>(std::int32_t dramaId, std::int32_t episodeId)> slotSave;
    bool solo = false;
    std::vector<std::string> packageNames;
    std::shared_ptr<UserScenarioSaveData> scenarioSave;
    // LeaveRoom's done callback runs at once unless this is false; then it waits in leaveDone.
    bool leaveAtOnce = true;
    // Filled when LeaveRoom is called with leaveAtOnce off; the test calls it to let the leaving
    // finish.
    std::function<void()> leaveDone;

    // What the screens asked for, in order: "LoadAvatarScene", "LoadTitleScene", "ReturnToLogin",
    // "StartSavedEpisode", "SetIdentity:<player id>", "GroupSave:<drama>,<episode>",
    // "RequestGroupGameStart:<drama>,<episode>,<ending>,<resume 0|1>", "PauseBalloonHelp",
    // "OpenChatApp:<app>", "ShareInvite:<head>", "LoadMatchingScene", "ReloadLoginFromEnding",
    // "RestartEpisode", "SetSolo:<0|1>", "SetPackageName:<name>,<solo 0|1>",
    // "DeleteSlotSave:<drama>,<episode>", "LeaveRoom", "TutorialEnd",
    // "StartGame:<drama>,<episode>,<chapter>,<command>" (of the save).
    std::vector<std::string> calls;

    // The finder's lambda captures nothing and reads s_installed at the time of the lookup, so
    // installing a second fake redirects lookups to it. The fake must outlive its use as the
    // current roads, since a bare pointer is kept.
    void Install() {
        s_installed = this;
        SetFinder([]() -> GroupRoads* { return s_installed; });
    }
    ~FakeGroupRoads() override {
        // A fake that was replaced by a later Install leaves the finder alone, so its end does not
        // unhook the one now in place.
        if (s_installed == this) {
            s_installed = nullptr;
            SetFinder(nullptr);
        }
    }
    // Compares whole entries, arguments included: "GroupSave" does not match "GroupSave:1,2".
    bool Called(std::string_view call) const {
        for (const std::string& c : calls)
            if (c == call) return true;
        return false;
    }

    void LoadAvatarScene() override { calls.emplace_back("LoadAvatarScene"); }
    void LoadTitleScene() override { calls.emplace_back("LoadTitleScene"); }
    void ReturnToLogin() override { calls.emplace_back("ReturnToLogin"); }
    void StartSavedEpisode() override { calls.emplace_back("StartSavedEpisode"); }
    std::optional<GroupScenarioIdentity> Identity() const override { return identity; }
    void SetIdentity(const GroupScenarioIdentity& id) override {
        identity = id;
        calls.push_back("SetIdentity:" + std::to_string(id.PlayerId));
    }
    GroupScenarioPlaybackController* Playback() override { return playback; }
    std::shared_ptr<UserSaveData> GroupSave(std::int32_t dramaId, std::int32_t episodeId) override {
        calls.push_back("GroupSave:" + std::to_string(dramaId) + "," + std::to_string(episodeId));
        return groupSave;
    }
    void RequestGroupGameStart(std::int32_t dramaId, std::int32_t episodeId, std::int32_t endingId,
                               bool resume) override {
        calls.push_back("RequestGroupGameStart:" + std::to_string(dramaId) + "," + std::to_string(episodeId) +
                        "," + std::to_string(endingId) + "," + (resume ? "1" : "0"));
    }
    std::shared_ptr<UserSaveData> SlotSave(std::int32_t dramaId, std::int32_t episodeId) override {
        // Calling an empty std::function would throw, so an unset slotSave is answered with null.
        return slotSave ? slotSave(dramaId, episodeId) : nullptr;
    }
    void StartGame(const DramaMasterData& drama, std::shared_ptr<UserSaveData> save) override {
        // The episode, chapter and command come from the save, the drama from the master data; a
        // null save for drama 1 gives "StartGame:1,no save".
        calls.push_back("StartGame:" + std::to_string(drama.DramaId) + "," +
                        (save ? std::to_string(save->EpisodeId) + "," + std::to_string(save->ChapterId) +
                                    "," + std::to_string(save->CommandId)
                              : std::string("no save")));
    }
    void PauseBalloonHelp() override { calls.emplace_back("PauseBalloonHelp"); }
    void OpenChatApp(ChatApp app) override {
        calls.push_back("OpenChatApp:" + std::to_string(static_cast<std::int32_t>(app)));
    }
    void ShareInvite(std::string_view head) override { calls.push_back("ShareInvite:" + std::string(head)); }
    void LoadMatchingScene() override { calls.emplace_back("LoadMatchingScene"); }
    void ReloadLoginFromEnding() override { calls.emplace_back("ReloadLoginFromEnding"); }
    void RestartEpisode() override { calls.emplace_back("RestartEpisode"); }
    bool IsSolo() const override { return solo; }
    void SetSolo(bool value) override {
        solo = value;
        calls.push_back(std::string("SetSolo:") + (value ? "1" : "0"));
    }
    std::vector<std::string> PackageNames() const override { return packageNames; }
    void SetPackageName(const std::string& name, bool value) override {
        // Changes the solo answer as SetSolo does, but records one SetPackageName entry and no
        // SetSolo; packageNames stays as the test set it.
        solo = value;
        calls.push_back("SetPackageName:" + name + "," + (value ? "1" : "0"));
    }
    std::shared_ptr<UserScenarioSaveData> ScenarioSave() override {
        // Made on the first request and kept, so the caller never gets null and the test sees
        // changes made to the same object through scenarioSave.
        if (!scenarioSave) scenarioSave = std::make_shared<UserScenarioSaveData>();
        return scenarioSave;
    }
    void DeleteSlotSave(std::int32_t dramaId, std::int32_t episodeId) override {
        calls.push_back("DeleteSlotSave:" + std::to_string(dramaId) + "," + std::to_string(episodeId));
    }
    void LeaveRoom(std::function<void()> done) override {
        calls.emplace_back("LeaveRoom");
        if (leaveAtOnce) {
            // An empty callback is allowed and is skipped here.
            if (done) done();
        } else {
            // A second LeaveRoom before the test runs the callback replaces the one waiting.
            leaveDone = std::move(done);
        }
    }
    void TutorialEnd() override { calls.emplace_back("TutorialEnd"); }

private:
    static inline FakeGroupRoads* s_installed = nullptr;
};

}  // namespace game::testing
