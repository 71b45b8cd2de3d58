// The language calls against the stand-in server, answering in process on the next frame:
// the selection's batch asks for the text table only when the stored one is missing or not at
// the listed version, every "language_id" goes out as decimal text, the answer's status and
// table are applied, and a language the server refuses fails without changing the user's
// language. The list request carries exactly its three headers and a bad list keeps the old
// one; the text table of one language is asked for by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"
#include "app/GameManager.h"
#include "tools/standin/StandinHandlers.h"

namespace {

using namespace game;
using game::testing::Json;
using platform::Value;

class LanguageSelectApi : public game::testing::ApiTestServer {
protected:
    LanguageSelectApi() : ApiTestServer(game::testing::ServerLink::InProcess) {}
    void SetUp() override {
        ApiTestServer::SetUp();
        Game().SetPackageName("net.sorvane.demo", true);
        const Value languages = Json(R"([{"id": 1, "title": "English", "version": "1", "iso": "en"},
            {"id": 2, "title": "Deutsch", "version": "2", "iso": "de"},
            {"id": 3, "title": "Français", "version": "5", "iso": "fr"}])");
        ASSERT_TRUE(Master->ResponseLanguageList(languages).Ok());
        // German is stored at the listed version, French at an older one, English not at all.
        ASSERT_TRUE(Master
                        ->ResponseI18NList(Json(R"({"language_id": 2, "version": "2",
            "i18n": [["HELLO", "Hallo"]]})"))
                        .Ok());
        ASSERT_TRUE(Master
                        ->ResponseI18NList(Json(R"({"language_id": 3, "version": "4",
            "i18n": [["HELLO", "Bonjour v4"]]})"))
                        .Ok());
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            h.State().Languages = languages;
            h.State().I18n[1] = Json(R"([["HELLO", "Hello"]])");
            h.State().I18n[3] = Json(R"([["HELLO", "Bonjour v5"]])");
        });
        ASSERT_TRUE(Authorize());
    }

    // Runs the selection; "ok" or "failed" once it has ended.
    std::string Select(std::int32_t id) {
        int succeeded = 0, failed = 0;
        Api->RequestLanguageSelect(
            id, [&] { ++succeeded; }, [&] { ++failed; });
        if (!Pump([&] { return succeeded + failed > 0; })) return "no answer";
        Settle();
        if (succeeded + failed != 1) return "called " + std::to_string(succeeded + failed) + " times";
        return succeeded ? "ok" : "failed";
    }

    // The API ids of the last batch, without the analytics the transport adds.
    std::string LastBatchIds() {
        const auto batches = Batches();
        if (batches.empty()) return "";
        std::string ids;
        for (const Value& call : batches.back().AsArray()) {
            const std::string id = call["id"].AsString();
            if (id == "011002") continue;
            ids += (ids.empty() ? "" : ",") + id;
        }
        return ids;
    }
};

TEST_F(LanguageSelectApi, TheTableIsAskedForOnlyWhenTheStoredOneIsNotCurrent) {
    struct Case {
        const char* name;
        std::int32_t id;
        const char* ids;
        const char* hello;  // the language's text for HELLO afterwards
    };
    const Case cases[] = {
        {"stored at the listed version", 2, "050007,050001", "Hallo"},
        {"not stored", 1, "050007,050001,070002", "Hello"},
        {"stored at another version", 3, "050007,050001,070002", "Bonjour v5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Select(c.id), "ok");
        EXPECT_EQ(LastBatchIds(), c.ids);
        const auto requests = Server.Requests("/api");
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back().Header("X-appType"), "1");
        for (const char* api : {"050007", "070002"}) {
            const auto calls = Calls(api);
            if (calls.empty()) continue;
            EXPECT_EQ(calls.back()["language_id"], Value(std::to_string(c.id))) << api << ": decimal text";
        }
        EXPECT_EQ(Users->UserStatus().Lang, c.id) << "the refreshed status holds the new language";
        EXPECT_EQ(Master->I18N("HELLO", c.id), c.hello);
        EXPECT_TRUE(Master->LoadLocalI18n(c.id)) << "the table is now stored at the listed version";
    }
    const auto tables = Calls("070002");
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0]["package_name"], Value("net.sorvane.demo"));
}

TEST_F(LanguageSelectApi, TheListCarriesItsThreeHeadersAndABadListKeepsTheOldOne) {
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.State().Languages = Json(R"([{"id": 4, "title": "Italiano", "version": "1", "iso": "it"}])");
    });
    ASSERT_EQ(Run([&](auto ok, auto failed) { Api->RequestLanguageList(ok, failed); }), "ok");
    EXPECT_EQ(game::testing::KeyShape(Calls("070001")), (std::vector<std::string>{"070001:app_type_id,package_name"}));
    EXPECT_EQ(Calls("070001").back()["package_name"], Value("net.sorvane.demo"));
    const auto request = Server.Requests("/api").back();
    std::vector<std::string> headers;
    for (const auto& [name, value] : request.Headers)
        if (name.rfind("X-", 0) == 0) headers.push_back(name + "=" + value);
    EXPECT_EQ(headers,
              (std::vector<std::string>{"X-versionCheck=0", "X-appType=1", "X-packagename=net.sorvane.demo"}));
    ASSERT_EQ(Master->LanguageList().size(), 1u);
    EXPECT_EQ(Master->LanguageList()[0].LanguageId, 4);

    // A list whose second element does not read: the call fails, the list stays.
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.State().Languages = Json(R"([{"id": 5, "title": "Dansk", "version": "1", "iso": "da"}, "sv"])");
    });
    ASSERT_EQ(Run([&](auto ok, auto failed) { Api->RequestLanguageList(ok, failed); }), "failed");
    ASSERT_EQ(Master->LanguageList().size(), 1u);
    EXPECT_EQ(Master->LanguageList()[0].LanguageId, 4);
}

TEST_F(LanguageSelectApi, TheTextTableOfOneLanguageIsAskedForByItself) {
    ASSERT_EQ(Run([&](auto ok, auto failed) { Api->RequestI18nMaster(3, ok, failed); }), "ok");
    const auto calls = Calls("070002");
    ASSERT_EQ(game::testing::KeyShape(calls), (std::vector<std::string>{"070002:language_id,package_name"}));
    EXPECT_EQ(calls[0]["language_id"], Value("3")) << "decimal text";
    EXPECT_EQ(calls[0]["package_name"], Value("net.sorvane.demo"));
    EXPECT_EQ(Master->I18N("HELLO", 3), "Bonjour v5");
    EXPECT_TRUE(Master->LoadLocalI18n(3));
    // A language the server does not offer fails and installs nothing.
    ASSERT_EQ(Run([&](auto ok, auto failed) { Api->RequestI18nMaster(9, ok, failed); }), "failed");
    EXPECT_EQ(Master->GetI18nMaster(9), nullptr);
}

TEST_F(LanguageSelectApi, ARefusedLanguageFailsAndKeepsTheUserLanguage) {
    ASSERT_EQ(Select(2), "ok");
    ASSERT_EQ(Select(9), "failed");
    EXPECT_EQ(Users->UserStatus().Lang, 2);
    EXPECT_EQ(Master->GetI18nMaster(9), nullptr);
}

}  // namespace
