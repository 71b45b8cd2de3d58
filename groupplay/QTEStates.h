// The values a player publishes during a quick-time event: where its QTE stands, its outcome and,
// for the rapid-tap kind, its shared phase; for the magic kind, where it stands.
#pragma once

#include <cstdint>

namespace game {

// The rapid-tap QTE's shared phase.
enum class QTESyncState : std::int16_t {
    None = 0,
    Init = 1,
    CountDown = 2,
    Play = 3,
    SyncResult = 4,
    Result = 5,
    End = 6,
    StartWaitForPartnerReconnect = 7,
    WaitForPartnerReconnect = 8,
    WaitForSelfReconnect = 9,
    SyncData = 10,
    WaitForSyncData = 11,
    Restart = 12,
    NetworkErrorFail = 13,
};
constexpr int QTESyncStateLast = static_cast<int>(QTESyncState::NetworkErrorFail);

enum class QTEResultState : std::int8_t { None = 0, Init = 1, Success = 2, Failed = 3 };
constexpr int QTEResultStateLast = static_cast<int>(QTEResultState::Failed);

// Where a player's timing QTE stands.
enum class QTEState : std::uint8_t { None = 0, Init = 1, Play = 2, End = 3 };
constexpr int QTEStateLast = static_cast<int>(QTEState::End);

// Where a player's magic QTE stands; None when it is played alone.
enum class QTEMagicState : std::int16_t { None = 0, Init = 1, Play = 2, SyncResult = 3, End = 4 };
constexpr int QTEMagicStateLast = static_cast<int>(QTEMagicState::End);

}  // namespace game
