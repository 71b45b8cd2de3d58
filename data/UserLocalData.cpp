/*
 * Keeps the device settings as one JSON object and guards both directions of the conversion. Load
 * reads the bytes and hands them to FromJson, which sends each known member through a reader that
 * checks its kind; Save builds the text with ToJson and writes it. A failed load gives a default
 * record and a failed ToJson stops the save before the file is touched. Member names appear in
 * both ToJson and FromJson and have to match.
 */
#include "data/UserLocalData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "data/FileIOManager.h"
#include "platform/formats/Json.h"
#include "platform/log/Log.h"

namespace game {

namespace {

using platform::formats::JsonValue;
using Log = platform::log::Log;

bool ReadNumber(const JsonValue& v, double& out) {
    if (!v.is_number()) return false;
    out = v.get<double>();
    return true;
}

// Reads through a double so that the range can be tested before narrowing: 0.5 passes, while 1e39
// is a valid double but above the largest float (about 3.4e38) and is refused.
bool ReadFloat(const JsonValue& v, float& out) {
    double d = 0;
    if (!ReadNumber(v, d)) return false;
    // Out-of-range numbers would be undefined as float; a settings file never holds them.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(d);
    return true;
}

bool ReadBool(const JsonValue& v, bool& out) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
}

// Null is accepted as the empty name because ToJson writes an empty name as null; without this
// branch a player with no name could not load the settings again.
bool ReadName(const JsonValue& v, std::string& out) {
    if (v.is_null()) {
        out.clear();
        return true;
    }
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
}

// Null clears the list to none, which differs from an empty array: that gives a list with no ids.
// The ids are gathered in a local vector and moved out at the end, so one bad item leaves the
// caller's list unchanged.
bool ReadIdList(const JsonValue& v, std::optional<std::vector<std::int32_t>>& out) {
    if (v.is_null()) {
        out.reset();
        return true;
    }
    if (!v.is_array()) return false;
    std::vector<std::int32_t> ids;
    ids.reserve(v.size());
    for (const auto& item : v) {
        if (!item.is_number_integer()) return false;
        // Integers come as unsigned or signed and each kind is range-checked in its own 64-bit
        // type before narrowing. 2147483647 is taken and 2147483648 is refused here; -5 goes
        // through the signed branch.
        if (item.is_number_unsigned()) {
            const auto u = item.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
            ids.push_back(static_cast<std::int32_t>(u));
        } else {
            const auto s = item.get<std::int64_t>();
            if (s < std::numeric_limits<std::int32_t>::min() || s > std::numeric_limits<std::int32_t>::max())
                return false;
            ids.push_back(static_cast<std::int32_t>(s));
        }
    }
    out = std::move(ids);
    return true;
}

}  // namespace

// The list is tested first, because the search may only dereference it when it exists. With no
// list the answer is false for every id.
bool UserLocalData::IsEndingReleaseDisplayed(std::int32_t playerId) const {
    return endingReleaseDisplayedPlayerIds &&
           std::find(endingReleaseDisplayedPlayerIds->begin(), endingReleaseDisplayedPlayerIds->end(),
                     playerId) != endingReleaseDisplayedPlayerIds->end();
}

void UserLocalData::MarkEndingReleaseDisplayed(std::int32_t playerId) {
    if (!endingReleaseDisplayedPlayerIds) endingReleaseDisplayedPlayerIds.emplace();
    // The membership test keeps the list free of duplicates: marking 7 twice leaves a single 7.
    if (!IsEndingReleaseDisplayed(playerId)) endingReleaseDisplayedPlayerIds->push_back(playerId);
}

bool UserLocalData::ToJson(std::string& out) const {
    out.clear();
    // All five numbers are checked before any JSON is built, with the floats widened so that one
    // loop covers them. Since the text was cleared first, a refusal leaves it empty.
    for (double d : {lastLoginAt, static_cast<double>(bgmVolume), static_cast<double>(voiceVolume),
                     static_cast<double>(sfxVolume), static_cast<double>(dialogBoxAlpha)}) {
        if (!std::isfinite(d)) {
            Log::Warning("{}: a setting is not a finite number; not written", FileName);
            return false;
        }
    }
    JsonValue j = JsonValue::object();
    j["LastLoginAt"] = lastLoginAt;
    j["IsReviewed"] = isReviewed;
    j["DefaultName"] = defaultName.empty() ? JsonValue(nullptr) : JsonValue(defaultName);
    j["IsChoiced"] = isChoiced;
    j["BGMVolume"] = static_cast<double>(bgmVolume);
    // VoiceVolume and DialogBoxAlpha have no setter and FromJson drops the stored values, so the
    // built-in defaults are what is written.
    j["VoiceVolume"] = static_cast<double>(voiceVolume);
    j["SFXVolume"] = static_cast<double>(sfxVolume);
    // Widening changes no value: 0.7f goes out as roughly 0.699999988, and narrowing on the next
    // load gives the same float back.
    j["DialogBoxAlpha"] = static_cast<double>(dialogBoxAlpha);
    j["IsViewedBallonHelpPresent"] = isViewedBallonHelpPresent;
    j["IsStoreReviewed"] = isStoreReviewed;
    if (endingReleaseDisplayedPlayerIds) {
        JsonValue ids = JsonValue::array();
        for (std::int32_t id : *endingReleaseDisplayedPlayerIds) ids.push_back(id);
        j["endingReleaseDisplayedPlayerIds"] = std::move(ids);
    } else {
        j["endingReleaseDisplayedPlayerIds"] = nullptr;
    }
    out = platform::formats::Json::Dump(j);
    return true;
}

std::optional<UserLocalData> UserLocalData::FromJson(std::string_view text) {
    auto parsed = platform::formats::Json::Parse(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    UserLocalData d;
    float dropped = 0;
    for (const auto& [key, v] : parsed->items()) {
        // Stays true for a member that matches no branch, which is how unknown names are skipped.
        // A known member of the wrong kind rejects the whole text, so the partly filled record
        // never leaves this function.
        bool ok = true;
        if (key == "LastLoginAt")
            ok = ReadNumber(v, d.lastLoginAt);
        else if (key == "IsReviewed")
            ok = ReadBool(v, d.isReviewed);
        else if (key == "DefaultName")
            ok = ReadName(v, d.defaultName);
        else if (key == "IsChoiced")
            ok = ReadBool(v, d.isChoiced);
        else if (key == "BGMVolume")
            ok = ReadFloat(v, d.bgmVolume);
        else if (key == "SFXVolume")
            ok = ReadFloat(v, d.sfxVolume);
        else if (key == "VoiceVolume" || key == "DialogBoxAlpha")
            ok = ReadFloat(v, dropped);  // read for its shape; nothing sets these
        else if (key == "IsViewedBallonHelpPresent")
            ok = ReadBool(v, d.isViewedBallonHelpPresent);
        else if (key == "IsStoreReviewed")
            ok = ReadBool(v, d.isStoreReviewed);
        else if (key == "endingReleaseDisplayedPlayerIds")
            ok = ReadIdList(v, d.endingReleaseDisplayedPlayerIds);
        if (!ok) return std::nullopt;
    }
    return d;
}

UserLocalData UserLocalData::Load(FileIOManagerBase& io, const std::string& path) {
    // A missing file is the normal first run, so it returns the defaults without a warning; the
    // two failures below are logged.
    if (!io.Exists(path)) return {};
    auto bytes = io.FileReadAllBytes(path);
    if (!bytes) {
        Log::Warning("{}: not read ({}); the defaults are used", path, bytes.Message());
        return {};
    }
    // The view borrows the buffer held by bytes, which must stay alive until FromJson returns. The
    // record owns its strings and list, so it can outlive the buffer.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    auto record = FromJson(text);
    if (!record) {
        Log::Warning("{}: not a settings object; the defaults are used until the next save", path);
        return {};
    }
    return std::move(*record);
}

bool UserLocalData::Save(FileIOManagerBase& io, const std::string& path) const {
    std::string text;
    // ToJson has already logged its reason when it fails, and returning here keeps the existing
    // file.
    if (!ToJson(text)) return false;
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    if (!io.Write(path, std::span<const std::uint8_t>(data, text.size()))) {
        Log::Warning("{}: settings not saved; the previous file is kept", path);
        return false;
    }
    return true;
}

}  // namespace game
