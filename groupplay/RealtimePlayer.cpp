#include "groupplay/RealtimePlayer.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "groupplay/GroupPlayHooks.h"
#include "groupplay/RealtimeSession.h"
#include "platform/core/Value.h"
#include "platform/log/Log.h"

namespace game {

using platform::Value;
using platform::log::Log;

namespace {

const Value* PayloadAt(const Value& payload, std::uint8_t key) {
    return payload.Find(platform::ValueKey(key));
}

// The integer under the key: none when it is absent or of another type (read as missing); and
// `fits` false when it is an integer outside [low, int32 max].
struct PayloadInt {
    std::optional<std::int32_t> Value;
    bool Fits = true;
};
PayloadInt ReadInt(const Value& payload, std::uint8_t key, std::int64_t low) {
    const Value* value = PayloadAt(payload, key);
    const auto number = value ? value->GetInteger() : std::nullopt;
    if (!number) return {};
    if (*number < low || *number > std::numeric_limits<std::int32_t>::max()) return {std::nullopt, false};
    return {static_cast<std::int32_t>(*number), true};
}

// The texts of a string array under the key; none when it is absent or no array. Elements that
// are no text are skipped.
std::optional<std::vector<std::string>> ReadTexts(const Value& payload, std::uint8_t key) {
    const Value* value = PayloadAt(payload, key);
    const platform::ValueArray* array = value ? value->GetArray() : nullptr;
    if (!array) return std::nullopt;
    std::vector<std::string> texts;
    texts.reserve(array->size());
    for (const Value& element : *array)
        if (const std::string* text = element.GetString()) texts.push_back(*text);
    return texts;
}

Value Texts(const std::vector<std::string>& texts) {
    platform::ValueArray array;
    array.reserve(texts.size());
    for (const std::string& text : texts) array.emplace_back(text);
    return Value(std::move(array));
}

bool RaiseFlag(RealtimeSession& client, RealtimeEventCode code, bool flag) {
    Value payload = Value::Map();
    payload.Set(std::uint8_t{1}, Value(std::int32_t{flag ? 1 : 0}));
    return client.RaiseEvent(code, std::move(payload));
}

}  // namespace

void RealtimePlayer::AddFlags(const std::vector<std::string>* endFlags,
                              const std::vector<std::string>* chapterFlags) {
    for (auto [set, list] : {std::pair{&EndFlags, endFlags}, std::pair{&ChapterFlags, chapterFlags}}) {
        if (!list) continue;
        for (const std::string& assignment : *list)
            if (!set->Execute(assignment))
                Log::Warning("Player {}: the flag assignment \"{}\" is not one; skipped", ActorId,
                             assignment);
    }
}

bool RealtimePlayer::SendFlagEvent(RealtimeSession& client, const std::vector<std::string>& endFlags,
                                   const std::vector<std::string>& chapterFlags) {
    Value payload = Value::Map();
    payload.Set(std::uint8_t{1}, Texts(endFlags));
    payload.Set(std::uint8_t{2}, Texts(chapterFlags));
    return client.RaiseEvent(RealtimeEventCode::Flag, std::move(payload));
}

bool RealtimePlayer::SendChapterPurchaseEvent(RealtimeSession& client, bool flag) {
    return RaiseFlag(client, RealtimeEventCode::ChapterPurchesData, flag);
}

bool RealtimePlayer::SendChapterPurchaseEndEvent(RealtimeSession& client, bool flag) {
    return RaiseFlag(client, RealtimeEventCode::ChapterPurchesEndData, flag);
}

bool RealtimePlayer::DispatchEvent(RealtimeEventCode code, const Value& payload) {
    if (!payload.IsMap()) return false;
    switch (code) {
        case RealtimeEventCode::ChapterPurchesData:
        case RealtimeEventCode::ChapterPurchesEndData: {
            const PayloadInt flag = ReadInt(payload, 1, std::numeric_limits<std::int32_t>::min());
            if (!flag.Value) return false;
            const auto& hook = code == RealtimeEventCode::ChapterPurchesData
                                   ? GroupPlayHooks::OnChapterPurchase
                                   : GroupPlayHooks::OnChapterPurchaseEnd;
            // Copied: the hook may replace itself.
            if (auto call = hook) call(*flag.Value == 1);
            return true;
        }
        case RealtimeEventCode::Flag: {
            const auto end = ReadTexts(payload, 1);
            const auto chapter = ReadTexts(payload, 2);
            AddFlags(end ? &*end : nullptr, chapter ? &*chapter : nullptr);
            return true;
        }
        case RealtimeEventCode::ChapterEndBonus: return false;
        default: return false;
    }
}

}  // namespace game
