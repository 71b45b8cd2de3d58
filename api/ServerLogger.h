// ServerLogger: the server-log events that are sent on their own, one static method per event.
// Each makes its record from the server-log context, writes it as JSON and sends it as
// "011008" (ApiManager::RequestServerLogging) without waiting for the answer. Nothing is sent
// in the authoring tool's editor mode; the events that name the current drama are not sent
// while the package has no drama record (logged once). "Identity" below is the game manager's
// player id and partners; "identity in a room" the same only while a group room is joined.
#pragma once

#include <cstdint>
#include <string>

#include "api/ServerLogRecords.h"

namespace game {

class ServerLogger {
public:
    // "story_chapter_start", with identity; also skipped while the chapter is unknown or 0.
    static void LogStoryChapterStart();
    // "story_evaluate": the player's rating of the story, with identity.
    static void LogStoryEvaluate(std::int32_t evaluation);
    // "story_chapter_restart", with identity; "send_both" as given (with a partner list).
    static void LogStoryChapterRestart(bool sendBoth);
    // Matching steps without identity: the chat app of an invitation (1 Messenger, 2 WhatsApp,
    // 3 Discord), a room created, a room id searched.
    static void LogMatchingChatApp(std::int32_t chatToolId);
    static void LogMatchingCreateRoom();
    static void LogMatchingRoomSearch(const std::string& roomId);
    // "matching_finish", with identity; clears the game-over cause first.
    static void LogMatchingFinish();
    // "matching_break", with identity: 0 matching ended from a menu, 1 by group playback, 2 the
    // program quitting.
    static void LogMatchingBreak(std::int32_t reasonId);
    // A solo player's choice / a group choice, with identity; both clear the selected option
    // and the pending choice event afterwards.
    static void LogChoiceResult();
    static void LogMajorityChoiceResult();
    // A cipher's end, with identity; clears the answers and the pending code event afterwards.
    static void LogCodeResult();
    // The quick-time events' results, with identity in a room.
    static void LogQteMashResult();
    static void LogQteMagicResult();
    static void LogQteResult();
    // A menu action, with identity in a room.
    static void LogMenuSelect(MenuSelectKind kind);
    // Solo or group play picked for a package; drama 0, no identity.
    static void LogScenarioChoice(const std::string& packageName);
    // The title page's unlock-ending button, with identity.
    static void LogScenarioUnlockEnding();
    // The title page's new solo / group game; drama 0, no identity.
    static void LogScenarioMoveToSs();
    static void LogScenarioMoveToGs();
    // A voice channel joined (on) or left, with identity.
    static void LogVoiceChatSwitch(bool on);
};

}  // namespace game
