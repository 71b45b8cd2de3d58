// The skeletal side of canvas objects: building armatures from DragonBones skeleton and atlas
// resources, slot tags, skeletal animations with their completion callbacks, lip-sync from
// level files, and running finite animations to their end when the player skips.
#include <algorithm>
#include <cstring>
#include <utility>

#include "canvas/CanvasManager.h"
#include "canvas/CanvasNode.h"
#include "canvas/CanvasObject.h"
#include "base/SceneHelpers.h"
#include "data/ResourceProvider.h"
#include "data/TextureCache.h"
#include "platform/formats/Json.h"
#include "platform/log/Log.h"
#include "platform/skeleton/Skeleton.h"

namespace game {

namespace {

namespace skel = platform::skeleton;
using platform::log::Log;
using platform::scene::GameObject;

// Forgets the factory's stored data on every way out, so no two builds share data.
struct FactoryScope {
    skel::Factory& factory = skel::Factory::Default();
    // Default() is one shared factory, so the data must go even when a build stops halfway.
    // BuildArmature therefore declares its scope before it registers anything, and the armature is
    // built before the scope ends.
    ~FactoryScope() { factory.Clear(); }
};

// Both failures are logged here with the node and path and come back as nullopt, so the caller
// only has to stop.
std::optional<platform::formats::JsonValue> ParseJson(const std::string& nodeId, const std::string& path) {
    std::optional<std::string> text = ResourceProvider::LoadText(path);
    if (!text) {
        Log::Warning("canvas node {}: {} does not load: it is missing or cannot be read", nodeId, path);
        return std::nullopt;
    }
    auto json = platform::formats::Json::Parse(*text);
    if (!json) {
        Log::Warning("canvas node {}: {} is not JSON: {}", nodeId, path, json.Message());
        return std::nullopt;
    }
    return std::move(*json);
}

// The atlas image's resource name, from the skeleton's path up to "_ske.json" and the
// atlas's "imagePath", without its extension.
std::string AtlasImageName(const std::string& stem, const std::string& imagePath) {
    // Example: stem "Assets/Resources/dragon/hero" with imagePath "hero_tex.png" gives d =
    // "Assets/Resources/dragon/hero_tex", cut after "Resources/" to "dragon/hero_tex". Its folder
    // plus the image path is "dragon/hero_tex.png", and dropping the extension leaves
    // "dragon/hero_tex". A path that begins with "Resources" is not cut.
    std::string d = stem + "_tex";
    if (std::size_t at = d.rfind("Resources"); at != std::string::npos && at > 0)
        d = d.substr(std::min(d.size(), at + std::strlen("Resources") + 1));
    std::string name = imagePath;
    if (std::size_t slash = d.rfind('/'); slash != std::string::npos && slash > 0)
        name = d.substr(0, slash + 1) + name;
    if (std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// Reads little-endian, whatever the machine's byte order. None of these readers checks bounds; the
// caller must know that the bytes from `at` on exist.
std::uint32_t ReadU32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Goes through the unsigned type so that the top bit becomes the sign: bytes FF FF give -1, which
// SetSpeak then rejects as a rate or count.
std::int16_t ReadI16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[at] | b[at + 1] << 8));
}

float ReadF32(const std::vector<std::uint8_t>& b, std::size_t at) {
    const std::uint32_t bits = ReadU32(b, at);
    float f;
    // Copies the bit pattern; a cast from the integer would convert its numeric value instead.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace

// Loads and checks everything before the armature exists, so a missing file or bad data leaves the
// object without an armature and with a log entry. Node must be a DragonBones node, since the cast
// is unchecked. The order matters: skeleton and atlas are registered before the build, and the
// Armature reference is set before the tags and the first animation, which both read it.
void CanvasObject::BuildArmature() {
    const auto& node = static_cast<const CanvasData::DragonBones&>(*Node);
    if (node.path.empty()) return;
    GameObject* layerObject = Transform.GetOrCreateLayerObject(m_layer);
    if (!layerObject) return;
    const std::size_t stemEnd = node.path.rfind("_ske.json");
    if (stemEnd == std::string::npos) {
        Log::Warning("canvas node {}: skeleton {} is not shown: its name does not end in \"_ske.json\"",
                     node.id, node.path);
        return;
    }
    const std::string stem = node.path.substr(0, stemEnd);

    std::optional<platform::formats::JsonValue> skeleton = ParseJson(node.id, node.path);
    if (!skeleton) return;
    const std::string atlasPath = stem + "_tex.json";
    std::optional<platform::formats::JsonValue> atlasJson = ParseJson(node.id, atlasPath);
    if (!atlasJson) return;

    FactoryScope scope;
    auto data = skel::Factory::ParseSkeletonData(*skeleton, node.path, 1.0f);
    if (!data) {
        Log::Error("canvas node {}: skeleton {}: {}", node.id, node.path, data.Message());
        return;
    }
    // node.path is the key that ties the skeleton data, the atlas data and the build request
    // together; all three calls must use the same one.
    scope.factory.AddSkeletonData(*data, node.path);
    auto atlas = skel::Factory::ParseTextureAtlasData(*atlasJson, node.path, 1.0f);
    if (!atlas) {
        Log::Error("canvas node {}: atlas {}: {}", node.id, atlasPath, atlas.Message());
        return;
    }
    TextureCache* cache = CanvasManager::Textures();
    const std::string imageName = AtlasImageName(stem, (*atlas)->ImagePath) + ".png";
    std::shared_ptr<platform::render::Texture> texture = cache ? cache->Load(imageName) : nullptr;
    if (!texture) {
        Log::Warning(
            "canvas node {}: the atlas image {} of {} does not load: it is missing, cannot be read or "
            "is no image",
            node.id, imageName, atlasPath);
        return;
    }
    auto material = std::make_shared<platform::render::Material>("UI/Default", texture->Name() + "_UI_Mat");
    material->SetMainTexture(texture);
    skel::TextureAtlasData& atlasData = **atlas;
    // An atlas that states no usable size (below 2) takes the size of the loaded texture. This
    // happens before the atlas is registered and the armature built from it.
    if (atlasData.Width < 2) atlasData.Width = static_cast<float>(texture->Width());
    if (atlasData.Height < 2) atlasData.Height = static_cast<float>(texture->Height());
    atlasData.Material = material;
    atlasData.AutoDestroyMaterial = false;
    scope.factory.AddTextureAtlasData(*atlas, node.path);

    skel::Armature* armature = scope.factory.BuildArmatureComponent(node.armature, node.path);
    if (!armature) {
        Log::Warning("canvas node {}: skeleton {} has no armature \"{}\"", node.id, node.path, node.armature);
        return;
    }
    Armature = platform::Ref<skel::Armature>(armature);
    ApplySlotTags(node.slotTags);
    // The handler captures a raw `this`, and the armature can outlive this object. The weak
    // pointer expires with m_alive, and it is tested before any member is touched.
    std::weak_ptr<bool> alive = m_alive;
    armature->Events.Add([this, alive](const skel::AnimationEvent& event) {
        // Only the base layer reports completion; the lip-sync states play on layer 1 and must not
        // trigger the callback.
        if (alive.expired() || event.Type != "complete" || !event.State || event.State->Layer() != 0) return;
        // Runs a copy, because the callback may start another animation and so replace
        // OnAnimComplete while it is still running.
        if (Callback done = OnAnimComplete) done();
    });
    if (!node.animation.empty()) PlayAnimation(node.animation, 0, 0);
    GameObject& object = armature->GetGameObject();
    object.SetName(node.name);
    SceneHelpers::AttachChild(layerObject->GetTransform(), object);
}

// Each key is a slot name prefix, and its tags choose the display by substring. With key "face"
// and tag "smile", a slot "face" whose displays are "face_angry" and "face_smile" gets index 1. A
// key without tags, or with tags that match nothing, leaves the slot hidden. When several keys fit
// one slot, the last one in the list decides. Display names come from the first skin.
void CanvasObject::ApplySlotTags(std::string_view tags) {
    skel::Armature* armature = Armature.Get();
    if (!armature || tags.empty()) return;
    const CanvasData::TagList byKey = CanvasData::ParseTagList(tags);
    const auto& skins = armature->Data().Skins;
    if (skins.empty()) return;
    const skel::SkinData& skin = skins.front();
    for (skel::Slot* slot : armature->Slots()) {
        for (const auto& [key, list] : byKey) {
            if (!slot->Name().starts_with(key)) continue;
            slot->SetDisplayIndex(-1);
            if (list.empty()) continue;
            const std::vector<skel::DisplayData>& displays = skin.DisplaysOf(slot->Name());
            for (std::size_t i = 0; i < displays.size(); ++i) {
                const bool match = std::any_of(list.begin(), list.end(), [&](const std::string& tag) {
                    return displays[i].Name.find(tag) != std::string::npos;
                });
                if (match) {
                    slot->SetDisplayIndex(static_cast<int>(i));
                    break;
                }
            }
        }
    }
    // A tiny step runs the armature's update with the new display indices without visibly moving
    // the pose.
    armature->AdvanceTime(0.001f);
}

// A count of 1 or more plays that often and then calls onFinish, 0 loops, and a negative count
// shows the last frame at once. Every visited object whose armature has the animation gets its own
// copy of the callback, so it can run once per object. If none has it and the layer is 0, the name
// and callback go to the two-argument SetAnim instead.
void CanvasObject::SetAnim(const std::string& name, std::int32_t count, std::int32_t layer,
                           Callback onFinish) {
    bool applied = false;
    if (!name.empty()) {
        ForEach([&](CanvasObject& object) {
            skel::Armature* armature = object.Armature.Get();
            if (!armature || !armature->HasAnimation(name)) return;
            applied = true;
            // Set before playing, so a completion never meets the previous animation's callback.
            // Loops and negative counts clear it.
            if (layer == 0) object.OnAnimComplete = count >= 1 ? onFinish : Callback{};
            if (count >= 0) {
                object.PlayAnimation(name, count, layer);
            } else if (skel::AnimationState* state = object.PlayAnimation(name, 1, layer)) {
                state->GotoAndStopByProgress(1.0f);
            }
        });
    }
    if (applied || layer != 0) return;
    OnAnimComplete = nullptr;
    SetAnim(name, std::move(onFinish));
}

skel::AnimationState* CanvasObject::PlayAnimation(const std::string& name, std::int32_t count,
                                                  std::int32_t layer, const std::string& group) {
    skel::Armature* armature = Armature.Get();
    if (!armature) return nullptr;
    skel::AnimationConfig config;
    config.PlayTimes = count;
    // A new state replaces only states with the same layer and group. That lets "speak_min" and
    // "speak_max" run side by side on layer 1, each in its own group.
    config.FadeOut = skel::FadeOutMode::SameLayerAndGroup;
    config.Animation = name;
    config.Name = name;
    config.Layer = layer;
    config.ResetToPose = layer == 0;
    config.Group = group;
    skel::AnimationState* state = armature->Play(config);
    // A new base animation restarts the mouth states and refreshes the stored pointers. The nested
    // calls use layer 1, so they do not come back here.
    if (layer == 0 && Speak) {
        Speak->MinState = PlayAnimation("speak_min", 0, 1, "speak_min");
        Speak->MaxState = PlayAnimation("speak_max", 0, 1, "speak_max");
    }
    return state;
}

namespace {

// The state while the armature still holds it (a state faded out by another may be gone).
skel::AnimationState* Live(skel::Armature& armature, skel::AnimationState* state) {
    if (!state) return nullptr;
    const auto states = armature.States();
    // Compares addresses only; a stale pointer is never dereferenced.
    return std::find(states.begin(), states.end(), state) != states.end() ? state : nullptr;
}

}  // namespace

// Stops running lip-sync first, then starts the new file if the armature has both mouth
// animations. A null or empty path therefore just stops. Children get the same request before this
// object handles its own.
void CanvasObject::SetSpeak(const std::optional<std::string>& path, float gain) {
    CallChildren([&](CanvasObject& child) { child.SetSpeak(path, gain); });
    skel::Armature* armature = Armature.Get();
    if (!armature) return;
    if (Speak) {
        if (auto* s = Live(*armature, Speak->MinState)) s->Stop();
        if (auto* s = Live(*armature, Speak->MaxState)) s->Stop();
        Speak.reset();
        // Played in each mouth group, so that it replaces the state of that group.
        PlayAnimation("speak_stop", 1, 1, "speak_min");
        PlayAnimation("speak_stop", 1, 1, "speak_max");
    }
    if (!armature->HasAnimation("speak_min") || !armature->HasAnimation("speak_max") || !path ||
        path->empty())
        return;
    std::optional<ResourceBytes> bytes = ResourceProvider::LoadBytes(*path);
    if (!bytes) return;
    Speak.emplace();
    Speak->MinState = PlayAnimation("speak_min", 0, 1, "speak_min");
    Speak->MaxState = PlayAnimation("speak_max", 0, 1, "speak_max");
    if (!Speak->MinState || !Speak->MaxState) {
        Speak.reset();
        return;
    }
    Speak->Elapsed = 0;
    const ResourceBytes& b = *bytes;
    constexpr std::size_t header = 12;
    // Expected layout, little-endian: the value 1 at byte 4, levels per second at byte 8, the
    // level count at byte 10, then one float per level from byte 12. Three levels need at least 12
    // + 4 * 3 = 24 bytes. The size is checked before each group of reads.
    if (b.size() >= header && ReadU32(b, 4) == 1) {
        const std::int16_t rate = ReadI16(b, 8);
        const std::int16_t count = ReadI16(b, 10);
        if (rate > 0 && count > 0 && b.size() >= header + 4 * static_cast<std::size_t>(count)) {
            Speak->Rate = rate;
            Speak->Levels.resize(static_cast<std::size_t>(count));
            for (std::size_t k = 0; k < Speak->Levels.size(); ++k)
                Speak->Levels[k] = std::min(ReadF32(b, header + 4 * k) * gain, 1.0f);
            // Sets the weights for the first level now, rather than leaving both mouth states at
            // full weight until the next tick.
            TickSpeak(0);
            return;
        }
    }
    // Reached when the level data is unusable: the mouth states are already playing, so they are
    // stopped again, for the children as well. The qualified name bypasses virtual dispatch.
    CanvasObject::SetSpeak(std::nullopt, 1.0f);
}

void CanvasObject::TickSpeak(std::int32_t dt) {
    if (!Speak) return;
    skel::Armature* armature = Armature.Get();
    if (!armature) {
        Speak.reset();
        return;
    }
    Speak->Elapsed += dt;
    // Elapsed is in milliseconds and Rate in levels per second. At Rate 30 and Elapsed 50, p =
    // 1500, so i = 1 and the remainder 500 gives f = 0.5, halfway between levels 1 and 2. The
    // 64-bit product cannot overflow.
    const std::int64_t p = static_cast<std::int64_t>(Speak->Elapsed) * Speak->Rate;
    const std::int64_t i = p / 1000;
    const auto count = static_cast<std::int64_t>(Speak->Levels.size());
    if (i >= count) {
        CanvasObject::SetSpeak(std::nullopt, 1.0f);
        return;
    }
    float level = Speak->Levels[static_cast<std::size_t>(i)];
    // The last level has no successor to blend towards and is held until its time is over.
    if (i + 1 < count) {
        const float f = std::clamp(static_cast<float>(p % 1000) * 0.001f, 0.0f, 1.0f);
        level += f * (Speak->Levels[static_cast<std::size_t>(i + 1)] - level);
    }
    // The two weights add up to 1: level 0 shows only the minimum mouth, level 1 only the maximum.
    if (auto* s = Live(*armature, Speak->MinState)) s->SetWeight(1 - level);
    if (auto* s = Live(*armature, Speak->MaxState)) s->SetWeight(level);
}

// Only the object called with true ends its lip-sync and pushes its frame action ahead; the
// children get false and just run out their animations.
void CanvasObject::Finish(bool flag) {
    if (flag) {
        CanvasObject::SetSpeak(std::nullopt, 1.0f);
        if (FrameAction) {
            // The copy keeps the action usable if it clears or replaces FrameAction while running.
            const auto action = FrameAction;
            (*action)(FinishPushMs);
        }
    }
    CallChildren([](CanvasObject& child) { child.Finish(false); });
    if (skel::Armature* armature = Armature.Get()) {
        // Takes the longest rest among finite states; looping ones (play times 0) have no end to
        // reach. With 0.4 s and 1.1 s left, the whole armature advances 1.1 s, loops included.
        float remaining = 0;
        for (skel::AnimationState* state : armature->States())
            if (state->PlayTimes() >= 1)
                remaining = std::max(remaining, state->TotalTime() - state->CurrentTime());
        if (remaining > 0) armature->AdvanceTime(remaining);
    }
}

}  // namespace game
