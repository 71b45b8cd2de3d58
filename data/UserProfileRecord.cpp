/*
 * Moves the user status between its compact binary file, the server's keyed map and memory. The
 * file holds a version and five numbers, while the map covers the time stamps, identifiers and
 * unlock flag as well. Load is the entry for the file and falls back to a new record; both Unpack
 * overloads share one template that checks the value's kind first. Fields outside the binary form
 * therefore start at their defaults after Load.
 */
#include "data/UserProfileRecord.h"

#include "data/FileIOManager.h"
#include "platform/formats/RecordTable.h"
#include "platform/log/Log.h"

namespace game {

// The order is the file format: Read assigns the numbers by position, so a field added, removed or
// moved here needs the same change there and a new Version.
void UserProfileRecord::Write(BinaryWriter& writer) const {
    writer.WriteInt32(Version);
    writer.WriteInt32(UserId);
    writer.WriteInt32(Point);
    writer.WriteInt32(Ticket);
    writer.WriteInt32(Ruby);
    writer.WriteInt32(Lang);
}

bool UserProfileRecord::Read(BinaryReader& reader) {
    std::int32_t version = 0;
    if (!reader.ReadInt32(version)) return false;
    if (version != Version) return reader.Fail("unkown version");
    // The numbers wait in an array until all five have been read. If a file ends after Ticket, the
    // fourth read fails and returns before the assignments, so UserId, Point and Ticket keep their
    // old values too.
    std::int32_t fields[5] = {};
    for (auto& f : fields)
        if (!reader.ReadInt32(f)) return false;
    UserId = fields[0];
    Point = fields[1];
    Ticket = fields[2];
    Ruby = fields[3];
    Lang = fields[4];
    return true;
}

void UserProfileRecord::Describe(platform::formats::RecordTable<UserProfileRecord>& t) {
    t.Name("UserProfileRecord")
        .Key("user_id", &UserProfileRecord::UserId)
        .Key("point", &UserProfileRecord::Point)
        .Key("ticket", &UserProfileRecord::Ticket)
        .Key("ruby", &UserProfileRecord::Ruby)
        .Key("lang", &UserProfileRecord::Lang)
        .Key("free_ticket_time_stamp", &UserProfileRecord::FreeTicketTimeStamp)
        .Key("video_bonus_time_stamp", &UserProfileRecord::VideoBonusTimeStamp)
        .Key("email", &UserProfileRecord::Email)
        .Key("identifier", &UserProfileRecord::Identifier)
        .Key("matching_identifier", &UserProfileRecord::MatchingIdentifier)
        .Key("all_chapter_unlocked", &UserProfileRecord::AllChapterUnlocked);
}

namespace {

// Serves both Value and MsgPackView, which each offer IsMap and KindName. Testing the kind before
// UnpackRecord lets the error name what arrived instead of a map.
template <class Node>
platform::Result<UserProfileRecord> UnpackProfile(const Node& map) {
    if (!map.IsMap())
        return platform::MakeError(platform::ErrorCode::InvalidArgument,
                                   fmt::format("UserProfileRecord: expected a map, got {}", map.KindName()));
    return platform::formats::UnpackRecord<UserProfileRecord>(map);
}

}  // namespace

platform::Result<UserProfileRecord> UserProfileRecord::Unpack(const platform::Value& map) {
    return UnpackProfile(map);
}

platform::Result<UserProfileRecord> UserProfileRecord::Unpack(platform::formats::MsgPackView map) {
    return UnpackProfile(map);
}

platform::Value UserProfileRecord::Pack() const { return platform::formats::PackRecord(*this); }

UserProfileRecord UserProfileRecord::Load(FileIOManagerBase& io, const std::string& path) {
    // The path is given to the record up front because ReadBinary receives only the record. The
    // fallback below is built with the same path, so a later save still has its target.
    UserProfileRecord record(path);
    if (!io.Exists(path)) return record;
    if (!io.ReadBinary(record)) {
        // ReadBinary logs the reason; a half-read record must not reach the game.
        platform::log::Log::Warning("{}: user status not read; a new record is used until the next save",
                                    path);
        return UserProfileRecord(path);
    }
    return record;
}

}  // namespace game
