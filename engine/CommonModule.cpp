/*
 * Claims the keywords "metrics" and "unlock_achievement" by returning true, leaving the scene
 * state and the engine untouched.
 */
#include "engine/CommonModule.h"

#include "api/AnalyticsData.h"
#include "base/ServerLogContext.h"
#include "data/UserDataManager.h"
#include "engine/RunningStory.h"

namespace game {

bool CommonModule::ApplyCommandToState(const std::string& name, const std::vector<std::string>& args,
                                       SceneState&, CommandEngine&) {
    if (name != "metrics") return false;
    const RunningStory* story = RunningStory::Current();
    // The keyword still counts as handled when there is nothing to record or no loaded save to
    // record it for.
    if (args.empty() || !story || !story->LoadedSave()) return true;
    if (args[0] == "choice") {
        // Stored ahead of the test below, so the id is updated even when the metric is then
        // dropped.
        if (args.size() > 1) ServerLogContext::SelectId = args[1];
        UserDataManager* user = UserDataManager::Instance();
        // A choice metric is sent once per choice the player made.
        if (!user || !user->UserLocal().IsChoiced()) return true;
        // Cleared before recording, so a repeated "choice" metric stops at the test above until
        // the mark is set again.
        user->UserLocal().IsChoiced(false);
    }
    MetricsAnalyticsData::AddMetric(args[0], args.size() > 1 ? args[1] : std::string());
    return true;
}

bool SteamModule::ApplyCommandToState(const std::string& name, const std::vector<std::string>&, SceneState&,
                                      CommandEngine&) {
    return name == "unlock_achievement";
}

}  // namespace game
