// MatchingCreateOrFindPageWindow: the third matching page ("Windows/MatchingCreateOrFindPage").
// It connects to the realtime service on its first frame, then either creates a room under a
// fresh five-digit id, which makes this device the room creater, or leads to the find page. A
// name already in use is tried again with another id, up to CreateAttempts times per opening.
// The lobby page and the find page build their room names with its static helpers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "outgame/MatchingPageWindow.h"
#include "platform/core/FieldTraits.h"

namespace game {

enum class CreateOrFindState : std::int32_t {
    None = 0,
    Ope = 1,              // idle: the buttons are taken
    Wait = 2,             // an operation or a page change is under way
    RetryCreateRoom = 3,  // the next frame creates again
    ConnetStartWait = 4,  // the connection is not looked at yet
    Conneting = 5,
};
PF_ENUM_NAMES(CreateOrFindState, None, Ope, Wait, RetryCreateRoom, ConnetStartWait, Conneting)

class MatchingCreateOrFindPageWindow : public MatchingPageWindow {
    PF_COMPONENT(MatchingCreateOrFindPageWindow, MatchingPageWindow)
public:
    static void Describe(platform::scene::Schema<MatchingCreateOrFindPageWindow>& s);

    static constexpr int CreateAttempts = 30;
    static constexpr int MinRoomId = 1;
    static constexpr int MaxRoomId = 99998;

    // The room id as five decimal digits with leading zeros: 42 is "00042".
    static std::string RoomIdText(int roomId);
    // "<package>_<id text>": the room name of an id text in the current drama package.
    static std::string MakeRoomIdString(const std::string& roomIdText);
    static std::string MakeRoomName(int roomId) { return MakeRoomIdString(RoomIdText(roomId)); }
    // The realtime client's latest error is the service's "room name in use".
    static bool IsRoomNameTaken();

    // Draws a room id in [min, max]; empty: uniform from the engine's generator. Tests set it
    // to choose the ids tried.
    static inline std::function<int(int min, int max)> DrawRoomId;

    void Update() override;

    // Each acts only in Ope.
    void OnClickCreate();
    void OnClickFind();
    void OnClickBack();
    void OnClickInfo() {}

    CreateOrFindState State() const { return state; }
    int CreateRetryLeft() const { return createRetryLeft; }
    const std::vector<int>& FailedRoomIds() const { return failedRoomIds; }

protected:
    void OpenPage() override;

private:
    void StartConnect();
    void CreateRoom();
    void ShowErrorDlg_BackPage();
    int NewRoomId() const;

    CreateOrFindState state = CreateOrFindState::None;
    int createRetryLeft = CreateAttempts;
    std::vector<int> failedRoomIds;
};

}  // namespace game
