// Template loading by path (the "Prefabs/" rule, the pool, missing templates) and the
// remapping of the template tables to the content's overrides from its resource list.
#include <gtest/gtest.h>

#include <string>

#include "app/testing/GameTestEngine.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Resources.h"
#include "ui/PrefabManager.h"
#include "ui/PrefabTables.h"

namespace {

using game::ModalPrefabTable;
using game::PrefabManager;
using platform::storage::Resources;

// Registers JSON templates and resource lists as virtual files, runs the prefab manager over them
// and reads the outcome from instances, table paths and the log. Node and ResList paste their
// arguments in unescaped, so names and paths must be plain text. The template tables are static
// state that ConfigurePrefabs rewrites in place, so a list has to be registered before that call
// and the paths read after it. The parameterized test covers the choice between general and
// language copies; the last one follows the same route from the game manager's start.
std::string Node(const std::string& name) { return R"({ "name": ")" + name + R"(", "components": [] })"; }

// Entries keep their order and may repeat a name, which the remap test relies on. Each langCode is
// empty, so a copy's language can be told from its path alone. With no files the result is still a
// well-formed document, just the empty root element.
std::string ResList(std::initializer_list<std::pair<const char*, const char*>> files) {
    std::string xml = "<ArrayOfResFile>";
    for (const auto& [name, path] : files)
        xml += std::string("<ResFile><fileName>") + name + "</fileName><filePath>" + path +
               "</filePath><langCode/></ResFile>";
    return xml + "</ArrayOfResFile>";
}

class PrefabManagerTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        // The tests call static functions, but the component still matters: the built-in list test
        // configures nothing itself and reads log lines left by this setup.
        CreateObject("PrefabManager").AddComponent<PrefabManager>();
    }
};

TEST_F(PrefabManagerTest, PathsOutsideTheTemplateFoldersLoadUnderPrefabs) {
    Resources::AddVirtual("Prefabs/Other/A.json", Node("A"));
    Resources::AddVirtual("Custom/B.json", Node("B"));
    Resources::AddVirtual("Prefabs/C.json", Node("C"));
    // A decoy at the bare path: a loader that tried "Other/A" before "Prefabs/Other/A" would
    // return an object named "Wrong".
    Resources::AddVirtual("Other/A.json", Node("Wrong"));
    const struct {
        const char* path;
        const char* name;
    } cases[] = {{"Other/A", "A"}, {"Custom/B", "B"}, {"Prefabs/C", "C"}, {"C", "C"}};
    // "Other/A" gets "Prefabs/" put in front, while "Custom/B" and "Prefabs/C" are used as given.
    // "C" therefore reaches the same template as "Prefabs/C".
    for (const auto& c : cases) {
        // Fresh for each path, so a callback that never ran leaves it empty and fails the
        // comparison below.
        std::string seen;
        auto made = PrefabManager::LoadPrefab(c.path, nullptr, [&seen](auto& go) { seen = go.Name(); });
        ASSERT_TRUE(made) << c.path;
        EXPECT_EQ(made->Name(), c.name) << c.path;
        EXPECT_EQ(seen, c.name) << "the callback runs on the instance before LoadPrefab returns";
    }
}

TEST_F(PrefabManagerTest, MissingTemplateIsLoggedAndStaysMissingInThePool) {
    EXPECT_FALSE(PrefabManager::LoadPrefab("Modals/Nothing", nullptr));
    // The message names the path as the caller wrote it, without the added folder or the ".json"
    // ending.
    EXPECT_TRUE(Log().Contains("Prefab not found: Modals/Nothing"));
    // The pool keeps the answer for the run.
    Resources::AddVirtual("Prefabs/Modals/Nothing.json", Node("Nothing"));
    // The file exists by now, yet the earlier miss still answers. A template must be registered
    // before its path is first asked for.
    EXPECT_FALSE(PrefabManager::LoadPrefab("Modals/Nothing", nullptr));
}

// One language setting and the path MODAL_MESSAGE must have under it; "de" pairs with the general
// copy because the list holds no German one.
struct RemapCase {
    const char* language;
    const char* message;
};

// GoogleTest does not accept an empty parameter name, so the empty language needs a word of its
// own.
std::string LanguageName(const ::testing::TestParamInfo<RemapCase>& p) {
    return *p.param.language ? p.param.language : "none";
}

class PrefabRemapTest : public PrefabManagerTest, public ::testing::WithParamInterface<RemapCase> {};

TEST_P(PrefabRemapTest, OverridesReplaceTableEntriesLanguageCopiesWin) {
    // The French copy comes first: it must not stand in for the general override.
    Resources::AddVirtual("Custom/resList.xml", ResList({{"ModalMessage", "Custom/localized/fr/ModalMessage"},
                                                         {"ModalMessage", "Custom/Modals/ModalMessage"},
                                                         {"ModalMessage", "Custom/Other/ModalMessage"},
                                                         {"ModalMessage", "Custom/localized/ja/ModalMessage"},
                                                         {"CharacterPage", "Custom/CharacterPage"},
                                                         {"AnnouncePresent", "Custom/AnnouncePresent"},
                                                         {"ModalInput", "Custom/../Secret/ModalInput"}}));
    // With "ja" the copy listed last wins, with "fr" the one listed first, so position does not
    // matter for a language match. With "de" or no language the first general entry is taken, and
    // "Custom/Other/ModalMessage" further down does not replace it.
    PrefabManager::ConfigurePrefabs("project", GetParam().language);
    EXPECT_EQ(ModalPrefabTable::MODAL_MESSAGE(), GetParam().message);
    EXPECT_EQ(game::PagePrefabTable::CHARACTER_PAGE(), "Custom/CharacterPage");
    // The list names AnnouncePresent too, but this table keeps its built-in path: it takes no
    // overrides.
    EXPECT_EQ(game::AnnouncePrefabTable::ANNOUNCE_PRESENT(), "Prefabs/Announcements/AnnouncePresent");
    EXPECT_EQ(ModalPrefabTable::MODAL_INPUT(), "Prefabs/Modals/ModalInput") << "a refused entry is skipped";
    EXPECT_EQ(ModalPrefabTable::MODAL_LIST(), "Prefabs/Modals/ModalList");
    // Seven entries less the refused one make six. The count covers repeated names and entries no
    // table takes up.
    EXPECT_TRUE(Log().Contains("6 assets loaded from the resourcesList"));
    EXPECT_TRUE(Log().Contains("resource list entry 'Custom/../Secret/ModalInput' skipped"));
}

INSTANTIATE_TEST_SUITE_P(Languages, PrefabRemapTest,
                         ::testing::Values(RemapCase{"", "Custom/Modals/ModalMessage"},
                                           RemapCase{"ja", "Custom/localized/ja/ModalMessage"},
                                           RemapCase{"de", "Custom/Modals/ModalMessage"},
                                           RemapCase{"fr", "Custom/localized/fr/ModalMessage"}),
                         LanguageName);

TEST_F(PrefabManagerTest, MissingResourceListLeavesTheTables) {
    // Resources without a resource list.
    const auto bare = Dirs().Root() / "bare-resources";
    // The folder exists but is empty, so the list file is the one thing that cannot be found.
    std::filesystem::create_directories(bare);
    platform::storage::Paths::SetResourcesPath(bare);
    PrefabManager::ConfigurePrefabs("project", "ja");
    EXPECT_EQ(ModalPrefabTable::MODAL_MESSAGE(), "Prefabs/Modals/ModalMessage");
    // A failed read leaves an empty list behind, so callers can go through it without a check.
    EXPECT_TRUE(PrefabManager::ResourcesList().empty());
    EXPECT_TRUE(Log().Contains("cannot be read"));
}

TEST_F(PrefabManagerTest, MalformedResourceListLeavesTheTables) {
    // Neither element is closed, so the text can be read but not parsed; this is logged
    // differently from a list that cannot be read.
    Resources::AddVirtual("Custom/resList.xml", std::string("<ArrayOfResFile><ResFile>"));
    PrefabManager::ConfigurePrefabs("project", "ja");
    EXPECT_EQ(ModalPrefabTable::MODAL_MESSAGE(), "Prefabs/Modals/ModalMessage");
    EXPECT_TRUE(Log().Contains("is malformed"));
}

// The game manager configures the tables as it starts, for the user's current language, whose
// copies win over the general ones.
TEST_F(PrefabManagerTest, TheBuiltInResourceListReadsAndNamesNoCopies) {
    // No call comes before these checks: they look at what the fixture's start has already done.
    EXPECT_TRUE(PrefabManager::ResourcesList().empty());
    EXPECT_TRUE(Log().Contains("0 assets loaded from the resourcesList"));
    // A list with no entries is a normal result, so nothing may be logged about the list itself.
    EXPECT_FALSE(Log().Contains("PrefabManager: the resource list"));
}

TEST_F(PrefabManagerTest, TheGameManagerConfiguresTheTablesForTheCurrentLanguageAsItStarts) {
    Resources::AddVirtual("Custom/resList.xml", ResList({{"ModalMessage", "Custom/Modals/ModalMessage"},
                                                         {"ModalMessage", "Custom/localized/de/ModalMessage"},
                                                         {"ModalInput", "Custom/Modals/ModalInput"}}));
    auto& managers = CreateObject("Managers");
    // The user's language is the number 3, which has to match an id in the language list below.
    // That entry's iso code "de" then selects the folder "Custom/localized/de/".
    managers.AddComponent<game::UserDataManager>().UserStatus().Lang = 3;
    platform::Value languages = platform::Value::Array();
    platform::Value german = platform::Value::Map();
    german.Set("id", 3);
    german.Set("title", "Deutsch");
    german.Set("version", "1");
    german.Set("iso", "de");
    languages.Push(german);
    ASSERT_TRUE(managers.AddComponent<game::MasterDataManager>().ResponseLanguageList(languages).Ok());
    // Filling in the user and language data changes no path yet; this shows that the remapping
    // comes from the next call.
    EXPECT_EQ(ModalPrefabTable::MODAL_MESSAGE(), "Prefabs/Modals/ModalMessage");
    // Called for its effect, starting the game manager. The language data must be in place by
    // then, because the language is looked up during the start.
    Game();
    EXPECT_EQ(ModalPrefabTable::MODAL_MESSAGE(), "Custom/localized/de/ModalMessage");
    // The list has no German copy of this one, so the general override applies even though a
    // language is set.
    EXPECT_EQ(ModalPrefabTable::MODAL_INPUT(), "Custom/Modals/ModalInput");
    EXPECT_TRUE(Log().Contains("GameManager.ConfigurePrefabs"));
    EXPECT_TRUE(Log().Contains("ConfigurePrefabs.prefabsRoot.localized:Custom/localized/de/"));
    // The tables outlive the test; the next test that reads them without an engine expects them
    // as built in.
    ModalPrefabTable::Table().Set("MODAL_MESSAGE", "Prefabs/Modals/ModalMessage");
    ModalPrefabTable::Table().Set("MODAL_INPUT", "Prefabs/Modals/ModalInput");
}

}  // namespace
