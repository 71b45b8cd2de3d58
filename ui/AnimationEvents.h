// AnimationEvents: the receiver animations call through their timeline events. An event passes
// one text, so the fields are packed into it with ";" between them: CallFunc forwards a call to
// a method of another object in the scene ("object;method;parameter"), PlaySound plays one of
// the clips of SFXs a number of times at an interval ("clip;amount;seconds").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Object.h"
#include "platform/routine/Task.h"
#include "platform/scene/Component.h"

namespace game {

class AnimationEvents : public platform::scene::Behaviour {
    PF_COMPONENT(AnimationEvents, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<AnimationEvents>& s);

    // The clips PlaySound picks from by name; set in the template.
    std::vector<std::shared_ptr<platform::audio::AudioClip>> SFXs;

    // "object;method;parameter": the method on every component of the first active object of
    // that name that has one, with the parameter as its one argument (none when that field is
    // missing). A missing object does nothing; a method no component has is logged.
    void CallFunc(const std::string& data);
    // "clip;amount;seconds", amount and seconds 1 when missing. An amount or interval that is no
    // number is logged and plays nothing, as does a clip name SFXs lacks.
    void PlaySound(const std::string& data);
    // Plays the clip once, then again each `interval` seconds until it played `amount` times;
    // done one interval after the last play, or at once for no clip or an amount below 1. The
    // repetition ends early when the audio source goes away.
    platform::routine::Task<> PlaySound(std::shared_ptr<platform::audio::AudioClip> clip, int amount,
                                        double interval);

    void Awake() override;

private:
    static platform::routine::Task<> Repeat(platform::Ref<platform::audio::AudioSource> source,
                                            std::shared_ptr<platform::audio::AudioClip> clip, int amount,
                                            double interval);

    platform::Ref<platform::audio::AudioSource> m_audioSource;
};

}  // namespace game
