// The game-over calls of the game-over page: the prices of recovering ("050026",
// GameOverEntryRequest, answered by GameOverEntryResponse), the paid continue ("050027") and
// skip ("050028"), each followed by the user status "050001" and carrying the currency-use and
// game-over server-log records, and the episode's restart ("050029"). "drama_id" goes out as
// decimal text, "player_id" and the restart's "episode_id" as MessagePack integers.
#pragma once

#include <cstdint>
#include <string>

#include "api/ApiRecordBase.h"
#include "platform/core/Result.h"
#include "platform/formats/MsgPackDocument.h"

namespace game {

// "050026". The identity's partner list is required (empty in solo play).
class GameOverEntryRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050026";
    game::GroupScenarioIdentity GroupScenarioIdentity;
    std::int32_t drama_id = 0;
    ApiBatch packed() const override;
};

// "050027" (GameOverContinueRequest) or "050028" (GameOverSkipRequest), then "050001". The
// partners are left out when the identity has no list. The records are made from the
// server-log context as the batch is built, which then forgets the game-over cause
// (ServerLogContext::ResetGameOverState), so that the cause is reported once: a retry resends
// the batch built the first time.
class GameOverRecoverRequest : public ApiRequestBase {
public:
    game::GroupScenarioIdentity GroupScenarioIdentity;
    std::int32_t drama_id = 0;
    ApiBatch packed() const override;

protected:
    explicit GameOverRecoverRequest(const char* apiId) : m_apiId(apiId) {}

private:
    const char* m_apiId;
};

class GameOverContinueRequest : public GameOverRecoverRequest {
public:
    static constexpr const char* ApiId = "050027";
    GameOverContinueRequest() : GameOverRecoverRequest(ApiId) {}
};

class GameOverSkipRequest : public GameOverRecoverRequest {
public:
    static constexpr const char* ApiId = "050028";
    GameOverSkipRequest() : GameOverRecoverRequest(ApiId) {}
};

// "050029". The identity's partner list is required.
class GameOverRestartRequest : public ApiRequestBase {
public:
    static constexpr const char* ApiId = "050029";
    game::GroupScenarioIdentity GroupScenarioIdentity;
    std::int32_t drama_id = 0;
    std::int32_t episode_id = 0;
    ApiBatch packed() const override;
};

// The prices of the "050026" answer: asset group (2 rubies, 3 tickets) and amount of the
// continue and of the skip; 0 for what the answer leaves out.
class GameOverEntryResponse : public ApiResponseBase {
public:
    std::int32_t ContinueAssetGroupId = 0;
    std::int32_t ContinueAssetNum = 0;
    std::int32_t SkipAssetGroupId = 0;
    std::int32_t SkipAssetNum = 0;

    // A record always, its fields 0 without the entry or a key; a price that is no 32-bit
    // integer, or an entry that is no map, is an error.
    static platform::Result<GameOverEntryResponse> Unpack(platform::formats::MsgPackView answer);
};

}  // namespace game
