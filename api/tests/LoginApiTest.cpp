// The logins over loopback against the stand-in server: the full batch of fourteen maps and the
// start-up batch of three, each with the nine login headers; what the answer fills (user and
// master data, the analytics user id, the shop and the store, the login stamp); the answer's
// entries applied in the answer's order; entries the answer lacks; and an answer with a bad
// entry, which applies nothing and fails once. The push token reaches no log line.
#include <functional>
#include <string>
#include <vector>

#include "api/ApiManager.h"
#include "api/LoginRecords.h"
#include "api/ShopRecords.h"
#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"
#include "app/GameManager.h"
#include "base/UnixTimeUtil.h"
#include "platform/formats/MsgPack.h"
#include "platform/services/FakePushMessaging.h"
#include "platform/services/Services.h"
#include "tools/standin/StandinHandlers.h"

namespace {

using namespace game;
using game::testing::Json;
using game::testing::KeyShape;
using platform::Value;
using platform::ValueArray;
using platform::services::FakePushMessaging;
using platform::services::Services;

const char* const kLoginHeaders[] = {"X-appVersion", "X-osType",  "X-osVersion", "X-versionCheck", "X-countryCode",
                                     "X-deviceName", "X-referrer", "X-appType",  "X-packagename"};

// The service slot and two of the hooks point into this object or into a test's locals, so they
// must be cleared before either goes away. TearDown does that before it hands over to the base.
class LoginApi : public game::testing::ApiTestServer {
protected:
    // The base goes first because the server, the game object and the data managers used below
    // come from it.
    void SetUp() override {
        ApiTestServer::SetUp();
        Services::SetPushMessaging(&Push);
        Game().SetPackageName("net.sorvane.demo", true);
        LoginContext::PlatformAccountId = [] { return std::string("account-5"); };
        // The store hook counts its runs and notes whether the shop answer was already stored at
        // that moment. That is how a later check can tell the order of the two steps and not just
        // that both happened.
        PurchaseContext::InitializePurchasing = [this] {
            ++StoreStarts;
            ShopAtStoreStart = Master->ShopProductResponseData.has_value();
        };
        // The two advert switches get opposite values, so a login that mixed them up would be
        // noticed. The second language carries version "3", which is looked up again after the
        // login.
        Server.WithHandlers([](standin::StandinHandlers& h) {
            h.State().Languages = Json(R"([{"id": 1, "title": "English", "version": "1", "iso": "en"},
                {"id": 2, "title": "Deutsch", "version": "3", "iso": "de"}])");
            h.State().Login.AdConfig = Json(R"({"is_rewarded_ads_enabled": true, "is_video_ads_enabled": false})");
        });
        // A batch needs a token before anything is sent, so the fixture fetches one here and every
        // test starts authorized.
        ASSERT_TRUE(Authorize());
    }
    // The scene hook may hold references to a test's local variables and the store hook holds this
    // fixture. Both are emptied while the fixture is still whole.
    void TearDown() override {
        PurchaseContext::InitializePurchasing = nullptr;
        UserDataManager::ActiveSceneName = nullptr;
        Services::SetPushMessaging(nullptr);
        ApiTestServer::TearDown();
    }

    // The next batch is answered with this map instead of the handlers' answer.
    void AnswerNextWith(const Value& answer) {
        // The map is packed as MessagePack, as a batch answer is, with status "1", which the
        // transport takes as success. Whether the login succeeds then depends on the entries
        // alone.
        standin::ScriptedReply reply;
        reply.XStatus = "1";
        const auto bytes = platform::formats::MsgPack::Pack(answer);
        reply.Body = std::string(bytes.begin(), bytes.end());
        Server.Script("/api", reply);
    }
    std::string Login() {
        return Run([&](auto ok, auto failed) { Api->RequestLogin(ok, failed); });
    }
    std::string StartupLogin() {
        return Run([&](auto ok, auto failed) { Api->RequestStartupLogin(ok, failed); });
    }

    // The calls of the last batch, without the analytics the transport may add.
    ValueArray LastCalls() {
        // An empty array comes back when nothing was sent, since back() on an empty list is
        // undefined. Call 011002 is dropped wherever it stands, and the order of the others is
        // kept.
        ValueArray calls;
        const auto batches = Batches();
        if (batches.empty()) return calls;
        for (const Value& call : batches.back().AsArray())
            if (call["id"].AsString() != "011002") calls.push_back(call);
        return calls;
    }
    // The names of the last batch's "X-" headers, in order.
    std::vector<std::string> LastHeaderNames() {
        std::vector<std::string> names;
        const auto requests = Server.Requests("/api");
        if (requests.empty()) return names;
        // rfind with position 0 matches only at the start of the name, so this is a prefix test.
        // Headers such as Content-Type are left out.
        for (const auto& [name, value] : requests.back().Headers)
            if (name.rfind("X-", 0) == 0) names.push_back(name);
        return names;
    }

    // The services hold a plain pointer to this object, set in SetUp and reset in TearDown.
    FakePushMessaging Push;
    int StoreStarts = 0;
    bool ShopAtStoreStart = false;
};

TEST_F(LoginApi, TheBatchesAreTheirMapsInOrderWithTheNineHeaders) {
    // With no push token the call still goes out, carrying a nil token, whereas missing constants
    // are sent as an empty version text. The two kinds of "nothing" differ, which is why the token
    // is a Value here and the version a plain string.
    struct Case {
        const char* name;
        const char* token;     // the push token held, "" for none
        const char* constants;  // the constants held, JSON
        Value sentToken;
        const char* sentVersion;
    };
    const Case cases[] = {
        {"before a push token and without constants", "", "{}", Value(), ""},
        {"with a token and constants", "push-secret-77", R"({"constants_version": "v3"})", Value("push-secret-77"),
         "v3"},
    };
    const std::vector<std::string> headers(std::begin(kLoginHeaders), std::end(kLoginHeaders));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The hook takes its own copy of the text, so it stays valid after this round of the loop
        // is over.
        const std::string token = c.token;
        LoginContext::PushToken = [token] { return platform::Secret(token); };
        // The constants are set before each login because a login's own answer fills them too. The
        // version sent must be the one held when the batch is built.
        ASSERT_TRUE(Master->ResponseConstantList(Json(c.constants)).Ok());
        ASSERT_EQ(Login(), "ok");
        const ValueArray calls = LastCalls();
        // KeyShape writes a call as its id, a colon and its other keys joined by commas, so 070001
        // with two keys reads "070001:app_type_id,package_name". Comparing the whole list fixes
        // the order of the calls as well.
        EXPECT_EQ(KeyShape(calls),
                  (std::vector<std::string>{"010001:account_id", "050036:", "010012:token", "020001:package_name",
                                            "020009:", "010004:", "010006:version", "050001:", "013003:",
                                            "070001:app_type_id,package_name", "060001:", "060002:",
                                            "010005:package_name", "010007:"}));
        // Stops the test if the count is off, as the lines below index into the array up to 12.
        ASSERT_EQ(calls.size(), 14u);
        EXPECT_EQ(calls[0]["account_id"], Value("account-5"));
        EXPECT_EQ(calls[2]["token"], c.sentToken);
        EXPECT_EQ(calls[6]["version"], Value(c.sentVersion));
        // Places 3, 9 and 12 are calls 020001, 070001 and 010005, the three that carry the package
        // name.
        for (std::size_t i : {3u, 9u, 12u}) EXPECT_EQ(calls[i]["package_name"], Value("net.sorvane.demo"));
        EXPECT_EQ(calls[9]["app_type_id"], Value("1"));
        EXPECT_EQ(LastHeaderNames(), headers);
        const auto request = Server.Requests("/api").back();
        EXPECT_EQ(request.Header("X-versionCheck"), "1");
        EXPECT_EQ(request.Header("X-osType"), "2");
        EXPECT_EQ(request.Header("X-appType"), "1");
        EXPECT_EQ(request.Header("X-packagename"), "net.sorvane.demo");
    }
    EXPECT_FALSE(Log().Contains("push-secret-77")) << "the push token is in a log line";
    // One token entry is expected for each of the two logins above: nil first, then the redacted
    // mark in place of the real text. This is read before the start-up login, whose batch has no
    // 010012 call.
    Server.WithHandlers([](standin::StandinHandlers& h) {
        ASSERT_EQ(h.State().Login.PushTokens.size(), 2u);
        EXPECT_TRUE(h.State().Login.PushTokens[0]["token"].IsNil());
        EXPECT_EQ(h.State().Login.PushTokens[1]["token"], Value("<redacted>"));
    });

    // The start-up batch is a subset of the full one, in the same relative order, and sends the
    // same header list.
    ASSERT_EQ(StartupLogin(), "ok");
    EXPECT_EQ(KeyShape(LastCalls()),
              (std::vector<std::string>{"010001:account_id", "050001:", "070001:app_type_id,package_name"}));
    EXPECT_EQ(LastCalls()[0]["account_id"], Value("account-5"));
    EXPECT_EQ(LastHeaderNames(), headers);
}

TEST_F(LoginApi, TheFullLoginFillsTheDataStartsTheStoreAndStampsTheLoginWhereTheStartupLoginDoesNot) {
    // The clock is read on both sides of the login, so the stamp can be checked as a range without
    // knowing the exact moment.
    const double before = UnixTimeUtil::GetUnixTimeNow();
    ASSERT_EQ(Login(), "ok");
    const double after = UnixTimeUtil::GetUnixTimeNow();

    EXPECT_EQ(Users->loginBonus.Ticket, 1);
    EXPECT_TRUE(Users->GetIsFinishTutorial());
    EXPECT_EQ(Users->VoiceChatAppId, "standin-voice");
    // The analytics id from the answer is handed on to the push service. Comparing the whole list
    // also shows that it was handed over just once.
    EXPECT_EQ(Push.UserIds, (std::vector<std::string>{"standin-analytics-1001"}));
    EXPECT_NE(Master->GetDramaMasterData("net.sorvane.demo"), nullptr);
    EXPECT_TRUE(Users->IsRewardedAdsEnabled());
    EXPECT_FALSE(Users->IsVideoAdsEnabled());
    ASSERT_EQ(Users->AdDataList.size(), 1u);
    EXPECT_EQ(Users->AdDataList[0].PackageName, "net.sorvane.other");
    EXPECT_EQ(Master->GetStringConstant("max_name_size", ""), "12");
    EXPECT_EQ(Users->UserStatus().Ruby, 100);
    EXPECT_TRUE(Users->HasMiniGameStatus());
    ASSERT_EQ(Master->LanguageList().size(), 2u);
    EXPECT_EQ(Master->LanguageList()[1].Version, "3");
    // Both levels are optional: the shop answer as a whole and the product list inside it. They
    // are asserted first because the next line reads through both.
    ASSERT_TRUE(Master->ShopProductResponseData && Master->ShopProductResponseData->ProductList);
    EXPECT_EQ(Master->ShopProductResponseData->ProductList->size(), 4u);
    EXPECT_EQ(StoreStarts, 1);
    EXPECT_TRUE(ShopAtStoreStart) << "the store starts with the new shop list";
    ASSERT_TRUE(Users->ExistInviteData());
    EXPECT_EQ(Users->InviteData->DeepLink, "sorvane://invite");
    EXPECT_TRUE(Users->IsVideoBonusAvailable());
    // The stamp is kept in a variable, then the local data is loaded again. Equality afterwards
    // shows that the value was saved and came back unchanged, not merely left in memory.
    const double stamped = Users->UserLocal().LastLoginAt();
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, after);
    Users->LoadUserLocalData();
    EXPECT_EQ(Users->UserLocal().LastLoginAt(), stamped) << "the stamp is in the settings file";

    // The start-up login takes its three entries and leaves the rest.
    Server.WithHandlers([](standin::StandinHandlers& h) {
        // Every value changed here differs from what the first login left. Bonus, ruby and
        // languages must follow the change, while the emptied shop must not show: four products
        // still there means that the start-up login did not touch the list.
        h.State().Login.LoginBonus = Json(R"({"bonus": {"ticket": 3}})");
        h.State().UserStatus.Set("ruby", Value(std::int32_t{7}));
        h.State().Languages = Json(R"([{"id": 1, "title": "English", "version": "2", "iso": "en"}])");
        h.State().Shop.Products = Value(ValueArray{});
    });
    ASSERT_EQ(StartupLogin(), "ok");
    EXPECT_EQ(Users->loginBonus.Ticket, 3);
    EXPECT_EQ(Users->UserStatus().Ruby, 7);
    EXPECT_EQ(Master->LanguageList().size(), 1u);
    EXPECT_EQ(Master->ShopProductResponseData->ProductList->size(), 4u);
    EXPECT_EQ(StoreStarts, 1);
    EXPECT_EQ(Users->UserLocal().LastLoginAt(), stamped);
    EXPECT_EQ(Push.UserIds.size(), 1u);
}

TEST_F(LoginApi, EntriesApplyInTheAnswersOrderAndTheDramaListOnlyInTheFullLogin) {
    // The demo drama serves as a template that reads correctly. It gets id 7, so finding drama 7
    // later shows that this very entry was stored.
    Value drama = standin::DemoCatalogue().Drama;
    drama.Set("drama_id", Value(std::int32_t{7}));
    drama.Set("package_name", Value("net.sorvane.seven"));
    platform::ValueMap list;
    list.Set("dmd_list", Value(ValueArray{drama}));
    const Value dramaList(std::move(list));
    const Value status = Json(R"({"point": 50})");
    const Value bonus = Json(R"({"bonus": {"ruby": 3}})");

    struct Case {
        const char* name;
        bool full;
        std::vector<std::pair<const char*, Value>> entries;
        int bonusAtStatus;  // the login bonus's rubies when the user status was applied
        bool dramaStored;
    };
    // The second case traced: the bonus entry sets 3 rubies, then the status is applied and the
    // hook sees 3. With the entries swapped the hook still sees 0. Nothing in the loop removes
    // drama 7, so the case that stores it has to come last.
    const Case cases[] = {
        {"status before bonus", true, {{"050001", status}, {"010001", bonus}}, 0, false},
        {"bonus before status", true, {{"010001", bonus}, {"050001", status}}, 3, false},
        {"start-up: status before bonus", false, {{"050001", status}, {"010001", bonus}}, 0, false},
        {"a start-up answer's drama list", false, {{"020004", dramaList}, {"050001", status}}, 0, false},
        {"a login's drama list", true, {{"020004", dramaList}, {"050001", status}}, 0, true},
    };
    // No case expects -1, so if the status is never applied the value stays and the comparison
    // fails.
    int bonusAtStatus = -1;
    // The hook serves as a probe: it is asked for the scene while the user status is being
    // applied, and notes the bonus held at that moment.
    UserDataManager::ActiveSceneName = [&] {
        bonusAtStatus = Users->loginBonus.Ruby;
        return std::string("TitleScene");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the 3 rubies of one case would still be there in the next, and a
        // "status before bonus" case would read 3 in place of 0.
        Users->loginBonus = {};
        Users->UserStatus().Point = 0;
        bonusAtStatus = -1;
        platform::ValueMap answer;
        // The entries are set in the order the case lists them, and the test rests on the map
        // being packed in that order.
        for (const auto& [key, value] : c.entries) answer.Set(key, value);
        AnswerNextWith(Value(std::move(answer)));
        ASSERT_EQ(c.full ? Login() : StartupLogin(), "ok");
        EXPECT_EQ(bonusAtStatus, c.bonusAtStatus);
        EXPECT_EQ(Master->GetDramaMasterData(7) != nullptr, c.dramaStored);
    }
}

TEST_F(LoginApi, AFullLoginReplacesTheMiniGameStatusAndTheShopListWithWhatItsAnswerHolds) {
    ASSERT_EQ(Login(), "ok");
    ASSERT_TRUE(Users->HasMiniGameStatus());
    ASSERT_TRUE(Master->ShopProductResponseData->ProductList);
    // This answer holds the user status alone. Whatever the first login stored for the mini game
    // and the shop has to disappear because its entries are absent.
    AnswerNextWith(Json(R"({"050001": {"point": 3}})"));
    ASSERT_EQ(Login(), "ok");
    EXPECT_FALSE(Users->HasMiniGameStatus());
    // An empty shop is not the same as no shop: the response record itself exists, and only the
    // two lists inside it are unset.
    ASSERT_TRUE(Master->ShopProductResponseData);
    EXPECT_FALSE(Master->ShopProductResponseData->ProductList) << "no list in the answer: none";
    EXPECT_FALSE(Master->ShopProductResponseData->ExchangeProductList);
    EXPECT_EQ(StoreStarts, 2) << "the store starts with the empty shop too";
}

TEST_F(LoginApi, AnAnswerWithABadEntryAppliesNothingAndFailsOnce) {
    // Each answer opens with these good entries (but the one of the bad entry's key); the bad
    // one comes last.
    const std::vector<std::pair<std::string, Value>> good = {
        {"010001", Json(R"({"bonus": {"ruby": 9}})")},
        {"050001", Json(R"({"point": 77})")},
        {"050036", Json(R"({"analytics_user_id": "id-1"})")},
        {"010004", Json(R"({"dramas": [{"url": "https://one"}]})")},
    };
    struct Case {
        const char* name;
        bool full;
        const char* key;
        const char* bad;
    };
    // A case's text replaces the good entry of the same key, if there is one. For key 050001, for
    // example, the answer opens with the bonus, the analytics id and the dramas and closes with
    // the unreadable points.
    const Case cases[] = {
        {"advert switch of another kind", true, "020009", R"({"is_video_ads_enabled": 1})"},
        {"cross-promotion that is no list", true, "010004", R"({"dramas": "x"})"},
        {"constant that is no text", true, "010006", R"({"max_name_size": [1]})"},
        {"language list that is no list", true, "070001", R"("en")"},
        {"analytics user id that is no text", true, "050036", R"({"analytics_user_id": 5})"},
        {"shop list that is no list", true, "060001", R"("x")"},
        {"invite referrer of another kind", true, "010005", R"({"referrer": {"src": 1}})"},
        {"video bonus of another kind", true, "010007", R"({"bonus": "one"})"},
        {"drama record that does not read", true, "020001", R"({"drama_id": "x"})"},
        {"user status that does not read", true, "050001", R"({"point": "many"})"},
        {"start-up: language list that is no list", false, "070001", R"({"id": 1})"},
    };
    // A starting value other than the 77 of the good entry, so an applied status cannot be
    // mistaken for an untouched one.
    Users->UserStatus().Point = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ValueMap answer;
        // Leaving out the good entry of the same key keeps one entry per key and puts the bad one
        // at the end, after entries that read well.
        for (const auto& [key, value] : good)
            if (key != c.key) answer.Set(key, value);
        answer.Set(c.key, Json(c.bad));
        AnswerNextWith(Value(std::move(answer)));
        ASSERT_EQ(c.full ? Login() : StartupLogin(), "failed");
        // Nothing is reset between cases, because no case may change anything. A single applied
        // entry would show here and in the cases after it.
        EXPECT_EQ(Users->loginBonus.Ruby, 0);
        EXPECT_EQ(Users->UserStatus().Point, 1);
        EXPECT_TRUE(Users->AdDataList.empty());
        EXPECT_TRUE(Push.UserIds.empty());
        EXPECT_FALSE(Master->ShopProductResponseData);
        EXPECT_EQ(StoreStarts, 0);
        EXPECT_EQ(Users->UserLocal().LastLoginAt(), 0);
    }
}

}  // namespace
