// The authoring tool's import records: their shapes and defaults as stored text, the character
// status's equality and hash, the project folders, and loading through JsonTypeRegistrar
// (a round trip, and broken text refused with a logged reason).
#include <gtest/gtest.h>

#include <concepts>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <unordered_set>

#include "base/JsonTypeRegistrar.h"
#include "data/ImportRecords.h"
#include "platform/testing/LogCapture.h"

namespace {

using game::JsonTypeRegistrar;
using namespace game::RavessaBuilder;

// A new record of each shape as stored text: every field in its declared order with its default.
TEST(ImportRecords, NewRecordsStoreTheirDefaultsInDeclaredOrder) {
    // The records have different types, so each is turned into text while the table is built and
    // the loop has plain strings to compare.
    struct Case {
        const char* shape;
        std::string text;
        std::string expected;
    };
    // Neighbouring raw literals join into one string with nothing between them. Floats are written
    // as 0.0 and integers as 0, lists as [] and an empty project slot as null. Key names are
    // case-sensitive and mix two styles, so renaming a field changes the stored format.
    // ProjectSettingData is the one record with defaults that are not blank: the two source
    // formats and "ogg".
    const Case cases[] = {
        {"ImportCharacterStatus", JsonTypeRegistrar::ToJson(ImportCharacterStatus{}),
         R"({"character_id":0,"animation_id":0,"expression_id":0,"shader_id":0,"character_style_id":0,)"
         R"("position_id":0,"duration":0.0})"},
        {"ImportExpressionData", JsonTypeRegistrar::ToJson(ImportExpressionData{}),
         R"({"ExpressionId":"","Name":""})"},
        {"ImportStyleData", JsonTypeRegistrar::ToJson(ImportStyleData{}), R"({"StyleId":"","Name":""})"},
        {"ImportCharacterImageData", JsonTypeRegistrar::ToJson(ImportCharacterImageData{}),
         R"({"image":"","expression_id":0,"style_id":0,"x":0.0,"y":0.0,"scale":0.0,"layer":0})"},
        {"ImportCharacterPositionData", JsonTypeRegistrar::ToJson(ImportCharacterPositionData{}),
         R"({"name":"","position_id":0,"x":0.0,"y":0.0,"scale":0.0,"x_pt":0.0,"y_pt":0.0,"scale_pt":0.0})"},
        {"ImportCharacterMasterData", JsonTypeRegistrar::ToJson(ImportCharacterMasterData{}),
         R"({"Id":0,"NickName":"","CharacterKey":"","IsMySelf":false,"Expressions":[],"Styles":[],)"
         R"("ImageList":[],"PositionList":[]})"},
        {"ImportResourceData", JsonTypeRegistrar::ToJson(ImportResourceData{}),
         R"({"path":"","width":0.0,"height":0.0})"},
        {"ImportSceneMasterData", JsonTypeRegistrar::ToJson(ImportSceneMasterData{}),
         R"({"EditorMode":false,"SceneTypeId":0,"StoryId":0,"PageId":0,"TicketNum":0,"SpeakerId":0,)"
         R"("Context":"","Background":"","BackgroundId":0,"BackgroundShaderId":0,"Bgm":"","Ruby":0,)"
         R"("BillingId":"","BgmId":0,"Se":"","SeId":0,"Point":0,"TransitionId":0,"RulePath":"",)"
         R"("OriginalBackgroundId":0,"RuleOriginalPath":"","EffectId":0,"Duration":0.0,"CharacterList":[]})"},
        {"ImportChapterMasterData", JsonTypeRegistrar::ToJson(ImportChapterMasterData{}),
         R"({"ChapterId":0,"Name":"","Path":"","SceneList":[],"AudioResourceList":[],)"
         R"("BackgroundResourceList":[],"CharacterResourceList":[]})"},
        {"ImportEpisodeMasterData", JsonTypeRegistrar::ToJson(ImportEpisodeMasterData{}),
         R"({"Name":"","EpisodeId":0,"ChapterList":[]})"},
        {"ImportLocalDramaProductData", JsonTypeRegistrar::ToJson(ImportLocalDramaProductData{}),
         R"({"Name":"","StoryId":0,"ChapterId":0,"Consumable":0,"Ruby":0,"Ticket":0,"ProductType":0})"},
        {"ImportProjectSettingData", JsonTypeRegistrar::ToJson(ImportProjectSettingData{}),
         R"({"Characters":[],"EpisodeList":[],"BackgroundResourceList":[],"CharacterResourceList":[],)"
         R"("AudioResourceList":[],"LocalProducts":[]})"},
        {"ProjectSettingData", JsonTypeRegistrar::ToJson(ProjectSettingData{}),
         R"({"ProjectRoot":"","PackageName":"","Name":"","Lang":"","Version":"","EngineVersion":"",)"
         R"("AudioConvertFrom":["mp3","m4a"],"AudioConvertTo":"ogg","CurrentProjectOnSettingWin":null})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected) << c.shape;
}

TEST(ImportRecords, CharacterStatusEqualityAndHash) {
    // The six ids all differ, so a comparison that mixed up two fields would show.
    const ImportCharacterStatus base{1, 2, 3, 4, 5, 6, 0.5f};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        ImportCharacterStatus a;
        ImportCharacterStatus b;
        bool equal;
    };
    // Copies `base` and changes one field through a pointer to member, so each case differs from
    // `base` in exactly that field. It serves the int ids and the float duration alike.
    const auto with = [&](auto member, auto value) {
        ImportCharacterStatus s = base;
        s.*member = value;
        return s;
    };
    // Durations compare exactly, with no tolerance: 0.5 and 0.50001 differ. The exceptions run the
    // other way: 0 equals -0, and two NaNs count as equal although the built-in == says they are
    // not. Without that, a record with a NaN duration would not equal itself and could not be
    // found in a hash set.
    const Case cases[] = {
        {"all fields alike", base, base, true},
        {"character_id", base, with(&ImportCharacterStatus::character_id, 9), false},
        {"animation_id", base, with(&ImportCharacterStatus::animation_id, 9), false},
        {"expression_id", base, with(&ImportCharacterStatus::expression_id, 9), false},
        {"shader_id", base, with(&ImportCharacterStatus::shader_id, 9), false},
        {"character_style_id", base, with(&ImportCharacterStatus::character_style_id, 9), false},
        {"position_id", base, with(&ImportCharacterStatus::position_id, 9), false},
        {"duration 0.5 against 0.50001", base, with(&ImportCharacterStatus::duration, 0.50001f), false},
        {"two ids swapped", base, ImportCharacterStatus{2, 1, 3, 4, 5, 6, 0.5f}, false},
        {"duration 0 against -0", with(&ImportCharacterStatus::duration, 0.0f),
         with(&ImportCharacterStatus::duration, -0.0f), true},
        {"both durations NaN", with(&ImportCharacterStatus::duration, nan),
         with(&ImportCharacterStatus::duration, -nan), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        // The operands are swapped compared with the line above, so this also checks that equality
        // works in both directions.
        EXPECT_EQ(c.b.Equals(&c.a), c.equal) << c.what;
        // Equal records must hash alike, which obliges Hash to treat every NaN as one value and -0
        // as 0. Unequal records may still collide: the case with two swapped ids does, since 1 ^ 2
        // equals 2 ^ 1.
        if (c.equal) {
            EXPECT_EQ(c.a.Hash(), c.b.Hash()) << c.what;
        }
    }

    // Null is never equal; a record of another type cannot even be compared.
    EXPECT_FALSE(base.Equals(nullptr));
    // Checked while compiling. An implicit conversion that let two kinds of record be compared
    // would stop the build here.
    static_assert(!std::equality_comparable_with<ImportCharacterStatus, ImportCharacterPositionData>);
    static_assert(!std::equality_comparable_with<ImportCharacterStatus, ImportCharacterImageData>);

    // The hash folds the six ids by exclusive-or into the duration's hash.
    const ImportCharacterStatus bits{1, 2, 4, 8, 16, -1, 0.25f};
    // The first five ids each have a bit of their own, so leaving one out changes the result. They
    // fold to 31, and 31 ^ -1 is -32, or 0xFFFFFFE0. The cast to 32 bits before widening matters:
    // widening the negative int directly would fill the upper half of a 64-bit size_t with ones.
    EXPECT_EQ(bits.Hash(), static_cast<std::size_t>(static_cast<std::uint32_t>(1 ^ 2 ^ 4 ^ 8 ^ 16 ^ -1)) ^
                               std::hash<float>{}(0.25f));
    // The repeated `base` collapses into one element, and the record with the slightly different
    // duration is the second.
    std::unordered_set<ImportCharacterStatus> set{base, base,
                                                  with(&ImportCharacterStatus::duration, 0.50001f)};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(set.count(with(&ImportCharacterStatus::duration, nan)), 0u);
}

TEST(ImportRecords, ProjectFoldersAreRelativeUnderProjects) {
    struct Case {
        const char* name;
        const char* resources;
        const char* output;
        const char* exported;
    };
    const Case cases[] = {
        {"Demo", "Projects/Demo/Resources", "Projects/Demo/Output", "Projects/Demo/Export"},
        {"My Drama 2", "Projects/My Drama 2/Resources", "Projects/My Drama 2/Output",
         "Projects/My Drama 2/Export"},
        // Names that would leave "Projects" or name no folder give no folder at all.
        {"", "", "", ""},
        {"..", "", "", ""},
        {".", "", "", ""},
        {"../Demo", "", "", ""},
        {"a/b", "", "", ""},
        {"a\\b", "", "", ""},
        {"line\nbreak", "", "", ""},
    };
    // Name alone decides the three folders, so the other settings keep their defaults. A refused
    // name yields an empty string from each method, which callers must check before adding
    // anything to it.
    for (const auto& c : cases) {
        ProjectSettingData settings;
        settings.Name = c.name;
        EXPECT_EQ(settings.ResourcesFolder(), c.resources) << c.name;
        EXPECT_EQ(settings.OutputFolder(), c.output) << c.name;
        EXPECT_EQ(settings.ExportFolder(), c.exported) << c.name;
    }
}

TEST(ImportRecords, AssetsRoundTripThroughTheRegistrar) {
    ImportProjectSettingData project;
    ImportCharacterMasterData hero;
    hero.Id = 7;
    hero.NickName = "Ayla";
    hero.CharacterKey = "ayla";
    hero.IsMySelf = true;
    hero.Expressions.push_back({"smile", "Smile"});
    hero.Styles.push_back({"coat", "Coat"});
    // These records are filled by position, in the same order as the stored keys: image,
    // expression, style, x, y, scale, layer. Reordering the fields of a struct would silently move
    // the values.
    hero.ImageList.push_back({"ayla_smile.png", 1, 2, 10.5f, -4, 1.25f, 3});
    hero.PositionList.push_back({"left", 1, -200, 0, 1, 0.25f, 0.5f, 0.75f});
    // push_back copies, so `hero` has to be complete by now. The same goes for the scene and the
    // chapter below, which are filled from the inside out.
    project.Characters.push_back(hero);
    ImportSceneMasterData scene;
    scene.EditorMode = true;
    scene.PageId = 12;
    // The quotation marks must be escaped when written and restored when read.
    scene.Context = "Hello \"you\"";
    // 0.3 has no exact binary form. The text must carry enough digits to give back the same float,
    // which the check with == below demands.
    scene.Duration = 0.3f;
    scene.CharacterList.push_back({7, 1, 2, 3, 4, 5, 0.5f});
    ImportChapterMasterData chapter;
    chapter.ChapterId = 3;
    chapter.Path = "ep1/ch3";
    chapter.SceneList.push_back(scene);
    chapter.AudioResourceList.push_back({"bgm/rain.ogg", 0, 0});
    project.EpisodeList.push_back({"Episode 1", 1, {chapter}});
    project.BackgroundResourceList.push_back({"bg/room.png", 1920, 1080});
    project.LocalProducts.push_back({"Rose", 1, 3, 1, 50, 0, 2});

    const std::string text = JsonTypeRegistrar::ToJson(project);
    auto back = JsonTypeRegistrar::FromJson<ImportProjectSettingData>(text);
    ASSERT_TRUE(back.has_value());
    // Equal texts show that nothing changed between the two writes, but a field the writer left
    // out would be missing from both. The checks on single fields below cover that gap for a
    // sample at different depths.
    EXPECT_EQ(JsonTypeRegistrar::ToJson(*back), text);
    ASSERT_EQ(back->EpisodeList.size(), 1u);
    ASSERT_EQ(back->EpisodeList[0].ChapterList.size(), 1u);
    const auto& backScene = back->EpisodeList[0].ChapterList[0].SceneList.at(0);
    EXPECT_EQ(backScene.Context, "Hello \"you\"");
    EXPECT_EQ(backScene.Duration, 0.3f);
    // Uses the record's own equality, so all seven fields are compared at once.
    EXPECT_EQ(backScene.CharacterList.at(0), scene.CharacterList[0]);
    EXPECT_EQ(back->Characters.at(0).PositionList.at(0).scale_pt, 0.75f);

    // The settings asset carries the chosen project's settings inside it; copies are deep and a
    // missing key keeps the default of a new record.
    ProjectSettingData chosen;
    chosen.Name = "Demo";
    chosen.AudioConvertFrom = {"wav"};
    ProjectSettingData settings;
    settings.Name = "Main";
    settings.EngineVersion = "2.1";
    // The slot holds a complete record of the same type as the one around it, and an empty slot
    // ends the nesting.
    settings.CurrentProjectOnSettingWin = ProjectSettingSlot(chosen);
    auto loaded = JsonTypeRegistrar::FromJson<ProjectSettingData>(JsonTypeRegistrar::ToJson(settings));
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(JsonTypeRegistrar::ToJson(*loaded), JsonTypeRegistrar::ToJson(settings));
    ASSERT_NE(loaded->CurrentProjectOnSettingWin.Get(), nullptr);
    EXPECT_EQ(loaded->CurrentProjectOnSettingWin.Get()->ResourcesFolder(), "Projects/Demo/Resources");
    // The inner record was stored with an empty slot, and null must come back as no record, not as
    // a default one.
    EXPECT_EQ(loaded->CurrentProjectOnSettingWin.Get()->CurrentProjectOnSettingWin.Get(), nullptr);

    // Changing the copy's inner record must not reach `loaded`; a slot that shared its record
    // would show "Other" in both.
    ProjectSettingData copy = *loaded;
    copy.CurrentProjectOnSettingWin.Get()->Name = "Other";
    EXPECT_EQ(loaded->CurrentProjectOnSettingWin.Get()->Name, "Demo");

    // The inner object has just a name. Its remaining fields come from a new record, so the audio
    // formats have their usual defaults instead of empty values.
    auto sparse =
        JsonTypeRegistrar::FromJson<ProjectSettingData>(R"({"CurrentProjectOnSettingWin":{"Name":"X"}})");
    ASSERT_TRUE(sparse.has_value());
    ASSERT_NE(sparse->CurrentProjectOnSettingWin.Get(), nullptr);
    EXPECT_EQ(sparse->CurrentProjectOnSettingWin.Get()->AudioConvertTo, "ogg");
    EXPECT_EQ(sparse->CurrentProjectOnSettingWin.Get()->AudioConvertFrom,
              (std::vector<std::string>{"mp3", "m4a"}));
}

TEST(ImportRecords, BrokenAssetTextIsRefusedAndLogged) {
    std::string deep;
    // Builds 600 nested objects around a null, with as many closing braces. The text is
    // well-formed JSON, so its depth is the reason it is refused.
    for (int i = 0; i < 600; ++i) deep += R"({"CurrentProjectOnSettingWin":)";
    deep += "null";
    deep += std::string(600, '}');
    struct Case {
        const char* what;
        std::string text;
        const char* logged;
    };
    // A field of the wrong kind is refused, not converted: 5 does not become the text "5", and
    // "mp3" does not become a list of one. A fault inside the nested record rejects the outer one
    // too.
    const Case cases[] = {
        {"cut short", R"({"Name":"Demo")", "parse error"},
        {"text where a name belongs", R"({"Name":5})", "Name"},
        {"list of a wrong kind", R"({"AudioConvertFrom":"mp3"})", "AudioConvertFrom"},
        {"chosen project not an object", R"({"CurrentProjectOnSettingWin":7})", "CurrentProjectOnSettingWin"},
        {"broken inside the chosen project", R"({"CurrentProjectOnSettingWin":{"Lang":[]}})", "Lang"},
        {"nested past the depth limit", deep, "JSON text"},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps a message logged by an earlier case from satisfying
        // the check.
        platform::testing::LogCapture log;
        EXPECT_FALSE(JsonTypeRegistrar::FromJson<ProjectSettingData>(c.text).has_value()) << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what << ": " << log.Tail();
    }

    // The bad duration sits two lists deep, and the log must still name the field. 3000000000 lies
    // above 2147483647, the largest 32-bit int, and is refused instead of wrapping to a negative
    // id.
    const Case chapterCases[] = {
        {"duration not a number", R"({"SceneList":[{"CharacterList":[{"duration":"slow"}]}]})", "duration"},
        {"id past the int range", R"({"ChapterId":3000000000})", "out of range"},
        {"a list given as an object", R"({"SceneList":{}})", "SceneList"},
    };
    for (const auto& c : chapterCases) {
        platform::testing::LogCapture log;
        EXPECT_FALSE(JsonTypeRegistrar::FromJson<ImportChapterMasterData>(c.text).has_value()) << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what << ": " << log.Tail();
    }
}

}  // namespace
