#include "engine/RunningStory.h"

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
        if (tag.empty()) continue;
        for (std::size_t at = out.find(tag); at != std::string::npos; at = out.find(tag, at + value.size()))
            out.replace(at, tag.size(), value);
    }
    return ReplacePlayerName(out);
}

std::string RunningStory::ReplacePlayerName(const std::string& text) {
    static constexpr std::string_view open = "[name:";
    // Group play's player names are not known here; solo play names the player: the name in
    // the drama save, else the user's default name.
    std::string own;
    const RunningStory* story = Current();
    if (story && story->IsSoloPlay()) {
        own = story->PlayerName();
        if (UserDataManager* user = UserDataManager::Instance(); own.empty() && user)
            own = user->UserLocal().DefaultName();
    }
    std::string out = text;
    for (std::size_t at = out.find(open); at != std::string::npos; at = out.find(open, at)) {
        const std::size_t close = out.find(']', at + open.size());
        if (close == std::string::npos) break;
        out.replace(at, close + 1 - at, own);
        at += own.size();
    }
    return out;
}

}  // namespace game
