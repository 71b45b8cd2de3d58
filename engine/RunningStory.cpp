/*
 * Fills the tags in story text and reads the auto-play preference. ReplaceTextTags puts in the
 * canvas manager's values first and the names last, so a name tag brought in by a swapped value is
 * filled too.
 */
#include "engine/RunningStory.h"

#include <optional>
#include <string_view>

#include "canvas/CanvasManager.h"
#include "data/UserDataManager.h"
#include "platform/storage/Preferences.h"

namespace game {

bool RunningStory::IsAutoPlay() { return platform::storage::Preferences::GetInt("auto_play", 0) == 1; }

std::string RunningStory::ReplaceTextTags(const std::string& text) {
    if (text.empty()) return text;
    std::string out = text;
    for (const auto& [tag, value] : CanvasManager::SwapTextTags()) {
        // An empty tag would be found at every position, and the loop below would never end.
        if (tag.empty()) continue;
        // The search goes on behind the inserted value, so a value that holds its own tag is not
        // expanded again.
        for (std::size_t at = out.find(tag); at != std::string::npos; at = out.find(tag, at + value.size()))
            out.replace(at, tag.size(), value);
    }
    return ReplacePlayerName(out);
}

std::string RunningStory::ReplacePlayerName(const std::string& text) {
    static constexpr std::string_view open = "[name:";
    const RunningStory* story = Current();
    // Solo play names the player: the name in the drama save, else the user's default name.
    std::optional<std::string> own;
    // Looked up at the first tag that needs it and kept for the rest of the call.
    const auto soloName = [&]() -> const std::string& {
        if (!own) {
            own.emplace();
            if (story && story->IsSoloPlay()) {
                *own = story->PlayerName();
                if (UserDataManager* user = UserDataManager::Instance(); own->empty() && user)
                    *own = user->UserLocal().DefaultName();
            }
        }
        return *own;
    };
    // Each tag is replaced once, left to right: a name that itself holds a tag stays as it is.
    std::string out = text;
    for (std::size_t at = out.find(open); at != std::string::npos; at = out.find(open, at)) {
        const std::size_t close = out.find(']', at + open.size());
        // A tag without "]" ends the work; it and the text after it stay as written.
        if (close == std::string::npos) break;
        const std::string id = out.substr(at + open.size(), close - at - open.size());
        std::optional<std::string> group = story ? story->GroupPlayerCharaName(id) : std::nullopt;
        const std::string& name = group ? *group : soloName();
        // In "[name:7]" the "]" is at 7, so the id is "7" and 8 characters are replaced.
        out.replace(at, close + 1 - at, name);
        at += name.size();
    }
    return out;
}

}  // namespace game
