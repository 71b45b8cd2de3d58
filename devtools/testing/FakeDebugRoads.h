// FakeDebugRoads: records what the developer tools ask of the game shell, in order, and
// answers with its fields. Installed for the lifetime of the object; Install puts it back in
// place after a boot installed the game shell's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devtools/DebugRoads.h"

namespace game {

class FakeDebugRoads : public DebugRoads {
public:
    FakeDebugRoads() { Install(); }
    void Install() {
        s_current = this;
        SetFinder([]() -> DebugRoads* { return s_current; });
    }
    ~FakeDebugRoads() override {
        if (s_current != this) return;
        s_current = nullptr;
        SetFinder(nullptr);
    }

    // "ReloadLoginScene", "MatchingEnd:<0|1>", "DeleteAllSaveData", "StopGame",
    // "StartWithScript:<canvas path or ->:<command>:<slot>",
    // "StartWithManifest:<episode>:<chapter>:<command>:<slot>",
    // "StartOnLocalServer:<address>|<language>".
    std::vector<std::string> calls;
    // The text of the last script or manifest started.
    std::string startedText;
    std::string serial;
    // DramaAssetPath answers assetFolder + "/" + file name.
    std::string assetFolder;

    void ReloadLoginScene() override { calls.push_back("ReloadLoginScene"); }
    void MatchingEnd(bool goTitle) override { calls.push_back(goTitle ? "MatchingEnd:1" : "MatchingEnd:0"); }
    void DeleteAllSaveData() override { calls.push_back("DeleteAllSaveData"); }
    std::string LoadedDramaSerial() const override { return serial; }
    std::string DramaAssetPath(const std::string& fileName) const override {
        return assetFolder + "/" + fileName;
    }
    void StopGame() override { calls.push_back("StopGame"); }
    void StartWithScript(const std::string& script, const std::optional<std::string>& canvasPath,
                         std::int32_t commandId, std::int32_t slot) override {
        startedText = script;
        calls.push_back("StartWithScript:" + canvasPath.value_or("-") + ":" + std::to_string(commandId) +
                        ":" + std::to_string(slot));
    }
    void StartWithManifest(const std::string& manifest, std::int32_t episode, std::int32_t chapter,
                           std::int32_t commandId, std::int32_t slot) override {
        startedText = manifest;
        calls.push_back("StartWithManifest:" + std::to_string(episode) + ":" + std::to_string(chapter) + ":" +
                        std::to_string(commandId) + ":" + std::to_string(slot));
    }
    GroupScenarioPlaybackController* groupPlayback = nullptr;
    GroupScenarioPlaybackController* GroupPlaybackController() const override { return groupPlayback; }
    platform::routine::Task<> StartOnLocalServer(const std::string& address,
                                                 const std::string& languageCode) override {
        calls.push_back("StartOnLocalServer:" + address + "|" + languageCode);
        return Completed();
    }

private:
    static platform::routine::Task<> Completed() { co_return; }
    static inline FakeDebugRoads* s_current = nullptr;
};

}  // namespace game
