// The save upload: the story save "050004" and the drama save "050015", each only when it is
// dirty, and the sound settings "011006" whenever a story save is given.
#pragma once

#include <string>

#include "api/ApiRecordBase.h"
#include "platform/core/Value.h"

namespace game {

class UserDramaSaveData;
class UserSaveData;

class SaveUserDataRequest : public ApiRequestBase {
public:
    static constexpr const char* SaveApiId = "050004";
    static constexpr const char* DramaSaveApiId = "050015";
    static constexpr const char* SoundApiId = "011006";

    // Either may be null; both are read only while packing.
    const UserSaveData* SaveData = nullptr;
    const UserDramaSaveData* DramaSaveData = nullptr;

    // At least one record is present and dirty: there is something to send.
    bool HasChanges() const;
    ApiBatch packed() const override;

    // What the upload sends of each record, to tell later whether a record is still as it was
    // sent: its "050004" / "050015" map without the id; nil for a record not sent.
    static platform::Value SentForm(const UserSaveData* save);
    static platform::Value SentForm(const UserDramaSaveData* dramaSave);
};

// Adds the story save's call "050004": its place as decimal text and its flags as "data".
void AddStorySaveCall(ApiBatch& batch, const UserSaveData& save);

}  // namespace game
