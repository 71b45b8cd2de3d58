// The master data manager: localised-text lookup in the user's language only (the built-in
// texts until its table arrives), the text tables' cache files across starts, the constants with their cache
// file and typed reads, the language lists and the preselected language, dramas and the home-screen groups,
// in-story products and the answers a second instance must not disturb.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "data/FileIOManager.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/formats/Json.h"
#include "platform/formats/MsgPack.h"
#include "platform/loop/Application.h"
#include "platform/storage/AtomicFile.h"
#include "platform/testing/FailingRename.h"

namespace {

namespace fs = std::filesystem;
using game::DramaGroupData;
using game::FileIOManagerBase;
using game::I18nMaster;
using game::MasterDataManager;
using game::UserDataManager;
using platform::Value;

// Dots inside a name are accepted in the cache path; TablePath relies on this.
constexpr const char* Package = "net.sorvane.demo";

// Pairs are set in the order given. That matters for the constants test, where an answer is taken
// up to its first bad value.
Value Map(std::initializer_list<std::pair<const char*, Value>> pairs) {
    Value m = Value::Map();
    for (const auto& [k, v] : pairs) m.Set(k, v);
    return m;
}

Value List(std::initializer_list<Value> items) {
    Value a = Value::Array();
    for (const Value& v : items) a.Push(v);
    return a;
}

// Builds an answer with the text table. The entries are a list of two-element lists, not a map, so
// the same key can occur twice.
Value I18nReply(std::int32_t language, const char* version,
                std::initializer_list<std::pair<const char*, const char*>> entries) {
    Value list = Value::Array();
    for (const auto& [k, v] : entries) list.Push(List({k, v}));
    return Map({{"language_id", language}, {"version", version}, {"i18n", list}});
}

// The title simply repeats the iso text.
Value Language(std::int32_t id, const char* version, const char* iso) {
    return Map({{"id", id}, {"title", iso}, {"version", version}, {"iso", iso}});
}

// A missing file reads as an empty string, just like an empty one, so tests that depend on the
// file existing have to check that separately.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before a manager looks for it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class MasterDataManagerTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        Game().PackageName = Package;
    }
    // Takes back any file operations a test installed, since they are static and would affect the
    // tests that follow.
    void TearDown() override {
        FileIOManagerBase::SetFileOps(nullptr);
        GameTestEngine::TearDown();
    }

    // The live manager, created on first use.
    MasterDataManager& Master() {
        // Creating the manager also reads the constants file, so a test that wants its own file or
        // package name in force puts it in place before the first call.
        if (!m_master) m_master = platform::Ref<MasterDataManager>(&NewMaster("MasterData"));
        return *m_master;
    }
    // Makes a manager without recording it in m_master, which also lets a test create a second one
    // beside the live one.
    MasterDataManager& NewMaster(const std::string& name) {
        return CreateObject(name).AddComponent<MasterDataManager>();
    }
    // The next start of the game: the manager is made anew and finds only its cache files.
    MasterDataManager& Restart() {
        // The old manager must be gone before the next is made, because a second instance beside a
        // live one destroys itself. DestroyImmediate does this without waiting for a step.
        if (m_master) platform::scene::World::Current().DestroyImmediate(m_master->GetGameObject());
        m_master = platform::Ref<MasterDataManager>();
        return Master();
    }
    // Creates the user data on the first call and afterwards just switches its language. A test
    // that never calls this runs without any user data manager.
    UserDataManager& User(std::int32_t language) {
        if (!m_user)
            m_user =
                platform::Ref<UserDataManager>(&CreateObject("UserData").AddComponent<UserDataManager>());
        m_user->UserStatus().Lang = language;
        return *m_user;
    }
    static std::string TablePath(std::int32_t language) {
        auto path = MasterDataManager::ToI18nMasterPath(language);
        EXPECT_TRUE(path.Ok());
        // A failed path gives an empty string, so the test records the failure above and goes on
        // instead of reading a result that is not there.
        return path.Ok() ? *path : std::string();
    }

    // A Ref turns false once its object is destroyed, as the last test shows for the second
    // instance, so testing it is enough to know whether the manager is still there.
    platform::Ref<MasterDataManager> m_master;
    platform::Ref<UserDataManager> m_user;
};

// Localised texts

// The built-in texts (resources "I18n/lang_1.bytes") hold "TITLE_ERROR" as "Error".
TEST_F(MasterDataManagerTest, TextsComeOnlyFromTheUserLanguageTableOrBeforeItArrivesTheBuiltInOnes) {
    MasterDataManager& master = Master();
    // "BOTH" is in both tables with different texts, which shows which table gave an answer.
    ASSERT_TRUE(master.ResponseI18NList(I18nReply(1, "1", {{"HELLO", "Hello"}, {"BOTH", "one"}})).Ok());
    ASSERT_TRUE(master.ResponseI18NList(I18nReply(2, "1", {{"ONLY_TWO", "Zwei"}, {"BOTH", "zwei"}})).Ok());

    struct Case {
        std::optional<std::int32_t> language;  // none: no user data manager
        const char* key;
        const char* text;
        bool exists;
    };
    // The cases without a language must come first: User creates the manager on its first call and
    // nothing removes it again. For a user of language 1, "HELLO" comes from that table, while
    // "TITLE_ERROR" is missing there and comes back as the key itself. Language 3 has no table, so
    // the built-in "Error" appears, yet ExistI18NKey still says false: built-in texts do not count
    // as existing keys.
    const Case cases[] = {
        {std::nullopt, "HELLO", "HELLO", false},  // a table on hand is no user's language
        {std::nullopt, "TITLE_ERROR", "Error", false},
        {1, "HELLO", "Hello", true},
        {1, "TITLE_ERROR", "TITLE_ERROR", false},  // the arrived table alone answers
        {1, "BOTH", "one", true},
        {2, "BOTH", "zwei", true},
        {1, "REMIND_USER_IN_A_WEEK", "REMIND_USER_IN_A_WEEK", false},
        {1, "ONLY_TWO", "ONLY_TWO", false},  // never another language's text
        {1, "hello", "hello", false},        // keys match exactly
        {3, "HELLO", "HELLO", false},        // no table for the language
        {3, "TITLE_ERROR", "Error", false},  // nor its own built-in one
    };
    for (const Case& c : cases) {
        if (c.language) User(*c.language);
        EXPECT_EQ(master.I18N(c.key), c.text) << c.key << " in " << c.language.value_or(-1);
        EXPECT_EQ(master.ExistI18NKey(c.key), c.exists) << c.key << " in " << c.language.value_or(-1);
    }
    // With a language given, the lookup ignores the user's own, which is 3 after the loop.
    // Language 7 has no table and language 2 has one, hence "Error" for one and the bare key for
    // the other.
    EXPECT_EQ(master.I18N("ONLY_TWO", 2), "Zwei");
    EXPECT_EQ(master.I18N("ONLY_TWO", 7), "ONLY_TWO");
    EXPECT_EQ(master.I18N("TITLE_ERROR", 7), "Error");
    EXPECT_EQ(master.I18N("TITLE_ERROR", 2), "TITLE_ERROR");
}

// Before the player has a language, or the build a package, there is no cached table to look
// for, and the start says nothing about it.
TEST_F(MasterDataManagerTest, NoLanguageOrNoPackageLooksForNoCachedTable) {
    struct Case {
        const char* package;
        std::int32_t language;
    };
    const Case cases[] = {{Package, 0}, {Package, -1}, {"", 1}};
    for (const Case& c : cases) {
        // The package is set before the manager is first created, and changed on the live one in
        // later rounds.
        Game().PackageName = c.package;
        MasterDataManager& master = Master();
        // Cleared after the manager exists, so that the count covers the two loads alone and not
        // its start.
        Log().Clear();
        EXPECT_FALSE(master.LoadI18nMaster(c.language)) << c.package << " " << c.language;
        EXPECT_FALSE(master.LoadLocalI18n(c.language)) << c.package << " " << c.language;
        EXPECT_EQ(Log().Count(platform::log::LogType::Warning), 0) << Log().Tail();
    }
}

TEST_F(MasterDataManagerTest, TextAnswerTrimsEntriesAndTheLaterOfTwoKeysWins) {
    User(4);
    // As it comes off the wire, the language id in its one-byte form.
    Value reply = I18nReply(4, "7", {{" GREETING ", "Hi\n"}, {"TWICE", "old"}, {"TWICE", "new"}});
    // Packing and unpacking gives the manager the kinds of value a decoded answer really has. The
    // language id must be accepted whatever integer width it arrives in.
    reply.Set("language_id", Value(std::uint8_t{4}));
    auto unpacked = platform::formats::MsgPack::Unpack(platform::formats::MsgPack::Pack(reply));
    ASSERT_TRUE(unpacked.Ok());
    ASSERT_TRUE(Master().ResponseI18NList(*unpacked).Ok());
    EXPECT_EQ(Master().I18N("GREETING"), "Hi");
    // The table's own Add would keep "old", so the manager has to replace a repeated key
    // explicitly.
    EXPECT_EQ(Master().I18N("TWICE"), "new");

    // Reads the file through a table of its own, so what is checked is what was saved and not what
    // the manager holds in memory.
    I18nMaster cached;
    FileIOManagerBase io;
    ASSERT_TRUE(cached.Load(io, TablePath(4))) << Log().Tail();
    EXPECT_EQ(cached.Version, "7");
    EXPECT_EQ(cached.LanguageId, 4);
    ASSERT_EQ(cached.I18nDict().Size(), 2u) << "the file holds the repeated key once";
    EXPECT_EQ(*cached.Find("TWICE"), "new");
}

TEST_F(MasterDataManagerTest, MalformedTextAnswersInstallAndSaveNothing) {
    const Value entries = List({List({"K", "v"})});
    // `error` separates two outcomes. A missing field makes the answer count as nothing to do and
    // returns Ok, while a field of the wrong kind is reported as a failure. Neither may install a
    // table or leave a file.
    struct Case {
        const char* name;
        Value reply;
        bool error;
    };
    // In the case with an entry of one item, a good entry comes first and still must not be
    // installed. The whole list has to be read before anything is put in place.
    const Case cases[] = {
        {"no language id", Map({{"version", "1"}, {"i18n", entries}}), false},
        {"no version", Map({{"language_id", 5}, {"i18n", entries}}), false},
        {"no entries", Map({{"language_id", 5}, {"version", "1"}}), false},
        {"not a map", entries, true},
        {"language id as text", Map({{"language_id", "5"}, {"version", "1"}, {"i18n", entries}}), true},
        {"entries not a list", Map({{"language_id", 5}, {"version", "1"}, {"i18n", "K"}}), true},
        {"an entry of one item",
         Map({{"language_id", 5}, {"version", "1"}, {"i18n", List({List({"K", "v"}), List({"L"})})}}), true},
        {"a value of another kind",
         Map({{"language_id", 5}, {"version", "1"}, {"i18n", List({List({"K", std::int32_t{3}})})}}), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Master().ResponseI18NList(c.reply).Ok(), !c.error) << c.name;
        EXPECT_EQ(Master().GetI18nMaster(5), nullptr) << c.name;
        EXPECT_FALSE(fs::exists(TablePath(5))) << c.name;
    }
}

TEST_F(MasterDataManagerTest, CachedTableIsReusedAtItsVersionAndAskedForAgainOtherwise) {
    User(3);
    // Leaves a cache file of version "3" for language 3, which the cases below start from.
    ASSERT_TRUE(Master().ResponseI18NList(I18nReply(3, "3", {{"HELLO", "Hello v3"}})).Ok());
    ASSERT_TRUE(fs::exists(TablePath(3)));

    struct Case {
        const char* name;
        std::vector<Value> languages;
        std::int32_t asked;
        bool current;
        const char* hello;  // what the lookup shows afterwards
    };
    // The cached version "3" is current when the list has version "3" for that language. Listed as
    // "4", or not listed at all, the load returns false so that the table is asked for again, but
    // the old one stays installed and answers. Language 6 has no file, so the key itself is shown.
    const Case cases[] = {
        {"version matches", {Language(1, "9", "en"), Language(3, "3", "ja")}, 3, true, "Hello v3"},
        {"newer version listed", {Language(3, "4", "ja")}, 3, false, "Hello v3"},
        {"language not listed", {Language(1, "3", "en")}, 3, false, "Hello v3"},
        {"no cache file", {Language(6, "1", "fr")}, 6, false, "HELLO"},
    };
    for (const Case& c : cases) {
        // Each case starts with a new manager, so a table found in memory can only come from the
        // cache file.
        MasterDataManager& master = Restart();
        User(c.asked);
        Value list = Value::Array();
        for (const Value& l : c.languages) list.Push(l);
        // The list has to arrive before LoadLocalI18n, which compares the cached version with it.
        ASSERT_TRUE(master.ResponseLanguageList(list).Ok()) << c.name;
        EXPECT_EQ(master.LoadLocalI18n(c.asked), c.current) << c.name;
        EXPECT_EQ(master.I18N("HELLO"), c.hello)
            << c.name << ": a stale table serves until the new one comes";
    }

    // The server's newer table replaces the stale one, in memory and in the file.
    MasterDataManager& master = Restart();
    User(3);
    ASSERT_TRUE(master.ResponseLanguageList(List({Language(3, "4", "ja")})).Ok());
    // Loads the old table first, so that the answer below has something to replace.
    EXPECT_FALSE(master.LoadLocalI18n(3));
    ASSERT_TRUE(master.ResponseI18NList(I18nReply(3, "4", {{"HELLO", "Hello v4"}})).Ok());
    EXPECT_EQ(master.I18N("HELLO"), "Hello v4");
    // The file already holds version "4", but without a language list there is no version to
    // compare it with, so it is not reported as current.
    EXPECT_FALSE(Restart().LoadLocalI18n(3)) << "no language list yet at this start";
    ASSERT_TRUE(Master().ResponseLanguageList(List({Language(3, "4", "ja")})).Ok());
    // Master() is the restarted manager here; the same file now counts as current because the list
    // has arrived.
    EXPECT_TRUE(Master().LoadLocalI18n(3));
}

TEST_F(MasterDataManagerTest, CorruptTableFileIsLoggedAndLeftUntilTheNextGoodSave) {
    User(2);
    ASSERT_TRUE(Master().ResponseLanguageList(List({Language(2, "1", "de")})).Ok());
    const std::string path = TablePath(2);
    // The header breaks off after the first byte of the four-byte entry count. The lengths are
    // passed to the string constructor because the literals contain zero bytes, at which a plain C
    // string would end.
    const std::string garbage =
        std::string("\x01\x00\x00\x00\x01", 5) + "1" + std::string("\x02\x00\x00\x00\x09", 5);
    WriteFile(path, garbage);

    EXPECT_FALSE(Master().LoadLocalI18n(2));
    EXPECT_EQ(Master().GetI18nMaster(2), nullptr);
    // The log has to name the path, so that the broken file can be found.
    EXPECT_TRUE(Log().Contains(path)) << Log().Tail();
    EXPECT_EQ(ReadFile(path), garbage);

    ASSERT_TRUE(Master().ResponseI18NList(I18nReply(2, "1", {{"K", "v"}})).Ok());
    // LoadI18nMaster needs no language list, unlike LoadLocalI18n, and so shows on its own that
    // the file is readable.
    EXPECT_TRUE(Restart().LoadI18nMaster(2)) << "the good save replaced the broken file";
}

TEST_F(MasterDataManagerTest, PackageNameThatIsNoPlainNameMakesNoCachePath) {
    for (const char* package : {"", "..", "../outside", "a/b"}) {
        Game().PackageName = package;
        EXPECT_FALSE(MasterDataManager::ToI18nMasterPath(1).Ok()) << package;
    }
    Game().PackageName = "../outside";
    User(1);
    // Having no cache path is not an error for the answer: it returns Ok and the table is
    // installed in memory.
    ASSERT_TRUE(Master().ResponseI18NList(I18nReply(1, "1", {{"K", "v"}})).Ok());
    EXPECT_EQ(Master().I18N("K"), "v") << "the table serves this run without a cache file";
    // Joined below ms/lang, the name "../outside" would lead to ms/outside. Neither that folder
    // nor ms/lang may appear, so the name has to be refused before any folder is created.
    EXPECT_FALSE(fs::exists(fs::path(FileIOManagerBase::TemporaryCachePath()) / "ms" / "outside"));
    EXPECT_FALSE(fs::exists(fs::path(FileIOManagerBase::TemporaryCachePath()) / "ms" / "lang"));
}

// Constants

TEST_F(MasterDataManagerTest, TypedConstantReadsFallBackToTheirDefault) {
    // The server sends each constant as text; the typed reads convert it when asked.
    ASSERT_TRUE(Master()
                    .ResponseConstantList(Map({{"twelve", "12"},
                                               {"padded", " -7 "},
                                               {"word", "abc"},
                                               {"empty", ""},
                                               {"too_big", "2147483648"},
                                               {"fraction", "0.25"},
                                               {"hex", "0x10"}}))
                    .Ok());
    struct Case {
        const char* key;
        std::int32_t asInt;  // default 10
        double asDouble;     // default 1.5
        const char* asText;  // default "none"
    };
    // The first key is not in the answer, so it gets all three defaults. Numbers ignore blanks
    // around them, but the text read returns " -7 " unchanged. 2147483648 is one above the int
    // range and gives the default 10, not a clamped value, though it is fine as a double. "0.25"
    // read as an int also gives 10, not 0. An empty text is a stored value and does not turn into
    // "none".
    const Case cases[] = {
        {"max_name_size", 10, 1.5, "none"},
        {"twelve", 12, 12.0, "12"},
        {"padded", -7, -7.0, " -7 "},
        {"word", 10, 1.5, "abc"},
        {"empty", 10, 1.5, ""},
        {"too_big", 10, 2147483648.0, "2147483648"},
        {"fraction", 10, 0.25, "0.25"},
        {"hex", 10, 1.5, "0x10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Master().GetIntConstant(c.key, 10), c.asInt) << c.key;
        EXPECT_DOUBLE_EQ(Master().GetDoubleConstant(c.key, 1.5), c.asDouble) << c.key;
        EXPECT_EQ(Master().GetStringConstant(c.key, "none"), c.asText) << c.key;
    }
}

TEST_F(MasterDataManagerTest, ConstantAnswersAndTheirCacheFile) {
    const std::string path = MasterDataManager::ConstantsPath();
    ASSERT_TRUE(
        Master().ResponseConstantList(Map({{"constants_version", "v1"}, {"max_name_size", "12"}})).Ok());
    const std::string firstFile = ReadFile(path);
    // Makes sure that there is a file to compare with, since a missing one would read as empty as
    // well.
    ASSERT_FALSE(firstFile.empty());

    struct Case {
        const char* name;
        Value reply;
        bool ok;
        std::int32_t nameSize;  // max_name_size afterwards, default 10
        bool fileRewritten;
    };
    // The cases run on one manager and build on each other. An answer changes the memory pair by
    // pair, and the file is written when the answer carries a version. In the fourth case 15 is
    // taken, the number for "download_limit" ends the reading, and the version after it is never
    // reached, so the file stays as it was.
    const Case cases[] = {
        {"empty map keeps everything", Value::Map(), true, 12, false},
        {"not a map keeps everything", List({"max_name_size", "3"}), true, 12, false},
        {"no version: memory only", Map({{"max_name_size", "14"}}), true, 14, false},
        {"a value of another kind keeps the pairs before it",
         Map({{"max_name_size", "15"}, {"download_limit", std::int32_t{3}}, {"constants_version", "v9"}}),
         false, 15, false},
        {"a version: written", Map({{"constants_version", "v2"}, {"max_name_size", "16"}}), true, 16, true},
    };
    for (const Case& c : cases) {
        // Each case compares with the file as it was just before, not with the first one.
        const std::string before = ReadFile(path);
        EXPECT_EQ(Master().ResponseConstantList(c.reply).Ok(), c.ok) << c.name;
        EXPECT_EQ(Master().GetIntConstant("max_name_size", 10), c.nameSize) << c.name;
        EXPECT_EQ(ReadFile(path) != before, c.fileRewritten) << c.name;
    }
    // The refused pair itself must not have been stored.
    EXPECT_EQ(Master().GetStringConstant("download_limit", "none"), "none");

    // The next start reads the last written constants, in full.
    MasterDataManager& next = Restart();
    EXPECT_EQ(next.GetStringConstant("constants_version", ""), "v2");
    EXPECT_EQ(next.GetIntConstant("max_name_size", 10), 16);
    // The two pairs are the version and the name size, so the file contains nothing from the
    // answer that failed.
    EXPECT_EQ(next.ConstantList().Size(), 2u);
}

TEST_F(MasterDataManagerTest, BrokenConstantsFileIsIgnoredAndAFailedWriteKeepsThePreviousFile) {
    const std::string path = MasterDataManager::ConstantsPath();
    // The three texts are JSON cut short, an array where an object belongs, and a number where a
    // constant must be text.
    for (const char* broken : {"{\"max_name_size\": ", "[\"12\"]", "{\"max_name_size\": 12}"}) {
        WriteFile(path, broken);
        // Cleared before the restart, because the constants file is read, and its fault logged, as
        // the new manager starts.
        Log().Clear();
        MasterDataManager& master = Restart();
        EXPECT_EQ(master.ConstantList().Size(), 0u) << broken;
        EXPECT_EQ(master.GetIntConstant("max_name_size", 10), 10) << broken;
        EXPECT_TRUE(Log().Contains(path)) << broken;
        EXPECT_EQ(ReadFile(path), broken) << "the file stays until the next good save";
    }

    ASSERT_TRUE(
        Master().ResponseConstantList(Map({{"constants_version", "v1"}, {"max_name_size", "12"}})).Ok());
    const std::string good = ReadFile(path);
    platform::testing::FailingRename ops;
    FileIOManagerBase::SetFileOps(&ops);
    EXPECT_FALSE(
        Master().ResponseConstantList(Map({{"constants_version", "v2"}, {"max_name_size", "13"}})).Ok());
    FileIOManagerBase::SetFileOps(nullptr);
    // Memory is updated even though the answer reports a failed write. The two then differ until
    // the next good save: 13 in this run and 12 after a restart.
    EXPECT_EQ(Master().GetIntConstant("max_name_size", 10), 13) << "the answer is in force for this run";
    EXPECT_EQ(ReadFile(path), good);
    EXPECT_EQ(Restart().GetIntConstant("max_name_size", 10), 12);
}

// Languages

TEST_F(MasterDataManagerTest, LanguageAnswersRebuildTheListInAnswerOrder) {
    MasterDataManager& master = Master();
    ASSERT_TRUE(master.ResponseLanguageList(List({Language(2, "5", "ja"), Language(1, "3", "en")})).Ok());
    ASSERT_EQ(master.LanguageList().size(), 2u);
    EXPECT_EQ(master.LanguageList()[0].isoName, "ja");
    // GetLanguage searches by id and returns null for an id not in the list, so callers have to
    // check the pointer.
    EXPECT_EQ(master.GetLanguage(1)->Version, "3");
    EXPECT_EQ(master.GetLanguage(9), nullptr);

    // The token answer's JSON form: ids as numbers or their text, all replaced.
    auto json = platform::formats::Json::Parse(
        R"([{"id": 4, "title": "Francais", "version": "2", "iso": "fr"},
            {"id": " 7 ", "title": "Deutsch", "version": 6, "iso": "de"}])");
    ASSERT_TRUE(json.Ok());
    ASSERT_TRUE(master.ResponseLanguageList(*json).Ok());
    ASSERT_EQ(master.LanguageList().size(), 2u);
    EXPECT_EQ(master.LanguageList()[0].LanguageId, 4);
    EXPECT_EQ(master.LanguageList()[0].Title, "Francais");
    EXPECT_EQ(master.LanguageList()[1].LanguageId, 7);
    // The version came as the number 6 and is kept as text, the form in which it is compared with
    // a table's version.
    EXPECT_EQ(master.LanguageList()[1].Version, "6");
    EXPECT_EQ(master.GetLanguage(2), nullptr);

    // A bad element ends the reading; the elements before it stay.
    auto bad = platform::formats::Json::Parse(R"([{"id": "3", "iso": "en"}, {"id": "three"}])");
    ASSERT_TRUE(bad.Ok());
    // The old list is dropped before reading starts, so after a bad answer the list holds the good
    // elements in front of the fault and none of the earlier languages.
    EXPECT_FALSE(master.ResponseLanguageList(*bad).Ok());
    ASSERT_EQ(master.LanguageList().size(), 1u);
    EXPECT_EQ(master.LanguageList()[0].isoName, "en");
    EXPECT_FALSE(master.ResponseLanguageList(List({Language(1, "1", "en"), Value("ja")})).Ok());
    ASSERT_EQ(master.LanguageList().size(), 1u);
    EXPECT_EQ(master.LanguageList()[0].LanguageId, 1);
}

TEST_F(MasterDataManagerTest, DefaultLanguageChoice) {
    // A user language of 0 stands for a player who has not chosen yet.
    struct Case {
        const char* name;
        std::int32_t user;
        const char* device;
        std::vector<const char*> isos;  // listed with ids 1, 2, ...
        const char* expected;           // iso, or null for none
    };
    // The user's language wins when it is listed. With none chosen, the device language is used if
    // it is listed and may be preselected: "zh" is listed second but passed over for "de", the
    // first of the list. A chosen language that is no longer listed also leads to the first entry,
    // even though the device's "fr" is there.
    const Case cases[] = {
        {"the user's language", 2, "fr", {"en", "ja", "fr"}, "ja"},
        {"device language listed", 0, "fr", {"en", "fr"}, "fr"},
        {"device language not listed", 0, "fr", {"en", "de"}, "en"},
        {"device language not preselectable", 0, "zh", {"de", "zh"}, "de"},
        {"chosen language no longer listed", 5, "fr", {"en", "fr"}, "en"},
        {"no list", 0, "fr", {}, nullptr},
    };
    for (const Case& c : cases) {
        platform::loop::Application::SetSystemLanguage(c.device);
        User(c.user);
        Value list = Value::Array();
        std::int32_t id = 0;
        // The id is raised before use, so the languages are numbered from 1 and 0 stays free for
        // no choice.
        for (const char* iso : c.isos) list.Push(Language(++id, "1", iso));
        ASSERT_TRUE(Master().ResponseLanguageList(list).Ok());
        const game::LanguageData* chosen = Master().GetDefaultLanguage();
        if (!c.expected) {
            EXPECT_EQ(chosen, nullptr) << c.name;
        } else {
            ASSERT_NE(chosen, nullptr) << c.name;
            EXPECT_EQ(chosen->isoName, c.expected) << c.name;
        }
    }
}

// Dramas, groups and products

Value Drama(std::int32_t id, const char* package, std::initializer_list<std::int32_t> episodes) {
    // Each episode repeats the id of its drama, and an empty list makes a drama without episodes.
    Value list = Value::Array();
    for (std::int32_t e : episodes) list.Push(Map({{"episode_id", e}, {"drama_id", id}}));
    return Map({{"drama_id", id}, {"package_name", package}, {"episode_list", list}});
}

TEST_F(MasterDataManagerTest, DramaAnswersAddAndReplaceWithoutForgetting) {
    MasterDataManager& master = Master();
    const Value groups = List({Map({{"name", "SORVANE_TITLE"}, {"banner_list", List({})}})});
    ASSERT_TRUE(master
                    .ResponseDramaList(
                        Map({{"drama_group", groups},
                             {"dmd_list", List({Drama(3, "pkg.a", {31, 32}), Drama(1, "pkg.b", {11})})},
                             {"other", "ignored"}}))
                    .Ok());
    ASSERT_EQ(master.TopDramaList().size(), 1u);

    // A newer version of drama 3 with one episode, a new drama sharing a package name, and
    // no groups this time.
    ASSERT_TRUE(
        master.ResponseDramaList(Map({{"dmd_list", List({Drama(3, "pkg.c", {33}), Drama(5, "pkg.b", {})})}}))
            .Ok());
    // Groups and dramas follow different rules: an answer without groups empties the group list,
    // while dramas from earlier answers stay.
    EXPECT_TRUE(master.TopDramaList().empty());
    std::vector<std::int32_t> order;
    for (const auto& entry : master.DramaList()) order.push_back(entry.first);
    EXPECT_EQ(order, (std::vector<std::int32_t>{3, 1, 5})) << "a replaced drama keeps its place";
    EXPECT_EQ(master.GetDramaMasterData(3)->PackageName, "pkg.c");
    // Dramas 1 and 5 share this package, and the lookup by package goes through them in stored
    // order.
    EXPECT_EQ(master.GetDramaMasterData("pkg.b")->DramaId, 1) << "the first stored drama of the package";
    // Drama 3 changed its package to "pkg.c", so its former name must no longer find it.
    EXPECT_EQ(master.GetDramaMasterData("pkg.a"), nullptr);
    EXPECT_EQ(master.GetDramaMasterData(2), nullptr);
    // Episodes 31 and 32 belonged to the old version of drama 3 and are still found, because
    // replacing a drama does not remove its episodes.
    for (std::int32_t episode : {31, 32, 33, 11})
        EXPECT_NE(master.GetEpisodeMasterData(episode), nullptr) << episode;
    EXPECT_EQ(master.GetEpisodeMasterData(99), nullptr);

    // A bad drama ends the answer; the one before it is stored.
    EXPECT_FALSE(
        master.ResponseDramaList(Map({{"dmd_list", List({Drama(8, "pkg.d", {}), Value("x")})}})).Ok());
    EXPECT_NE(master.GetDramaMasterData(8), nullptr);
    // The answer has to be a map; a list is an error even when it is empty.
    EXPECT_FALSE(master.ResponseDramaList(List({})).Ok());
}

TEST_F(MasterDataManagerTest, PutTopToSorvaneLeadsTheTitleGroupWithTheDrama) {
    using Banner = DramaGroupData::Banner;
    auto banner = [](std::int32_t drama, std::int32_t episode, std::int32_t thumb) {
        return Banner{{"drama_id", drama}, {"episode_id", episode}, {"thumbnail_type_id", thumb}};
    };
    struct Case {
        const char* name;
        const char* group;
        std::vector<Banner> before;
        std::int32_t drama;
        std::vector<Banner> after;
    };
    // Moving a banner keeps its own episode and thumbnail type, and the others keep their order:
    // 1, 2, 3, 4 becomes 3, 1, 2, 4. A drama not in the group gets a new banner with episode 0 and
    // thumbnail type 4.
    const Case cases[] = {
        {"third moves to the front",
         "SORVANE_TITLE",
         {banner(1, 10, 1), banner(2, 20, 1), banner(3, 30, 2), banner(4, 40, 1)},
         3,
         {banner(3, 30, 2), banner(1, 10, 1), banner(2, 20, 1), banner(4, 40, 1)}},
        {"absent drama is inserted",
         "SORVANE_TITLE",
         {banner(1, 10, 1)},
         7,
         {banner(7, 0, 4), banner(1, 10, 1)}},
        {"front stays front",
         "SORVANE_TITLE",
         {banner(1, 10, 1), banner(2, 20, 1)},
         1,
         {banner(1, 10, 1), banner(2, 20, 1)}},
        {"other groups untouched",
         "NEW_ARRIVALS",
         {banner(1, 10, 1), banner(3, 30, 2)},
         3,
         {banner(1, 10, 1), banner(3, 30, 2)}},
    };
    for (const Case& c : cases) {
        DramaGroupData group;
        group.Name = c.group;
        group.BannerList = c.before;
        // Replaces the whole list, so no group from an earlier case remains.
        Master().TopDramaList() = {group};
        Master().PutTopToSorvane(c.drama);
        EXPECT_EQ(Master().TopDramaList().front().BannerList, c.after) << c.name;
    }
}

TEST_F(MasterDataManagerTest, LocalProductsAndWhetherTheUserOwnsThem) {
    auto product = [](std::int32_t id, std::int32_t episode, const char* key) {
        game::LocalProductData p;
        p.ID = id;
        p.EpisodeId = episode;
        p.Key = key;
        return p;
    };
    MasterDataManager& master = Master();
    // Product 9 is set before product 4 under the same episode and key. The table keeps this
    // order, not the order of the ids.
    master.LocalProducts().Set(9, product(9, 5, "hint"));
    master.LocalProducts().Set(4, product(4, 5, "hint"));
    master.LocalProducts().Set(6, product(6, 6, "choice"));
    EXPECT_FALSE(master.IsPurchasedProduct(5, "hint")) << "no user data yet";

    // Pairs of product id and owned count.
    User(1).LocalProducts() = {{9, 0}, {4, 2}, {6, 1}};
    struct Case {
        std::int32_t episode;
        const char* key;
        std::int32_t id;  // 0: none
        bool owned;
    };
    // Episode 5 with "hint" matches both 9 and 4. Product 9 comes first and is owned 0 times, so
    // the answer is false even though the user has two of product 4. Keys match exactly, so "Hint"
    // finds nothing, and a product that is not found counts as not owned.
    const Case cases[] = {
        {5, "hint", 9, false},  // the first of the table's order, owned 0 times
        {6, "choice", 6, true},
        {6, "hint", 0, false},
        {5, "Hint", 0, false},
    };
    for (const Case& c : cases) {
        const game::LocalProductData* found = master.GetLocalProduct(c.episode, c.key);
        EXPECT_EQ(found ? found->ID : 0, c.id) << c.episode << " " << c.key;
        EXPECT_EQ(master.IsPurchasedProduct(c.episode, c.key), c.owned) << c.episode << " " << c.key;
    }
    // A product the user data does not list is owned 0 times; it is not an error.
    EXPECT_EQ(m_user->GetLocalProductNum(77), 0);
}

TEST_F(MasterDataManagerTest, ASecondInstanceLeavesTheLiveOneAsItIs) {
    MasterDataManager& live = Master();
    game::ShopProductResponse shop;
    // Puts a list with one default product into the optional, so that its size can be checked
    // later.
    shop.ProductList.emplace(1);
    live.ShopProductResponseData = shop;
    live.DramaSearchResponseData = game::DramaSearchResponse{};
    live.DramaResourceResponseData = game::DramaResourceResponse{};
    // Without a version these constants exist in memory alone, so they could not be restored from
    // a file if the second instance cleared them.
    ASSERT_TRUE(live.ResponseConstantList(Map({{"max_name_size", "12"}})).Ok());

    platform::Ref<MasterDataManager> second(&NewMaster("Copy"));
    // Lets the engine run a step, after which the second instance must be gone.
    Step();
    EXPECT_FALSE(second) << "the copy destroys itself";
    // The copy must neither take over the static instance while it lives nor clear it when it is
    // destroyed.
    EXPECT_EQ(MasterDataManager::Instance(), &live);
    ASSERT_TRUE(live.ShopProductResponseData.has_value());
    EXPECT_EQ(live.ShopProductResponseData->ProductList->size(), 1u);
    EXPECT_TRUE(live.DramaSearchResponseData.has_value());
    EXPECT_TRUE(live.DramaResourceResponseData.has_value());
    EXPECT_EQ(live.GetIntConstant("max_name_size", 10), 12);
}

}  // namespace
