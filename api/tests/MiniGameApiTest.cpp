// The two mini-game calls against the stand-in server, answering in process: each batch is its
// call and the user status; the answer's status is applied before the record is handed on, and
// an answer without the record ends in the failure callback with the status applied all the
// same. The mini-game status record of an answer is read as the login reads it.
#include <string>
#include <vector>

#include "api/BonusRecords.h"
#include "api/testing/AnswerDocument.h"
#include "api/testing/ApiTestServer.h"
#include "api/testing/TestValues.h"
#include "platform/formats/MsgPack.h"
#include "tools/standin/StandinHandlers.h"

namespace {

using namespace game;
using game::testing::Json;
using platform::Value;

class MiniGameApi : public game::testing::ApiTestServer {
protected:
    MiniGameApi() : ApiTestServer(game::testing::ServerLink::InProcess) {}
    void SetUp() override {
        ApiTestServer::SetUp();
        ASSERT_TRUE(Authorize());
    }
};

TEST_F(MiniGameApi, TheRecordFollowsTheStatusAndItsAbsenceFails) {
    struct Case {
        const char* name;
        bool start;             // the start, else the advert bonus
        bool withRecord;        // the stand-in's answer keeps its record
        const char* outcome;
        std::int32_t point;     // the record's point handed on
        std::int32_t statusPoint;  // the user status's point afterwards
    };
    const Case cases[] = {
        {"start", true, true, "ok", 10, 10},
        {"start without its record", true, false, "failed", -1, 20},
        {"advert bonus", false, true, "ok", 5, 25},
        {"advert bonus without its record", false, false, "failed", -1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* id = c.start ? "013001" : "013002";
        if (!c.withRecord) {
            // An answer of the user status alone, with the points the call would have added.
            standin::ScriptedReply reply;
            reply.XStatus = "1";
            const auto bytes = platform::formats::MsgPack::Pack(
                Json(R"({"050001": {"point": )" + std::to_string(c.statusPoint) + "}}"));
            reply.Body = std::string(bytes.begin(), bytes.end());
            Server.Script("/api", reply);
        }
        std::int32_t handed = -1;
        const std::string outcome = Run([&](auto ok, auto failed) {
            if (c.start)
                Api->RequestMiniGameStart(
                    [&, ok](const RewardPointRecord& r) {
                        handed = r.Point;
                        ok();
                    },
                    failed);
            else
                Api->RequestMiniGameAdBonus(
                    [&, ok](const PointRecord& r) {
                        handed = r.Point;
                        ok();
                    },
                    failed);
        });
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(handed, c.point);
        EXPECT_EQ(Users->UserStatus().Point, c.statusPoint);
        EXPECT_EQ(game::testing::KeyShape(Batches().back().AsArray()),
                  (std::vector<std::string>{std::string(id) + ":", "050001:"}));
        // The server keeps the points the client now holds.
        Server.WithHandlers([&](standin::StandinHandlers& h) {
            h.State().UserStatus.Set("point", Value(c.statusPoint));
        });
    }
}

TEST_F(MiniGameApi, ARecordThatDoesNotReadFailsBeforeTheStatusChanges) {
    Users->UserStatus().Point = 3;
    standin::ScriptedReply reply;
    reply.XStatus = "1";
    const auto bytes =
        platform::formats::MsgPack::Pack(Json(R"({"013001": {"point": "ten"}, "050001": {"point": 40}})"));
    reply.Body = std::string(bytes.begin(), bytes.end());
    Server.Script("/api", reply);
    EXPECT_EQ(Run([&](auto ok, auto failed) {
                  Api->RequestMiniGameStart([ok](const RewardPointRecord&) { ok(); }, failed);
              }),
              "failed");
    EXPECT_EQ(Users->UserStatus().Point, 3);
}

TEST(MiniGameStatusRecord, IsTheRecordOfItsKeyOrNone) {
    struct Case {
        const char* name;
        const char* answer;
        bool ok;
        bool present;
        const char* game;
    };
    const Case cases[] = {
        {"present", R"({"050001": {}, "013003": {"game": "puzzle", "badge": true}})", true, true, "puzzle"},
        {"absent", R"({"050001": {}})", true, false, ""},
        {"not a map reads as a new record", R"({"013003": 4})", true, true, ""},
        {"a badge of another kind", R"({"013003": {"badge": "yes"}})", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto document = game::testing::AnswerDocument(Json(c.answer));
        const auto read = MiniGameStatusResponse::Unpack(document.Root());
        ASSERT_EQ(read.Ok(), c.ok) << (read ? "" : read.Message());
        if (!read) continue;
        ASSERT_EQ(read->has_value(), c.present);
        if (c.present) {
            EXPECT_EQ((*read)->Game, c.game);
        }
    }
}

}  // namespace
