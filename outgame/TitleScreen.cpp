/*
 * Brings up the title scene in one pass, treating the installed roads and their playback
 * controller as optional: a missing one is logged and the title page opens regardless.
 */
#include "outgame/TitleScreen.h"

#include "groupplay/GroupScenarioPlaybackController.h"
#include "outgame/GroupRoads.h"
#include "platform/log/Log.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;

void TitleScreen::Start() {
    TRUIWindow::Start();
    if (UIManager* ui = UIManager::Instance()) ui->FadeCanvasDirectly(false);
    GroupRoads* roads = GroupRoads::Current();
    if (!roads) Log::Error("Title screen: no group roads are installed");
    // A null or solo roads ends the test early, so TakeRoomIdentity runs just in group play.
    if (roads && !roads->IsSolo() && !roads->TakeRoomIdentity())
        Log::Warning("Title screen: group play without a room to take the identity from");
    UIManager::ChangeWindow(TitlePage, nullptr, nullptr);
    if (GroupScenarioPlaybackController* playback = roads ? roads->Playback() : nullptr)
        playback->Initialize(false);
    else
        Log::Warning("Title screen: no playback controller to ready");
}

}  // namespace game
