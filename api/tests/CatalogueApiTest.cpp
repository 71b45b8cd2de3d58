// The catalogue and resource calls against the stand-in server over loopback: each packs its
// map with the wire kinds the server relies on, and its answer lands in the record it feeds;
// malformed answers end in the failure callback and leave the previous records in place.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "api/CatalogueRecords.h"
#include "api/testing/ApiTestServer.h"

namespace {

using namespace game;
using game::testing::ApiTestServer;
using platform::Value;
using platform::ValueArray;
using platform::ValueMap;

// Starts with two resource files and one archived manifest in the server's catalogue. Tests then
// either let the handlers answer from these or script one answer of their own.
class CatalogueApiTest : public ApiTestServer {
protected:
    void SetUp() override {
        // The base goes first because the seeding below works through Server.
        ApiTestServer::SetUp();
        Server.WithHandlers([](standin::StandinHandlers& h) {
            auto& c = h.State().Catalogue;
            // The entry is positional: address, path, hash, key and size in KiB. The resources
            // check further down reads these positions back as Url, Path, EncryptionKey and Kb.
            c.Resources["a"] = ValueArray{Value("/store/p/a"), Value("images/a.png"), Value("a"), Value("k1"),
                                          Value(std::int32_t{12})};
            c.Resources["b"] = ValueArray{Value("/store/p/b"), Value("sounds/b.wav"), Value("b"), Value(""),
                                          Value(std::int32_t{3})};
            ValueMap manifest;
            // Stored without a host; the client's record is expected to hold the address with the
            // server's base in front.
            manifest.Set("url", Value("/store/p/m3"));
            manifest.Set("hash", Value("m3"));
            manifest.Set("version", Value("1.3"));
            manifest.Set("key", Value("mk"));
            manifest.Set("serial", Value(std::int32_t{3}));
            manifest.Set("drama_id", Value(standin::DemoDramaId));
            c.Manifests.push_back(Value(std::move(manifest)));
        });
    }

    // Runs the call to its end; "ok", "failed" or "none".
    std::string Run(const std::function<void(std::function<void()>, std::function<void()>)>& send) {
        // Stays "none" if neither callback arrives before Pump gives up, so a call that never ends
        // differs from one that fails. Settle comes after the outcome so that follow-up work is
        // done before a test looks at the records.
        std::string outcome = "none";
        send([&] { outcome = "ok"; }, [&] { outcome = "failed"; });
        Pump([&] { return outcome != "none"; });
        Settle();
        return outcome;
    }
    // The next batch answers with this map instead of the handlers' answer.
    void NextAnswer(Value answer) {
        // The packed bytes are copied as a range, so zero bytes inside the answer survive in the
        // string. A test scripts the reply directly before the call it is meant for.
        const auto bytes = platform::formats::MsgPack::Pack(answer);
        standin::ScriptedReply reply;
        reply.Body = std::string(bytes.begin(), bytes.end());
        Server.Script("/api", reply);
    }
    // Builds an answer with a single entry, keyed by the id of the call it answers.
    static Value Answer(const char* id, Value entry) {
        ValueMap map;
        map.Set(id, std::move(entry));
        return Value(std::move(map));
    }
};

// Needs no answer from the server: it only looks at what each record packs. The drama id is an
// integer in the resource call but decimal text in the archived manifest and page calls, so -7
// goes out as "-7".
TEST_F(CatalogueApiTest, RequestsPackTheirMapsWithTheServersWireKinds) {
    DramaGroupRequest group;
    group.package_name = "p";
    DramaSearchRequest search;
    search.keyword = "Demo";
    DramaResourceRequest resource;
    resource.drama_id = 7;
    resource.package_name = "p";
    resource.hash_list = {"a", "b"};
    ArchivedManifestRequest archived;
    archived.drama_id = 7;
    archived.serial = 3;
    ProductPageRequest page;
    page.drama_id = -7;
    const struct {
        // Held by reference so that each request keeps its own packed(); the requests above must
        // therefore outlive the table.
        const ApiRequestBase& Request;
        const char* Packed;
    } cases[] = {
        {group, R"([{"id":"020008","package_name":"p"}])"},
        {search, R"([{"id":"020005","keyword":"Demo"}])"},
        {resource, R"([{"id":"020002","hash_list":["a","b"],"drama_id":7,"package_name":"p"}])"},
        {archived, R"([{"id":"020007","drama_id":"7","serial":"3"}])"},
        {page, R"([{"id":"020001","drama_id":"-7"}])"},
    };
    // The printed form quotes texts and leaves integers bare, so a change of wire kind shows up in
    // the comparison.
    for (const auto& c : cases) EXPECT_EQ(Value(c.Request.packed().Maps()).ToString(), c.Packed);
}

// The cases share Master and run in table order. The archived manifest is added to a drama that is
// already known, and the drama detail then replaces that whole record, so these two must not be
// swapped.
TEST_F(CatalogueApiTest, AnswersOfTheStandinFillTheirRecords) {
    ASSERT_TRUE(Authorize());
    DramaMasterData known;
    known.DramaId = standin::DemoDramaId;
    // Without a stored record the archived manifest would have nowhere to go: an unknown drama is
    // skipped without an error.
    Master->SetDramaMasterData(known);
    std::optional<std::vector<DramaPackageInfo>> packages;

    const struct {
        const char* Name;
        std::function<void(std::function<void()>, std::function<void()>)> Send;
        std::function<void()> Check;
    } cases[] = {
        {"packages",
         [&](auto ok, auto fail) {
             // The package list reaches the caller only through the callback, so it is copied
             // before ok() ends the run and Check reads it.
             Api->RequestDramaGroup(
                 "net.sorvane.demo", [&, ok](const auto& list) { packages = list, ok(); }, fail);
         },
         [&] {
             ASSERT_TRUE(packages);
             ASSERT_EQ(packages->size(), 1u);
             EXPECT_EQ((*packages)[0].PackageName, "net.sorvane.demo");
             EXPECT_TRUE((*packages)[0].IsSolo);
         }},
        {"search", [&](auto ok, auto fail) { Api->RequestDramaSearch("Demo", ok, fail); },
         [&] {
             ASSERT_TRUE(Master->DramaSearchResponseData && Master->DramaSearchResponseData->DramaList);
             const auto& list = *Master->DramaSearchResponseData->DramaList;
             ASSERT_EQ(list.size(), 1u);
             EXPECT_EQ(list[0].DramaId, standin::DemoDramaId);
             EXPECT_EQ(list[0].title, "Sorvane Demo");
             EXPECT_EQ(list[0].PackageName, "net.sorvane.demo");
         }},
        {"resources",
         [&](auto ok, auto fail) {
             // "x" is not in the catalogue and must be missing from the answer. "b" is asked for
             // before "a", the reverse of how they were seeded, so the check on the first entry
             // shows that the order is kept.
             Api->RequestDramaResource(1, "net.sorvane.demo", {"b", "x", "a"}, ok, fail);
         },
         [&] {
             ASSERT_TRUE(Master->DramaResourceResponseData && Master->DramaResourceResponseData->resources);
             const auto& files = *Master->DramaResourceResponseData->resources;
             ASSERT_EQ(files.Size(), 2u) << "an unknown hash is not listed";
             EXPECT_EQ(files.begin()->first, "b") << "answer order";
             const DownloadFileInfo* a = files.Find("a");
             ASSERT_TRUE(a);
             EXPECT_EQ(a->Url, Server.BaseUrl() + "/store/p/a");
             EXPECT_EQ(a->Path, "images/a.png");
             EXPECT_EQ(a->EncryptionKey, "k1");
             EXPECT_EQ(a->Kb, 12);
             // The resource call asks for its errors to be ignored; the archived manifest call,
             // checked next, must not carry this header.
             EXPECT_EQ(Server.Requests("/api").back().Header("X-ignoreError"), "1");
         }},
        {"archived manifest", [&](auto ok, auto fail) { Api->RequestArchivedManifest(1, 3, ok, fail); },
         [&] {
             // Used without a null check because the test stored this drama at the start.
             const auto& list = Master->GetDramaMasterData(standin::DemoDramaId)->ManifestList;
             ASSERT_EQ(list.size(), 1u);
             EXPECT_EQ(list[0].hash, "m3");
             EXPECT_EQ(list[0].serial, 3);
             EXPECT_EQ(list[0].encryption_key, "mk");
             EXPECT_EQ(list[0].url, Server.BaseUrl() + "/store/p/m3");
             EXPECT_FALSE(Server.Requests("/api").back().HasHeader("X-ignoreError"));
         }},
        {"drama detail", [&](auto ok, auto fail) { Api->RequestProductPage(1, ok, fail); },
         [&] {
             const DramaMasterData* drama = Master->GetDramaMasterData(standin::DemoDramaId);
             EXPECT_EQ(drama->title, "Sorvane Demo");
             EXPECT_EQ(drama->PackageName, "net.sorvane.demo");
             ASSERT_EQ(drama->EpisodeList.size(), 1u);
             EXPECT_EQ(drama->EpisodeList[0].EpisodeId, 1);
             // Adding to the old record would leave two manifests here, the archived one and the
             // one from the detail.
             EXPECT_EQ(drama->ManifestList.size(), 1u) << "the stored record is replaced whole";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Run(c.Send), "ok") << Log().Tail();
        // A fatal assertion inside Check leaves only that lambda, so the loop still goes on to the
        // next case.
        c.Check();
    }
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(CatalogueApiTest, AnswersWithoutTheirEntryOrWithUnknownDramasStillSucceed) {
    ASSERT_TRUE(Authorize());
    // Starts out holding a value, so that the check for "none" below shows the callback cleared it
    // and was not simply skipped.
    std::optional<std::vector<DramaPackageInfo>> packages{std::vector<DramaPackageInfo>{{}}};
    auto group = [&](auto ok, auto fail) {
        Api->RequestDramaGroup(
            "p", [&, ok](const auto& list) { packages = list, ok(); }, fail);
    };
    NextAnswer(Value(ValueMap{}));
    EXPECT_EQ(Run(group), "ok");
    EXPECT_FALSE(packages) << "no entry: none";
    // An entry with an empty array gives a list of size zero, whereas an answer without the entry
    // gives no list at all. Callers can tell the two apart.
    NextAnswer(Answer("020008", Value(ValueArray{})));
    EXPECT_EQ(Run(group), "ok");
    ASSERT_TRUE(packages);
    EXPECT_TRUE(packages->empty());

    ValueMap unknown;
    unknown.Set("drama_id", Value(std::int32_t{99}));
    unknown.Set("serial", Value(std::int32_t{2}));
    // Drama 99 was never stored. The call succeeds, but no record may be created for it.
    NextAnswer(Answer("020007", Value(ValueArray{Value(std::move(unknown))})));
    EXPECT_EQ(Run([&](auto ok, auto fail) { Api->RequestArchivedManifest(99, 2, ok, fail); }), "ok");
    EXPECT_EQ(Master->GetDramaMasterData(99), nullptr);

    ValueMap oneDrama;
    oneDrama.Set("drama_id", Value(std::int32_t{1}));
    // The dramas sit one list deeper than the answer itself. The first inner list is empty and the
    // second holds a drama, so reading the second by mistake would give one result.
    NextAnswer(Answer("020005", Value(ValueArray{Value(ValueArray{}), Value(ValueArray{Value(oneDrama)})})));
    EXPECT_EQ(Run([&](auto ok, auto fail) { Api->RequestDramaSearch("x", ok, fail); }), "ok");
    ASSERT_TRUE(Master->DramaSearchResponseData && Master->DramaSearchResponseData->DramaList);
    EXPECT_TRUE(Master->DramaSearchResponseData->DramaList->empty()) << "only the first element is read";
}

// Two good calls fill the records first, so that there is something a bad answer could damage.
TEST_F(CatalogueApiTest, MalformedAnswersFailAndKeepThePreviousRecords) {
    ASSERT_TRUE(Authorize());
    ASSERT_EQ(Run([&](auto ok, auto fail) { Api->RequestDramaResource(1, "p", {"a"}, ok, fail); }), "ok");
    ASSERT_EQ(Run([&](auto ok, auto fail) { Api->RequestDramaSearch("Demo", ok, fail); }), "ok");
    // Cuts a full five-field record down to the wanted length: 4 drops the trailing size, 5 keeps
    // the record whole.
    auto record = [](const char* hash, int items) {
        ValueArray r{Value("u"), Value("p"), Value(hash), Value("k"), Value(std::int32_t{1})};
        r.resize(static_cast<std::size_t>(items));
        return Value(std::move(r));
    };
    auto resources = [&](auto ok, auto fail) { Api->RequestDramaResource(1, "p", {"a"}, ok, fail); };
    auto search = [&](auto ok, auto fail) { Api->RequestDramaSearch("Demo", ok, fail); };
    auto page = [&](auto ok, auto fail) { Api->RequestProductPage(1, ok, fail); };
    auto group = [&](auto ok, auto fail) {
        Api->RequestDramaGroup(
            "p", [ok](const auto&) { ok(); }, fail);
    };
    const struct {
        const char* Name;
        Value Answer;
        std::function<void(std::function<void()>, std::function<void()>)> Send;
    } cases[] = {
        {"a hash twice", Answer("020002", Value(ValueArray{record("z", 5), record("z", 5)})), resources},
        {"a short record", Answer("020002", Value(ValueArray{record("z", 4)})), resources},
        {"records not a list", Answer("020002", Value("z")), resources},
        {"first search element no list", Answer("020005", Value(ValueArray{Value(std::int32_t{1})})), search},
        {"a drama of the wrong kind",
         Answer("020005", Value(ValueArray{Value(ValueArray{Value(std::int32_t{5})})})), search},
        {"no drama record", Value(ValueMap{}), page},
        {"a drama record of the wrong kind", Answer("020001", Value("drama")), page},
        {"packages not a list", Answer("020008", Value(ValueMap{})), group},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Scripted anew in each round, directly before its call.
        NextAnswer(c.Answer);
        EXPECT_EQ(Run(c.Send), "failed");
        // After each failure the file "a" and the one search result from the good calls must still
        // be there. An answer may replace a record only once it has been read in full.
        ASSERT_TRUE(Master->DramaResourceResponseData->resources);
        EXPECT_TRUE(Master->DramaResourceResponseData->resources->Contains("a"));
        ASSERT_EQ(Master->DramaSearchResponseData->DramaList->size(), 1u);
    }
    EXPECT_EQ(Master->GetDramaMasterData(1), nullptr);
    // Three of the eight cases are resource calls. The two search, two page and one group cases
    // each show a dialog, which makes five.
    EXPECT_EQ(Dialogs().size(), 5u) << "the resource call fails silently, the others with the error dialog";
}

}  // namespace

namespace {

using namespace game;

// A fixture of its own, so the packed drama does not mix with the entries seeded for the tests
// above.
class PackedCatalogueTest : public game::testing::ApiTestServer {};

TEST_F(PackedCatalogueTest, APackedDramaIsServedAsItsManifestAndResourceRecords) {
    const auto store = Dirs().Data() / "store";
    std::filesystem::create_directories(store / "net.sorvane.demo");
    // The stream is a temporary, so the file is closed and complete at the end of the statement,
    // before the catalogue reads it. Keys are paths inside the package and sizes are in bytes.
    std::ofstream(store / "net.sorvane.demo/digests.json") << R"({
        "assets/aa11": {"md5": "aa11", "size": 2049},
        "manifest.xml": {"md5": "ff00", "size": 300}})";
    platform::Status added;
    Server.WithHandlers([&](standin::StandinHandlers& h) {
        added = standin::AddPackedDrama(h.State().Catalogue, store, "net.sorvane.demo", standin::DemoDramaId);
    });
    // Checked before any request, so that a refused package is reported with its own message
    // instead of as an answer that lacks the file.
    ASSERT_TRUE(added) << added.Message();
    ASSERT_TRUE(Authorize());

    bool done = false;
    // No failure callback is given. A failed call leaves done false, and the Pump below reports
    // it.
    Api->RequestDramaResource(standin::DemoDramaId, "net.sorvane.demo", {"aa11"}, [&] { done = true; }, {});
    ASSERT_TRUE(Pump([&] { return done; }));
    // The file is found under its md5, while its address is built from the package name and the
    // path in the digests.
    const DownloadFileInfo* file = Master->DramaResourceResponseData->resources->Find("aa11");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Url, Server.BaseUrl() + "/store/net.sorvane.demo/assets/aa11");
    // 2049 bytes are one more than two KiB, so the size comes out as 3.
    EXPECT_EQ(file->Kb, 3) << "sizes round up to whole KiB";

    done = false;
    Api->RequestProductPage(standin::DemoDramaId, [&] { done = true; }, {});
    ASSERT_TRUE(Pump([&] { return done; }));
    const DramaMasterData* drama = Master->GetDramaMasterData(standin::DemoDramaId);
    ASSERT_TRUE(drama);
    ASSERT_EQ(drama->ManifestList.size(), 1u);
    EXPECT_EQ(drama->ManifestList[0].hash, "ff00");
    EXPECT_EQ(drama->ManifestList[0].url, Server.BaseUrl() + "/store/net.sorvane.demo/manifest.xml");
    ASSERT_TRUE(drama->GetManifestData(1));

    // A list in place of an object, an md5 that is a number, and text that breaks off. Each must
    // be refused without leaving entries behind.
    for (const char* bad : {"[1]", R"({"assets/x": {"md5": 5, "size": 1}})", "{"}) {
        std::ofstream(store / "net.sorvane.demo/digests.json", std::ios::trunc) << bad;
        // A new catalogue for each text, so the check for emptiness cannot be upset by an earlier
        // round.
        standin::StandinCatalogue fresh;
        EXPECT_FALSE(standin::AddPackedDrama(fresh, store, "net.sorvane.demo", 1)) << bad;
        EXPECT_TRUE(fresh.Resources.empty());
    }
}

}  // namespace
