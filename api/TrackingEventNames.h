// TrackingEventNames: the names of the events the attribution component reports (first play,
// login, a chapter or an episode completed, a purchase, the first group matching).
#pragma once

namespace game {

struct TrackingEventNames {
    static constexpr const char* FirstPlayGame = "g_first_play_game";
    static constexpr const char* Login = "af_login";
    static constexpr const char* ChapterCompleted = "g_chapter_completed";
    static constexpr const char* EpisodeCompleted = "g_episode_completed";
    static constexpr const char* Purchase = "af_purchase";
    static constexpr const char* FirstMatching = "g_first_matching";
};

}  // namespace game
