/*
 * Turns mixer JSON into a group tree plus a table from parameter names to groups, and keeps loaded
 * mixers for later callers. Load looks in the cache, reads the resource and passes its text to
 * Parse, which walks the groups first and then binds the parameters to them by name. The parameter
 * table and the group list share the same group objects, so SetFloat affects every source routed
 * to that group or below it. Levels set on a cached mixer are still there at the next Load of the
 * path.
 */
#include "platform/audio/AudioMixer.h"

#include <cmath>
#include <limits>
#include <map>

#include "platform/core/StaticRegistry.h"
#include "platform/formats/Json.h"
#include "platform/log/Log.h"
#include "platform/storage/Resources.h"

namespace platform::audio {

namespace {

using formats::JsonValue;

// Depths 0 to 31 pass, the root being 0. The limit also bounds the recursion in
// AudioMixerGroup::Path, which goes one call deeper per level.
constexpr int kMaxGroupDepth = 32;

// Holds strong references, so a mixer stays loaded until the static reset even when no caller
// keeps it.
std::map<std::string, std::shared_ptr<AudioMixer>, std::less<>>& Loaded() {
    static std::map<std::string, std::shared_ptr<AudioMixer>, std::less<>> loaded;
    return loaded;
}
PF_STATIC_RESET(AudioMixerLoaded, [] { Loaded().clear(); });

Error Bad(std::string_view source, const std::string& what) {
    return MakeError(ErrorCode::Format, fmt::format("mixer {}: {}", source, what));
}

}  // namespace

Result<std::shared_ptr<AudioMixer>> AudioMixer::Load(std::string_view path) {
    if (auto it = Loaded().find(path); it != Loaded().end()) return it->second;
    auto text = storage::Resources::LoadText(path, {".mixer.json"});
    if (!text) {
        log::Log::Error("mixer {}: {}", path, text.Message());
        return text.Err();
    }
    auto mixer = Parse(*text, path);
    if (!mixer) {
        log::Log::Error("{}", mixer.Message());
        return mixer.Err();
    }
    // Only a parsed mixer is cached; after a failure the next Load reads the resource again.
    Loaded().emplace(std::string(path), *mixer);
    return mixer;
}

Result<std::shared_ptr<AudioMixer>> AudioMixer::Parse(std::string_view json, std::string_view source) {
    auto doc = formats::Json::Parse(json);
    if (!doc) return Bad(source, doc.Message());
    if (!doc->is_object()) return Bad(source, "expected an object");
    auto mixer = std::make_shared<AudioMixer>();
    if (auto name = doc->find("name"); name != doc->end()) {
        if (!name->is_string()) return Bad(source, "\"name\" must be a text");
        mixer->m_name = name->get<std::string>();
    }

    std::map<std::string, std::shared_ptr<AudioMixerGroup>, std::less<>> byName;
    // Depth-first over the group tree, parents before children, in file order.
    struct Pending {
        const JsonValue* node;
        std::shared_ptr<AudioMixerGroup> parent;
        int depth;
    };
    auto groups = doc->find("groups");
    if (groups == doc->end()) return Bad(source, "no \"groups\"");
    // The nodes are pointers into doc, which must stay alive and unchanged until the walk ends.
    std::vector<Pending> stack{{&*groups, nullptr, 0}};
    while (!stack.empty()) {
        Pending p = std::move(stack.back());
        stack.pop_back();
        const JsonValue& node = *p.node;
        if (!node.is_object()) return Bad(source, "a group must be an object");
        if (p.depth >= kMaxGroupDepth) return Bad(source, "groups nested too deep");
        auto name = node.find("name");
        if (name == node.end() || !name->is_string() || name->get<std::string>().empty())
            return Bad(source, "a group needs a \"name\"");
        auto group = std::make_shared<AudioMixerGroup>(name->get<std::string>(), p.parent);
        if (!byName.emplace(group->Name(), group).second)
            return Bad(source, "two groups named " + group->Name());
        if (auto volume = node.find("volume"); volume != node.end()) {
            // A non-number becomes NaN so the finite test below rejects it too; the range test
            // keeps the cast to float defined.
            const double db = volume->is_number() ? volume->get<double>() : NAN;
            if (!std::isfinite(db) || std::fabs(db) > std::numeric_limits<float>::max())
                return Bad(source, "group " + group->Name() + ": \"volume\" must be a number of decibels");
            group->SetVolumeDb(static_cast<float>(db));
        }
        mixer->m_groups.push_back(group);
        if (auto children = node.find("children"); children != node.end()) {
            if (!children->is_array())
                return Bad(source, "group " + group->Name() + ": \"children\" must be a list");
            // Pushed last to first because the stack pops from its end: for children A, B it
            // pushes B then A, so A and its whole subtree come out before B.
            for (auto it = children->rbegin(); it != children->rend(); ++it)
                stack.push_back({&*it, group, p.depth + 1});
        }
    }

    // Bound after the walk, when byName holds every group. Two parameters may name one group and
    // then share its level.
    if (auto exposed = doc->find("exposed"); exposed != doc->end()) {
        if (!exposed->is_object()) return Bad(source, "\"exposed\" must be an object");
        for (auto it = exposed->begin(); it != exposed->end(); ++it) {
            if (!it->is_string()) return Bad(source, "parameter " + it.key() + ": expected a group name");
            auto group = byName.find(it->get<std::string>());
            if (group == byName.end())
                return Bad(source, "parameter " + it.key() + ": no group " + it->get<std::string>());
            mixer->m_exposed.Set(it.key(), group->second);
        }
    }
    return mixer;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<std::shared_ptr<AudioMixerGroup>> out;
    // Ancestor names are part of the path, so "SFX" finds "Master/SFX" and also "Master/SFX/UI".
    for (const auto& g : m_groups)
        if (g->Path().find(subPath) != std::string::npos) out.push_back(g);
    return out;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    auto* group = m_exposed.Find(std::string(name));
    if (!group || !std::isfinite(value)) return false;
    (*group)->SetVolumeDb(value);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const auto* group = m_exposed.Find(std::string(name));
    // On false, value keeps what the caller put there.
    if (!group) return false;
    value = (*group)->VolumeDb();
    return true;
}

std::vector<std::string> AudioMixer::ParameterNames() const {
    std::vector<std::string> names;
    for (const auto& entry : m_exposed) names.push_back(entry.first);
    return names;
}

}  // namespace platform::audio
