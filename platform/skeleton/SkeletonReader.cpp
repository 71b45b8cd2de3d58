// The skeleton and atlas readers of Factory, and the lookups of the data records. Every count
// read from a file is capped, every reference checked, and the first fault becomes the error.
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "platform/log/Log.h"
#include "platform/skeleton/Skeleton.h"

namespace platform::skeleton {

namespace {

using formats::JsonValue;

// Caps against crafted files: far above what an authored character needs.
constexpr std::size_t kMaxArmatures = 64;
constexpr std::size_t kMaxBones = 1024;
constexpr std::size_t kMaxSlots = 1024;
constexpr std::size_t kMaxSkins = 64;
constexpr std::size_t kMaxDisplays = 256;  // per slot of a skin
constexpr std::size_t kMaxAnimations = 1024;
constexpr std::size_t kMaxFramesPerFile = 1'000'000;
constexpr std::size_t kMaxRegions = 16384;
constexpr int kMaxDuration = 10'000'000;  // frames
constexpr int kMaxFrameRate = 1000;
constexpr int kMaxPlayTimes = 1'000'000;
constexpr int kMaxTurns = 1000;
// A curve of 256 segments has 512 control points and 255 points between segments, 767 points in
// all, so 1534 numbers: 4 for the first segment and 6 for each further one.
constexpr std::size_t kMaxCurveNumbers = 4 + 6 * 255;  // 256 cubic segments
constexpr double kMaxAtlasSize = 65536;

// The first fault met while reading, with where it was met.
struct Reader {
    std::string Source;  // the data's name, for the message
    // An empty string means that no fault has been met yet, which is what Fail tests before it
    // records one.
    std::string Fault;
    ErrorCode Code = ErrorCode::Format;
    // Counts the frames of all timelines read through this Reader, so the limit covers the whole
    // file and not one array.
    std::size_t Frames = 0;

    // Returns false in every case, so a reader can write "return r.Fail(...)" or put the call
    // behind "||". A later call leaves the first fault and its code as they are, so the message
    // names the place where reading went wrong first.
    bool Fail(const std::string& where, const std::string& what, ErrorCode code = ErrorCode::Format) {
        if (Fault.empty()) {
            Fault = where.empty() ? what : where + ": " + what;
            Code = code;
        }
        return false;
    }
    Error MakeError() const { return Error{Code, fmt::format("'{}': {}", Source, Fault)}; }
};

// Returns a pointer into the JSON document, valid as long as that document is kept unchanged. A
// member written as null gives a pointer to a null value and not nullptr, so the readers below
// test for both.
const JsonValue* Member(const JsonValue& obj, const char* key) {
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// Readers of one member: a missing member (or null) keeps the default.
bool ReadFloat(Reader& r, const std::string& where, const JsonValue& obj, const char* key, float& out) {
    const JsonValue* v = Member(obj, key);
    if (!v || v->is_null()) return true;
    if (!v->is_number()) return r.Fail(where, fmt::format("\"{}\" is not a number", key));
    // The finite test is made on the narrowed float, because that is the value stored. The target
    // is written only after both tests pass, so a refused value leaves the default in place.
    const float f = formats::NarrowToFloat(v->get<double>());
    if (!std::isfinite(f)) return r.Fail(where, fmt::format("\"{}\" is not a finite number", key));
    out = f;
    return true;
}

// Both bounds are inclusive, and 3.0 is taken as 3 while 3.5 is refused. The range is applied to
// values from the file only; a default that stays in place is not checked.
bool ReadInt(Reader& r, const std::string& where, const JsonValue& obj, const char* key, int& out, int lo,
             int hi) {
    const JsonValue* v = Member(obj, key);
    if (!v || v->is_null()) return true;
    if (!v->is_number()) return r.Fail(where, fmt::format("\"{}\" is not a number", key));
    const double d = v->get<double>();
    // The comparison is written as a negated "in range" so that NaN, which compares false with
    // everything, is refused too. It has to come before the cast, since converting a double that
    // int cannot hold is undefined behaviour.
    if (!(d >= lo && d <= hi) || std::trunc(d) != d)
        return r.Fail(where, fmt::format("\"{}\" is not a whole number from {} to {}", key, lo, hi));
    out = static_cast<int>(d);
    return true;
}

bool ReadString(Reader& r, const std::string& where, const JsonValue& obj, const char* key,
                std::string& out) {
    const JsonValue* v = Member(obj, key);
    if (!v || v->is_null()) return true;
    if (!v->is_string()) return r.Fail(where, fmt::format("\"{}\" is not a string", key));
    out = v->get_ref<const std::string&>();
    return true;
}

// The array member, or null when missing; fails when it is another kind or too long.
bool ReadArray(Reader& r, const std::string& where, const JsonValue& obj, const char* key, std::size_t cap,
               const JsonValue*& out) {
    // Cleared first, so after a successful return a null pointer means "missing or null" and the
    // caller can skip its loop.
    out = nullptr;
    const JsonValue* v = Member(obj, key);
    if (!v || v->is_null()) return true;
    if (!v->is_array()) return r.Fail(where, fmt::format("\"{}\" is not an array", key));
    // The length is checked before the array is handed out, so the reserve calls in the callers
    // are bounded by the cap.
    if (v->size() > cap)
        return r.Fail(where, fmt::format("\"{}\" has {} entries, more than {}", key, v->size(), cap),
                      ErrorCode::Limit);
    out = v;
    return true;
}

bool RequireObject(Reader& r, const std::string& where, const JsonValue& v) {
    return v.is_object() || r.Fail(where, "is not an object");
}

// A missing name and an empty one are both refused, provided the caller passes in an empty string.
// Later lookups rely on this: an empty name can never match a bone or a slot.
bool ReadName(Reader& r, const std::string& where, const JsonValue& obj, std::string& out) {
    if (!ReadString(r, where, obj, "name", out)) return false;
    return !out.empty() || r.Fail(where, "has no name");
}

// Reads into the record field by field, so members that are absent keep the defaults of
// TransformData. After a failure the earlier fields are already written; the callers then give up
// the whole record.
bool ReadTransform(Reader& r, const std::string& where, const JsonValue& obj, TransformData& out) {
    const JsonValue* t = Member(obj, "transform");
    if (!t || t->is_null()) return true;
    if (!t->is_object()) return r.Fail(where, "\"transform\" is not an object");
    return ReadFloat(r, where, *t, "x", out.X) && ReadFloat(r, where, *t, "y", out.Y) &&
           ReadFloat(r, where, *t, "skX", out.SkewX) && ReadFloat(r, where, *t, "skY", out.SkewY) &&
           ReadFloat(r, where, *t, "scX", out.ScaleX) && ReadFloat(r, where, *t, "scY", out.ScaleY);
}

// A colour transform: multipliers in percent ("rM" ...). Offsets ("rO" ...) cannot be drawn as a
// vertex tint and are left out.
bool ReadColor(Reader& r, const std::string& where, const JsonValue& obj, const char* key,
               render::Color& out) {
    const JsonValue* c = Member(obj, key);
    if (!c || c->is_null()) return true;
    if (!c->is_object()) return r.Fail(where, fmt::format("\"{}\" is not an object", key));
    // Starts at 100 percent, so a multiplier that is left out becomes 1 and does not change its
    // channel. If the whole object is missing, the function has already returned and the caller's
    // colour is kept.
    float m[4] = {100, 100, 100, 100};
    if (!ReadFloat(r, where, *c, "rM", m[0]) || !ReadFloat(r, where, *c, "gM", m[1]) ||
        !ReadFloat(r, where, *c, "bM", m[2]) || !ReadFloat(r, where, *c, "aM", m[3]))
        return false;
    // Turns percent into the range 0 to 1: 50 gives 0.5, while 150 is cut to 1 and -20 to 0.
    auto unit = [](float percent) { return std::clamp(percent / 100.0f, 0.0f, 1.0f); };
    out = render::Color(unit(m[0]), unit(m[1]), unit(m[2]), unit(m[3]));
    return true;
}

// Frame fields shared by every timeline: the duration, and the start it gets from the running
// total, which may not pass the animation's length.
bool ReadFrameTiming(Reader& r, const std::string& where, const JsonValue& f, int& duration, int& start,
                     int& position, int animationDuration) {
    // Checked here on behalf of every frame reader, which is why this function must run before the
    // other fields of the frame are read.
    if (!RequireObject(r, where, f)) return false;
    // Each array is capped on its own as well, but a file can hold many timelines. This shared
    // count bounds their sum.
    if (++r.Frames > kMaxFramesPerFile)
        return r.Fail(where, fmt::format("more than {} frames in the file", kMaxFramesPerFile),
                      ErrorCode::Limit);
    // A frame without a duration lasts one frame. A duration of 0 is allowed too, and then the
    // next frame has the same start.
    duration = 1;
    if (!ReadInt(r, where, f, "duration", duration, 0, kMaxDuration)) return false;
    // The start is the total of the durations before it. Durations of 5, 3 and none give starts of
    // 0, 5 and 8, and leave the position at 9.
    start = position;
    position += duration;
    // Frames may end exactly at the animation's length but not after it. Checking after each
    // addition also keeps the sum small: the position was at most kMaxDuration before and grows by
    // at most kMaxDuration, so it stays within 20,000,000 and cannot overflow an int.
    if (position > animationDuration)
        return r.Fail(where, fmt::format("its frames last {} frames or more, past the animation's {}",
                                         position, animationDuration));
    return true;
}

// A curve: the points between (0, 0) and (1, 1) of its cubic segments, two control points per
// segment and a point between segments, so 2, 5, 8, ... points.
bool ReadCurve(Reader& r, const std::string& where, const JsonValue& f, TweenFrame& out) {
    const JsonValue* curve = nullptr;
    if (!ReadArray(r, where, f, "curve", kMaxCurveNumbers, curve)) return false;
    if (!curve) return true;
    // Four numbers are 2 points and ten are 5, and both leave 2 when divided by 3. Six numbers are
    // 3 points and leave 0, so they are refused, as is an empty array. An even count is also what
    // makes reading index i + 1 in the loop valid.
    if (curve->size() % 2 != 0 || curve->size() < 4 || (curve->size() / 2) % 3 != 2)
        return r.Fail(where, fmt::format("\"curve\" has {} numbers, not the x, y pairs of whole cubic "
                                         "segments (4, 10, 16, ...)",
                                         curve->size()));
    out.Curve.reserve(curve->size() / 2);
    for (std::size_t i = 0; i < curve->size(); i += 2) {
        const JsonValue& x = (*curve)[i];
        const JsonValue& y = (*curve)[i + 1];
        if (!x.is_number() || !y.is_number())
            return r.Fail(where, "\"curve\" holds something other than numbers");
        const glm::vec2 p(formats::NarrowToFloat(x.get<double>()), formats::NarrowToFloat(y.get<double>()));
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return r.Fail(where, "\"curve\" holds a number that is not finite");
        out.Curve.push_back(p);
    }
    // Marks the frame as one that tweens, even when the file gives a curve and no tweenEasing. The
    // file's own tweenEasing is not read in this case.
    out.TweenEasing = 0.0f;
    return true;
}

bool ReadTween(Reader& r, const std::string& where, const JsonValue& f, TweenFrame& out) {
    // A curve decides the easing; tweenEasing then only says that the frame tweens.
    if (const JsonValue* curve = Member(f, "curve"); curve && !curve->is_null())
        return ReadCurve(r, where, f, out);
    const JsonValue* e = Member(f, "tweenEasing");
    // Missing has to be told apart from 0 here. ReadFloat would accept a missing member and leave
    // 0 in the local variable, and a frame that should not tween would then get an easing of 0.
    if (!e || e->is_null()) return true;
    float easing = 0;
    if (!ReadFloat(r, where, f, "tweenEasing", easing)) return false;
    out.TweenEasing = easing;
    return true;
}

// Reads one array of frames for any frame type that has the timing and tween fields; the callback
// reads the fields special to that type. A missing array gives an empty timeline. On failure some
// frames may already be in the output, so the caller must drop it.
template <class Frame, class ReadValues>
bool ReadTweenFrames(Reader& r, const std::string& where, const JsonValue& timeline, const char* key,
                     int animationDuration, std::vector<Frame>& out, ReadValues values) {
    const JsonValue* frames = nullptr;
    if (!ReadArray(r, where, timeline, key, kMaxFramesPerFile, frames)) return false;
    if (!frames) return true;
    out.reserve(frames->size());
    // Each array has its own running position, so the translate, rotate and scale frames of one
    // bone each start at 0 and do not depend on one another.
    int position = 0;
    for (std::size_t i = 0; i < frames->size(); ++i) {
        const std::string at = fmt::format("{} {}[{}]", where, key, i);
        const JsonValue& f = (*frames)[i];
        Frame frame;
        // The order matters: ReadFrameTiming proves that the entry is an object and counts it
        // before the tween and the values are read.
        if (!ReadFrameTiming(r, at, f, frame.Duration, frame.Start, position, animationDuration) ||
            !ReadTween(r, at, f, frame) || !values(at, f, frame))
            return false;
        out.push_back(frame);
    }
    return true;
}

// The turn from the angle `from` to a key written as `to`, the way `clockwise` asks (see
// RotateFrame::Clockwise).
double RotationDelta(double from, double to, int clockwise) {
    const double delta = to - from;
    // Takes the shortest way, between -180 and 180 degrees. From 350 to 10 the plain difference is
    // -340, and the remainder is 20.
    if (clockwise == 0) return std::remainder(delta, 360.0);
    // The first turn is the one that reaches the key, so only the turns beyond it add 360 degrees
    // each: 1 adds nothing, 2 adds 360.
    const double turns = 360.0 * (std::abs(clockwise) - 1);
    // A negative difference is lifted by whole turns until it is not negative. From 90 to 45 the
    // difference is -45, which becomes 315 with a clockwise of 1 and 675 with 2.
    if (clockwise > 0) return (delta < 0 ? delta + 360.0 * std::ceil(-delta / 360.0) : delta) + turns;
    // The mirror case: from 45 to 90 the difference of 45 becomes -315 with a clockwise of -1 and
    // -675 with -2.
    return (delta > 0 ? delta - 360.0 * std::ceil(delta / 360.0) : delta) - turns;
}

// Each key's turn is counted from the angle the keys before it reached, so a key after a full
// turn goes on from where the turn ended; the last key turns to the first one.
void SetRotationTurns(std::vector<RotateFrame>& frames) {
    // Take keys at 0 and 90 where the first has a clockwise of 2. Its turn is 90 + 360 = 450, so
    // the angle is now 450. The second key goes back to 0 the short way: the difference is -450,
    // the turn -90, and the angle ends at 360, which is 0 again.
    double angle = frames.empty() ? 0.0 : frames[0].Rotate;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        // The index wraps for the last key. A single key is therefore its own target, and its turn
        // is 0 unless clockwise asks for extra turns.
        const float to = frames[k + 1 < frames.size() ? k + 1 : 0].Rotate;
        const double turn = RotationDelta(angle, to, frames[k].Clockwise);
        frames[k].Turn = static_cast<float>(turn);
        angle += turn;
    }
}

bool ReadBones(Reader& r, const std::string& where, const JsonValue& a, ArmatureData& out) {
    const JsonValue* bones = nullptr;
    if (!ReadArray(r, where, a, "bone", kMaxBones, bones)) return false;
    if (!bones) return true;
    // Maps each name to the bone's place in out.Bones, and serves both the duplicate check and the
    // parent lookup.
    std::unordered_map<std::string, int> index;
    out.Bones.reserve(bones->size());
    for (std::size_t i = 0; i < bones->size(); ++i) {
        const JsonValue& b = (*bones)[i];
        std::string at = fmt::format("{} bone[{}]", where, i);
        BoneData bone;
        if (!RequireObject(r, at, b) || !ReadName(r, at, b, bone.Name)) return false;
        at = fmt::format("{} bone '{}'", where, bone.Name);
        if (index.contains(bone.Name)) return r.Fail(at, "is defined twice");
        std::string parent;
        if (!ReadString(r, at, b, "parent", parent) || !ReadTransform(r, at, b, bone.Transform) ||
            !ReadFloat(r, at, b, "length", bone.Length))
            return false;
        if (!parent.empty()) {
            auto it = index.find(parent);
            // Only bones already read are in the index, so a parent always has a lower index than
            // its child. This rules out cycles and a bone that is its own parent, and lets code
            // that walks the bones in order meet every parent first.
            if (it == index.end())
                return r.Fail(at, fmt::format("its parent '{}' is not a bone defined before it", parent));
            bone.Parent = it->second;
        }
        // Has to run before the push_back and the move: the size is still the index the bone is
        // about to get, and the name is still there to copy.
        index.emplace(bone.Name, static_cast<int>(out.Bones.size()));
        out.Bones.push_back(std::move(bone));
    }
    return true;
}

// Needs the bones to be read already, since each slot stores the index of its bone.
bool ReadSlots(Reader& r, const std::string& where, const JsonValue& a, ArmatureData& out) {
    const JsonValue* slots = nullptr;
    if (!ReadArray(r, where, a, "slot", kMaxSlots, slots)) return false;
    if (!slots) return true;
    out.Slots.reserve(slots->size());
    for (std::size_t i = 0; i < slots->size(); ++i) {
        const JsonValue& s = (*slots)[i];
        std::string at = fmt::format("{} slot[{}]", where, i);
        SlotData slot;
        if (!RequireObject(r, at, s) || !ReadName(r, at, s, slot.Name)) return false;
        at = fmt::format("{} slot '{}'", where, slot.Name);
        // A plain scan is enough here, because kMaxSlots limits it to about half a million
        // comparisons.
        for (const SlotData& other : out.Slots)
            if (other.Name == slot.Name) return r.Fail(at, "is defined twice");
        std::string bone;
        // The display index gets only its lower bound here. The upper one depends on the skins,
        // which are read after the slots, so ReadArmature checks it later.
        if (!ReadString(r, at, s, "parent", bone) ||
            !ReadInt(r, at, s, "displayIndex", slot.DisplayIndex, -1, std::numeric_limits<int>::max()) ||
            !ReadColor(r, at, s, "color", slot.Color))
            return false;
        // The bone is required: a slot without "parent" looks up the empty name, which no bone
        // has, and fails on the next line.
        slot.Bone = out.FindBone(bone);
        if (slot.Bone < 0)
            return r.Fail(at, fmt::format("its bone '{}' is not a bone of the armature", bone));
        out.Slots.push_back(std::move(slot));
    }
    return true;
}

int FindSlot(const ArmatureData& a, std::string_view name) {
    for (std::size_t i = 0; i < a.Slots.size(); ++i)
        if (a.Slots[i].Name == name) return static_cast<int>(i);
    return -1;
}

bool ReadSkins(Reader& r, const std::string& where, const JsonValue& a, ArmatureData& out) {
    const JsonValue* skins = nullptr;
    if (!ReadArray(r, where, a, "skin", kMaxSkins, skins)) return false;
    if (!skins) return true;
    out.Skins.reserve(skins->size());
    for (std::size_t i = 0; i < skins->size(); ++i) {
        const JsonValue& k = (*skins)[i];
        std::string at = fmt::format("{} skin[{}]", where, i);
        SkinData skin;
        // Read with ReadString and not ReadName, so a skin may have no name.
        if (!RequireObject(r, at, k) || !ReadString(r, at, k, "name", skin.Name)) return false;
        at = fmt::format("{} skin '{}'", where, skin.Name);
        const JsonValue* slots = nullptr;
        if (!ReadArray(r, at, k, "slot", kMaxSlots, slots)) return false;
        for (std::size_t j = 0; slots && j < slots->size(); ++j) {
            const JsonValue& s = (*slots)[j];
            std::string slotName;
            std::string sat = fmt::format("{} slot[{}]", at, j);
            if (!RequireObject(r, sat, s) || !ReadName(r, sat, s, slotName)) return false;
            sat = fmt::format("{} slot '{}'", at, slotName);
            // Displays are stored under the slot's name, so the name is checked against the slots,
            // which must have been read before the skins.
            if (FindSlot(out, slotName) < 0) return r.Fail(sat, "is not a slot of the armature");
            if (skin.Displays.Contains(slotName)) return r.Fail(sat, "is listed twice");
            const JsonValue* displays = nullptr;
            if (!ReadArray(r, sat, s, "display", kMaxDisplays, displays)) return false;
            std::vector<DisplayData> list;
            for (std::size_t d = 0; displays && d < displays->size(); ++d) {
                const JsonValue& dj = (*displays)[d];
                const std::string dat = fmt::format("{} display[{}]", sat, d);
                DisplayData display;
                // A display without a type counts as an image.
                std::string type = "image";
                if (!RequireObject(r, dat, dj) || !ReadString(r, dat, dj, "name", display.Name) ||
                    !ReadString(r, dat, dj, "path", display.Path) || !ReadString(r, dat, dj, "type", type) ||
                    !ReadTransform(r, dat, dj, display.Transform))
                    return false;
                // An image stored under its own display name needs no path; the name then stands
                // in for it.
                if (display.Path.empty()) display.Path = display.Name;
                if (const JsonValue* pivot = Member(dj, "pivot"); pivot && !pivot->is_null()) {
                    if (!pivot->is_object()) return r.Fail(dat, "\"pivot\" is not an object");
                    if (!ReadFloat(r, dat, *pivot, "x", display.Pivot.x) ||
                        !ReadFloat(r, dat, *pivot, "y", display.Pivot.y))
                        return false;
                }
                // A display of another type stays in the list and is only marked as not drawable.
                // Display indices count positions in this list, so dropping entry 0 would make
                // index 1 show the wrong image.
                if (type != "image") {
                    display.Drawable = false;
                    log::Log::Info("Skeleton '{}': {} '{}' is a display of type '{}', which is not drawn",
                                   r.Source, dat, display.Name, type);
                }
                list.push_back(std::move(display));
            }
            skin.Displays.Set(slotName, std::move(list));
        }
        out.Skins.push_back(std::move(skin));
    }
    return true;
}

// The largest number of displays any skin gives the slot.
int DisplayCount(const ArmatureData& a, const std::string& slot) {
    std::size_t n = 0;
    // A skin that does not list the slot counts as 0 displays. Because the largest count wins, an
    // index can be in range here and still be past the end in another skin: with lists of 3 and 1
    // displays, index 2 is accepted. Code that uses one skin has to check against that skin's own
    // list.
    for (const SkinData& s : a.Skins) n = std::max(n, s.DisplaysOf(slot).size());
    return static_cast<int>(n);
}

// -1 hides the slot; a slot without displays may name display 0, which shows nothing.
bool DisplayIndexInRange(int index, int count) { return index >= -1 && index < std::max(count, 1); }

// Relies on out.Duration being set, because every frame is checked against it, and on the
// armature's bones being complete.
bool ReadBoneTimelines(Reader& r, const std::string& where, const JsonValue& anim,
                       const ArmatureData& armature, AnimationData& out) {
    const JsonValue* timelines = nullptr;
    if (!ReadArray(r, where, anim, "bone", kMaxBones, timelines)) return false;
    for (std::size_t i = 0; timelines && i < timelines->size(); ++i) {
        const JsonValue& t = (*timelines)[i];
        std::string at = fmt::format("{} bone timeline[{}]", where, i);
        std::string name;
        if (!RequireObject(r, at, t) || !ReadName(r, at, t, name)) return false;
        at = fmt::format("{} bone timeline '{}'", where, name);
        BoneTimeline timeline;
        timeline.Bone = armature.FindBone(name);
        if (timeline.Bone < 0) return r.Fail(at, "is not a bone of the armature");
        const int duration = out.Duration;
        const bool ok =
            ReadTweenFrames(r, at, t, "translateFrame", duration, timeline.Translate,
                            [&](const std::string& fat, const JsonValue& f, TranslateFrame& fr) {
                                return ReadFloat(r, fat, f, "x", fr.X) && ReadFloat(r, fat, f, "y", fr.Y);
                            }) &&
            ReadTweenFrames(r, at, t, "rotateFrame", duration, timeline.Rotate,
                            [&](const std::string& fat, const JsonValue& f, RotateFrame& fr) {
                                return ReadFloat(r, fat, f, "rotate", fr.Rotate) &&
                                       ReadInt(r, fat, f, "clockwise", fr.Clockwise, -kMaxTurns, kMaxTurns);
                            }) &&
            ReadTweenFrames(r, at, t, "scaleFrame", duration, timeline.Scale,
                            [&](const std::string& fat, const JsonValue& f, ScaleFrame& fr) {
                                return ReadFloat(r, fat, f, "x", fr.X) && ReadFloat(r, fat, f, "y", fr.Y);
                            });
        if (!ok) return false;
        // Done after the whole array is read, because each turn needs the key that follows and the
        // last one needs the first.
        SetRotationTurns(timeline.Rotate);
        out.Bones.push_back(std::move(timeline));
    }
    return true;
}

bool ReadSlotTimelines(Reader& r, const std::string& where, const JsonValue& anim,
                       const ArmatureData& armature, AnimationData& out) {
    const JsonValue* timelines = nullptr;
    if (!ReadArray(r, where, anim, "slot", kMaxSlots, timelines)) return false;
    for (std::size_t i = 0; timelines && i < timelines->size(); ++i) {
        const JsonValue& t = (*timelines)[i];
        std::string at = fmt::format("{} slot timeline[{}]", where, i);
        std::string name;
        if (!RequireObject(r, at, t) || !ReadName(r, at, t, name)) return false;
        at = fmt::format("{} slot timeline '{}'", where, name);
        SlotTimeline timeline;
        timeline.Slot = FindSlot(armature, name);
        if (timeline.Slot < 0) return r.Fail(at, "is not a slot of the armature");
        // Taken once per timeline, as it goes through all skins; the skins must have been read by
        // now.
        const int count = DisplayCount(armature, name);

        const JsonValue* frames = nullptr;
        if (!ReadArray(r, at, t, "displayFrame", kMaxFramesPerFile, frames)) return false;
        int position = 0;
        // Display frames switch and do not tween, so they are read by this loop and not by
        // ReadTweenFrames, but with the same timing rules.
        for (std::size_t j = 0; frames && j < frames->size(); ++j) {
            const std::string fat = fmt::format("{} displayFrame[{}]", at, j);
            const JsonValue& f = (*frames)[j];
            DisplayFrame frame;
            if (!ReadFrameTiming(r, fat, f, frame.Duration, frame.Start, position, out.Duration) ||
                !ReadInt(r, fat, f, "value", frame.Value, -1, std::numeric_limits<int>::max()))
                return false;
            // With 3 displays the values -1 to 2 pass. With none, -1 and 0 pass.
            if (!DisplayIndexInRange(frame.Value, count))
                return r.Fail(fat, fmt::format("display index {} is out of range of the slot's {} displays",
                                               frame.Value, count));
            timeline.Display.push_back(frame);
        }
        if (!ReadTweenFrames(r, at, t, "colorFrame", out.Duration, timeline.Color,
                             [&](const std::string& fat, const JsonValue& f, ColorFrame& fr) {
                                 return ReadColor(r, fat, f, "value", fr.Value);
                             }))
            return false;
        out.Slots.push_back(std::move(timeline));
    }
    return true;
}

bool ReadAnimations(Reader& r, const std::string& where, const JsonValue& a, ArmatureData& out) {
    const JsonValue* animations = nullptr;
    if (!ReadArray(r, where, a, "animation", kMaxAnimations, animations)) return false;
    for (std::size_t i = 0; animations && i < animations->size(); ++i) {
        const JsonValue& an = (*animations)[i];
        std::string at = fmt::format("{} animation[{}]", where, i);
        AnimationData anim;
        // The animation carries its own copy of the armature's frame rate, so DurationSeconds
        // works without the armature.
        anim.FrameRate = out.FrameRate;
        if (!RequireObject(r, at, an) || !ReadName(r, at, an, anim.Name)) return false;
        at = fmt::format("{} animation '{}'", where, anim.Name);
        // The "||" chain runs from left to right, and the duration must come first: both timeline
        // readers compare their frames with it.
        if (!ReadInt(r, at, an, "duration", anim.Duration, 0, kMaxDuration) ||
            !ReadInt(r, at, an, "playTimes", anim.PlayTimes, 0, kMaxPlayTimes) ||
            !ReadBoneTimelines(r, at, an, out, anim) || !ReadSlotTimelines(r, at, an, out, anim))
            return false;
        out.Animations.push_back(std::move(anim));
    }
    return true;
}

bool ReadDefaultAnimation(Reader& r, const std::string& where, const JsonValue& a, ArmatureData& out) {
    const JsonValue* actions = nullptr;
    if (!ReadArray(r, where, a, "defaultActions", kMaxAnimations, actions)) return false;
    for (std::size_t i = 0; actions && i < actions->size(); ++i) {
        const JsonValue& act = (*actions)[i];
        if (!act.is_object()) continue;
        std::string name;
        if (!ReadString(r, fmt::format("{} defaultActions[{}]", where, i), act, "gotoAndPlay", name))
            return false;
        // The first action with a non-empty gotoAndPlay wins and the rest are not read. The name
        // is kept as written and is not looked up here, so a user of it must be ready for
        // FindAnimation to return null.
        if (!name.empty()) {
            out.DefaultAnimation = name;
            break;
        }
    }
    return true;
}

bool ReadArmature(Reader& r, const std::string& where, const JsonValue& a, int frameRate, ArmatureData& out) {
    if (!RequireObject(r, where, a) || !ReadString(r, where, a, "name", out.Name)) return false;
    const std::string at = fmt::format("armature '{}'", out.Name);
    // The file's frame rate is the default, and the armature's own value replaces it when present.
    out.FrameRate = frameRate;
    // The order of these steps is fixed: slots look up bones, skins look up slots, and the
    // animations further down need all three.
    if (!ReadInt(r, at, a, "frameRate", out.FrameRate, 1, kMaxFrameRate) || !ReadBones(r, at, a, out) ||
        !ReadSlots(r, at, a, out) || !ReadSkins(r, at, a, out))
        return false;
    // The check put off by ReadSlots, possible now that every skin is known.
    for (const SlotData& s : out.Slots) {
        const int count = DisplayCount(out, s.Name);
        if (!DisplayIndexInRange(s.DisplayIndex, count))
            return r.Fail(
                fmt::format("{} slot '{}'", at, s.Name),
                fmt::format("display index {} is out of range of its {} displays", s.DisplayIndex, count));
    }
    return ReadAnimations(r, at, a, out) && ReadDefaultAnimation(r, at, a, out);
}

bool ReadRegion(Reader& r, const std::string& where, const JsonValue& t, const TextureAtlasData& atlas,
                TextureRegion& out) {
    std::string at = where;
    if (!RequireObject(r, at, t) || !ReadName(r, at, t, out.Name)) return false;
    at = fmt::format("region '{}'", out.Name);
    if (!ReadFloat(r, at, t, "x", out.X) || !ReadFloat(r, at, t, "y", out.Y) ||
        !ReadFloat(r, at, t, "width", out.Width) || !ReadFloat(r, at, t, "height", out.Height))
        return false;
    if (out.X < 0 || out.Y < 0 || out.Width < 0 || out.Height < 0)
        return r.Fail(at, "has a negative place or size");
    // The image size limits the region only on an axis where it is above 0. In an image 1024 wide,
    // a region at x 1000 may be 24 wide, while a width of 32 reaches 1032 and is refused.
    if ((atlas.Width > 0 && out.X + out.Width > atlas.Width) ||
        (atlas.Height > 0 && out.Y + out.Height > atlas.Height))
        return r.Fail(at, fmt::format("reaches past the {} x {} image", atlas.Width, atlas.Height));
    // One of the two members is enough to make the region trimmed. The frame size starts as the
    // region's own size, so the member that is left out falls back to that.
    if (Member(t, "frameWidth") || Member(t, "frameHeight")) {
        out.Trimmed = true;
        out.FrameWidth = out.Width;
        out.FrameHeight = out.Height;
        if (!ReadFloat(r, at, t, "frameX", out.FrameX) || !ReadFloat(r, at, t, "frameY", out.FrameY) ||
            !ReadFloat(r, at, t, "frameWidth", out.FrameWidth) ||
            !ReadFloat(r, at, t, "frameHeight", out.FrameHeight))
            return false;
        if (out.FrameWidth < 0 || out.FrameHeight < 0) return r.Fail(at, "has a negative frame size");
    }
    return true;
}

}  // namespace

// ---- Lookups

const std::vector<DisplayData>& SkinData::DisplaysOf(std::string_view slotName) const {
    // The function returns a reference, so the empty list must outlive the call; being static, one
    // list serves every slot that is not found.
    static const std::vector<DisplayData> none;
    const auto* found = Displays.Find(std::string(slotName));
    return found ? *found : none;
}

float AnimationData::DurationSeconds() const {
    // 48 frames at 24 frames per second give 2 seconds. The test avoids a division by zero and
    // gives 0 seconds instead.
    return FrameRate > 0 ? static_cast<float>(Duration) / static_cast<float>(FrameRate) : 0.0f;
}

// Returns the first match, so with equal names the earlier animation is found. The pointer refers
// to an element of Animations and becomes invalid when that vector grows or is destroyed.
const AnimationData* ArmatureData::FindAnimation(std::string_view name) const {
    for (const AnimationData& a : Animations)
        if (a.Name == name) return &a;
    return nullptr;
}

int ArmatureData::FindBone(std::string_view name) const {
    for (std::size_t i = 0; i < Bones.size(); ++i)
        if (Bones[i].Name == name) return static_cast<int>(i);
    return -1;
}

const ArmatureData* SkeletonData::FindArmature(std::string_view name) const {
    for (const ArmatureData& a : Armatures)
        if (a.Name == name) return &a;
    return nullptr;
}

// ---- Readers

Result<std::shared_ptr<SkeletonData>> Factory::ParseSkeletonData(const formats::JsonValue& json,
                                                                 std::string_view name, float scale) {
    Reader r;
    auto data = std::make_shared<SkeletonData>();
    data->Name = std::string(name);
    r.Source = data->Name;
    // Turns the recorded fault into a logged error. It is to be called only after a reader has
    // failed, since otherwise the message would be empty.
    auto fail = [&]() -> Result<std::shared_ptr<SkeletonData>> {
        Error e = r.MakeError();
        log::Log::Warning("Skeleton data {}", e.Message);
        return e;
    };
    // The negated comparison refuses NaN along with 0 and negative numbers, and the second test
    // refuses infinity.
    if (!(scale > 0) || !std::isfinite(scale)) {
        r.Fail("", fmt::format("scale {} is not a positive number", scale), ErrorCode::InvalidArgument);
        return fail();
    }
    // The scale is only stored; the positions and lengths read below keep the units of the file.
    data->Scale = scale;
    if (!json.is_object()) {
        r.Fail("", "the skeleton file is not a JSON object");
        return fail();
    }
    std::string fileName;
    const JsonValue* armatures = nullptr;
    if (!ReadString(r, "", json, "name", fileName) ||
        !ReadInt(r, "", json, "frameRate", data->FrameRate, 1, kMaxFrameRate) ||
        !ReadArray(r, "", json, "armature", kMaxArmatures, armatures))
        return fail();
    // The caller's name has priority, and the name in the file is used only when none was given.
    if (data->Name.empty()) data->Name = fileName;
    if (!armatures || armatures->empty()) {
        r.Fail("", "the skeleton file has no \"armature\"");
        return fail();
    }
    data->Armatures.reserve(armatures->size());
    for (std::size_t i = 0; i < armatures->size(); ++i) {
        ArmatureData a;
        // One bad armature fails the whole file, so a caller never gets a half-filled skeleton.
        // The same Reader is passed to each, which makes the frame limit count across all
        // armatures.
        if (!ReadArmature(r, fmt::format("armature[{}]", i), (*armatures)[i], data->FrameRate, a))
            return fail();
        data->Armatures.push_back(std::move(a));
    }
    return data;
}

Result<std::shared_ptr<TextureAtlasData>> Factory::ParseTextureAtlasData(const formats::JsonValue& json,
                                                                         std::string_view name, float scale) {
    Reader r;
    auto data = std::make_shared<TextureAtlasData>();
    data->Name = std::string(name);
    r.Source = data->Name;
    auto fail = [&]() -> Result<std::shared_ptr<TextureAtlasData>> {
        Error e = r.MakeError();
        log::Log::Warning("Texture atlas {}", e.Message);
        return e;
    };
    if (!(scale > 0) || !std::isfinite(scale)) {
        r.Fail("", fmt::format("scale {} is not a positive number", scale), ErrorCode::InvalidArgument);
        return fail();
    }
    if (!json.is_object()) {
        r.Fail("", "the atlas file is not a JSON object");
        return fail();
    }
    std::string fileName;
    float fileScale = 1;
    const JsonValue* regions = nullptr;
    if (!ReadString(r, "", json, "name", fileName) ||
        !ReadString(r, "", json, "imagePath", data->ImagePath) ||
        !ReadFloat(r, "", json, "width", data->Width) || !ReadFloat(r, "", json, "height", data->Height) ||
        !ReadFloat(r, "", json, "scale", fileScale) ||
        !ReadArray(r, "", json, "SubTexture", kMaxRegions, regions))
        return fail();
    if (data->Name.empty()) data->Name = fileName;
    // A size of exactly 65536 is still accepted, and so is 0, for which ReadRegion skips its
    // bounds check.
    if (data->Width < 0 || data->Height < 0 || data->Width > kMaxAtlasSize || data->Height > kMaxAtlasSize) {
        r.Fail("", fmt::format("the image size {} x {} is out of range", data->Width, data->Height));
        return fail();
    }
    // Only the sign needs a test here, as ReadFloat has already refused numbers that are not
    // finite.
    if (!(fileScale > 0)) {
        r.Fail("", fmt::format("\"scale\" {} is not positive", fileScale));
        return fail();
    }
    // The file's scale and the caller's are multiplied: 0.5 in the file and 2 from the caller give
    // 1.
    data->Scale = fileScale * scale;
    // An atlas without "SubTexture" is accepted and has no regions. The width and height must be
    // read before this loop, because ReadRegion compares each region with them.
    for (std::size_t i = 0; regions && i < regions->size(); ++i) {
        TextureRegion region;
        if (!ReadRegion(r, fmt::format("SubTexture[{}]", i), (*regions)[i], *data, region)) return fail();
        // The name is copied before the region is moved, so the key does not depend on the order
        // in which the arguments are evaluated.
        std::string key = region.Name;
        data->Regions.Set(std::move(key), std::move(region));
    }
    return data;
}

}  // namespace platform::skeleton
