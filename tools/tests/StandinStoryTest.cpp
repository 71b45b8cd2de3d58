// The stand-in's story handlers and the packed drama it serves: a new chapter save names the
// story its episode belongs to, a story end's calls of the wrong kind change nothing, and a drama packed with
// a manifest key is listed and served under that key only; the group demo is offered beside the solo demo, in
// a package group of its own; the packer keeps a drama's key between builds and refuses a key file it cannot use.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/formats/Base64.h"
#include "platform/formats/Md5.h"
#include "platform/formats/MsgPack.h"
#include "tools/packer/DramaPacker.h"
#include "tools/standin/CallFields.h"
#include "tools/standin/ObjectStore.h"
#include "tools/standin/StandinHandlers.h"
#include "tools/tests/HandlerBatch.h"

namespace {

namespace fs = std::filesystem;
using platform::Value;

constexpr const char* kKey = "0123456789abcdefghijABCDEFGHIJ01";  // 32 bytes

class StandinStory : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("sorvane-story-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // One batch through the handlers with a granted token; the answer map, or nil on a refusal.
    Value Call(standin::StandinHandlers& h, const Value& call) { return batch.Call(h, call); }
    static Value Opening(int episode) {
        platform::ValueMap call;
        call.Set("id", Value("050008"));
        call.Set("drama_id", Value("1"));
        call.Set("episode_id", Value(std::to_string(episode)));
        call.Set("chapter_id", Value("1"));
        call.Set("save_slot", Value("1"));
        return Value(std::move(call));
    }

    fs::path folder;
    standin_test::HandlerBatch batch;
};

TEST_F(StandinStory, ANewChapterSaveNamesTheStoryOfItsEpisode) {
    standin::StandinHandlers h;
    // Episode 12 belongs to the first story, episode 3 to the second.
    auto& drama = h.State().Catalogue.Drama;
    platform::ValueArray episodes;
    for (auto [episode, story] : {std::pair{12, 1}, std::pair{3, 2}}) {
        platform::ValueMap e;
        e.Set("episode_id", Value(std::int32_t{episode}));
        e.Set("story_id", Value(std::int32_t{story}));
        episodes.push_back(Value(std::move(e)));
    }
    drama.Set("episode_list", Value(std::move(episodes)));

    const struct {
        int episode;
        int story;  // 0: the opening is refused
    } cases[] = {{12, 1}, {3, 2}, {7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.episode);
        const Value answer = Call(h, Opening(c.episode));
        const auto& saves = h.State().Catalogue.Saves;
        const auto it = saves.find({1, c.episode, 1});
        if (c.story == 0) {
            EXPECT_TRUE(answer.IsNil());
            EXPECT_EQ(it, saves.end());
            continue;
        }
        ASSERT_TRUE(answer.IsMap());
        ASSERT_NE(it, saves.end());
        EXPECT_EQ(it->second["story_id"].AsInt(), c.story);
        EXPECT_EQ(it->second["episode_id"].AsInt(), c.episode);
    }
}

// A story end's calls with a field of the wrong kind, of an unknown episode or with flags that are
// no JSON are refused and leave the saves, the ended chapters and the user status as they were.
TEST_F(StandinStory, StoryEndCallsOfTheWrongKindChangeNothing) {
    standin::StandinHandlers h;
    h.State().Catalogue.EndBonusRubies = 5;
    auto save = [&](const char* episode, Value command, Value data) {
        return standin_test::CallMap("050004", {{"drama_id", Value("1")},
                                                {"episode_id", Value(episode)},
                                                {"story_id", Value("1")},
                                                {"point", Value("0")},
                                                {"chapter_id", Value("1")},
                                                {"command_id", std::move(command)},
                                                {"save_slot", Value("1")},
                                                {"data", std::move(data)}});
    };
    auto end = [&](const char* episode, Value chapter) {
        return standin_test::CallMap(
            "050017", {{"drama_id", Value("1")}, {"episode_id", Value(episode)}, {"chapter_id", chapter}});
    };
    const struct {
        const char* Name;
        Value Call;
    } refused[] = {
        {"command id an integer", save("1", Value(std::int32_t{4}), Value(""))},
        {"command id not decimal", save("1", Value("4a"), Value(""))},
        {"flags no JSON", save("1", Value("4"), Value("{love"))},
        {"flags missing", save("1", Value("4"), Value())},
        {"save of an unknown episode", save("9", Value("4"), Value(""))},
        {"end of an unknown episode", end("9", Value("1"))},
        {"chapter id an integer", end("1", Value(std::int32_t{1}))},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(Call(h, c.Call).IsNil());
        EXPECT_TRUE(h.State().Catalogue.Saves.empty());
        EXPECT_TRUE(h.State().Catalogue.EndedChapters.empty());
        EXPECT_EQ(h.State().UserStatus["ruby"].AsInt(), 100);
    }
    const Value stored = Call(h, save("1", Value("4"), Value(R"({"love":1})")));
    ASSERT_TRUE(stored.IsMap());
    EXPECT_EQ(h.State().Catalogue.Saves.at({1, 1, 1})["command_id"].AsInt(), 4);
    const Value first = Call(h, end("1", Value("1")));
    EXPECT_EQ(first["050017"]["bonus"]["ruby"].AsInt(), 5);
    EXPECT_EQ(Call(h, end("1", Value("1")))["050017"]["bonus"]["ruby"].AsInt(), 0);
    EXPECT_EQ(h.State().UserStatus["ruby"].AsInt(), 105);
}

TEST_F(StandinStory, AManifestKeyListsAndServesTheManifestUnderThatKeyOnly) {
    const std::string xml = "<manifest package=\"p\"/>";
    const std::string md5 = platform::formats::Md5::Hex(std::string_view(xml));
    fs::create_directories(folder / "p");
    std::ofstream(folder / "p" / "manifest.xml", std::ios::binary) << xml;
    std::ofstream(folder / "p" / "digests.json")
        << R"({"manifest.xml": {"md5": ")" << md5 << R"(", "size": )" << xml.size() << "}}";

    standin::StandinCatalogue catalogue;
    standin::ObjectStore store;
    ASSERT_TRUE(store.AddFolder(folder).Ok());
    ASSERT_TRUE(standin::AddPackedDrama(catalogue, folder, "p", 1, &store, kKey).Ok());
    ASSERT_EQ(catalogue.Manifests.size(), 1u);
    EXPECT_EQ(catalogue.Manifests[0]["key"].AsString(), kKey);
    EXPECT_EQ(catalogue.Manifests[0]["url"].AsString(), "/store/p/manifests/" + md5);

    const auto headers = [](const std::string& key) {
        platform::formats::Md5 hasher;
        hasher.Update(std::string_view(key));
        const auto digest = hasher.Final();
        return standin::HeaderList{
            {"x-amz-server-side-encryption-customer-algorithm", "AES256"},
            {"x-amz-server-side-encryption-customer-key", platform::formats::Base64::Encode(key)},
            {"x-amz-server-side-encryption-customer-key-MD5",
             platform::formats::Base64::Encode(std::span<const std::uint8_t>(digest.data(), digest.size()))}};
    };
    const auto keyed = store.Get("p/manifests/" + md5, headers(kKey));
    ASSERT_EQ(keyed.HttpStatus, 200);
    EXPECT_EQ(*keyed.Bytes, xml);
    EXPECT_EQ(store.Get("p/manifests/" + md5, {}).HttpStatus, 400);
    EXPECT_EQ(store.Get("p/manifests/" + md5, headers("another-key-of-thirty-two-bytes!")).HttpStatus, 403);

    // A key of another length is refused before anything is listed.
    standin::StandinCatalogue refused;
    EXPECT_FALSE(standin::AddPackedDrama(refused, folder, "p", 1, &store, "short").Ok());
    EXPECT_TRUE(refused.Manifests.empty());
}

TEST_F(StandinStory, TheGroupDemoIsOfferedBesideTheSoloDemoInOnePackageGroup) {
    // Each package's manifest, listed under its own drama.
    for (const char* package : {standin::DemoPackage, standin::GroupDemoPackage}) {
        const std::string xml = std::string("<manifest package=\"") + package + "\"/>";
        fs::create_directories(folder / package);
        std::ofstream(folder / package / "manifest.xml", std::ios::binary) << xml;
        std::ofstream(folder / package / "digests.json")
            << R"({"manifest.xml": {"md5": ")" << platform::formats::Md5::Hex(std::string_view(xml))
            << R"(", "size": )" << xml.size() << "}}";
    }
    standin::StandinHandlers h;
    auto& catalogue = h.State().Catalogue;
    ASSERT_TRUE(standin::AddPackedDrama(catalogue, folder, standin::DemoPackage, standin::DemoDramaId).Ok());
    const auto open = [](const char* drama) {
        return standin_test::CallMap("050008", {{"drama_id", Value(drama)},
                                                {"episode_id", Value("1")},
                                                {"chapter_id", Value("1")},
                                                {"save_slot", Value("1")}});
    };
    const auto group = [](const char* package) {
        return standin_test::CallMap("020008", {{"package_name", Value(package)}});
    };
    EXPECT_TRUE(Call(h, open("2")).IsNil()) << "not offered yet";

    ASSERT_TRUE(
        standin::AddPackedDrama(catalogue, folder, standin::GroupDemoPackage, standin::GroupDemoDramaId).Ok());
    standin::OfferGroupDemo(h.State());
    standin::OfferGroupDemo(h.State());  // once is enough; a second time adds nothing
    // A program of either package is offered both: the solo demo and the group demo.
    for (const char* asked : {standin::DemoPackage, standin::GroupDemoPackage}) {
        SCOPED_TRACE(asked);
        const Value list = Call(h, group(asked))["020008"];
        ASSERT_EQ(list.Size(), 2u);
        EXPECT_EQ(list.At(0)["package_name"].AsString(), standin::DemoPackage);
        EXPECT_TRUE(list.At(0)["is_solo"].AsBool(false));
        EXPECT_EQ(list.At(1)["package_name"].AsString(), standin::GroupDemoPackage);
        EXPECT_FALSE(list.At(1)["is_solo"].AsBool(true));
    }
    // Another drama's package keeps to a group of its own.
    catalogue.MoreDramas.push_back(
        standin::Map({{"drama_id", Value(std::int32_t{3})}, {"package_name", Value("net.sorvane.third")}}));
    catalogue.Packages.push_back(
        standin::Map({{"package_name", Value("net.sorvane.third")}, {"is_solo", Value(true)}}));
    const Value third = Call(h, group("net.sorvane.third"))["020008"];
    ASSERT_EQ(third.Size(), 1u);
    EXPECT_EQ(third.At(0)["package_name"].AsString(), "net.sorvane.third");
    EXPECT_EQ(Call(h, group(standin::DemoPackage))["020008"].Size(), 2u) << "the demos' group leaves it out";
    catalogue.MoreDramas.pop_back();
    catalogue.Packages.pop_back();
    for (const auto& [drama, package] : {std::pair{"1", standin::DemoPackage}, std::pair{"2", standin::GroupDemoPackage}}) {
        SCOPED_TRACE(drama);
        const Value record = Call(h, standin_test::CallMap("020001", {{"drama_id", Value(drama)}}))["020001"];
        EXPECT_EQ(record["package_name"].AsString(), package);
        ASSERT_EQ(record["manifest_list"].Size(), 1u) << "its own manifest only";
        EXPECT_NE(record["manifest_list"].At(0)["url"].AsString().find(package), std::string::npos);
        const Value byPackage = Call(h, standin_test::CallMap("020001", {{"package_name", Value(package)}}))["020001"];
        EXPECT_EQ(byPackage["drama_id"].AsInt(), std::stoi(drama)) << "the login's form";
        EXPECT_TRUE(Call(h, open(drama)).IsMap());
    }
    EXPECT_TRUE(Call(h, open("3")).IsNil());
    const Value found =
        Call(h, standin_test::CallMap("020005", {{"keyword", Value("Together")}}))["020005"].At(0);
    ASSERT_EQ(found.Size(), 1u);
    EXPECT_EQ(found.At(0)["drama_id"].AsInt(), standin::GroupDemoDramaId);
}

TEST_F(StandinStory, ThePackerKeepsAKeyAndRefusesOneThatIsNot) {
    auto first = game::tools::EnsureManifestKey(folder / "keys", "p");
    ASSERT_TRUE(first) << first.Message();
    EXPECT_EQ(first->size(), game::tools::ManifestKeyBytes);
    struct stat info {};
    ASSERT_EQ(::stat((folder / "keys" / "p.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the key is readable by its owner only";
    // The stand-in reads the same key back; a second build keeps it.
    EXPECT_EQ(*standin::ReadManifestKey(folder / "keys", "p"), *first);
    EXPECT_EQ(*game::tools::EnsureManifestKey(folder / "keys", "p"), *first);

    // A file that holds no key is neither server's nor packer's to use, and stays as it is.
    std::ofstream(folder / "keys" / "p.key") << "too short\n";
    EXPECT_FALSE(standin::ReadManifestKey(folder / "keys", "p"));
    EXPECT_FALSE(game::tools::EnsureManifestKey(folder / "keys", "p"));
    std::stringstream kept;
    kept << std::ifstream(folder / "keys" / "p.key").rdbuf();
    EXPECT_EQ(kept.str(), "too short\n");
    // Once it is removed, a fresh key takes its place.
    fs::remove(folder / "keys" / "p.key");
    auto replaced = game::tools::EnsureManifestKey(folder / "keys", "p");
    ASSERT_TRUE(replaced);
    EXPECT_NE(*replaced, *first);
    EXPECT_EQ(*standin::ReadManifestKey(folder / "keys", "p"), *replaced);

    EXPECT_EQ(*standin::ReadManifestKey(folder / "keys", "absent"), "");
    EXPECT_FALSE(game::tools::EnsureManifestKey(folder / "keys", "../p"));
}

}  // namespace
