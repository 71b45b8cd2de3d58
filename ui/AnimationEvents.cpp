/*
 * Lets an animation event, which carries a single string, call a named method on a scene object or
 * play a named clip several times. Both entry points split the string at semicolons and ignore
 * anything past the third field. The string form of PlaySound checks the numbers and finds the
 * clip, then passes both to the clip form, whose routine looks up the audio source again before
 * each play.
 */
#include "ui/AnimationEvents.h"

#include <optional>
#include <string_view>
#include <utility>

#include "platform/core/Text.h"
#include "platform/core/Value.h"
#include "platform/log/Log.h"
#include "platform/routine/Invoker.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Schema.h"
#include "platform/scene/TypeInfo.h"

namespace game {

using platform::log::Log;
namespace routine = platform::routine;

void AnimationEvents::Describe(platform::scene::Schema<AnimationEvents>& s) {
    s.Asset("SFXs", &AnimationEvents::SFXs);
    // The casts name the string overloads, since PlaySound also has a form that takes a clip; the
    // registered names are how these methods are found.
    s.Method("CallFunc",
             static_cast<void (AnimationEvents::*)(const std::string&)>(&AnimationEvents::CallFunc));
    s.Method("PlaySound",
             static_cast<void (AnimationEvents::*)(const std::string&)>(&AnimationEvents::PlaySound));
}

namespace {

// Every field between ";" separators, empty ones kept.
std::vector<std::string> SplitFields(const std::string& data) {
    // "Door;Open;" gives "Door", "Open" and "". Even an empty string gives one empty field, so
    // callers may read the first field unchecked.
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = data.find(';', start);
        fields.push_back(data.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return fields;
        start = end + 1;
    }
}

}  // namespace

void AnimationEvents::Awake() {
    // The object may have no audio source; the reference is then empty, and PlaySound reports it
    // when a clip should play.
    m_audioSource = platform::Ref<platform::audio::AudioSource>(
        GetGameObject().GetComponent<platform::audio::AudioSource>());
}

void AnimationEvents::CallFunc(const std::string& data) {
    const std::vector<std::string> fields = SplitFields(data);
    const std::string& objectName = fields[0];
    const std::optional<std::string> method = fields.size() > 1 ? std::optional(fields[1]) : std::nullopt;
    // Missing and empty differ: "Door;Open" calls the method without arguments, "Door;Open;" with
    // one empty string.
    const std::optional<std::string> param = fields.size() > 2 ? std::optional(fields[2]) : std::nullopt;
    Log::Info("Animation event - data:{} goName:{} functionName:{} param:{}", data, objectName,
              method.value_or(""), param.value_or(""));
    platform::scene::GameObject* target = platform::scene::GameObject::Find(objectName);
    // An object that is not found is no error here; only the line logged above tells of it.
    if (!target) return;
    if (!method || method->empty()) {
        Log::Error("Animation event {}: no method named for {}", data, objectName);
        return;
    }
    // Receivers are gathered first: a call may add or remove components of the object.
    std::vector<platform::Ref<platform::scene::Component>> receivers;
    for (const auto& component : target->Components())
        if (component->GetType().FindMethod(*method)) receivers.emplace_back(component.get());
    if (receivers.empty()) {
        Log::Error("Animation event {}: no component of {} has a method {}", data, objectName, *method);
        return;
    }
    platform::scene::ArgList args;
    if (param) args.emplace_back(*param);
    // Each reference is tested again, because an earlier receiver may have removed a later one.
    for (const auto& receiver : receivers)
        if (receiver) routine::Invoker::CallByName(*receiver, *method, args);
}

void AnimationEvents::PlaySound(const std::string& data) {
    const std::vector<std::string> fields = SplitFields(data);
    const std::string& clipName = fields[0];
    // "Step" plays once with an interval of 1; "Step;3;0.5" plays three times, 0.5 apart.
    const std::string amountText = fields.size() > 1 ? fields[1] : "1";
    const std::string intervalText = fields.size() > 2 ? fields[2] : "1";
    const std::optional<int> amount = platform::Text::ParseInt(amountText);
    const std::optional<double> interval = platform::Text::ParseDouble(intervalText);
    if (!amount || !interval) {
        Log::Error("AE - data:{}: the amount \"{}\" or the interval \"{}\" is no number; nothing plays", data,
                   amountText, intervalText);
        return;
    }
    std::shared_ptr<platform::audio::AudioClip> clip;
    // Empty entries are skipped, and the first of several clips with one name is used. An unknown
    // name leaves the clip null, and Repeat then ends at once.
    for (const auto& candidate : SFXs)
        if (candidate && candidate->Name() == clipName) {
            clip = candidate;
            break;
        }
    Log::Info("AE - data:{} - clip:{} - amount:{} - time:{}", data, clipName, *amount, *interval);
    PlaySound(std::move(clip), *amount, *interval);
}

routine::Task<> AnimationEvents::PlaySound(std::shared_ptr<platform::audio::AudioClip> clip, int amount,
                                           double interval) {
    // Reported only when something would have played.
    if (clip && amount >= 1 && !m_audioSource)
        Log::Error("AnimationEvents {}: no audio source on the object; {} is not played",
                   GetGameObject().Name(), clip->Name());
    return Repeat(m_audioSource, std::move(clip), amount, interval);
}

routine::Task<> AnimationEvents::Repeat(platform::Ref<platform::audio::AudioSource> source,
                                        std::shared_ptr<platform::audio::AudioClip> clip, int amount,
                                        double interval) {
    if (!clip || amount < 1) co_return;
    for (;;) {
        // Fetched anew each round, as the source may be gone after a wait.
        platform::audio::AudioSource* player = source.Get();
        if (!player) co_return;
        player->PlayOneShot(clip);
        // The wait resumes after the frame's routines, which stands for the end of the frame.
        co_await routine::Delay(interval);
        // The wait also follows the last play: an amount of 3 makes three plays and three waits,
        // so the task ends one interval after the last clip starts.
        if (--amount < 1) co_return;
    }
}

}  // namespace game
