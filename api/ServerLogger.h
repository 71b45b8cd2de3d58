// ServerLogger: the server-log events that are sent on their own, one static method per event.
// Each makes its record from the server-log context, writes it as JSON and sends it as
// "011008" (ApiManager::RequestServerLogging) without waiting for the answer. Nothing is sent
// in the authoring tool's editor mode, nor without a drama record of the current package.
#pragma once

#include <cstdint>

namespace game {

class ServerLogger {
public:
    // "story_chapter_start"; also skipped while the chapter is unknown or 0.
    static void LogStoryChapterStart();
    // "story_evaluate": the player's rating of the story, with the player's identity.
    static void LogStoryEvaluate(std::int32_t rating);
};

}  // namespace game
