// TitleBgmPlayer: the title music of the out-game screens, started by the UI manager when it
// is created and left playing when it already plays.
#pragma once

namespace game {

class TitleBgmPlayer {
public:
    static constexpr const char* ClipName = "bgm_maintheme";  // the audio resource and its channel
    static constexpr float Volume = 0.5f;

    // Loops the main theme on the background-music channel unless it already plays there;
    // nothing when the resource is missing or no audio manager lives.
    static void Play();
};

}  // namespace game
