/*
 * Shares the localised download text through the current game shell and leads on to the
 * neighbouring matching pages. Each click is complete in itself, and the page adds no state of its
 * own.
 */
#include "outgame/MatchingAppDownloadGuidePageWindow.h"

#include "data/MasterDataManager.h"
#include "outgame/GroupRoads.h"
#include "outgame/MatchingScreen.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "ui/UIManager.h"

namespace game {

void MatchingAppDownloadGuidePageWindow::Describe(
    platform::scene::Schema<MatchingAppDownloadGuidePageWindow>& s) {
    s.Method("OnClickShareAppDlLink", &MatchingAppDownloadGuidePageWindow::OnClickShareAppDlLink)
        .Method("OnClickNext", &MatchingAppDownloadGuidePageWindow::OnClickNext)
        .Method("OnClickBack", &MatchingAppDownloadGuidePageWindow::OnClickBack);
}

void MatchingAppDownloadGuidePageWindow::OnClickShareAppDlLink() {
    // The shell is looked up anew at each click because there may be none. In that case the click
    // ends with a log entry and the page stays as it is.
    GroupRoads* roads = GroupRoads::Current();
    if (!roads) {
        platform::log::Log::Error("Matching: no game shell to share the download link");
        return;
    }
    roads->ShareInvite(MasterDataManager::Localised("APP_SHARE_TEXT_HEAD"));
}

void MatchingAppDownloadGuidePageWindow::OnClickNext() {
    UIManager::ChangeWindow(MatchingScreen::CreateOrFindPage, nullptr, nullptr);
}

void MatchingAppDownloadGuidePageWindow::OnClickBack() {
    UIManager::ChangeWindow(MatchingScreen::InvitePage, nullptr, nullptr);
}

}  // namespace game
