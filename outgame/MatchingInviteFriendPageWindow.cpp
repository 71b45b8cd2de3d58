/*
 * Starts the matching by letting the player invite a partner through a chat app. Opening the page
 * clears the chat mark and fading in leaves an old voice channel; OpenChat passes the app to the
 * game shell and records its use. Next keeps the group client for the following pages, while back
 * deletes it and returns to the login.
 */
#include "outgame/MatchingInviteFriendPageWindow.h"

#include "api/ServerLogger.h"
#include "base/ServerLogContext.h"
#include "groupplay/GroupScenarioManager.h"
#include "groupplay/VoiceChatClient.h"
#include "outgame/GroupRoads.h"
#include "outgame/MatchingScreen.h"
#include "platform/log/Log.h"
#include "platform/scene/Schema.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;

void MatchingInviteFriendPageWindow::Describe(platform::scene::Schema<MatchingInviteFriendPageWindow>& s) {
    s.Method("OnClickWhatsapp", &MatchingInviteFriendPageWindow::OnClickWhatsapp)
        .Method("OnClickFBMessenger", &MatchingInviteFriendPageWindow::OnClickFBMessenger)
        .Method("OnClickDiscord", &MatchingInviteFriendPageWindow::OnClickDiscord)
        .Method("OnClickNext", &MatchingInviteFriendPageWindow::OnClickNext)
        .Method("OnClickBack", &MatchingInviteFriendPageWindow::OnClickBack);
}

// Each opening starts with no chat use recorded; OpenChat sets the mark to 1.
void MatchingInviteFriendPageWindow::OpenPage() { ServerLogContext::ChatUse = 0; }

void MatchingInviteFriendPageWindow::OnFadedIn() {
    // A room left behind (the lobby's back, a game that ended) may still hold its voice channel.
    if (GroupScenarioManager* group = GroupScenarioManager::Instance())
        if (VoiceChatClient* voice = group->VoiceClient()) voice->LeaveChannel();
}

void MatchingInviteFriendPageWindow::OpenChat(ChatApp app) {
    if (GroupRoads* roads = GroupRoads::Current())
        roads->OpenChatApp(app);
    else
        Log::Error("Matching: no game shell to open the chat app {}", static_cast<int>(app));
    // Mark and log entry are written even without a shell, so they record the player's choice, not
    // an app that opened.
    ServerLogContext::ChatUse = 1;
    ServerLogger::LogMatchingChatApp(static_cast<std::int32_t>(app));
}

void MatchingInviteFriendPageWindow::OnClickNext() {
    UIManager::ChangeWindow(MatchingScreen::GuidePage, nullptr, nullptr);
}

void MatchingInviteFriendPageWindow::OnClickBack() {
    // The client is deleted before the login is asked for, so the group connection is not carried
    // over there.
    if (GroupScenarioManager* group = GroupScenarioManager::Instance()) group->DeleteClient();
    if (GroupRoads* roads = GroupRoads::Current())
        roads->ReturnToLogin();
    else
        Log::Error("Matching: no game shell to return to the login");
}

}  // namespace game
