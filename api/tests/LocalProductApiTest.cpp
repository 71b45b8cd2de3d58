// In-story products against the stand-in server over loopback: the list fills the master data
// and the owned counts, a purchase spends the balance and brings back the new counts and user
// status in the same batch, a short balance or a malformed answer fails and changes nothing,
// and a group player without a partner is refused instead of being told a purchase happened.
#include <functional>
#include <string>

#include "api/LocalProductRecords.h"
#include "api/testing/AnswerDocument.h"
#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"
#include "app/GameManager.h"
#include "base/ServerLogContext.h"
#include "data/UserProfileRecord.h"
#include "data/UserSaveData.h"

namespace {

using namespace game;
using game::testing::ApiTestServer;
using game::testing::Json;
using platform::Value;

LocalProductData Premium() {
    LocalProductData p;
    p.ID = 1;
    p.Key = "CHOICE_PREMIUM_1";
    p.TypeID = 1;
    p.DramaId = 1;
    p.EpisodeId = 1;
    p.ChapterId = 1;
    p.Rubies = 30;
    return p;
}

// The partner list is present but empty, which is enough to buy in a one-player game and too
// little in a group game.
GroupScenarioIdentity Alone() {
    GroupScenarioIdentity identity;
    identity.PlayerId = 101;
    identity.PartnerMatchingIdentifiers = std::vector<std::string>{};
    return identity;
}

class LocalProductApiTest : public ApiTestServer {
protected:
    // The solo flag is what lets the partnerless player of Alone buy; tests of the group rule
    // switch it off.
    void SetUp() override {
        ApiTestServer::SetUp();
        Game = &CreateObject("GameManager").AddComponent<GameManager>();
        Game->IsSolo = true;
        Step();
    }
    using Send = std::function<void(std::function<void()>, std::function<void()>)>;
    // Gives "none" if no callback came while pumping. Settling afterwards lets the remaining
    // traffic finish before the test looks at the calls.
    std::string Run(const Send& send) {
        std::string outcome = "none";
        send([&] { outcome = "ok"; }, [&] { outcome = "failed"; });
        Pump([&] { return outcome != "none"; });
        Settle();
        return outcome;
    }
    std::string Buy(const GroupScenarioIdentity& identity, const LocalProductData& product) {
        return Run([&](auto ok, auto fail) { Api->RequestLocalPurchase(identity, product, 1, ok, fail); });
    }
    void SetServerRubies(int rubies) {
        Server.WithHandlers(
            [&](standin::StandinHandlers& h) { h.State().UserStatus.Set("ruby", Value(rubies)); });
    }
    // Reads the count the server holds, independent of what the client has stored in Users.
    int ServerOwned(int id) {
        int n = 0;
        Server.WithHandlers([&](standin::StandinHandlers& h) { n = h.State().Products.Owned[id]; });
        return n;
    }
    GameManager* Game = nullptr;
};

// The maps of one batch differ in their kinds: 080002 sends the drama id as a number and 080001 as
// text, while both send the player id as text. The partner list has a singular key in the first
// and a plural one in the second.
TEST_F(LocalProductApiTest, PurchasePacksItsThreeMapsWithTheirWireKinds) {
    // The situation and the auto mode are static state, so the test sets the situation before
    // comparing the text that contains it.
    ServerLogContext::UseSituation = 1;
    LocalPurchaseRequest request;
    request.GroupScenarioIdentity = Alone();
    request.Data = Premium();
    request.productNum = 1;
    const std::string packed = Value(request.packed().Maps()).ToString();
    EXPECT_EQ(
        packed,
        R"([{"id":"080002","drama_id":1,"episode_id":1,"product_key":"CHOICE_PREMIUM_1","product_num":1,)"
        R"("player_id":"101","partner_matching_identifier":[],"analytics_datas":"{\"room_id\":\"\",)"
        R"(\"avatar_info\":{\"character\":\"\",\"look\":\"\",\"name\":\"\"},\"scenario_id\":\"\",)"
        R"(\"chapter_id\":\"\",\"page_id\":\"\",\"is_auto\":1,\"is_situation\":1}"},)"
        R"({"id":"080001","player_id":"101","partner_matching_identifiers":[],"drama_id":"1",)"
        R"("episode_id":"1"},{"id":"050001"}])");

    // The ruby-use record names the chapter and command being played and the auto mode.
    auto save = std::make_shared<UserSaveData>();
    save->ChapterId = 3;
    save->CommandId = 40;
    Game->LoadedSaveData = save;
    // The same request object is packed again, and the new record shows chapter 3, command 40 and
    // situation 2, so these are read at packing time and not when the request is filled. The
    // paused auto mode turns is_auto from 1 to 0.
    ServerLogContext::PausedAutoMode = true;
    ServerLogContext::UseSituation = 2;
    EXPECT_EQ(request.packed().Maps()[0]["analytics_datas"].AsString(),
              R"({"room_id":"","avatar_info":{"character":"","look":"","name":""},"scenario_id":"",)"
              R"("chapter_id":"3","page_id":"40","is_auto":0,"is_situation":2})");

    struct Case {
        const char* name;
        bool solo;
        std::optional<std::vector<std::string>> partners;
        bool buys;
    };
    // A one-player game buys with an empty or absent partner list; a group game needs at least one
    // partner.
    const Case cases[] = {
        {"one-player game without partners", true, std::vector<std::string>{}, true},
        {"one-player game, no list at all", true, std::nullopt, true},
        {"group game with a partner", false, std::vector<std::string>{"p1"}, true},
        {"group game, empty partner list", false, std::vector<std::string>{}, false},
        {"group game, no list at all", false, std::nullopt, false},
    };
    for (const Case& c : cases) {
        Game->IsSolo = c.solo;
        request.GroupScenarioIdentity.PartnerMatchingIdentifiers = c.partners;
        const auto maps = request.packed().Maps();
        EXPECT_EQ(request.HasPurchaseMap(), c.buys) << c.name;
        // Without the purchase map the product list and the user status remain, so two maps are
        // left and 080001 moves to the front.
        ASSERT_EQ(maps.size(), c.buys ? 3u : 2u) << c.name;
        EXPECT_EQ(maps[0]["id"].AsString(), c.buys ? "080002" : "080001") << c.name;
    }
}

// Product 1 starts with a price of 99 and 5 owned, and the answer brings 30 and 0, so a count of
// zero overwrites too. Product 2 takes its 4 from the server, and product 7, which the answer does
// not list, keeps its 3.
TEST_F(LocalProductApiTest, ListAnswerReplacesListedProductsAndKeepsTheOthers) {
    LocalProductData old = Premium();
    old.Rubies = 99;
    Master->LocalProducts().Set(1, old);
    LocalProductData other = Premium();
    other.ID = 7;
    Master->LocalProducts().Set(7, other);
    Users->LocalProducts() = {{1, 5}, {7, 3}};
    Server.WithHandlers([](standin::StandinHandlers& h) { h.State().Products.Owned[2] = 4; });

    ASSERT_TRUE(Authorize());
    EXPECT_EQ(Run([&](auto ok, auto fail) { Api->RequestLocalProductList(Alone(), 1, 1, ok, fail); }), "ok");
    ASSERT_EQ(Calls("080001").size(), 1u);
    EXPECT_EQ(
        Calls("080001")[0].ToString(),
        R"({"id":"080001","player_id":"101","partner_matching_identifiers":[],"drama_id":"1","episode_id":"1"})");
    const LocalProductData* premium = Master->GetLocalProduct(1, "CHOICE_PREMIUM_1");
    ASSERT_TRUE(premium);
    EXPECT_EQ(premium->Rubies, 30) << "the answer's record replaces the stored one";
    EXPECT_EQ(Users->GetLocalProductNum(1), 0);
    EXPECT_EQ(Users->GetLocalProductNum(2), 4);
    ASSERT_TRUE(Master->GetLocalProduct(1, "HINT_1"));
    EXPECT_EQ(Users->GetLocalProductNum(7), 3) << "a product missing from the answer stays";
    EXPECT_TRUE(Master->LocalProducts().Find(7));
}

TEST_F(LocalProductApiTest, PurchaseSpendsRubiesAndRefreshesCountsAndStatusBeforeSuccess) {
    ASSERT_TRUE(Authorize());
    int ownedSeen = -1, rubiesSeen = -1;
    std::string outcome = "none";
    Api->RequestLocalPurchase(
        Alone(), Premium(), 1,
        [&] {
            outcome = "ok";
            ownedSeen = Users->GetLocalProductNum(1);
            rubiesSeen = Users->UserStatus().Ruby;
        },
        [&] { outcome = "failed"; });
    ASSERT_TRUE(Pump([&] { return outcome != "none"; }));
    EXPECT_EQ(outcome, "ok");
    EXPECT_EQ(ownedSeen, 1);
    EXPECT_EQ(rubiesSeen, 70);
    EXPECT_EQ(ServerOwned(1), 1);
    EXPECT_EQ(Calls("080002").size(), 1u);

    // 70 left: a second piece is bought, then 10 rubies do not pay for a third.
    EXPECT_EQ(Buy(Alone(), Premium()), "ok");
    EXPECT_EQ(Users->GetLocalProductNum(1), 2);
    EXPECT_EQ(Users->UserStatus().Ruby, 40);
    // This changes the server's balance alone. The client still shows 40, enough for the price, so
    // the refusal comes from the server's 10, and the 40 that remains shows that no status was
    // applied from the failed answer.
    SetServerRubies(10);
    EXPECT_EQ(Buy(Alone(), Premium()), "failed");
    EXPECT_EQ(Users->GetLocalProductNum(1), 2) << "a refused purchase changes no count";
    EXPECT_EQ(Users->UserStatus().Ruby, 40);
    EXPECT_EQ(ServerOwned(1), 2);
}

// The packed batch would still hold the list and status maps, as the packing test shows, but none
// of it may go out: a successful answer to those two would look like a completed purchase.
TEST_F(LocalProductApiTest, GroupPlayerWithoutPartnerIsRefusedAndNothingIsSent) {
    ASSERT_TRUE(Authorize());
    Game->IsSolo = false;
    EXPECT_EQ(Buy(Alone(), Premium()), "failed");
    EXPECT_TRUE(Calls("080002").empty());
    EXPECT_TRUE(Calls("080001").empty());
    EXPECT_EQ(ServerOwned(1), 0);
    EXPECT_TRUE(Log().Contains("not sent"));

    // With one partner set, the same group game can buy. The setter takes a single identifier and
    // the call carries it as a list of one.
    GroupScenarioIdentity paired = Alone();
    paired.SetPartnerMatchingIdentifier("partner-1");
    EXPECT_EQ(Buy(paired, Premium()), "ok");
    ASSERT_EQ(Calls("080002").size(), 1u);
    EXPECT_EQ(Calls("080002")[0]["partner_matching_identifier"].ToString(), R"(["partner-1"])");
    EXPECT_EQ(Users->GetLocalProductNum(1), 1);
}

// The last of an element's nine values is the owned count, 2 in the good one. An absent or nil
// entry succeeds and leaves the stored 5. A good element followed by a bad one leaves 5 as well,
// so the whole list is checked before any count is stored.
TEST_F(LocalProductApiTest, MalformedListAnswersFailAndApplyNothing) {
    Users->LocalProducts() = {{1, 5}};
    const std::string good = R"([1, "CHOICE_PREMIUM_1", 1, 1, 1, 1, 30, 0, 2])";
    struct Case {
        const char* name;
        std::string answer;
        bool ok;
        int owned;  // of product 1 afterwards
    };
    const Case cases[] = {
        {"no entry", R"({"050001": {}})", true, 5},
        {"nil entry", R"({"080001": null})", true, 5},
        {"a good element", R"({"080001": [)" + good + "]}", true, 2},
        {"a map", R"({"080001": {"1": 2}})", false, 5},
        {"an element without the owned count", R"({"080001": [[1, "K", 1, 1, 1, 1, 30, 0]]})", false, 5},
        {"an owned count as text", R"({"080001": [[1, "K", 1, 1, 1, 1, 30, 0, "2"]]})", false, 5},
        {"a negative owned count", R"({"080001": [[1, "K", 1, 1, 1, 1, 30, 0, -1]]})", false, 5},
        {"a good element before a bad one", R"({"080001": [)" + good + R"(, [2, 3]]})", false, 5},
    };
    for (const Case& c : cases) {
        // Puts the count back to 5, since the accepted list changes it to 2.
        Users->LocalProducts()[1] = 5;
        const auto st = LocalProductListResponse::Unpack(game::testing::AnswerDocument(Json(c.answer)).Root());
        EXPECT_EQ(st.Ok(), c.ok) << c.name;
        EXPECT_EQ(Users->GetLocalProductNum(1), c.owned) << c.name;
    }

    // Over the wire: a bad list fails the purchase, and the good user status in the same
    // answer is not applied either.
    ASSERT_TRUE(Authorize());
    // Replaces the handler of the list call alone, so the purchase and status calls of the same
    // batch are still answered as usual.
    Server.WithHandlers([](standin::StandinHandlers& h) {
        h.SetHandler("080001", [](const Value&, standin::StandinState&) -> platform::Result<Value> {
            return Value("not a list");
        });
    });
    // Taken after authorizing, so the comparison below covers just what the purchase's answer does
    // to the client's balance. The owned count of 5 is left over from the last case of the loop.
    const int rubies = Users->UserStatus().Ruby;
    EXPECT_EQ(Buy(Alone(), Premium()), "failed");
    EXPECT_EQ(Users->UserStatus().Ruby, rubies);
    EXPECT_EQ(Users->GetLocalProductNum(1), 5);
}

}  // namespace
