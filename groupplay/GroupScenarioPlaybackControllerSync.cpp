// The meeting of the two devices at a synchronisation point and at a choice restart.
#include "groupplay/GroupScenarioPlaybackController.h"

namespace game {

bool GroupScenarioPlaybackController::StartSyncCommand(std::function<void()> /*done*/) { return false; }

bool GroupScenarioPlaybackController::StartSyncRestartChoiceCommand(std::function<void()> /*done*/) {
    return false;
}

bool GroupScenarioPlaybackController::IsChoiceRestartCommand(int /*commandId*/) const { return false; }

void GroupScenarioPlaybackController::RequestGroupEpisodeSave(GroupEventType /*type*/,
                                                              std::function<void()> /*completion*/) {}

bool GroupScenarioPlaybackController::StartSync(PlaybackState /*state*/, std::function<void()> /*done*/) {
    return false;
}

void GroupScenarioPlaybackController::UpdateSyncCommand(RealtimeRoom& /*room*/, RealtimePlayer& /*local*/) {}

void GroupScenarioPlaybackController::UpdateSyncRestartChoiceCommand(RealtimeRoom& /*room*/,
                                                                     RealtimePlayer& /*local*/) {}

void GroupScenarioPlaybackController::UpdateSyncTail(RealtimeRoom& /*room*/, RealtimePlayer& /*local*/) {}

}  // namespace game
