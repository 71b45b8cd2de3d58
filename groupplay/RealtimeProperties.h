// The keys of the realtime room's and players' shared properties, each with its type and
// default, and the enumerations stored in them (as their int values).
#pragma once

#include <optional>
#include <string>

#include "groupplay/SyncProperty.h"
#include "platform/core/Value.h"

namespace game {

enum class AvatarSyncState { Ready = 0, Sync = 1, SyncCompleted = 2, Named = 3, FinalDecision = 4, CharaChoiceReqComp = 5 };
enum class AvatarGender { Unknow = 0, Male = 1, Female = 2 };
enum class CryptographEvent {
    None = 0, Open = 1, Input = 2, Correct = 3, Incorrect = 4, TimeIsUp = 5, EventPenalty = 6, Close = 7, Debug = 8
};

class RealtimeRoomProperties : public CustomPropertySet {
public:
    RealtimeRoomProperties();

    // "et": elapsed seconds of the shared cipher-puzzle timer.
    SyncProperty<float> EventTimerSec;
    // "pi": the group's player id, written by the room's creator; -1 unknown.
    SyncProperty<int> PlayerId;
    // "me": a player ended the matching or left by choice.
    SyncProperty<bool> IsMatchingEnd;

    // "pi" as a group player id: only an int32 of 1 or more counts.
    std::optional<int> GroupPlayerId() const;
    // Every key with its default, typed (float, int32, bool).
    platform::Value GetDefaultProperties() const;
    // For the debug views: "\t(Empty custom properties)\n" when nothing was reported, else one
    // line per property ("\t{friendly key} => {value}s" for the timer, "\t{key} => {value}").
    std::string ToDebugString() const;
};

class RealtimePlayerProperties : public CustomPropertySet {
public:
    RealtimePlayerProperties();

    // Values refused at receive (logged): "cs" outside CryptographEvent, "cid" longer than
    // CryptographInputDataMax code points or not UTF-8.
    void UpdateProperty(const std::string& key, const platform::Value& value) override;
    static constexpr std::size_t CryptographInputDataMax = 64;

    SyncProperty<int> CommandId;                            // "ci", -1
    SyncProperty<int> LatestSyncPoint;                      // "ls", -1
    SyncProperty<int> CryptographState;                     // "cs", 0 (CryptographEvent)
    SyncProperty<std::string> CryptographInputData;         // "cid"
    SyncProperty<int> AvatarState;                          // "as", 0 (AvatarSyncState)
    SyncProperty<int> AvatarGenderIdentities;               // "agi", 0 (AvatarGender)
    SyncProperty<int> AvatarIndex;                          // "ai", 0
    SyncProperty<int> AvatarDefaultNameIndex;               // "adni", 0
    SyncProperty<std::string> AvatarMatchingIdentifier;     // "ami"
    SyncProperty<std::string> AvatarPlayerName;             // "apn"
    SyncProperty<int> AvatarIsAvatarSelected;               // "aias", 0
    SyncProperty<int> AvatarLooksID;                        // "ali", 0
    SyncProperty<int> AvatarDefaultNameIndexState;          // "adnis", 0
    SyncProperty<std::string> AvatarDefaultNameIndexList;   // "adnil"
    SyncProperty<int> ChoiceMatchCommandId;                 // "cmci", 0

    // Every key with its default, typed, in declaration order.
    platform::Value GetDefaultProperties() const;
};

}  // namespace game
