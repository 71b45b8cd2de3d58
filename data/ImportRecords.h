// The authoring tool's import records: the shapes of the chapters, scenes, characters,
// resources and in-story products it imports for a project, and the tool's project settings.
// The game only keeps these shapes so that stored assets of these types load through
// JsonTypeRegistrar; nothing in the game creates or reads them at run time.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/formats/Json.h"

namespace game::RavessaBuilder {

// One character on a scene. Equal when all seven fields are equal; final, so an equal object is
// always of this same concrete type.
struct ImportCharacterStatus final {
    int character_id = 0;
    int animation_id = 0;
    int expression_id = 0;
    int shader_id = 0;
    int character_style_id = 0;
    int position_id = 0;
    float duration = 0;

    PF_JSON_FIELDS(character_id, animation_id, expression_id, shader_id, character_style_id, position_id,
                   duration)

    // `duration` is compared exactly, except that two NaNs count as equal so that every status
    // equals itself. Null is never equal.
    bool Equals(const ImportCharacterStatus* other) const;
    friend bool operator==(const ImportCharacterStatus& a, const ImportCharacterStatus& b) {
        return a.Equals(&b);
    }
    // The exclusive-or of the six int fields and the hash of `duration`; equal statuses hash alike.
    std::size_t Hash() const;
};

struct ImportExpressionData {
    std::string ExpressionId;
    std::string Name;
    PF_JSON_FIELDS(ExpressionId, Name)
};

struct ImportStyleData {
    std::string StyleId;
    std::string Name;
    PF_JSON_FIELDS(StyleId, Name)
};

struct ImportCharacterImageData {
    std::string image;
    int expression_id = 0;
    int style_id = 0;
    float x = 0;
    float y = 0;
    float scale = 0;
    int layer = 0;
    PF_JSON_FIELDS(image, expression_id, style_id, x, y, scale, layer)
};

struct ImportCharacterPositionData {
    std::string name;
    int position_id = 0;
    float x = 0;
    float y = 0;
    float scale = 0;
    float x_pt = 0;
    float y_pt = 0;
    float scale_pt = 0;
    PF_JSON_FIELDS(name, position_id, x, y, scale, x_pt, y_pt, scale_pt)
};

struct ImportCharacterMasterData {
    int Id = 0;
    std::string NickName;
    std::string CharacterKey;
    bool IsMySelf = false;  // the character is the player
    std::vector<ImportExpressionData> Expressions;
    std::vector<ImportStyleData> Styles;
    std::vector<ImportCharacterImageData> ImageList;
    std::vector<ImportCharacterPositionData> PositionList;
    PF_JSON_FIELDS(Id, NickName, CharacterKey, IsMySelf, Expressions, Styles, ImageList, PositionList)
};

struct ImportResourceData {
    std::string path;
    float width = 0;
    float height = 0;
    PF_JSON_FIELDS(path, width, height)
};

// One scene: one page of a chapter.
struct ImportSceneMasterData {
    bool EditorMode = false;
    int SceneTypeId = 0;
    int StoryId = 0;
    int PageId = 0;
    int TicketNum = 0;
    int SpeakerId = 0;
    std::string Context;
    std::string Background;
    int BackgroundId = 0;
    int BackgroundShaderId = 0;
    std::string Bgm;
    int Ruby = 0;
    std::string BillingId;
    int BgmId = 0;
    std::string Se;
    int SeId = 0;
    int Point = 0;
    int TransitionId = 0;
    std::string RulePath;
    int OriginalBackgroundId = 0;
    std::string RuleOriginalPath;
    int EffectId = 0;
    float Duration = 0;
    std::vector<ImportCharacterStatus> CharacterList;
    PF_JSON_FIELDS(EditorMode, SceneTypeId, StoryId, PageId, TicketNum, SpeakerId, Context, Background,
                   BackgroundId, BackgroundShaderId, Bgm, Ruby, BillingId, BgmId, Se, SeId, Point,
                   TransitionId, RulePath, OriginalBackgroundId, RuleOriginalPath, EffectId, Duration,
                   CharacterList)
};

// A data asset: one imported chapter.
struct ImportChapterMasterData {
    int ChapterId = 0;
    std::string Name;
    std::string Path;
    std::vector<ImportSceneMasterData> SceneList;
    std::vector<ImportResourceData> AudioResourceList;
    std::vector<ImportResourceData> BackgroundResourceList;
    std::vector<ImportResourceData> CharacterResourceList;
    PF_JSON_FIELDS(ChapterId, Name, Path, SceneList, AudioResourceList, BackgroundResourceList,
                   CharacterResourceList)
};

struct ImportEpisodeMasterData {
    std::string Name;
    int EpisodeId = 0;
    std::vector<ImportChapterMasterData> ChapterList;
    PF_JSON_FIELDS(Name, EpisodeId, ChapterList)
};

// One in-story product of the project.
struct ImportLocalDramaProductData {
    std::string Name;
    int StoryId = 0;
    int ChapterId = 0;
    int Consumable = 0;
    int Ruby = 0;
    int Ticket = 0;
    int ProductType = 0;
    PF_JSON_FIELDS(Name, StoryId, ChapterId, Consumable, Ruby, Ticket, ProductType)
};

// A data asset: one imported project. Every list starts empty.
struct ImportProjectSettingData {
    std::vector<ImportCharacterMasterData> Characters;
    std::vector<ImportEpisodeMasterData> EpisodeList;
    std::vector<ImportResourceData> BackgroundResourceList;
    std::vector<ImportResourceData> CharacterResourceList;
    std::vector<ImportResourceData> AudioResourceList;
    std::vector<ImportLocalDramaProductData> LocalProducts;
    PF_JSON_FIELDS(Characters, EpisodeList, BackgroundResourceList, CharacterResourceList, AudioResourceList,
                   LocalProducts)
};

struct ProjectSettingData;

// None or one project's settings, held by value (copies are deep). Stored as null or the
// settings' object.
class ProjectSettingSlot {
public:
    ProjectSettingSlot();
    explicit ProjectSettingSlot(const ProjectSettingData& value);
    ProjectSettingSlot(const ProjectSettingSlot& other);
    ProjectSettingSlot(ProjectSettingSlot&& other) noexcept;
    ProjectSettingSlot& operator=(const ProjectSettingSlot& other);
    ProjectSettingSlot& operator=(ProjectSettingSlot&& other) noexcept;
    ~ProjectSettingSlot();

    // Null when there is none.
    const ProjectSettingData* Get() const { return m_value.get(); }
    ProjectSettingData* Get() { return m_value.get(); }
    void Reset() { m_value.reset(); }

    platform::formats::JsonValue ToJsonValue() const;
    // On failure the slot is left as it was.
    platform::Status FromJsonValue(const platform::formats::JsonValue& value);

private:
    std::unique_ptr<ProjectSettingData> m_value;
};

// A data asset: the tool's settings of one project.
struct ProjectSettingData {
    std::string ProjectRoot;
    std::string PackageName;
    std::string Name;
    std::string Lang;
    std::string Version;
    std::string EngineVersion;
    std::vector<std::string> AudioConvertFrom{"mp3", "m4a"};  // audio of these formats...
    std::string AudioConvertTo = "ogg";                       // ...is converted to this one
    ProjectSettingSlot CurrentProjectOnSettingWin;  // the project chosen in the tool's settings window
    PF_JSON_FIELDS(ProjectRoot, PackageName, Name, Lang, Version, EngineVersion, AudioConvertFrom,
                   AudioConvertTo, CurrentProjectOnSettingWin)

    // "Projects/<Name>/Resources", "Projects/<Name>/Output" and "Projects/<Name>/Export",
    // relative paths. A Name that is not one plain folder name (empty, "." or "..", holding a
    // "/", a "\" or a control character) gives the empty text, so no folder outside "Projects"
    // is ever named.
    std::string ResourcesFolder() const;
    std::string OutputFolder() const;
    std::string ExportFolder() const;
};

}  // namespace game::RavessaBuilder

template <>
struct std::hash<game::RavessaBuilder::ImportCharacterStatus> {
    std::size_t operator()(const game::RavessaBuilder::ImportCharacterStatus& s) const { return s.Hash(); }
};
