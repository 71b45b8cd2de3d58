#include "groupplay/RealtimePlayer.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "data/GameClearInfo.h"
#include "data/UserDataManager.h"
#include "groupplay/GroupPlayHooks.h"
#include "groupplay/RealtimeSession.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Value.h"
#include "platform/log/Log.h"

namespace game {

using platform::Value;
using platform::log::Log;

namespace {

PF_STATIC_RESET(GroupPlayHooks_Reset, [] {
    GroupPlayHooks::OnChapterPurchase = nullptr;
    GroupPlayHooks::OnChapterPurchaseEnd = nullptr;
    GroupPlayHooks::EndMatching = nullptr;
});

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

bool RealtimePlayer::SendGameEndBonusEvent(RealtimeSession& client, const ClearBonusEntry& clearBonus,
                                           const VideoBonusEntry& videoBonus, std::int32_t endingId) {
    // An entry granted to nobody carries nothing.
    const std::int32_t values[] = {clearBonus.Granted() ? clearBonus.AssetGroupId : 0,
                                   clearBonus.Granted() ? clearBonus.AssetNum : 0,
                                   videoBonus.Granted() ? videoBonus.AssetGroupId : 0,
                                   videoBonus.Granted() ? videoBonus.AssetNum : 0, endingId};
    Value payload = Value::Map();
    std::uint8_t key = 1;
    for (const std::int32_t value : values) {
        if (value < 0) {
            Log::Error("The chapter-end bonus for the partner is not sent: value {} of key {} is negative",
                       value, key);
            return false;
        }
        payload.Set(key++, Value(value));
    }
    return client.RaiseEvent(RealtimeEventCode::ChapterEndBonus, std::move(payload));
}

bool RealtimePlayer::SendChapterPurchaseEvent(RealtimeSession& client, bool flag) {
    return RaiseFlag(client, RealtimeEventCode::ChapterPurchesData, flag);
}

bool RealtimePlayer::SendChapterPurchaseEndEvent(RealtimeSession& client, bool flag) {
    return RaiseFlag(client, RealtimeEventCode::ChapterPurchesEndData, flag);
}

bool RealtimePlayer::DispatchEvent(RealtimeEventCode code, const Value& payload, RealtimeSession& receiver) {
    if (!payload.IsMap()) return false;
    switch (code) {
        case RealtimeEventCode::ChapterPurchesData:
        case RealtimeEventCode::ChapterPurchesEndData: {
            const PayloadInt flag = ReadInt(payload, 1, std::numeric_limits<std::int32_t>::min());
            if (!flag.Value) return false;
            // Copied: the hook may replace itself.
            if (code == RealtimeEventCode::ChapterPurchesData) {
                if (auto call = GroupPlayHooks::OnChapterPurchase) call(*flag.Value == 1);
            } else if (auto call = GroupPlayHooks::OnChapterPurchaseEnd) {
                call(receiver, *flag.Value == 1);
            }
            return true;
        }
        case RealtimeEventCode::Flag: {
            const auto end = ReadTexts(payload, 1);
            const auto chapter = ReadTexts(payload, 2);
            AddFlags(end ? &*end : nullptr, chapter ? &*chapter : nullptr);
            return true;
        }
        case RealtimeEventCode::ChapterEndBonus: return ReceiveGameEndBonus(payload);
        default: return false;
    }
}

Value RealtimePlayer::TapDataPayload() const {
    Value payload = Value::Map();
    payload.Set(std::uint8_t{1}, Value(std::int32_t{m_qteBarrageCount}));
    payload.Set(std::uint8_t{2}, Value(std::int32_t{static_cast<std::int32_t>(m_qteSyncState)}));
    payload.Set(std::uint8_t{3}, Value(std::int32_t{static_cast<std::int32_t>(m_qteBarrageResult)}));
    return payload;
}

bool RealtimePlayer::ReceiveTapData(const Value& payload) {
    if (!payload.IsMap()) return false;
    const PayloadInt count = ReadInt(payload, 1, std::numeric_limits<std::int32_t>::min());
    const PayloadInt state = ReadInt(payload, 2, 0);
    const PayloadInt result = ReadInt(payload, 3, 0);
    if (!count.Value || !state.Value || !result.Value) return false;
    if (*state.Value > QTESyncStateLast || *result.Value > QTEResultStateLast) return false;
    m_qteBarrageCount = *count.Value;
    m_qteSyncState = static_cast<game::QTESyncState>(*state.Value);
    m_qteBarrageResult = static_cast<QTEResultState>(*result.Value);
    return true;
}

bool RealtimePlayer::ReceiveGameEndBonus(const Value& payload) {
    // Keys 1 to 5: clear-bonus group and amount, video-bonus group and amount, ending id; a
    // missing one is 0, one out of [0, int32 max] spoils the event.
    std::int32_t values[5] = {};
    for (std::uint8_t key = 1; key <= 5; ++key) {
        const PayloadInt read = ReadInt(payload, key, 0);
        if (!read.Fits) return false;
        values[key - 1] = read.Value.value_or(0);
    }
    // The entry is this player's (the sender's) grant when it names something.
    const auto grantee = [this](std::int32_t group, std::int32_t amount) {
        if (group == 0 || amount == 0) return std::string();
        if (NickName.empty())
            Log::Warning("Player {} granted a chapter-end bonus but has no nickname; it is not kept",
                         ActorId);
        return NickName;
    };
    ClearBonusEntry clearBonus{grantee(values[0], values[1]), values[0], values[1]};
    VideoBonusEntry videoBonus{grantee(values[2], values[3]), values[2], values[3]};
    ClearEndingInfo ending{values[4]};
    if (UserDataManager* users = UserDataManager::Instance())
        users->SetGameClearInfo(clearBonus, videoBonus, ending);
    else
        Log::Warning("The chapter-end bonus of player {} arrived with no user data to keep it", ActorId);
    return true;
}

}  // namespace game
