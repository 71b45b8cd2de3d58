/*
 * Converts one player's group scenario progress to and from its wire form and makes independent
 * copies of it. Describe is the single table of wire keys that the record functions behind both
 * Unpack forms and Pack work from, with converters for the two fields that travel in a special
 * text form. A new field needs a line in Describe to be carried and one in Clone to be copied.
 */
#include "data/IndividualScenarioSaveData.h"

#include "data/RecordConverters.h"
#include "platform/formats/RecordTable.h"

namespace game {

CharaResourceId CharaResourceId::Parse(std::string_view text) {
    CharaResourceId out;
    const std::size_t first = text.find(',');
    // Without a comma, first is npos and substr takes the whole text, so "12" gives character "12"
    // and an empty look; "12,3,9" gives "12" and "3".
    out.CharacterId = std::string(text.substr(0, first));
    if (first != std::string_view::npos) {
        const std::string_view rest = text.substr(first + 1);
        out.LookId = std::string(rest.substr(0, rest.find(',')));
    }
    return out;
}

std::string CharaResourceId::ToString() const {
    // The comma is written even for an empty look, so a text parsed from "12" goes back out as
    // "12,".
    return CharacterId + "," + LookId;
}

namespace {

// The "character,look" text of the wire.
struct CharaResourceIdText {
    static platform::Status Set(CharaResourceId& out, const platform::Value& v) {
        std::string text;
        // A value that does not convert to text returns here, leaving the target pair as it was.
        if (auto st = platform::formats::WireTraits<std::string>::Set(text, v); !st) return st;
        out = CharaResourceId::Parse(text);
        return {};
    }
    static platform::Value Get(const CharaResourceId& in) { return platform::Value(in.ToString()); }
};

}  // namespace

IndividualScenarioSaveData IndividualScenarioSaveData::Clone() const {
    IndividualScenarioSaveData copy;
    copy.CharaResourceId = CharaResourceId;
    copy.MatchingIdentifier = MatchingIdentifier;
    copy.CharaName = CharaName;
    copy.EpisodeId = EpisodeId;
    copy.ChapterId = ChapterId;
    copy.CommandId = CommandId;
    copy.StoryId = StoryId;
    copy.SyncCommandId = SyncCommandId;
    copy.Serial = Serial;
    // The flag set has no copy assignment, which is why the record is rebuilt field by field; a
    // field left out above would silently keep its default in the copy.
    copy.ChapterFlag = ChapterFlag.Clone();
    return copy;
}

void IndividualScenarioSaveData::Describe(platform::formats::RecordTable<IndividualScenarioSaveData>& t) {
    using R = IndividualScenarioSaveData;
    t.Name("IndividualScenarioSaveData")
        .Key("matching_identifier", &R::MatchingIdentifier)
        .Key("chara_name", &R::CharaName)
        .Key("chara_resource_id", &R::CharaResourceId, CharaResourceIdText{})
        .Key("episode_id", &R::EpisodeId)
        .Key("chapter_id", &R::ChapterId)
        .Key("command_id", &R::CommandId)
        .Key("sync_command_id", &R::SyncCommandId)
        .Key("story_id", &R::StoryId)
        .Key("serial", &R::Serial)
        .Key("chapter_flags", &R::ChapterFlag, FlagSetAnyText{});
}

platform::Result<IndividualScenarioSaveData> IndividualScenarioSaveData::Unpack(
    const platform::Value& value) {
    return platform::formats::UnpackRecord<IndividualScenarioSaveData>(value);
}

platform::Result<IndividualScenarioSaveData> IndividualScenarioSaveData::Unpack(
    platform::formats::MsgPackView value) {
    return platform::formats::UnpackRecord<IndividualScenarioSaveData>(value);
}

platform::Value IndividualScenarioSaveData::Pack() const { return platform::formats::PackRecord(*this); }

}  // namespace game
