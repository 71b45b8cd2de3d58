// MatchingInviteFriendPageWindow: the first matching page ("Windows/MatchingInviteFriendPage"),
// where the player invites the partner through a chat app. Next goes to the download guide;
// back leaves the matching scene for the login scene and drops the realtime connection.
#pragma once

#include "outgame/ChatApp.h"
#include "outgame/MatchingPageWindow.h"

namespace game {

class MatchingInviteFriendPageWindow : public MatchingPageWindow {
    PF_COMPONENT(MatchingInviteFriendPageWindow, MatchingPageWindow)
public:
    static void Describe(platform::scene::Schema<MatchingInviteFriendPageWindow>& s);

    // The chat apps: opened (or their store page), noted for the matching records.
    void OnClickWhatsapp() { OpenChat(ChatApp::Whatsapp); }
    void OnClickFBMessenger() { OpenChat(ChatApp::FBMessenger); }
    void OnClickDiscord() { OpenChat(ChatApp::Discord); }
    void OnClickNext();
    void OnClickBack();

protected:
    // No chat app used yet; once faded in, the voice channel of an earlier room is left.
    void OpenPage() override;
    void OnFadedIn() override;

private:
    void OpenChat(ChatApp app);
};

}  // namespace game
