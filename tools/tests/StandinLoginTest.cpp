// The stand-in's login calls, straight through its handlers: the answers of each call, the
// calls of the wrong form refused, the push token kept only redacted, the constants answered
// empty when the client holds their version, the drama record asked by package name, the
// mini-game points added to the user status, and a broken seed keeping the answers it had.
#include <gtest/gtest.h>

#include <string>

#include "tools/standin/StandinHandlers.h"
#include "tools/tests/HandlerBatch.h"

namespace {

using platform::Value;
using standin::StandinHandlers;

Value Json(const std::string& text) {
    bool ok = false;
    Value v = StandinHandlers::FromJson(text, ok);
    EXPECT_TRUE(ok) << text;
    return v;
}

TEST(StandinLogin, EachCallIsAnsweredOrRefusedByItsForm) {
    struct Case {
        const char* name;
        const char* call;
        const char* answered;  // the answer's entry as JSON, "" when the batch is refused
    };
    const Case cases[] = {
        {"account", R"({"id": "010001", "account_id": ""})", R"({"bonus": {"ticket": 1, "ruby": 0},
            "is_finish_tutorial": 1, "is_exist_player": 1, "voicechat_app_id": "standin-voice",
            "is_voicechat_enabled": 0})"},
        {"account id of another kind", R"({"id": "010001", "account_id": 5})", ""},
        {"analytics user id", R"({"id": "050036"})", R"({"analytics_user_id": "standin-analytics-1001"})"},
        {"push token", R"({"id": "010012", "token": "secret-token"})", "true"},
        {"no push token yet", R"({"id": "010012", "token": null})", "true"},
        {"push token of another kind", R"({"id": "010012", "token": 7})", ""},
        {"constants the client lacks", R"({"id": "010006", "version": ""})",
         R"({"constants_version": "1", "max_name_size": "12"})"},
        {"constants the client holds", R"({"id": "010006", "version": "1"})", "{}"},
        {"constants without a version", R"({"id": "010006"})", ""},
        {"languages", R"({"id": "070001", "app_type_id": "1", "package_name": "net.sorvane.demo"})", "[]"},
        {"languages without the package", R"({"id": "070001", "app_type_id": "1"})", ""},
        {"invite texts without the package", R"({"id": "010005"})", ""},
        {"a package the catalogue lacks", R"({"id": "020001", "package_name": "net.other"})", "null"},
        {"mini-game advert bonus", R"({"id": "013002"})", R"({"point": 5})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandinHandlers h;
        standin_test::HandlerBatch batch;
        const Value answer = batch.Call(h, Json(c.call));
        if (std::string(c.answered).empty()) {
            EXPECT_TRUE(answer.IsNil()) << answer.ToString();
            continue;
        }
        ASSERT_TRUE(answer.IsMap());
        EXPECT_EQ(answer[Json(c.call)["id"].AsString()], Json(c.answered));
    }
}

TEST(StandinLogin, WhatTheCallsLeaveInTheState) {
    StandinHandlers h;
    standin_test::HandlerBatch batch;
    batch.Call(h, Json(R"({"id": "010001", "account_id": "acct-1"})"));
    batch.Call(h, Json(R"({"id": "010012", "token": "secret-token"})"));
    batch.Call(h, Json(R"({"id": "010012", "token": null})"));
    EXPECT_EQ(h.State().Login.Accounts, (std::vector<std::string>{"acct-1"}));
    ASSERT_EQ(h.State().Login.PushTokens.size(), 2u);
    EXPECT_EQ(h.State().Login.PushTokens[0]["token"], Value("<redacted>"));
    EXPECT_TRUE(h.State().Login.PushTokens[1]["token"].IsNil());
    EXPECT_EQ(h.State().Login.PushTokens[0].ToString().find("secret"), std::string::npos);

    // The drama record by package name is the catalogue's, as the record by id.
    const Value byPackage = batch.Call(h, Json(R"({"id": "020001", "package_name": "net.sorvane.demo"})"));
    const Value byId = batch.Call(h, Json(R"({"id": "020001", "drama_id": "1"})"));
    ASSERT_TRUE(byPackage["020001"].IsMap());
    EXPECT_EQ(byPackage["020001"], byId["020001"]);

    // The mini-game points go to the user status.
    const std::int32_t before = h.State().UserStatus["point"].AsInt();
    batch.Call(h, Json(R"({"id": "013001"})"));
    batch.Call(h, Json(R"({"id": "013002"})"));
    EXPECT_EQ(h.State().UserStatus["point"].AsInt(), before + 10 + 5);
}

TEST(StandinLogin, ASeedReplacesTheAnswersItNamesAndABrokenOneNone) {
    struct Case {
        const char* name;
        const char* seed;
        bool ok;
        const char* analyticsId;  // afterwards
        std::int32_t videoBonus;  // afterwards
    };
    const Case cases[] = {
        {"two answers", R"({"analytics_user_id": "seeded", "video_bonus": {"bonus": 4}})", true, "seeded", 4},
        {"an answer that is no object", R"({"analytics_user_id": "seeded", "video_bonus": 4})", false,
         "standin-analytics-1001", 1},
        {"an id that is no text", R"({"analytics_user_id": 3, "video_bonus": {"bonus": 4}})", false,
         "standin-analytics-1001", 1},
        {"no object", R"([1])", false, "standin-analytics-1001", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        standin::StandinLogin login = standin::DemoLogin();
        EXPECT_EQ(standin::SeedLogin(login, Json(c.seed)).Ok(), c.ok);
        EXPECT_EQ(login.AnalyticsUserId, c.analyticsId);
        EXPECT_EQ(login.VideoBonus["bonus"].AsInt(), c.videoBonus);
    }
}

}  // namespace
