// MatchingScreen: the start screen of the matching scene, which leads two players into one room
// through the invite, download-guide, create-or-find and find pages to the room lobby. At start
// it hides the UI canvas at once and opens the invite page. The find page uses its debug list of
// test rooms; the create-or-find page reaches the group manager through GroupManager.
#pragma once

#include <functional>
#include <string>

#include "ui/TRUIWindow.h"

namespace game {

class GroupScenarioManager;
class ModalList;

class MatchingScreen : public TRUIWindow {
    PF_COMPONENT(MatchingScreen, TRUIWindow)
public:
    static void Describe(platform::scene::Schema<MatchingScreen>& s);

    static constexpr const char* InvitePage = "Windows/MatchingInviteFriendPage";
    static constexpr const char* GuidePage = "Windows/MatchingAppDownloadGuidePage";
    static constexpr const char* CreateOrFindPage = "Windows/MatchingCreateOrFindPage";
    static constexpr const char* FindPage = "Windows/MatchingFindPage";
    static constexpr const char* LobbyPage = "Windows/MatchingJoinPage";
    // The root object of the managers the scene changes leave in place.
    static constexpr const char* KeptManagersRoot = "GlobalScene";

    void Start() override;

    // The list modal of the test rooms "test-room-01" to "test-room-05"; onSelect gets the name
    // picked. Null when no UI manager could open it.
    static ModalList* ShowDebugRoomList(std::function<void(const std::string&)> onSelect);

    // The group manager, made when there is none yet: on its own object under the kept managers'
    // root, so that it outlives the matching scene into the avatar and game scenes (in the active
    // scene when there is no such root). Never null.
    static GroupScenarioManager* GroupManager();
};

}  // namespace game
