// The armature player: animation states advanced by time, their timelines sampled and blended
// into bone offsets and slot displays and colours, world transforms through the bone chain, and
// one quad per visible slot. Everything a frame needs is sized when the armature is built, so
// advancing and drawing allocate nothing.
#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>

#include "platform/log/Log.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/skeleton/Skeleton.h"

namespace platform::skeleton {

namespace {

// States faded out are kept (inert) for callers that still hold them, this many at most.
constexpr std::size_t kRetiredKept = 256;
// Plays counted in one advance beyond this fire no further "loopComplete" (a tiny looping
// animation and a huge step must not flood the listeners).
constexpr int kMaxLoopEventsPerAdvance = 64;
// Steps arrive in float, so a play of a whole number of steps may add up a hair short of its
// length (1/50 s rounds down); a play ends once it is this share of its length from the end.
constexpr double kPlayEndSlack = 1e-6;

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// Armatures alive, for the frame loop; an entry is nulled while the list is walked.
struct Registry {
    std::vector<Armature*> List;
    // A depth, not a flag: a walk started from inside another must not compact the list under the
    // outer one.
    int Walking = 0;
    bool Holes = false;
};
// Built on first use, so an armature constructed during static initialisation already finds its
// list.
Registry& Armatures() {
    static Registry r;
    return r;
}

// Easing of a tween by the frame's "tweenEasing": 0 straight, -1..0 easing in, 0..1 easing out,
// 1..2 easing in and out; the magnitude mixes the curve with the straight line.
float Ease(float t, float easing) {
    // At t = 0.5, easing -1 gives 0.25, 0 gives 0.5 and 1 gives 0.75; beyond -1 and 2 the mix is
    // capped.
    if (easing == 0) return t;
    if (easing < 0) return t + (t * t - t) * std::min(-easing, 1.0f);
    if (easing <= 1) return t + ((1 - (1 - t) * (1 - t)) - t) * easing;
    const float inOut = 0.5f * (1 - std::cos(std::numbers::pi_v<float> * t));
    return t + (inOut - t) * std::min(easing - 1, 1.0f);
}

// One coordinate of a cubic Bezier segment at s.
float Cubic(float a, float b, float c, float d, float s) {
    const float u = 1 - s;
    return u * u * u * a + 3 * u * u * s * b + 3 * u * s * s * c + s * s * s * d;
}

// The value of an easing curve (see TweenFrame::Curve) at time t: the segment whose time span
// holds t, solved for the parameter whose time is t.
float CurveAt(const std::vector<glm::vec2>& points, float t) {
    // The points are two controls and a joint per segment, without the fixed ends (0,0) and (1,1).
    // Five points make two segments with points[2] as the joint; two points make one.
    if (points.size() % 3 != 2) return t;  // not whole segments: the reader lets none through
    const std::size_t segments = (points.size() + 1) / 3;
    std::size_t i = 0;
    // The last segment has no stored end point; it ends at (1,1).
    auto end = [&](std::size_t seg) { return seg + 1 < segments ? points[seg * 3 + 2] : glm::vec2(1, 1); };
    while (i + 1 < segments && end(i).x < t) ++i;
    // For segment 1 this is points[2], the end of segment 0, followed by the controls points[3]
    // and points[4].
    const glm::vec2 p0 = i == 0 ? glm::vec2(0, 0) : points[i * 3 - 1];
    const glm::vec2 c1 = points[i * 3], c2 = points[i * 3 + 1], p1 = end(i);
    // Halving the parameter's range keeps to a crossing even when the segment's time turns back.
    float lo = 0, hi = 1;
    // In a segment whose time runs backwards the comparison below has to flip, or the halving
    // would walk away from t.
    const bool rising = p1.x >= p0.x;
    // 24 halvings leave a range of about 6e-8, roughly what a float can tell apart near 1.
    for (int k = 0; k < 24; ++k) {
        const float mid = 0.5f * (lo + hi);
        if ((Cubic(p0.x, c1.x, c2.x, p1.x, mid) < t) == rising)
            lo = mid;
        else
            hi = mid;
    }
    return Cubic(p0.y, c1.y, c2.y, p1.y, 0.5f * (lo + hi));
}

// Where a state's timelines are sampled: the frame position, the animation's length in frames,
// and whether another play follows this one (the last frame then tweens toward the first).
struct Cursor {
    // In frames, with a fraction: 0.5 s at 24 frames per second is 12.
    float P = 0;
    int Duration = 0;
    bool Repeats = false;
};

// Index of the frame shown at position p: the last one starting at or before it.
template <class Frame>
std::size_t FrameAt(const std::vector<Frame>& frames, float p) {
    // With frames starting at 0, 5 and 10, position 4.9 gives index 0 and position 5 gives index
    // 1.
    auto it = std::upper_bound(frames.begin(), frames.end(), p,
                               [](float pos, const Frame& f) { return pos < static_cast<float>(f.Start); });
    // A position before the first frame falls back to index 0. An empty list gives 0 too, so
    // callers check for that before indexing.
    return it == frames.begin() ? 0 : static_cast<std::size_t>(it - frames.begin()) - 1;
}

// The tween fraction from frame k toward the next (the first, after the last one of a repeating
// play, over the rest of the animation) and that frame's index; false when the value holds.
template <class Frame>
bool TweenFraction(const std::vector<Frame>& frames, std::size_t k, const Cursor& at, float& f,
                   std::size_t& next) {
    const Frame& cur = frames[k];
    // A frame without an easing value holds until the next one; easing 0 is a real value and means
    // a straight tween.
    if (!cur.TweenEasing || cur.Duration <= 0) return false;
    int span = cur.Duration;
    next = k + 1;
    if (next >= frames.size()) {
        // A lone frame has nothing to tween toward, and the last frame of the final play holds its
        // value.
        if (!at.Repeats || frames.size() < 2) return false;
        next = 0;
        // A last frame starting at 20 with duration 5 in a 30-frame animation tweens over 10
        // frames, so it reaches the first frame's value just as the play wraps.
        span = std::max(span, at.Duration - cur.Start);
    }
    const float t = std::clamp((at.P - static_cast<float>(cur.Start)) / static_cast<float>(span), 0.0f, 1.0f);
    // A curve takes the place of the easing number, but the number must still be present for the
    // frame to tween at all.
    f = cur.Curve.empty() ? Ease(t, *cur.TweenEasing) : CurveAt(cur.Curve, t);
    return true;
}

// The defaults change nothing, so a channel without a timeline leaves the bone's rest transform as
// it is.
struct Offset {
    float X = 0, Y = 0, Rotate = 0, ScaleX = 1, ScaleY = 1;
};

// Translation, rotation and scale have separate frame lists, so each finds its own frame and tween
// fraction for the same position.
Offset Sample(const BoneTimeline& t, const Cursor& at) {
    Offset o;
    float f = 0;
    std::size_t n = 0;
    if (!t.Translate.empty()) {
        const std::size_t k = FrameAt(t.Translate, at.P);
        o.X = t.Translate[k].X;
        o.Y = t.Translate[k].Y;
        if (TweenFraction(t.Translate, k, at, f, n)) {
            o.X += (t.Translate[n].X - o.X) * f;
            o.Y += (t.Translate[n].Y - o.Y) * f;
        }
    }
    if (!t.Rotate.empty()) {
        const std::size_t k = FrameAt(t.Rotate, at.P);
        o.Rotate = t.Rotate[k].Rotate;
        // The tween follows the frame's own Turn, not the difference to the next angle, so the
        // data decides the direction: from 170 with a Turn of 20, half way is 180.
        if (TweenFraction(t.Rotate, k, at, f, n)) o.Rotate += t.Rotate[k].Turn * f;
    }
    if (!t.Scale.empty()) {
        const std::size_t k = FrameAt(t.Scale, at.P);
        o.ScaleX = t.Scale[k].X;
        o.ScaleY = t.Scale[k].Y;
        if (TweenFraction(t.Scale, k, at, f, n)) {
            o.ScaleX += (t.Scale[n].X - o.ScaleX) * f;
            o.ScaleY += (t.Scale[n].Y - o.ScaleY) * f;
        }
    }
    return o;
}

// Needs at least one frame; ApplyPose skips slots whose colour list is empty.
render::Color SampleColor(const std::vector<ColorFrame>& frames, const Cursor& at) {
    const std::size_t k = FrameAt(frames, at.P);
    render::Color c = frames[k].Value;
    float f = 0;
    std::size_t n = 0;
    if (TweenFraction(frames, k, at, f, n)) {
        const render::Color& v = frames[n].Value;
        c = {c.r + (v.r - c.r) * f, c.g + (v.g - c.g) * f, c.b + (v.b - c.b) * f, c.a + (v.a - c.a) * f};
    }
    return c;
}

// A 2D affine matrix of the file's y-down space.
struct Affine {
    // (A, B) is where the x axis goes and (C, D) where the y axis goes; Tx and Ty are the shift.
    float A = 1, B = 0, C = 0, D = 1, Tx = 0, Ty = 0;
    glm::vec2 Apply(float x, float y) const { return {A * x + C * y + Tx, B * x + D * y + Ty}; }
};

// skewY turns the x axis and skewX the y axis. Equal skews are a plain rotation, which needs only
// one sine and cosine: 90 degrees at scale 1 gives A = 0, B = 1, C = -1, D = 0.
Affine FromTransform(float x, float y, float skewX, float skewY, float scaleX, float scaleY) {
    Affine m;
    const float sy = std::sin(skewY * kDegToRad), cy = std::cos(skewY * kDegToRad);
    float sx = sy, cx = cy;
    if (skewX != skewY) {
        sx = std::sin(skewX * kDegToRad);
        cx = std::cos(skewX * kDegToRad);
    }
    m.A = cy * scaleX;
    m.B = sy * scaleX;
    m.C = -sx * scaleY;
    m.D = cx * scaleY;
    m.Tx = x;
    m.Ty = y;
    return m;
}

// The result applies l first and then p, so the parent goes on the left; swapping the two gives a
// different transform.
Affine Multiply(const Affine& p, const Affine& l) {
    return {p.A * l.A + p.C * l.B, p.B * l.A + p.D * l.B,          p.A * l.C + p.C * l.D,
            p.B * l.C + p.D * l.D, p.A * l.Tx + p.C * l.Ty + p.Tx, p.B * l.Tx + p.D * l.Ty + p.Ty};
}

}  // namespace

struct Armature::Impl {
    std::shared_ptr<const SkeletonData> Skeleton;
    // A plain pointer into the skeleton's data; the shared pointer above is what keeps that data
    // alive, so the two have to belong together.
    const ArmatureData* Data = nullptr;
    std::shared_ptr<const TextureAtlasData> Atlas;
    // Bones and Slots point into these stores, so the stores are resized only in Build, which
    // refills the pointer lists as well.
    std::vector<Bone> BoneStore;
    std::vector<Bone*> Bones;
    std::vector<Slot> SlotStore;
    std::vector<Slot*> Slots;
    // Held by pointer so that an AnimationState handed to a caller stays where it is while the
    // list grows and shrinks.
    std::vector<std::unique_ptr<AnimationState>> States;  // live, oldest first
    std::deque<std::unique_ptr<AnimationState>> Retired;

    // Per-advance scratch, sized at build.
    struct BoneSum {
        // Running sums of value times weight, so scales start at 0 here and not at 1. A Weight of
        // 0 marks a bone the current layer has not reached yet.
        float X = 0, Y = 0, Rotate = 0, ScaleX = 0, ScaleY = 0, Weight = 0;
    };
    // The colour sums belong to one layer and are cleared after it; the three display fields carry
    // on through all layers of a pose.
    struct SlotSum {
        float R = 0, G = 0, B = 0, A = 0, Weight = 0;
        int Display = 0, DisplayLayer = 0;
        float DisplayWeight = -1;  // below 0: no display timeline this advance
    };
    std::vector<BoneSum> BoneSums;
    std::vector<SlotSum> SlotSums;
    std::vector<unsigned char> BoneTouched, SlotTouched;  // animated by some state this advance
    std::vector<int> LayerBones, LayerSlots;              // touched by the current layer
    std::vector<std::size_t> Order;                       // states by layer, then age
    struct Pending {
        // Points at a string literal, so nothing has to own it.
        const char* Type;
        AnimationState* State;
    };
    std::vector<Pending> Events;
    std::vector<render::Vertex> Vertices;
    std::vector<std::uint32_t> Indices;
};

// ---- AnimationState

const std::string& AnimationState::Name() const { return m_name; }
const AnimationData& AnimationState::Data() const { return *m_data; }
int AnimationState::Layer() const { return m_layer; }
const std::string& AnimationState::Group() const { return m_group; }
int AnimationState::PlayTimes() const { return m_playTimes; }
int AnimationState::CurrentPlayTimes() const { return m_currentPlayTimes; }
// Times are counted in double and narrowed only here, so long sums of small steps lose little.
float AnimationState::TotalTime() const { return static_cast<float>(m_total); }
float AnimationState::CurrentTime() const { return static_cast<float>(m_time); }
float AnimationState::Weight() const { return m_weight; }
void AnimationState::SetWeight(float weight) { m_weight = weight > 0 ? weight : 0; }  // NaN gives 0
// A state that is fading out counts as not playing, although it still shapes the pose until its
// fade reaches 0.
bool AnimationState::IsPlaying() const { return !m_stopped && !m_completed && !m_retiring; }
bool AnimationState::IsCompleted() const { return m_completed; }
// Only the clock stops: the state stays in the mix and holds its pose, and a running fade goes on.
void AnimationState::Stop() { m_stopped = true; }

// Half way through a 2 s animation is 1 s; values outside 0 to 1 are clamped and NaN gives 0. No
// events fire and the play count stays, and the bones follow only at the next ApplyPose.
void AnimationState::GotoAndStopByProgress(float progress) {
    progress = progress > 0 ? std::min(progress, 1.0f) : 0.0f;
    m_time = m_total * progress;
    m_stopped = true;
}

// ---- Slot and Bone

const std::string& Slot::Name() const { return m_data->Name; }
const SlotData& Slot::Data() const { return *m_data; }
int Slot::DisplayIndex() const { return m_displayIndex; }
// The base index is set too, so ResetPose returns to this choice. A display timeline still
// overrides it in the next pose. Anything below -1 becomes -1, which hides the slot; an index past
// the displays draws nothing.
void Slot::SetDisplayIndex(int index) {
    m_displayIndex = index < -1 ? -1 : index;
    m_baseDisplayIndex = m_displayIndex;
}
render::Color Slot::Color() const { return m_color; }

const std::string& Bone::Name() const { return m_data->Name; }
// The bone matrices are in the file's y-down units; the sign change and the scale bring them to
// the armature's y-up local space.
glm::vec2 Bone::WorldPosition() const { return {m_tx * m_scale, -m_ty * m_scale}; }
// The y flip reverses the sense of turning, hence the minus: a file rotation of 90 degrees (a = 0,
// b = 1) reads as -90.
float Bone::WorldRotationDegrees() const { return std::atan2(-m_b, m_a) / kDegToRad; }
// Dividing the determinant by the x scale keeps the sign of a mirrored y axis: a = 2, d = -3 and
// no skew give (2, -3). With an x scale of 0 the length of the y axis is used, without a sign.
glm::vec2 Bone::WorldScale() const {
    const float sx = std::sqrt(m_a * m_a + m_b * m_b);
    const float det = m_a * m_d - m_b * m_c;
    return {sx, sx > 0 ? det / sx : std::sqrt(m_c * m_c + m_d * m_d)};
}

// ---- Armature

Armature::Armature() : m_impl(std::make_unique<Impl>()) { Armatures().List.push_back(this); }

// An armature can be destroyed from a listener in the middle of UpdateAll. Erasing would then
// shift the entries and make the walk skip one, so the entry is only nulled and swept later.
Armature::~Armature() {
    Registry& r = Armatures();
    auto it = std::find(r.List.begin(), r.List.end(), this);
    if (it != r.List.end()) {
        if (r.Walking > 0) {
            *it = nullptr;
            r.Holes = true;
        } else {
            r.List.erase(it);
        }
    }
}

// Walks by index and reads the size each time, because an update may create armatures: the list
// may reallocate, and the new ones are updated in the same walk.
void Armature::UpdateAll() {
    Registry& r = Armatures();
    ++r.Walking;
    for (std::size_t i = 0; i < r.List.size(); ++i) {
        Armature* a = r.List[i];
        // The order of the tests matters: a nulled entry first, then the game object before it is
        // used.
        if (a && a->m_gameObject && a->Enabled() && a->GetGameObject().ActiveInHierarchy()) a->Update();
    }
    // Only the outermost walk may close the holes; an inner one would move entries the outer still
    // has to visit.
    if (--r.Walking == 0 && r.Holes) {
        std::erase(r.List, nullptr);
        r.Holes = false;
    }
}

void Armature::Update() { AdvanceTime(loop::Time::DeltaTime()); }

// Before Build there is no data, so callers get a shared empty armature instead of a null
// reference.
const ArmatureData& Armature::Data() const {
    static const ArmatureData empty;
    return m_impl->Data ? *m_impl->Data : empty;
}
// The pointers in both lists are good until the next Build, which replaces the stores behind them.
const std::vector<Slot*>& Armature::Slots() const { return m_impl->Slots; }
const std::vector<Bone*>& Armature::Bones() const { return m_impl->Bones; }

// A linear search by exact name; the first match wins and null means there is none.
Slot* Armature::FindSlot(std::string_view name) const {
    for (Slot* s : m_impl->Slots)
        if (s->Name() == name) return s;
    return nullptr;
}

Bone* Armature::FindBone(std::string_view name) const {
    for (Bone* b : m_impl->Bones)
        if (b->Name() == name) return b;
    return nullptr;
}

bool Armature::HasAnimation(std::string_view name) const {
    return m_impl->Data && m_impl->Data->FindAnimation(name) != nullptr;
}

// A copy of the live list, so a caller may call Play while going through it. States still fading
// out are included, retired ones are not.
std::vector<AnimationState*> Armature::States() const {
    std::vector<AnimationState*> out;
    out.reserve(m_impl->States.size());
    for (const auto& s : m_impl->States) out.push_back(s.get());
    return out;
}

// Can be called again to swap the skeleton: every store is refilled and all states are dropped.
// The armature data must belong to the skeleton passed with it, and the skin must stay alive too,
// as slots keep pointers into its display lists.
void Armature::Build(std::shared_ptr<const SkeletonData> skeleton, const ArmatureData& data,
                     const SkinData* skin, std::shared_ptr<const TextureAtlasData> atlas) {
    Impl& m = *m_impl;
    m.Skeleton = std::move(skeleton);
    m.Data = &data;
    m.Atlas = std::move(atlas);
    const float scale = m.Skeleton ? m.Skeleton->Scale : 1.0f;

    // The store gets its full size before any address is taken; growing it in the loop would leave
    // earlier pointers stale.
    m.BoneStore.assign(data.Bones.size(), Bone());
    m.Bones.clear();
    for (std::size_t i = 0; i < data.Bones.size(); ++i) {
        m.BoneStore[i].m_data = &data.Bones[i];
        m.BoneStore[i].m_scale = scale;
        m.Bones.push_back(&m.BoneStore[i]);
    }
    // Without a skin each slot points at this empty list, so m_displays is never null and the slot
    // simply draws nothing.
    static const std::vector<DisplayData> noDisplays;
    m.SlotStore.assign(data.Slots.size(), Slot());
    m.Slots.clear();
    for (std::size_t i = 0; i < data.Slots.size(); ++i) {
        Slot& s = m.SlotStore[i];
        s.m_data = &data.Slots[i];
        s.m_bone = data.Slots[i].Bone;
        s.m_displayIndex = s.m_baseDisplayIndex = data.Slots[i].DisplayIndex;
        s.m_color = data.Slots[i].Color;
        s.m_displays = skin ? &skin->DisplaysOf(data.Slots[i].Name) : &noDisplays;
        s.m_regions.clear();
        // One entry per display, null when it has no picture, keeps m_regions in step with the
        // displays so one index serves both. Looking the names up here spares the drawing code a
        // search per frame.
        for (const DisplayData& d : *s.m_displays) {
            const TextureRegion* region = m.Atlas && d.Drawable ? m.Atlas->Regions.Find(d.Path) : nullptr;
            s.m_regions.push_back(region);
        }
        m.Slots.push_back(&s);
    }
    m.BoneSums.assign(data.Bones.size(), {});
    m.SlotSums.assign(data.Slots.size(), {});
    m.BoneTouched.assign(data.Bones.size(), 0);
    m.SlotTouched.assign(data.Slots.size(), 0);
    m.LayerBones.reserve(data.Bones.size());
    m.LayerSlots.reserve(data.Slots.size());
    m.Order.reserve(8);
    m.Events.reserve(8);
    // A slot shows at most one display, so four vertices and six indices per slot are the upper
    // limit.
    m.Vertices.reserve(data.Slots.size() * 4);
    m.Indices.reserve(data.Slots.size() * 6);
    // This frees the states, so AnimationState pointers obtained before a Build must not be used
    // after it.
    m.States.clear();
    m.Retired.clear();
    if (m.Atlas && m.Atlas->Material) SetSharedMaterial(m.Atlas->Material);

    // A default name that matches no animation is passed over, and the armature stays in its rest
    // pose.
    if (!data.DefaultAnimation.empty() && data.FindAnimation(data.DefaultAnimation)) {
        AnimationConfig config;
        config.Animation = data.DefaultAnimation;
        Play(config);
    }
    // Play only adds a state; this call gives the bones their world transforms before the first
    // advance.
    ApplyPose();
}

// Changes only offsets, displays and colours; the world matrices stay as they were until the next
// ApplyPose. Displays return to the last index set by SetDisplayIndex, or to the one from the
// data.
void Armature::ResetPose() {
    for (Bone& b : m_impl->BoneStore) {
        b.m_offX = b.m_offY = b.m_offRotate = 0;
        b.m_offScaleX = b.m_offScaleY = 1;
    }
    for (Slot& s : m_impl->SlotStore) {
        s.m_displayIndex = s.m_baseDisplayIndex;
        s.m_color = s.m_data->Color;
    }
}

// Works in two stages. With a fade time the state is only marked and its fade turned downward, and
// it stays in the mix; AdvanceTime calls again with 0 once the fade is used up, and that moves it
// to Retired. A state that is already fading out is moved at once, whatever the time given.
void Armature::Retire(std::size_t index, float fadeTime) {
    Impl& m = *m_impl;
    AnimationState& s = *m.States[index];
    if (fadeTime > 0 && !s.m_retiring) {
        s.m_retiring = true;
        // A speed per second: 0.5 s gives -2, so a state only 0.4 faded in is gone after 0.2 s.
        s.m_fadeSpeed = -1.0f / fadeTime;
        return;
    }
    s.m_retiring = true;
    s.m_stopped = true;
    // The object itself does not move, only its ownership, so pointers held by callers and by
    // queued events still work.
    m.Retired.push_back(std::move(m.States[index]));
    m.States.erase(m.States.begin() + static_cast<std::ptrdiff_t>(index));
    // Here the oldest retired state is really freed: the 257th pushes out the first, and pointers
    // to it end.
    if (m.Retired.size() > kRetiredKept) m.Retired.pop_front();
}

// An unknown animation returns null before anything is touched, so the current states play on.
// Otherwise the states chosen by FadeOut are retired first and the new one is added after them, so
// it never retires itself.
AnimationState* Armature::Play(const AnimationConfig& config) {
    Impl& m = *m_impl;
    const AnimationData* anim = m.Data ? m.Data->FindAnimation(config.Animation) : nullptr;
    if (!anim) return nullptr;
    // An infinite or NaN time would spoil the fade speeds, so it counts as no fade.
    const float fadeTime = std::isfinite(config.FadeInTime) ? config.FadeInTime : -1.0f;
    // Goes backwards because Retire may erase entry i, which shifts only the entries already
    // visited.
    for (std::size_t i = m.States.size(); i-- > 0;) {
        const AnimationState& s = *m.States[i];
        bool out = false;
        switch (config.FadeOut) {
            case FadeOutMode::None: break;
            case FadeOutMode::SameLayer: out = s.m_layer == config.Layer; break;
            case FadeOutMode::SameGroup: out = s.m_group == config.Group; break;
            case FadeOutMode::SameLayerAndGroup:
                out = s.m_layer == config.Layer && s.m_group == config.Group;
                break;
            case FadeOutMode::All: out = true; break;
        }
        if (out) Retire(i, fadeTime);
    }
    if (config.ResetToPose) ResetPose();

    auto state = std::make_unique<AnimationState>();
    state->m_data = anim;
    state->m_name = config.Name.empty() ? anim->Name : config.Name;
    state->m_group = config.Group;
    state->m_layer = config.Layer;
    // Negative takes the animation's own count; 0 means endless.
    state->m_playTimes = config.PlayTimes < 0 ? anim->PlayTimes : config.PlayTimes;
    // 30 frames at 24 per second last 1.25 s. A frame rate of 0 gives length 0, which AdvanceTime
    // handles apart.
    state->m_total = anim->FrameRate > 0 ? static_cast<double>(anim->Duration) / anim->FrameRate : 0.0;
    // The new state rises in the same time the old ones fall, which makes a cross-fade.
    if (fadeTime > 0) {
        state->m_fade = 0;
        state->m_fadeSpeed = 1.0f / fadeTime;
    }
    // Added last, so among states of its layer ApplyPose takes it as the newest and lets it win
    // display ties.
    m.States.push_back(std::move(state));
    return m.States.back().get();
}

// Moves every fade and clock, retires what has faded out, poses the bones and only then tells the
// listeners, who therefore see the finished pose.
void Armature::AdvanceTime(float seconds) {
    Impl& m = *m_impl;
    if (!m.Data) return;
    // A negative, NaN or infinite step counts as 0, but the pose is still rebuilt, so a step of 0
    // shows a changed time or weight.
    if (!(seconds > 0) || !std::isfinite(seconds)) seconds = 0;

    // Borrows the member's buffer to save an allocation. A listener that advances this armature
    // again then works on a buffer of its own and not on the list being read below.
    std::vector<Impl::Pending> events = std::move(m.Events);
    events.clear();
    for (std::size_t i = 0; i < m.States.size(); ++i) {
        AnimationState& s = *m.States[i];
        // Comes before the stop test below, because stopped and completed states must go on
        // fading.
        if (s.m_fadeSpeed != 0) {
            s.m_fade = std::clamp(s.m_fade + s.m_fadeSpeed * seconds, 0.0f, 1.0f);
            // A finished fade-in stops here; a fade-out keeps its negative speed until the state
            // is retired further down.
            if (s.m_fade >= 1 && s.m_fadeSpeed > 0) s.m_fadeSpeed = 0;
        }
        if (s.m_stopped || s.m_completed || s.m_retiring) continue;
        if (!(s.m_total > 0)) {
            // Nothing to play through: a finite state ends at once, a looping one stays put.
            if (s.m_playTimes == 0) continue;
            // A state with three plays and no length reports three loops and its end in a single
            // advance.
            const int plays = std::min(s.m_playTimes - s.m_currentPlayTimes, kMaxLoopEventsPerAdvance);
            for (int k = 0; k < plays; ++k) events.push_back({"loopComplete", &s});
            s.m_currentPlayTimes = s.m_playTimes;
            s.m_completed = true;
            events.push_back({"complete", &s});
            continue;
        }
        // The time was wrapped by earlier advances, so whatever now exceeds the length was passed
        // in this step.
        s.m_time += seconds;
        // Fifty float steps of 0.02 add up to about 0.99999998 s; for a 1 s animation the slack of
        // 0.000001 s makes that a full play.
        const double slack = s.m_total * kPlayEndSlack;
        if (s.m_time + slack < s.m_total) continue;
        // For a 1 s animation at 0.5 s, a step of 2.7 s reaches 3.2 s and counts 3 plays.
        const double plays = std::floor((s.m_time + slack) / s.m_total);
        // An endless state gets one more than it has just played, so the ending branch below is
        // never taken for it.
        const double left = s.m_playTimes > 0 ? s.m_playTimes - s.m_currentPlayTimes : plays + 1;
        // The minimum is taken in double before the cast, as a huge step could give more plays
        // than an int holds.
        const int fired =
            static_cast<int>(std::min({plays, left, static_cast<double>(kMaxLoopEventsPerAdvance)}));
        for (int k = 0; k < fired; ++k) events.push_back({"loopComplete", &s});
        if (plays >= left) {
            s.m_currentPlayTimes = s.m_playTimes;
            // The time is pinned to the end rather than wrapped, so a completed state keeps
            // showing its last frame.
            s.m_time = s.m_total;
            s.m_completed = true;
            events.push_back({"complete", &s});
        } else {
            // The cap keeps the count of an endless state within an int.
            s.m_currentPlayTimes = static_cast<int>(std::min<double>(s.m_currentPlayTimes + plays, 1e9));
            // The slack goes in before the remainder and comes out after it, so a time a hair
            // short of the end becomes 0 and not almost a full length. In the example above 3.2 s
            // leaves 0.2 s.
            s.m_time = std::max(0.0, std::fmod(s.m_time + slack, s.m_total) - slack);
        }
    }
    // Backwards again, since Retire erases the entry. It waits until all states have advanced, so
    // the loop above never loses its place.
    for (std::size_t i = m.States.size(); i-- > 0;)
        if (m.States[i]->m_retiring && m.States[i]->m_fade <= 0) Retire(i, 0);

    ApplyPose();

    // Listeners may play, stop or destroy: the list is local and the armature is checked.
    Ref<Armature> self(this);
    for (const Impl::Pending& e : events) {
        AnimationEvent event{e.Type, e.State};
        Events.Invoke(event);
        // Once a listener has destroyed the armature, neither this nor m_impl may be touched, so
        // the remaining events are dropped.
        if (!self) return;
    }
    events.clear();
    // Gives the buffer back only if it is larger than the one a nested advance may have left
    // there.
    if (m_impl->Events.capacity() < events.capacity()) m_impl->Events = std::move(events);
}

// Sums up the states layer by layer, writes the result into bone offsets, colours and displays,
// then rebuilds the world matrices from the root down. It reads the states' times but never
// changes them.
void Armature::ApplyPose() {
    Impl& m = *m_impl;
    if (!m.Data) return;
    // States by layer, oldest first within a layer.
    m.Order.clear();
    // An insertion sort: short lists need nothing better, and it uses no extra memory. Only a
    // strictly higher layer is passed, so equal layers keep their age order: layers 1, 0, 1 give
    // the order 1, 0, 2.
    for (std::size_t i = 0; i < m.States.size(); ++i) {
        std::size_t j = m.Order.size();
        m.Order.push_back(i);
        while (j > 0 && m.States[m.Order[j - 1]]->m_layer > m.States[i]->m_layer) {
            m.Order[j] = m.Order[j - 1];
            --j;
        }
        m.Order[j] = i;
    }
    std::fill(m.BoneTouched.begin(), m.BoneTouched.end(), 0);
    std::fill(m.SlotTouched.begin(), m.SlotTouched.end(), 0);
    // Reset once per pose and not per layer, because the choice of display is made across all
    // layers.
    for (Impl::SlotSum& s : m.SlotSums) s.DisplayWeight = -1;

    // Each layer mixes its states by weight; the mix then covers what the layers below left by
    // the layer's total weight (up to 1). A bone or slot no state animates keeps its pose.
    for (std::size_t first = 0; first < m.Order.size();) {
        const int layer = m.States[m.Order[first]]->m_layer;
        std::size_t end = first;
        while (end < m.Order.size() && m.States[m.Order[end]]->m_layer == layer) ++end;
        m.LayerBones.clear();
        m.LayerSlots.clear();
        for (std::size_t o = first; o < end; ++o) {
            const AnimationState& s = *m.States[m.Order[o]];
            // The caller's weight times the fade, so a state at weight 0.5 that is half faded in
            // counts 0.25.
            const float w = s.m_weight * s.m_fade;
            // Besides saving work, this keeps 0 and NaN out of the sums, which are later divided
            // by their weight.
            if (!(w > 0)) continue;
            // With three plays the first two tween their last frame toward the first; in the final
            // one 2 + 1 < 3 fails and the last frame holds.
            const Cursor at{static_cast<float>(s.m_time * s.m_data->FrameRate), s.m_data->Duration,
                            s.m_playTimes == 0 || s.m_currentPlayTimes + 1 < s.m_playTimes};
            const float p = at.P;
            for (const BoneTimeline& t : s.m_data->Bones) {
                const Offset off = Sample(t, at);
                Impl::BoneSum& sum = m.BoneSums[static_cast<std::size_t>(t.Bone)];
                // Lists each bone once per layer; this relies on the sums having been cleared
                // after the previous layer.
                if (sum.Weight == 0) m.LayerBones.push_back(t.Bone);
                sum.X += off.X * w;
                sum.Y += off.Y * w;
                sum.Rotate += off.Rotate * w;
                sum.ScaleX += off.ScaleX * w;
                sum.ScaleY += off.ScaleY * w;
                sum.Weight += w;
            }
            for (const SlotTimeline& t : s.m_data->Slots) {
                Impl::SlotSum& sum = m.SlotSums[static_cast<std::size_t>(t.Slot)];
                // Displays cannot be mixed, so one state wins: a higher layer beats a lower one,
                // and within a layer the larger weight does, with ties going to the newer state.
                if (!t.Display.empty() &&
                    (sum.DisplayWeight < 0 || layer > sum.DisplayLayer || w >= sum.DisplayWeight)) {
                    sum.Display = t.Display[FrameAt(t.Display, p)].Value;
                    sum.DisplayLayer = layer;
                    sum.DisplayWeight = w;
                }
                if (t.Color.empty()) continue;
                const render::Color c = SampleColor(t.Color, at);
                if (sum.Weight == 0) m.LayerSlots.push_back(t.Slot);
                sum.R += c.r * w;
                sum.G += c.g * w;
                sum.B += c.b * w;
                sum.A += c.a * w;
                sum.Weight += w;
            }
        }
        for (int bi : m.LayerBones) {
            Impl::BoneSum& sum = m.BoneSums[static_cast<std::size_t>(bi)];
            Bone& b = m.BoneStore[static_cast<std::size_t>(bi)];
            // The first layer to reach a bone starts from its rest offset, not from last frame's
            // result; later layers build on what is there.
            if (!m.BoneTouched[static_cast<std::size_t>(bi)]) {
                m.BoneTouched[static_cast<std::size_t>(bi)] = 1;
                b.m_offX = b.m_offY = b.m_offRotate = 0;
                b.m_offScaleX = b.m_offScaleY = 1;
            }
            // X values 10 and 40 at weights 0.5 and 0.25 sum to 15, a mean of 20, applied at 0.75:
            // from 0 the bone moves to 15. Weights adding up to more than 1 are averaged but never
            // overshoot.
            const float k = std::min(sum.Weight, 1.0f), inv = 1.0f / sum.Weight;
            b.m_offX += (sum.X * inv - b.m_offX) * k;
            b.m_offY += (sum.Y * inv - b.m_offY) * k;
            b.m_offRotate += (sum.Rotate * inv - b.m_offRotate) * k;
            b.m_offScaleX += (sum.ScaleX * inv - b.m_offScaleX) * k;
            b.m_offScaleY += (sum.ScaleY * inv - b.m_offScaleY) * k;
            // Clears the sum for the next layer, where a Weight of 0 has to mean untouched.
            sum = {};
        }
        for (int si : m.LayerSlots) {
            Impl::SlotSum& sum = m.SlotSums[static_cast<std::size_t>(si)];
            Slot& s = m.SlotStore[static_cast<std::size_t>(si)];
            if (!m.SlotTouched[static_cast<std::size_t>(si)]) {
                m.SlotTouched[static_cast<std::size_t>(si)] = 1;
                s.m_color = s.m_data->Color;
            }
            const float k = std::min(sum.Weight, 1.0f), inv = 1.0f / sum.Weight;
            render::Color& c = s.m_color;
            c = {c.r + (sum.R * inv - c.r) * k, c.g + (sum.G * inv - c.g) * k, c.b + (sum.B * inv - c.b) * k,
                 c.a + (sum.A * inv - c.a) * k};
            // Only the colour sums are cleared; the display choice is put back so that higher
            // layers can still compare with it.
            const float keepDisplay = sum.DisplayWeight;
            const int display = sum.Display, displayLayer = sum.DisplayLayer;
            sum = {};
            sum.DisplayWeight = keepDisplay;
            sum.Display = display;
            sum.DisplayLayer = displayLayer;
        }
        first = end;
    }
    // Slots without a display timeline in this pose keep the index they already have.
    for (std::size_t i = 0; i < m.SlotStore.size(); ++i)
        if (m.SlotSums[i].DisplayWeight >= 0) m.SlotStore[i].m_displayIndex = m.SlotSums[i].Display;

    // World transforms; parents come before their children.
    for (Bone& b : m.BoneStore) {
        // Offsets are added to the rest position and multiply the rest scale. The rotation goes
        // into both skews alike, so the bone's own slant is kept.
        const TransformData& t = b.m_data->Transform;
        const Affine local =
            FromTransform(t.X + b.m_offX, t.Y + b.m_offY, t.SkewX + b.m_offRotate, t.SkewY + b.m_offRotate,
                          t.ScaleX * b.m_offScaleX, t.ScaleY * b.m_offScaleY);
        Affine world = local;
        // The parent's matrix was written earlier in this same loop; a child placed before its
        // parent would follow last frame's pose. A negative index marks a root.
        if (b.m_data->Parent >= 0) {
            const Bone& p = m.BoneStore[static_cast<std::size_t>(b.m_data->Parent)];
            world = Multiply({p.m_a, p.m_b, p.m_c, p.m_d, p.m_tx, p.m_ty}, local);
        }
        b.m_a = world.A;
        b.m_b = world.B;
        b.m_c = world.C;
        b.m_d = world.D;
        b.m_tx = world.Tx;
        b.m_ty = world.Ty;
    }
}

// Calls quad(slot, corners, uv) for each visible slot in draw order: the corners in the
// armature's local space (y-up) as bottom-left, top-left, top-right, bottom-right, and the uv
// rectangle (u0, v0, u1, v1) with v0 at the bottom.
template <class F>
void Armature::ForEachQuad(F&& quad) const {
    const Impl& m = *m_impl;
    if (!m.Data || !m.Atlas) return;
    const float scale = m.Skeleton ? m.Skeleton->Scale : 1.0f;
    // Region sizes are in texture pixels; dividing by the atlas scale returns them to the
    // skeleton's units.
    const float atlasScale = m.Atlas->Scale > 0 ? m.Atlas->Scale : 1.0f;
    float texW = m.Atlas->Width, texH = m.Atlas->Height;
    // An atlas without a stated size borrows that of its texture. With neither, the uv could not
    // be computed, so nothing is drawn.
    if (!(texW > 0) || !(texH > 0)) {
        const auto texture = m.Atlas->Material ? m.Atlas->Material->MainTexture() : nullptr;
        if (!texture) return;
        texW = static_cast<float>(texture->Width());
        texH = static_cast<float>(texture->Height());
        if (!(texW > 0) || !(texH > 0)) return;
    }
    for (const Slot& s : m.SlotStore) {
        // Covers hidden slots (-1) and indices beyond the slot's displays.
        if (s.m_displayIndex < 0 || static_cast<std::size_t>(s.m_displayIndex) >= s.m_regions.size())
            continue;
        const TextureRegion* region = s.m_regions[static_cast<std::size_t>(s.m_displayIndex)];
        if (!region) continue;
        const DisplayData& d = (*s.m_displays)[static_cast<std::size_t>(s.m_displayIndex)];
        const Bone& b = m.BoneStore[static_cast<std::size_t>(s.m_bone)];
        const TransformData& t = d.Transform;
        // The display has its own placement within the bone, so its transform is applied before
        // the bone's.
        const Affine display = Multiply({b.m_a, b.m_b, b.m_c, b.m_d, b.m_tx, b.m_ty},
                                        FromTransform(t.X, t.Y, t.SkewX, t.SkewY, t.ScaleX, t.ScaleY));
        // For a trimmed region the pivot refers to the picture before trimming: with frame width
        // 100, width 80, FrameX -10, pivot 0.5 and atlas scale 1, left is -50 + 10 = -40 and right
        // is 40.
        const float fw = (region->Trimmed ? region->FrameWidth : region->Width) / atlasScale;
        const float fh = (region->Trimmed ? region->FrameHeight : region->Height) / atlasScale;
        const float left = -d.Pivot.x * fw - (region->Trimmed ? region->FrameX / atlasScale : 0.0f);
        const float top = -d.Pivot.y * fh - (region->Trimmed ? region->FrameY / atlasScale : 0.0f);
        const float right = left + region->Width / atlasScale, bottom = top + region->Height / atlasScale;
        // The flip to y-up comes last, after all matrices of the y-down space, so bottom, the
        // larger y here, ends up below top.
        auto local = [&](float x, float y) {
            const glm::vec2 p = display.Apply(x, y);
            return glm::vec2(p.x * scale, -p.y * scale);
        };
        const glm::vec2 corners[4] = {local(left, bottom), local(left, top), local(right, top),
                                      local(right, bottom)};
        // Atlas rows count from the top and v from the bottom: a region at Y 0 with height 64 in a
        // 256 texture runs from v 0.75 to 1.
        const glm::vec4 uv(region->X / texW, 1.0f - (region->Y + region->Height) / texH,
                           (region->X + region->Width) / texW, 1.0f - region->Y / texH);
        quad(s, corners, uv);
    }
}

// A world-space box around the corners of all visible quads. With none it is a box of no size at
// the armature's position.
render::Bounds Armature::Bounds() const {
    const glm::mat4 world = GetTransform().LocalToWorldMatrix();
    bool any = false;
    glm::vec3 mn(0), mx(0);
    ForEachQuad([&](const Slot&, const glm::vec2* corners, const glm::vec4&) {
        for (int i = 0; i < 4; ++i) {
            const glm::vec3 p(world * glm::vec4(corners[i], 0.0f, 1.0f));
            // The first corner seeds both limits; starting from the zero vectors would pull the
            // world origin into the box.
            mn = any ? glm::min(mn, p) : p;
            mx = any ? glm::max(mx, p) : p;
            any = true;
        }
    });
    if (!any) return render::Bounds(GetTransform().Position(), glm::vec3(0.0f));
    return render::Bounds::FromMinMax(mn, mx);
}

// Writes all visible slots into one vertex and one index list, in slot order and in world space,
// so the armature goes out as a single draw with one material.
void Armature::Collect(render::RendererOutput& out) {
    Impl& m = *m_impl;
    m.Vertices.clear();
    m.Indices.clear();
    const glm::mat4 world = GetTransform().LocalToWorldMatrix();
    ForEachQuad([&](const Slot& s, const glm::vec2* c, const glm::vec4& uv) {
        // Indices count from the start of the shared list: the second quad has base 4 and uses 4,
        // 5, 6, 6, 7, 4.
        const auto base = static_cast<std::uint32_t>(m.Vertices.size());
        const render::Color32 color = s.m_color.ToColor32();
        // Same corner order as ForEachQuad: bottom-left, top-left, top-right, bottom-right.
        const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}};
        for (int i = 0; i < 4; ++i)
            m.Vertices.push_back({glm::vec3(world * glm::vec4(c[i], 0.0f, 1.0f)), uvs[i], color});
        for (std::uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) m.Indices.push_back(base + i);
    });
    if (m.Vertices.empty()) return;
    render::MaterialSnapshot material = DrawMaterial();
    std::shared_ptr<render::Texture> texture = material.MainTexture();
    // A draw material without a texture of its own falls back to the atlas picture the uvs were
    // made for.
    if (!texture && m.Atlas && m.Atlas->Material) texture = m.Atlas->Material->MainTexture();
    // The two lists are passed without a move, so their memory stays here for the next frame.
    out.Add(std::move(material), std::move(texture), m.Vertices, m.Indices);
}

}  // namespace platform::skeleton
