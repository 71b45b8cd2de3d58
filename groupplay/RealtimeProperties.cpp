/*
 * Ties each shared property to its short wire key, display name and typed default, for the room
 * and for a player. Incoming player values pass through UpdateProperty, which screens the two
 * cipher keys and hands accepted values to the base set. GetDefaultProperties builds a new map
 * from the declared defaults, so it doesn't reflect what has been reported since.
 */
#include "groupplay/RealtimeProperties.h"

#include <cstdint>

#include <fmt/format.h>

#include "platform/core/Text.h"
#include "platform/log/Log.h"

namespace game {

using platform::Value;
using platform::log::Log;

namespace {

// T comes from the property's declaration, so the default is stored in that type: "et" goes in as
// a float, not as an integer zero.
template <class T>
void PutDefault(Value& map, const SyncProperty<T>& property) {
    map.Set(property.Key(), detail::PropertyWireValue<T>(property.DefaultValue()));
}

// Upper bound of the range check in UpdateProperty. An enumerator added after Debug must move it,
// or its value is dropped on receipt.
constexpr int CryptographEventLast = static_cast<int>(CryptographEvent::Debug);

}  // namespace

RealtimeRoomProperties::RealtimeRoomProperties()
    : EventTimerSec(*this, "et", "EventTimerSec", 0.0f),
      PlayerId(*this, "pi", "PlayerId", -1),
      IsMatchingEnd(*this, "me", "IsMatchingEnd", false) {}

// The default -1 and a reported 0 both give nullopt; 1 is the lowest id returned.
std::optional<int> RealtimeRoomProperties::GroupPlayerId() const {
    const int id = PlayerId.GetValue();
    if (id < 1) return std::nullopt;
    return id;
}

Value RealtimeRoomProperties::GetDefaultProperties() const {
    Value map = Value::Map();
    PutDefault(map, EventTimerSec);
    PutDefault(map, PlayerId);
    PutDefault(map, IsMatchingEnd);
    return map;
}

// The test is on reported values: with none, the defaults aren't listed, but a single reported key
// is enough to print all three lines.
std::string RealtimeRoomProperties::ToDebugString() const {
    if (CustomProperties.Size() == 0) return "\t(Empty custom properties)\n";
    std::string text;
    text += fmt::format("\t{} => {}s\n", EventTimerSec.FriendlyKey(), EventTimerSec.GetValue());
    text += fmt::format("\t{} => {}\n", PlayerId.FriendlyKey(), PlayerId.GetValue());
    text += fmt::format("\t{} => {}\n", IsMatchingEnd.FriendlyKey(), IsMatchingEnd.GetValue());
    return text;
}

RealtimePlayerProperties::RealtimePlayerProperties()
    : CommandId(*this, "ci", "CommandId", -1),
      LatestSyncPoint(*this, "ls", "LatestSyncPoint", -1),
      CryptographState(*this, "cs", "CryptographState", 0),
      CryptographInputData(*this, "cid", "CryptographInputData", std::string()),
      AvatarState(*this, "as", "AvatarState", 0),
      AvatarGenderIdentities(*this, "agi", "AvatarGenderIdentities", 0),
      AvatarIndex(*this, "ai", "AvatarIndex", 0),
      AvatarDefaultNameIndex(*this, "adni", "AvatarDefaultNameIndex", 0),
      AvatarMatchingIdentifier(*this, "ami", "AvatarMatchingIdentifier", std::string()),
      AvatarPlayerName(*this, "apn", "AvatarPlayerName", std::string()),
      AvatarIsAvatarSelected(*this, "aias", "AvatarIsAvatarSelected", 0),
      AvatarLooksID(*this, "ali", "AvatarLooksID", 0),
      AvatarDefaultNameIndexState(*this, "adnis", "AvatarDefaultNameIndexState", 0),
      AvatarDefaultNameIndexList(*this, "adnil", "AvatarDefaultNameIndexList", std::string()),
      ChoiceMatchCommandId(*this, "cmci", "ChoiceMatchCommandId", 0) {}

void RealtimePlayerProperties::UpdateProperty(const std::string& key, const Value& value) {
    const char* refused = nullptr;
    if (key == CryptographState.Key()) {
        // The empty check comes first, so a value that doesn't convert is never dereferenced. 0 to
        // 8 pass; -1 and 9 are refused.
        const auto state = detail::PropertyValueAs<int>(value);
        if (!state || *state < 0 || *state > CryptographEventLast) refused = "no cipher page event";
    } else if (key == CryptographInputData.Key()) {
        // Validity is checked before the text is split into code points. The limit counts code
        // points, not bytes: 64 three-byte characters (192 bytes) pass, 65 ASCII letters don't.
        const std::string* text = value.GetString();
        if (!text)
            refused = "not a text";
        else if (!platform::Text::IsValidUtf8(*text))
            refused = "not UTF-8";
        else if (platform::Text::CodePoints(*text).size() > CryptographInputDataMax)
            refused = "too long";
    }
    // Returning before the base call keeps the refused value out of the set, so the earlier one
    // stays.
    if (refused) {
        Log::Warning("Player property \"{}\" dropped ({}: {})", key, refused, value.ToString());
        return;
    }
    CustomPropertySet::UpdateProperty(key, value);
}

// A new property needs a line here as well as in the constructor, or it will be missing from the
// defaults.
Value RealtimePlayerProperties::GetDefaultProperties() const {
    Value map = Value::Map();
    PutDefault(map, CommandId);
    PutDefault(map, LatestSyncPoint);
    PutDefault(map, CryptographState);
    PutDefault(map, CryptographInputData);
    PutDefault(map, AvatarState);
    PutDefault(map, AvatarGenderIdentities);
    PutDefault(map, AvatarIndex);
    PutDefault(map, AvatarDefaultNameIndex);
    PutDefault(map, AvatarMatchingIdentifier);
    PutDefault(map, AvatarPlayerName);
    PutDefault(map, AvatarIsAvatarSelected);
    PutDefault(map, AvatarLooksID);
    PutDefault(map, AvatarDefaultNameIndexState);
    PutDefault(map, AvatarDefaultNameIndexList);
    PutDefault(map, ChoiceMatchCommandId);
    return map;
}

}  // namespace game
