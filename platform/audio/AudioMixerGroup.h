// AudioMixerGroup: one group of a mixer. Sources send their output to a group; the group's
// level (decibels) and those of its ancestors scale it on the way to the output.
#pragma once

#include <memory>
#include <string>

namespace platform::audio {

class AudioMixerGroup {
public:
    // A group holds its parent, so a group a source still uses keeps its whole path.
    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
        : m_name(std::move(name)), m_parent(std::move(parent)) {}

    const std::string& Name() const { return m_name; }
    // "Master/BGM": the names from the root down.
    std::string Path() const;
    // Null for the root.
    const std::shared_ptr<AudioMixerGroup>& Parent() const { return m_parent; }

    float VolumeDb() const { return m_volumeDb; }
    void SetVolumeDb(float db) { m_volumeDb = db; }
    // Product of 10^(dB/20) over this group and its ancestors.
    float PathGain() const;

private:
    std::string m_name;
    std::shared_ptr<AudioMixerGroup> m_parent;
    float m_volumeDb = 0;
};

}  // namespace platform::audio
