/*
 * Turns clip JSON into curves and events and samples the curves at a given time. LoadClip goes
 * through ReadClipFile, which answers from a cache or loads the text; Parse and FromJsonValue then
 * build the clip, with ParseCurve and ParseProperty handling each curve. The first error ends the
 * load and travels back with the place it was found, and only LoadClip logs it. Parsed clips keep
 * rules that later steps lean on: every curve has a key, key times do not decrease, and events are
 * sorted and lie within the length.
 */
#include "platform/anim/AnimationClip.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "platform/anim/AnimJson.h"
#include "platform/core/StaticRegistry.h"
#include "platform/formats/Json.h"
#include "platform/log/Log.h"
#include "platform/storage/Resources.h"

namespace platform::anim {

namespace detail {

// The place grows as the parser goes deeper, so a message can read "Anim/Clips/Out.anim.json:
// curves[2].keys[0]: a key must be [time, value]".
Error FormatError(const std::string& where, const std::string& what) {
    return MakeError(ErrorCode::Format, fmt::format("{}: {}", where, what));
}

// A member set to null counts as present and is an error, not the fallback. On a value that is no
// object, find reports nothing and the fallback comes back, so callers check is_object first.
Result<std::string> ReadString(const Json& obj, const char* key, const std::string& where, const std::string& fallback) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_string()) return FormatError(where, fmt::format("\"{}\" must be a string", key));
    return it->get<std::string>();
}

Result<double> ReadNumber(const Json& obj, const char* key, const std::string& where, double fallback) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_number()) return FormatError(where, fmt::format("\"{}\" must be a number", key));
    double d = it->get<double>();
    // Callers narrow the number to float, and converting a double beyond float's range is
    // undefined; 1e39, for instance, is refused here.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return FormatError(where, fmt::format("\"{}\" is out of range", key));
    return d;
}

Result<bool> ReadBool(const Json& obj, const char* key, const std::string& where, bool fallback) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    // There is no conversion: 0, 1 and "true" are errors as well.
    if (!it->is_boolean()) return FormatError(where, fmt::format("\"{}\" must be true or false", key));
    return it->get<bool>();
}

// The pointer refers into obj and owns nothing, so it is good only while that JSON lives
// unchanged.
Result<const Json*> ReadArray(const Json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    // Absence is a success that holds null, so callers test the Result first and then the pointer
    // in it.
    if (it == obj.end()) return static_cast<const Json*>(nullptr);
    if (!it->is_array()) return FormatError(where, fmt::format("\"{}\" must be an array", key));
    return &*it;
}

Result<std::string> RequireString(const Json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    // get_ptr gives null for a value that is no string, so an absent, a mistyped and an empty
    // member all end in the same error.
    const std::string* text = it == obj.end() ? nullptr : it->get_ptr<const std::string*>();
    if (!text || text->empty())
        return FormatError(where, fmt::format("\"{}\" must be a non-empty string", key));
    return *text;
}

namespace {

// Weak pointers let a clip die with its last user; its entry stays behind, expired, until the path
// is loaded again or the cache is cleared. Being local to the function, the map is built on first
// use, whatever the order of static initialisation.
std::map<std::string, std::weak_ptr<AnimationClip>, std::less<>>& LoadedClips() {
    static std::map<std::string, std::weak_ptr<AnimationClip>, std::less<>> loaded;
    return loaded;
}
// Clearing drops no clip that is still in use, but the next load of its path then makes a second
// object.
PF_STATIC_RESET(AnimationClip_Cache, [] { LoadedClips().clear(); });

}  // namespace

Result<std::shared_ptr<AnimationClip>> ReadClipFile(const std::string& path) {
    if (auto it = LoadedClips().find(path); it != LoadedClips().end())
        if (auto alive = it->second.lock()) return alive;
    // Used for messages only; LoadText gets the bare path and the suffix apart.
    const std::string file = path + ".anim.json";
    auto text = storage::Resources::LoadText(path, {".anim.json"});
    if (!text) return MakeError(text.Err().Code, fmt::format("animation clip {}: {}", file, text.Message()));
    auto clip = AnimationClip::Parse(*text, file);
    if (!clip) return clip.Err();
    // A clip without a name takes the last part of its path: "Anim/Clips/Out" becomes "Out", and a
    // path without a slash is used whole.
    if ((*clip)->Name.empty()) {
        std::size_t slash = path.rfind('/');
        (*clip)->Name = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    // Reached only on success, so a failed file is tried again at the next request. The assignment
    // also replaces an expired entry.
    LoadedClips()[path] = *clip;
    return clip;
}

}  // namespace detail

namespace {

using detail::FormatError;
using detail::Json;

// "x|y|z|w" or "r|g|b|a" -> 0..3; -1 otherwise.
int ChannelIndex(std::string_view s, bool colour) {
    // The two sets do not mix: "g" is 1 for a colour and -1 for a vector.
    static constexpr std::string_view kVector[] = {"x", "y", "z", "w"};
    static constexpr std::string_view kColour[] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i)
        if (s == (colour ? kColour[i] : kVector[i])) return i;
    return -1;
}

// Fills Target, Channel, TypeName and FieldName from the property's text. "LocalPosition.y" gives
// channel 1 of the position, "Image.Color.a" channel 3 of the colour with type Image, and
// "CanvasGroup.Alpha" a field without a channel being set. The fixed names are tried before
// <Type>.<Field>, so they cannot serve as type names. After an error the curve may be half filled
// and must be dropped, as ParseCurve does.
Status ParseProperty(AnimationCurve& c, const std::string& where) {
    const std::string& p = c.Property;
    if (p == "m_IsActive") {
        c.Target = CurveTarget::Active;
        return {};
    }
    std::vector<std::string> parts;
    // Splits at every dot and keeps empty parts, so "Color." gives "Color" and "", which the check
    // below refuses.
    for (std::size_t start = 0;;) {
        std::size_t dot = p.find('.', start);
        parts.push_back(p.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    for (const auto& part : parts)
        if (part.empty()) return FormatError(where, fmt::format("property \"{}\" has an empty part", p));
    auto bad = [&](const char* what) { return FormatError(where, fmt::format("property \"{}\": {}", p, what)); };

    struct TransformProp {
        const char* name;
        CurveTarget target;
    };
    static constexpr TransformProp kTransform[] = {{"LocalPosition", CurveTarget::LocalPosition},
                                                   {"LocalScale", CurveTarget::LocalScale},
                                                   {"LocalEulerAngles", CurveTarget::LocalEulerAngles}};
    for (const auto& t : kTransform)
        if (parts[0] == t.name) {
            if (parts.size() != 2) return bad("a transform property needs one of .x, .y, .z");
            c.Channel = ChannelIndex(parts[1], false);
            // ChannelIndex also accepts w as 3, which a transform property does not have.
            if (c.Channel < 0 || c.Channel > 2) return bad("a transform property needs one of .x, .y, .z");
            c.Target = t.target;
            return {};
        }
    if (parts[0] == "Color") {
        // The size is tested first, so parts[1] is read only when it exists; the channel is stored
        // within the same condition.
        if (parts.size() != 2 || (c.Channel = ChannelIndex(parts[1], true)) < 0)
            return bad("a colour needs one of .r, .g, .b, .a");
        c.Target = CurveTarget::Color;
        return {};
    }
    // A single word that matched nothing above, such as "Alpha", ends here.
    if (parts.size() < 2) return bad("expected <Type>.<Field>, a transform property, Color.<channel> or m_IsActive");
    if (parts.size() > 3) return bad("too many parts");
    c.TypeName = parts[0];
    // Only a colour letter makes this a colour curve. "Image.Color.x" and plain "Image.Color" go
    // on as an ordinary field named Color.
    if (parts[1] == "Color" && parts.size() == 3 && ChannelIndex(parts[2], true) >= 0) {
        c.Target = CurveTarget::Color;
        c.Channel = ChannelIndex(parts[2], true);
        return {};
    }
    c.Target = CurveTarget::Field;
    c.FieldName = parts[1];
    if (parts.size() == 3) {
        c.Channel = ChannelIndex(parts[2], false);
        if (c.Channel < 0) return bad("a field element must be .x, .y, .z or .w");
    }
    return {};
}

Result<AnimationCurve> ParseCurve(const Json& j, const std::string& where) {
    if (!j.is_object()) return FormatError(where, "a curve must be an object");
    AnimationCurve c;
    auto path = detail::ReadString(j, "path", where, "");
    if (!path) return path.Err();
    c.Path = *path;
    auto prop = detail::RequireString(j, "property", where);
    if (!prop) return prop.Err();
    c.Property = *prop;
    if (auto st = ParseProperty(c, where); !st) return st.Err();
    auto interp = detail::ReadString(j, "interpolation", where, "linear");
    if (!interp) return interp.Err();
    if (*interp == "linear") c.Interpolation = CurveInterpolation::Linear;
    else if (*interp == "stepped") c.Interpolation = CurveInterpolation::Stepped;
    else return FormatError(where, fmt::format("unknown interpolation \"{}\" (linear or stepped)", *interp));
    // Overrides what the file asks for, because an active flag has no values in between: linear
    // keys 0 and 1 would give 0.5 halfway. An unknown interpolation name has already been refused
    // by now.
    if (c.Target == CurveTarget::Active) c.Interpolation = CurveInterpolation::Stepped;

    auto keys = detail::ReadArray(j, "keys", where);
    if (!keys) return keys.Err();
    // FromJsonValue reads Keys.back() without asking, so an empty curve must not get past this
    // point.
    if (!*keys || (*keys)->empty()) return FormatError(where, "a curve needs at least one key");
    c.Keys.reserve((*keys)->size());
    for (std::size_t i = 0; i < (*keys)->size(); ++i) {
        const Json& k = (**keys)[i];
        const std::string kw = fmt::format("{}.keys[{}]", where, i);
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number())
            return FormatError(kw, "a key must be [time, value]");
        const double t = k[0].get<double>(), v = k[1].get<double>();
        const double fmax = static_cast<double>(std::numeric_limits<float>::max());
        // Checked as doubles, before the casts to float below.
        if (!std::isfinite(t) || !std::isfinite(v) || t < 0 || t > fmax || std::fabs(v) > fmax)
            return FormatError(kw, "time must be a number >= 0 and value a finite number");
        // Compared as floats, the form in which the times are stored. Equal times are allowed and
        // make a jump in the value.
        if (!c.Keys.empty() && static_cast<float>(t) < c.Keys.back().Time)
            return FormatError(kw, "key times must not decrease");
        c.Keys.push_back(Keyframe{static_cast<float>(t), static_cast<float>(v)});
    }
    return c;
}

}  // namespace

// Holds the first value before the keys and the last one after them. With keys [0,0], [1,2],
// [1,5], [2,5] it gives 1 at 0.5 and 5 at 1, since at a shared time the later key wins; only at
// the very first time does the first key win.
float AnimationCurve::Evaluate(float time) const {
    if (Keys.empty()) return 0;
    if (time <= Keys.front().Time) return Keys.front().Value;
    if (time >= Keys.back().Time) return Keys.back().Value;
    // First key strictly after `time`; the one before it is at or before `time`.
    auto next = std::upper_bound(Keys.begin(), Keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.Time; });
    // The two returns above make sure that a key lies on each side of the time, so next is not the
    // end and prev exists.
    auto prev = next - 1;
    // In sorted keys next is strictly later than prev; the time test keeps the division below from
    // a zero or negative span if Keys were filled in another order.
    if (Interpolation == CurveInterpolation::Stepped || next->Time <= prev->Time) return prev->Value;
    // Keys [0,0] and [2,10] at 0.5 give u = 0.25 and the value 2.5.
    const float u = (time - prev->Time) / (next->Time - prev->Time);
    return prev->Value + (next->Value - prev->Value) * u;
}

// Returns a complete clip or the first error, never a partly read clip. The source is only used to
// name the place in messages.
Result<std::shared_ptr<AnimationClip>> AnimationClip::FromJsonValue(const Json& j, const std::string& source) {
    if (!j.is_object()) return FormatError(source, "a clip must be a JSON object");
    auto clip = std::make_shared<AnimationClip>();
    auto name = detail::ReadString(j, "name", source, "");
    if (!name) return name.Err();
    clip->Name = *name;
    auto loop = detail::ReadBool(j, "loop", source, false);
    if (!loop) return loop.Err();
    clip->Loop = *loop;

    auto curves = detail::ReadArray(j, "curves", source);
    if (!curves) return curves.Err();
    // The latest key or event time seen so far, which becomes the length when the file gives none.
    float latest = 0;
    if (*curves)
        for (std::size_t i = 0; i < (*curves)->size(); ++i) {
            auto c = ParseCurve((**curves)[i], fmt::format("{}: curves[{}]", source, i));
            if (!c) return c.Err();
            // Key times do not decrease, so the last key is also the latest.
            latest = std::max(latest, c->Keys.back().Time);
            clip->Curves.push_back(std::move(*c));
        }

    auto events = detail::ReadArray(j, "events", source);
    if (!events) return events.Err();
    if (*events)
        for (std::size_t i = 0; i < (*events)->size(); ++i) {
            const Json& e = (**events)[i];
            const std::string where = fmt::format("{}: events[{}]", source, i);
            if (!e.is_object()) return FormatError(where, "an event must be an object");
            AnimationEvent ev;
            // With -1 as the fallback, a missing time fails the same check as a negative one.
            auto t = detail::ReadNumber(e, "time", where, -1);
            if (!t) return t.Err();
            if (*t < 0) return FormatError(where, "\"time\" must be a number >= 0");
            ev.Time = static_cast<float>(*t);
            auto method = detail::RequireString(e, "method", where);
            if (!method) return method.Err();
            ev.Method = *method;
            auto arg = detail::ReadString(e, "arg", where, "");
            if (!arg) return arg.Err();
            ev.Argument = *arg;
            latest = std::max(latest, ev.Time);
            clip->Events.push_back(std::move(ev));
        }
    // The sort is stable, so events at the same time keep their order in the file.
    std::stable_sort(clip->Events.begin(), clip->Events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.Time < b.Time; });

    auto length = detail::ReadNumber(j, "length", source, -1);
    if (!length) return length.Err();
    // An absent length also reads as -1, so contains() tells it from a negative one in the file.
    if (j.contains("length") && *length < 0) return FormatError(source, "\"length\" must be >= 0");
    // Without a length, curves ending at 0.5 s and an event at 0.8 s give 0.8. An explicit 0 is
    // kept as it is.
    clip->Length = *length >= 0 ? static_cast<float>(*length) : latest;
    // Only a length given in the file can fail here, as the derived one already covers the events.
    // Keys past the length are accepted.
    for (const auto& ev : clip->Events)
        if (ev.Time > clip->Length)
            return FormatError(source, fmt::format("event \"{}\" at {} s lies past the clip's length {} s", ev.Method,
                                                   ev.Time, clip->Length));
    return clip;
}

// A syntax error keeps its code and gains the source's name; the rest is up to FromJsonValue.
Result<std::shared_ptr<AnimationClip>> AnimationClip::Parse(std::string_view text, const std::string& source) {
    auto parsed = formats::Json::Parse(text);
    if (!parsed) return MakeError(parsed.Err().Code, fmt::format("{}: {}", source, parsed.Message()));
    return FromJsonValue(*parsed, source);
}

// The entry point that logs. ReadClipFile stays silent so that the template loader, which calls it
// directly, can log the error with its own path. The caller still gets the error.
Result<std::shared_ptr<AnimationClip>> LoadClip(const std::string& path) {
    auto clip = detail::ReadClipFile(path);
    if (!clip) log::Log::Error("{}", clip.Message());
    return clip;
}

}  // namespace platform::anim
