// What the runner asks of group play: the room connection (data/GroupRoomState.h) and
// GroupChoicePlayback, the shared choice of a choice block on this device's connection, answered
// by the playback controller, which the running story or the runner's own device gives.
#pragma once

#include <functional>

#include "base/ChoiceAnswerType.h"
#include "data/GroupRoomState.h"

namespace game {

class GroupChoicePlayback {
public:
    virtual ~GroupChoicePlayback() = default;

    // This device's room connection exists and is not disconnected.
    virtual bool IsClientConnected() const = 0;
    // This device's room connection exists and its local player is the room's master client.
    virtual bool IsClientHost() const = 0;
    // Enters the shared choice of this choice block; only while playing.
    virtual bool StartSelectChoices(int choiceStartCommandId, ChoiceAnswerType answerType) = 0;
    // Only while selecting choices. The partner's pick (its option command id) for a viewer.
    virtual bool SetOnChoiceByPartner(std::function<void(int)> callback) = 0;
    // Only while selecting choices. Run on both devices when the choice is aborted.
    virtual bool SetOnAbortSelectChoice(std::function<void()> callback) = 0;
    // The runner reached a synchronisation point, or a choice restart after the resume point:
    // both devices meet there; `done` runs once when they have met. Only while playing; a
    // playback without synchronisation points refuses (false, `done` is not kept).
    virtual bool StartSyncCommand(std::function<void()> /*done*/) { return false; }
    virtual bool StartSyncRestartChoiceCommand(std::function<void()> /*done*/) { return false; }
    // The runner opened a timing QTE's page: enters the shared QTE of the two devices; only
    // while playing. A playback without shared QTEs refuses.
    virtual bool StartQTETiming() { return false; }
    // The same for a rapid-tap QTE's page, and for a magic QTE's (solo: played by this device
    // alone, its outcome alone deciding).
    virtual bool StartQTEBarrage() { return false; }
    virtual bool StartQTEMagic(bool /*solo*/) { return false; }
    // The limit a timed wait of the playback counts down from, in seconds, and the time it has
    // waited so far; the waiting modal shows the difference as its countdown.
    virtual float ElapsedMax() const { return 0; }
    virtual float ElapsedTotal() const { return 0; }
};

}  // namespace game
