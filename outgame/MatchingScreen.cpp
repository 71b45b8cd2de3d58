/*
 * Starts the matching scene and offers a pick list of test rooms. Start makes sure of the group
 * manager first, then hides the canvas without a fade and opens the invite page. The list's
 * options and its selection callback read the same static vector, so a reported index means the
 * room shown at that place.
 */
#include "outgame/MatchingScreen.h"

#include <memory>
#include <utility>
#include <vector>

#include "groupplay/GroupScenarioManager.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "ui/ModalFacade.h"
#include "ui/ModalList.h"
#include "ui/PrefabTables.h"
#include "ui/UIDataValues.h"
#include "ui/UIManager.h"

namespace game {

using platform::log::Log;

namespace {

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid inside the later selection callback.
const std::vector<std::string>& DebugRooms() {
    static const std::vector<std::string> rooms = {"test-room-01", "test-room-02", "test-room-03",
                                                   "test-room-04", "test-room-05"};
    return rooms;
}

}  // namespace

void MatchingScreen::Describe(platform::scene::Schema<MatchingScreen>& /*s*/) {}

void MatchingScreen::Start() {
    TRUIWindow::Start();
    // Called for its effect alone: the manager exists before the invite page opens.
    GroupManager();
    if (UIManager* ui = UIManager::Instance()) ui->FadeCanvasDirectly(false);
    UIManager::ChangeWindow(InvitePage, nullptr, nullptr);
}

ModalList* MatchingScreen::ShowDebugRoomList(std::function<void(const std::string&)> onSelect) {
    auto data = std::make_shared<UIDataMap>();
    (*data)["message"] = std::string("Select Room");
    (*data)["options"] = DebugRooms();
    (*data)["defaultValue"] = DebugRooms().front();
    (*data)["allowHide"] = false;
    (*data)["onSelect"] = UIIndexAction([onSelect = std::move(onSelect)](int index) {
        const std::vector<std::string>& rooms = DebugRooms();
        // With five rooms the indices 0 to 4 pass, while -1 or 5 is logged and onSelect is not
        // called. The sign is tested before the cast, which would turn -1 into a huge number.
        if (index < 0 || static_cast<std::size_t>(index) >= rooms.size()) {
            Log::Error("Matching: the test room {} is not in the list of {}", index, rooms.size());
            return;
        }
        if (onSelect) onSelect(rooms[static_cast<std::size_t>(index)]);
    });
    return ModalFacade::ShowModal<ModalList>(ModalPrefabTable::MODAL_LIST(), std::move(data), nullptr, true);
}

GroupScenarioManager* MatchingScreen::GroupManager() {
    // A live manager is returned as it is, so no second one is created beside it.
    if (GroupScenarioManager* live = GroupScenarioManager::Instance()) return live;
    platform::scene::GameObject* kept = platform::scene::GameObject::Find(KeptManagersRoot);
    if (!kept)
        Log::Warning("Matching: no {} root to keep the group manager on; it lives in this scene",
                     KeptManagersRoot);
    auto& object = platform::scene::GameObject::Create(GroupScenarioManager::StaticTypeName(), false,
                                                       kept ? &kept->GetTransform() : nullptr);
    return &object.AddComponent<GroupScenarioManager>();
}

}  // namespace game
