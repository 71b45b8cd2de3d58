// MatchingFindPageWindow: the guest's matching page ("Windows/MatchingFindPage"). The player
// types the partner's five-digit room id (with its leading zeros) and joins that room of the
// current drama package; a joined room opens the lobby. The debug button offers the test rooms.
#pragma once

#include <optional>
#include <string>

#include "outgame/MatchingPageWindow.h"
#include "platform/core/Object.h"

namespace game {

class InputTextItem;

class MatchingFindPageWindow : public MatchingPageWindow {
    PF_COMPONENT(MatchingFindPageWindow, MatchingPageWindow)
public:
    static void Describe(platform::scene::Schema<MatchingFindPageWindow>& s);

    platform::Ref<InputTextItem> inputTextItem;  // the child "InputTextItem"

    // Joins the room typed in; an empty id or a join that fails is told in a message.
    void OnClickMatching();
    // The test rooms' list; the name picked goes into the input.
    void OnClickFind();
    void OnClickBack();

    // The room name of the typed id; none without an input or with an empty one.
    std::optional<std::string> GetInputRoomName() const;
    const std::string& RoomName() const { return roomName; }

protected:
    // The placeholder, an empty input that takes integers only.
    void OpenPage() override;

private:
    std::string roomName;
};

}  // namespace game
