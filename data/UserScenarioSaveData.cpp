/*
 * Stores a save as five 32-bit integers, 20 bytes, in an order that Write and Read must share.
 */
#include "data/UserScenarioSaveData.h"

namespace game {

void UserScenarioSaveData::Write(BinaryWriter& w) const {
    w.WriteInt32(MAGIC_ID);
    w.WriteInt32(VERSION);
    w.WriteInt32(CommandID);
    w.WriteInt32(EpisodeID);
    w.WriteInt32(ChapterID);
}

bool UserScenarioSaveData::Read(BinaryReader& r) {
    std::int32_t magic = 0;
    if (!r.ReadInt32(magic)) return false;
    if (magic != MAGIC_ID) return r.Fail("read file id error");
    std::int32_t version = 0;
    if (!r.ReadInt32(version)) return false;
    if (version != VERSION) return r.Fail("unkown version");
    // A failed read makes the later ones fail too, so the final Ok covers all three ids.
    r.ReadInt32(CommandID);
    r.ReadInt32(EpisodeID);
    r.ReadInt32(ChapterID);
    return r.Ok();
}

}  // namespace game
