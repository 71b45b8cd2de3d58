// AudioMixer: a tree of mixer groups with named parameters, loaded from a resource
// ("Audio/MainMixer" is Audio/MainMixer.mixer.json). Each exposed parameter is one group's
// level in decibels; the game's volume settings write them. Loads are cached by path, so
// every caller shares one mixer.
//
//   { "name": "MainMixer",
//     "groups": { "name": "Master", "volume": 0, "children": [ { "name": "BGM", "volume": 0 } ] },
//     "exposed": { "Master_V": "Master", "BGM_V": "BGM" } }
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioMixerGroup.h"
#include "platform/core/OrderedMap.h"
#include "platform/core/Result.h"

namespace platform::audio {

class AudioMixer {
public:
    // The mixer at a resource path without extension; a failure is logged with the path.
    static Result<std::shared_ptr<AudioMixer>> Load(std::string_view path);
    // `source` names the text in errors.
    static Result<std::shared_ptr<AudioMixer>> Parse(std::string_view json, std::string_view source);

    const std::string& Name() const { return m_name; }
    // Every group, parents before children, in file order.
    const std::vector<std::shared_ptr<AudioMixerGroup>>& Groups() const { return m_groups; }
    // The groups whose path ("Master/SFX") contains `subPath`, in tree order; "" gives all.
    std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;

    // Exposed parameters, in decibels. False (nothing changes) for a name that is not
    // exposed or a value that is not a finite number.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;
    std::vector<std::string> ParameterNames() const;

private:
    std::string m_name;
    std::vector<std::shared_ptr<AudioMixerGroup>> m_groups;
    OrderedMap<std::string, std::shared_ptr<AudioMixerGroup>> m_exposed;
};

}  // namespace platform::audio
