// TitleBgmPlayer: the main theme of the out-game screens, looped on the scenario's music channel
// of the BGM group through AudioManager. The UI manager starts it when it is created.
#pragma once

namespace game {

class TitleBgmPlayer {
public:
    // The built-in audio resource of the theme, and its clip's name.
    static constexpr const char* ClipName = "bgm_maintheme";
    static constexpr float FadeSeconds = 0.5f;  // of the start and the stop

    // The BGM group's music channel plays the theme's clip; false without an audio manager.
    static bool IsPlaying();
    // Unless the theme plays: loops it on the music channel, fading in. Nothing when the
    // resource is missing or no audio manager lives.
    static void Play();
    // While the theme plays: fades the whole BGM group out. Another track on the channel is
    // left alone.
    static void Stop();
};

}  // namespace game
