// Skeleton: a reader and player of skeletal animation data in the open DragonBones JSON format
// (version 5.5): the skeleton file ("<name>_ske.json") with its armatures, bones, slots, skins
// and animations, and the texture atlas file ("<name>_tex.json") that names the regions of its
// image ("<name>_tex.png"). An Armature is a renderer component: each frame it advances its
// animation states by the frame's time and draws one textured quad per visible slot, in slot
// order, through the render model on the cameras that draw its object's layer.
//
// Coordinates: the files are y-down; the armature draws y-up (a bone at y = 10 in the file is
// 10 units below the armature's origin), one file unit per local unit times the data's scale.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/OrderedMap.h"
#include "platform/core/Result.h"
#include "platform/core/Signal.h"
#include "platform/formats/Json.h"
#include "platform/render/Color.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"

namespace platform::skeleton {

// ---- Data read from the files (shared, immutable once parsed)

// A 2D transform as the format writes it: translation, skew in degrees (skX rotates the y axis,
// skY the x axis; a plain rotation has skX == skY) and scale.
struct TransformData {
    float X = 0, Y = 0, SkewX = 0, SkewY = 0, ScaleX = 1, ScaleY = 1;
};

struct BoneData {
    std::string Name;
    int Parent = -1;  // index into ArmatureData::Bones; parents come before children
    TransformData Transform;
    float Length = 0;
};

struct SlotData {
    std::string Name;
    int Bone = -1;         // index into ArmatureData::Bones
    int DisplayIndex = 0;  // -1: nothing shown
    render::Color Color = render::Color::White();
};

// One display of a slot: an image region of the atlas placed by a transform relative to the
// slot's bone, centred on its pivot (0.5, 0.5 unless the file says otherwise).
struct DisplayData {
    std::string Name;  // the display's name
    std::string Path;  // the atlas region; the name when the file gives no path
    TransformData Transform;
    glm::vec2 Pivot{0.5f, 0.5f};
    // False for the display kinds this reader does not draw (meshes, nested armatures, ...):
    // they keep their place so that display indexes still count them.
    bool Drawable = true;
};

struct SkinData {
    std::string Name;
    // Displays by slot name, in file order.
    OrderedMap<std::string, std::vector<DisplayData>> Displays;
    // Empty when the skin has no displays for the slot.
    const std::vector<DisplayData>& DisplaysOf(std::string_view slotName) const;
};

// Timeline frames: each lasts Duration frames of the data's frame rate; TweenEasing null means
// no tween (the value jumps at the next frame), 0 linear, other values the format's easing:
// -1..0 easing in, 0..1 easing out, 1..2 easing in and out. A frame tweens toward the next one;
// the last frame of a timeline, when it lasts, tweens toward the first while the play repeats.
struct TweenFrame {
    int Duration = 1;
    std::optional<float> TweenEasing;
    // The easing curve, when the frame has one (it then tweens, whatever TweenEasing says): the
    // points between (0, 0) and (1, 1) of a chain of cubic Bezier segments over (time, value),
    // each segment two control points and the chain's next point: c1 c2 p1 c3 c4 p2 ... c c.
    std::vector<glm::vec2> Curve;
    int Start = 0;  // the frame position where it begins, set by the reader
};
struct TranslateFrame : TweenFrame {
    float X = 0, Y = 0;
};
struct RotateFrame : TweenFrame {
    float Rotate = 0;
    // The way to the next key, counted from the angle the keys so far reached (Rotate plus the
    // whole turns made before): 0 the shorter way; N > 0 clockwise (positive in the file's y-down
    // space), to the next key's Rotate as written when it lies that way, else to the nearest
    // whole turn of it that does, and N - 1 whole turns more; N < 0 the same the other way.
    int Clockwise = 0;
    // The degrees the tween to the next key turns (to the first key for the last one, while a
    // play repeats); set by the reader.
    float Turn = 0;
};
struct ScaleFrame : TweenFrame {
    float X = 1, Y = 1;
};
struct DisplayFrame {
    int Duration = 1;
    int Value = 0;
    int Start = 0;
};
struct ColorFrame : TweenFrame {
    render::Color Value = render::Color::White();
};

struct BoneTimeline {
    int Bone = -1;
    std::vector<TranslateFrame> Translate;
    std::vector<RotateFrame> Rotate;
    std::vector<ScaleFrame> Scale;
};
struct SlotTimeline {
    int Slot = -1;
    std::vector<DisplayFrame> Display;
    std::vector<ColorFrame> Color;
};

struct AnimationData {
    std::string Name;
    int Duration = 0;    // in frames
    int PlayTimes = 1;   // 0: repeat without end
    int FrameRate = 24;  // the armature's, copied by the reader
    float DurationSeconds() const;
    std::vector<BoneTimeline> Bones;
    std::vector<SlotTimeline> Slots;
};

struct ArmatureData {
    std::string Name;
    int FrameRate = 24;
    std::vector<BoneData> Bones;
    std::vector<SlotData> Slots;  // draw order, back to front
    std::vector<SkinData> Skins;  // file order; the first is the default
    std::vector<AnimationData> Animations;
    std::string DefaultAnimation;  // from "defaultActions" gotoAndPlay, may be empty
    const AnimationData* FindAnimation(std::string_view name) const;
    int FindBone(std::string_view name) const;  // -1 when none
};

struct SkeletonData {
    std::string Name;
    int FrameRate = 24;
    float Scale = 1;
    std::vector<ArmatureData> Armatures;
    const ArmatureData* FindArmature(std::string_view name) const;
};

// One region of the atlas image, in pixels; y measured down from the image's top.
struct TextureRegion {
    std::string Name;
    float X = 0, Y = 0, Width = 0, Height = 0;
    // A trimmed region: the image it was cut from was FrameWidth x FrameHeight, and the region's
    // top-left corner sat at (-FrameX, -FrameY) in it.
    bool Trimmed = false;
    float FrameX = 0, FrameY = 0, FrameWidth = 0, FrameHeight = 0;
};

struct TextureAtlasData {
    std::string Name;
    std::string ImagePath;        // the atlas's "imagePath" member as written
    float Width = 0, Height = 0;  // as written; 0 when missing
    float Scale = 1;
    OrderedMap<std::string, TextureRegion> Regions;
    // The material the armatures built from this atlas draw with (its main texture is the
    // atlas image); set by the caller after parsing.
    render::MaterialPtr Material;
    // When false, releasing the atlas data leaves Material alone.
    bool AutoDestroyMaterial = true;
};

// ---- Playing

enum class FadeOutMode {
    None,               // other states keep playing
    SameLayer,          // states on the same layer stop
    SameGroup,          // states in the same group stop
    SameLayerAndGroup,  // states on the same layer and in the same group stop
    All,                // every other state stops
};

struct AnimationConfig {
    std::string Animation;  // the animation data's name
    std::string Name;       // the state's name; the animation's when empty
    int PlayTimes = -1;     // -1: the animation's own; 0: repeat without end
    int Layer = 0;
    std::string Group;
    float FadeInTime = -1;  // seconds; -1: none (weight at once)
    FadeOutMode FadeOut = FadeOutMode::SameLayerAndGroup;
    bool ResetToPose = false;  // bones and slots return to the bind pose before the state applies
};

class AnimationState {
public:
    const std::string& Name() const;
    const AnimationData& Data() const;
    int Layer() const;
    const std::string& Group() const;
    int PlayTimes() const;         // 0: without end
    int CurrentPlayTimes() const;  // completed plays
    float TotalTime() const;       // one play, in seconds
    float CurrentTime() const;     // seconds into the current play
    float Weight() const;
    void SetWeight(float weight);
    bool IsPlaying() const;
    bool IsCompleted() const;  // every play done (never for PlayTimes 0)
    void Stop();               // keeps the pose it shows, stops advancing
    // Puts the state at that fraction of one play (1: its end) and stops it there.
    void GotoAndStopByProgress(float progress);

private:
    friend class Armature;
    const AnimationData* m_data = nullptr;
    std::string m_name, m_group;
    int m_layer = 0;
    int m_playTimes = 1;
    int m_currentPlayTimes = 0;
    // Seconds of one play and into the current one, in double: a play of a whole number of frame
    // steps must end on the step that reaches its length.
    double m_total = 0;
    double m_time = 0;
    float m_weight = 1;
    float m_fade = 1;       // fade-in / fade-out factor, 0..1
    float m_fadeSpeed = 0;  // change of m_fade per second; negative while fading out
    bool m_stopped = false;
    bool m_completed = false;
    bool m_retiring = false;  // fading out; dropped when m_fade reaches 0
};

// What the "complete" and "loopComplete" events carry.
struct AnimationEvent {
    std::string Type;  // "complete" or "loopComplete"
    AnimationState* State = nullptr;
};

class Slot {
public:
    const std::string& Name() const;
    const SlotData& Data() const;
    int DisplayIndex() const;
    // -1 hides the slot; an index past the skin's displays also shows nothing.
    void SetDisplayIndex(int index);
    render::Color Color() const;

private:
    friend class Armature;
    const SlotData* m_data = nullptr;
    int m_bone = -1;
    int m_displayIndex = 0;
    int m_baseDisplayIndex = 0;  // what a reset to the pose returns to: the data's or the last set
    render::Color m_color = render::Color::White();
    const std::vector<DisplayData>* m_displays = nullptr;  // the skin's displays of the slot
    std::vector<const TextureRegion*> m_regions;           // per display; null: none in the atlas
};

class Bone {
public:
    const std::string& Name() const;
    // World transform in the armature's local space (y-up), after the last advance.
    glm::vec2 WorldPosition() const;
    float WorldRotationDegrees() const;
    glm::vec2 WorldScale() const;

private:
    friend class Armature;
    const BoneData* m_data = nullptr;
    float m_scale = 1;  // the data's scale, to local units
    // World matrix in file space (y-down): x' = a x + c y + tx, y' = b x + d y + ty.
    float m_a = 1, m_b = 0, m_c = 0, m_d = 1, m_tx = 0, m_ty = 0;
    // The animation's offset from the bind pose; kept while no state animates the bone.
    float m_offX = 0, m_offY = 0, m_offRotate = 0, m_offScaleX = 1, m_offScaleY = 1;
};

class Armature : public render::Renderer {
    PF_COMPONENT(Armature, render::Renderer)
public:
    Armature();
    ~Armature() override;

    const ArmatureData& Data() const;
    const std::vector<Slot*>& Slots() const;  // draw order
    const std::vector<Bone*>& Bones() const;
    Slot* FindSlot(std::string_view name) const;
    Bone* FindBone(std::string_view name) const;

    bool HasAnimation(std::string_view name) const;
    // Starts a state from the config; null when the armature has no animation of that name.
    // A state that fades out stays readable (stopped, without effect) until 256 more have.
    AnimationState* Play(const AnimationConfig& config);
    // The live states, oldest first.
    std::vector<AnimationState*> States() const;
    // Advances every state by the seconds, applies the poses, fires the events.
    void AdvanceTime(float seconds);

    // "complete" once per state when its last play ends; "loopComplete" after each play.
    Signal<const AnimationEvent&> Events;

    // Advances by the frame's delta time (loop::Time::DeltaTime). The frame loop calls it for
    // every armature that is enabled and active (UpdateAll, in the animation step).
    void Update();
    static void UpdateAll();
    render::Bounds Bounds() const override;
    void Collect(render::RendererOutput& out) override;
    const char* DefaultShader() const override { return "UI/Default"; }

private:
    friend class Factory;
    struct Impl;
    // Binds the armature to its data (kept alive by it), skin (may be null) and atlas.
    void Build(std::shared_ptr<const SkeletonData> skeleton, const ArmatureData& data, const SkinData* skin,
               std::shared_ptr<const TextureAtlasData> atlas);
    void ApplyPose();
    void ResetPose();
    void Retire(std::size_t index, float fadeTime);
    template <class F>
    void ForEachQuad(F&& quad) const;
    std::unique_ptr<Impl> m_impl;
};

// Parses and keeps skeleton and atlas data by name and builds armatures from them.
class Factory {
public:
    // Fails with a reason on data that cannot be played: a bone whose parent is missing or
    // comes later, a slot of an unknown bone, a display index out of range of its skin, a
    // timeline of an unknown bone or slot, frame lists longer than the animation.
    static Result<std::shared_ptr<SkeletonData>> ParseSkeletonData(const formats::JsonValue& json,
                                                                   std::string_view name, float scale = 1);
    static Result<std::shared_ptr<TextureAtlasData>> ParseTextureAtlasData(const formats::JsonValue& json,
                                                                           std::string_view name,
                                                                           float scale = 1);

    void AddSkeletonData(std::shared_ptr<SkeletonData> data, const std::string& name);
    void AddTextureAtlasData(std::shared_ptr<TextureAtlasData> data, const std::string& name);
    std::shared_ptr<SkeletonData> GetSkeletonData(std::string_view name) const;
    std::shared_ptr<TextureAtlasData> GetTextureAtlasData(std::string_view name) const;

    // Builds the armature `armatureName` of the skeleton data `dataName` (skin: the named one,
    // else the first; atlas: the named one, else the one added under dataName) as a new
    // object named after the armature, with an Armature component, under `parent` when given.
    // Null with a logged reason when the data, armature or atlas is missing.
    Armature* BuildArmatureComponent(std::string_view armatureName, std::string_view dataName,
                                     std::string_view skinName = {}, std::string_view atlasName = {},
                                     scene::GameObject* parent = nullptr);

    // Forgets every stored data; armatures already built keep theirs.
    void Clear();

    // The process-wide factory.
    static Factory& Default();

private:
    OrderedMap<std::string, std::shared_ptr<SkeletonData>> m_skeletons;
    OrderedMap<std::string, std::shared_ptr<TextureAtlasData>> m_atlases;
};

}  // namespace platform::skeleton
