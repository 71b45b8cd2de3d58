// UserProfileRecord: the user status the server sends with every user-status answer (points,
// tickets, rubies, language, time stamps, identifiers). The five numbers needed at start-up
// are kept in the binary file "user_status"; UserDataManager owns the record.
#pragma once

#include <cstdint>
#include <string>

#include "data/IBinarySaveRecord.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/formats/MsgPackDocument.h"

namespace platform::formats {
template <class T>
class RecordTable;
}  // namespace platform::formats

namespace game {

class FileIOManagerBase;

class UserProfileRecord : public IBinarySaveRecord {
public:
    static constexpr const char* FileName = "user_status";
    static constexpr std::int32_t Version = 1;

    explicit UserProfileRecord(std::string path = {}) : IBinarySaveRecord(std::move(path)) {}
    UserProfileRecord(const UserProfileRecord&) = default;
    UserProfileRecord& operator=(const UserProfileRecord&) = default;
    UserProfileRecord(UserProfileRecord&&) = default;
    UserProfileRecord& operator=(UserProfileRecord&&) = default;

    std::int32_t UserId = 0;
    std::int32_t Point = 0;
    std::int32_t Ticket = 0;
    std::int32_t Ruby = 0;
    std::int32_t Lang = 0;                 // language id; 0 until the user chooses one
    std::int32_t FreeTicketTimeStamp = 0;  // Unix time of the next free ticket; <= 0: no refill running
    std::int32_t VideoBonusTimeStamp = 0;  // Unix time from which the next video bonus can be taken
    std::string Email;
    std::string Identifier;
    std::string MatchingIdentifier;  // the id group-play records of this user are stored under
    bool AllChapterUnlocked = false;

    // The version, then UserId, Point, Ticket, Ruby and Lang; the rest is not stored.
    void Write(BinaryWriter& writer) const override;
    // Fails with "unkown version" on a version other than 1, before any field is read. A file
    // cut short changes no field either.
    bool Read(BinaryReader& reader) override;

    // The server's user-status map by its wire keys; absent keys keep the new-record values,
    // other keys are skipped. A value that is no map, or a key of the wrong kind, is an error.
    static platform::Result<UserProfileRecord> Unpack(const platform::Value& map);
    static platform::Result<UserProfileRecord> Unpack(platform::formats::MsgPackView map);
    platform::Value Pack() const;
    static void Describe(platform::formats::RecordTable<UserProfileRecord>& t);

    // The file's record with Path set, or a new record when the file is missing or unreadable
    // (logged; the file is left as it is until the next save).
    static UserProfileRecord Load(FileIOManagerBase& io, const std::string& path);
};

}  // namespace game
