// The HTTP transport and the token against the stand-in server over loopback: the password
// grant and what a bad token answer leaves, the batch headers of the user-status call, every
// X-Status outcome with its dialog, callback and report, transport failures, the address
// policy for plain http, the token's turn in the download queue and this host's IPv4 address.
#include <algorithm>
#include <functional>
#include <stdexcept>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "api/ApiRecordBase.h"
#include "api/testing/ApiTestServer.h"
#include "app/AppManager.h"
#include "base/UnixTimeUtil.h"
#include "data/DownloadManager.h"
#include "platform/formats/Md5.h"
#include "platform/loop/Time.h"
#include "tools/standin/StandinHandlers.h"

namespace {

using namespace game;
using game::testing::ApiTestServer;
using standin::ScriptedReply;

ScriptedReply Reply(std::optional<std::string> xStatus, std::optional<std::string> body = {}) {
    ScriptedReply r;
    r.XStatus = std::move(xStatus);
    r.Body = std::move(body);
    return r;
}
// Leaves the X-Status header out altogether. The batch road treats that as an error of its own,
// while the token request accepts an answer without it.
ScriptedReply NoStatus(std::optional<std::string> body = {}) {
    ScriptedReply r;
    r.OmitXStatus = true;
    r.Body = std::move(body);
    return r;
}
// Sets the HTTP status alone, to try failures that are decided before X-Status or the body matter.
ScriptedReply Http(int status) {
    ScriptedReply r;
    r.HttpStatus = status;
    return r;
}
// The exchange ends without an answer, which the client has to treat as a transport failure.
ScriptedReply Dropped() {
    ScriptedReply r;
    r.Drop = true;
    return r;
}

// The dialog as the fixture's Dialogs() reads it, in the texts the program shows.
std::string Shown(const char* messageKey, const char* titleKey) {
    // Message and title are joined by a bar, as in "The server could not be reached. Please try
    // again.|Error". An empty title key adds nothing after the bar, which is how a dialog without
    // a title is expected.
    return MasterDataManager::Localised(messageKey) + "|" +
           (*titleKey ? MasterDataManager::Localised(titleKey) : "");
}

// The application manager beside the server client, as on a device: it hands the engine's log
// to the client's report forwarder.
class NetworkManagerTest : public ApiTestServer {
protected:
    // The manager is added once the base has built the client, and one frame is run before the
    // test body begins.
    void SetUp() override {
        ApiTestServer::SetUp();
        CreateObject("AppManager").AddComponent<AppManager>();
        Step();
    }
};

// The same on frames in game time, through the stand-in server in process.
class NetworkManagerFramesTest : public ApiTestServer {
protected:
    // Seconds pass here by running frames, so the waits between attempts can be measured exactly
    // and without real waiting.
    NetworkManagerFramesTest() : ApiTestServer(game::testing::ServerLink::InProcess) {}
};

TEST_F(NetworkManagerTest, TokenGrantPostsTheFormInOrderStoresTheTokenAndHandsOverTheLanguages) {
    // One language with id 3 and an init flag of 0 make the answer recognisable: the list must
    // have exactly this entry, and the user must count as not initialised.
    Server.WithHandlers([](standin::StandinHandlers& h) {
        bool ok = false;
        h.State().Languages = standin::StandinHandlers::FromJson(
            R"([{"id": 3, "title": "Deutsch", "version": "2", "iso": "de"}])", ok);
        h.State().IsInit = 0;
    });
    // A known text, so that the form and the log can both be searched for it.
    NetworkManager::ClientSecret = platform::Secret("s3cret");
    std::size_t languagesAtSuccess = 0;
    bool ok = false;
    Network->OauthRequest(
        [&] {
            ok = true;
            // The count is taken inside the callback, because callers may use the languages as
            // soon as they hear of success. Reading it afterwards would not show that order.
            languagesAtSuccess = Master->LanguageList().size();
        },
        [] {});
    ASSERT_TRUE(Pump([&] { return ok; }));

    ASSERT_TRUE(Network->IsAuthed());
    EXPECT_FALSE(Network->IsInitializedUser());
    EXPECT_EQ(Network->TokenAnswer()->access_token.Reveal(), "standin-token-1");
    EXPECT_EQ(languagesAtSuccess, 1u);
    ASSERT_NE(Master->GetLanguage(3), nullptr);

    const auto token = Server.Requests("/oauth/token");
    ASSERT_EQ(token.size(), 1u);
    EXPECT_EQ(token[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    std::vector<std::string> names;
    // Collects the field names in the order posted, so the comparison below covers order as well
    // as presence.
    for (const auto& [k, v] : standin::ParseForm(token[0].Body)) names.push_back(k);
    EXPECT_EQ(names, (std::vector<std::string>{"grant_type", "client_id", "client_secret", "username",
                                               "password", "package_name", "app_type_id", "scope"}));
    const auto form = standin::ParseForm(token[0].Body);
    // Index 0 is the grant type, 1 the client id, 2 the secret and 7 the scope. Index 4, the
    // password, is used below to search the log.
    EXPECT_EQ(form[0].second, "password");
    EXPECT_EQ(form[1].second, "2");
    EXPECT_EQ(form[2].second, "s3cret");
    EXPECT_EQ(form[7].second, "*");
    // Neither the secret nor the password reaches a log line.
    for (const auto& m : Log().Messages()) {
        EXPECT_EQ(m.Text.find("s3cret"), std::string::npos) << m.Text;
        // The password is taken from the form that was actually posted. An empty one would be
        // found at position 0 of any line and fail the check as well.
        EXPECT_EQ(m.Text.find(form[4].second), std::string::npos) << m.Text;
    }
}

// The token request waits its turn in the download queue: with no free slot nothing reaches
// the server; once a slot frees, the queued form is posted and the token stored. Disposing the
// queue fails the request through the error dialog.
TEST_F(NetworkManagerTest, TokenRequestWaitsItsTurnInTheDownloadQueue) {
    auto& downloads = CreateObject("Downloads").AddComponent<DownloadManager>();
    // With a limit of zero the queue may start nothing, so the request has to stay where the test
    // can look at it.
    downloads.MaxRemoteDownloads = 0;
    Step();
    int successes = 0, failures = 0;
    Network->OauthRequest([&] { ++successes; }, [&] { ++failures; });
    // Ten frames give the queue ample chance to start the request wrongly before the server is
    // found untouched.
    Frames(10);
    EXPECT_TRUE(Server.Requests("/oauth/token").empty());
    ASSERT_EQ(downloads.DownloadQueue().size(), 1u);
    // The queued request is read only while it still waits. Its address, header and form are
    // already complete, so nothing is left to be filled in when a slot frees.
    const WwwRequest& queued = *downloads.DownloadQueue()[0].second;
    EXPECT_EQ(queued.Url, Server.BaseUrl() + "/oauth/token");
    EXPECT_EQ(queued.Headers.at("Content-Type"), "application/x-www-form-urlencoded");
    ASSERT_TRUE(queued.PostData);
    EXPECT_EQ(standin::ParseForm(std::string(queued.PostData->begin(), queued.PostData->end()))[0].second,
              "password");

    // Opening the slots is all that is done here. The request must go out by itself on a later
    // frame, without a second call.
    downloads.MaxRemoteDownloads = 5;
    ASSERT_TRUE(Pump([&] { return successes + failures > 0; }));
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(Server.Requests("/oauth/token").size(), 1u);
    EXPECT_TRUE(Network->IsAuthed());

    // The slots are closed again so that the second request is still waiting when the queue is
    // emptied. The server's count therefore stays at 1, and the failure comes from the queue and
    // not from an answer.
    downloads.MaxRemoteDownloads = 0;
    Network->OauthRequest([&] { ++successes; }, [&] { ++failures; });
    Frames(3);
    downloads.DestroyAllDownload();
    ASSERT_TRUE(Pump([&] { return failures > 0; }));
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(Dialogs(), std::vector<std::string>{Shown("NETWORK_DEFAULT_ERROR", "TITLE_ERROR")});
    EXPECT_EQ(Server.Requests("/oauth/token").size(), 1u);
}

// The address is one this host holds (a socket binds to it), or "0.0.0.0" when the host's name
// has no IPv4 address.
TEST_F(NetworkManagerTest, LocalIpAddressIsAnIpv4AddressOfThisHost) {
    // Either outcome is checked against the system itself, so the test holds on hosts with and
    // without an IPv4 address for their name.
    const std::string address = NetworkManager::LocalIPAddress();
    in_addr parsed{};
    ASSERT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
    if (address == "0.0.0.0") {
        char host[256] = {};
        // One byte less than the buffer is offered, and the buffer starts as zeros, so the name is
        // terminated even if it fills the space.
        ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* list = nullptr;
        // The fallback address is right only if looking up the host's own name for IPv4 fails. A
        // lookup that works means that a real address was missed.
        EXPECT_NE(getaddrinfo(host, nullptr, &hints, &list), 0) << host << " has an IPv4 address";
        if (list) freeaddrinfo(list);
        return;
    }
    // A datagram socket is enough, since nothing is sent. The port stays 0, so the system picks a
    // free one and the bind can fail only over the address, not over a port in use.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr = parsed;
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0) << address;
    close(fd);
}

// A token answer that cannot be used keeps the good token in place.
TEST_F(NetworkManagerTest, UnusableTokenAnswersKeepThePreviousToken) {
    // TokenAfter is the token that must be held once the request is over: the earlier one after a
    // failure, the new one after a success.
    struct Case {
        const char* Name;
        ScriptedReply Reply;
        bool Succeeds;
        const char* TokenAfter;
    };
    // Numbers written as text are accepted, so expires_in "60" reads while "soon" does not. The
    // one case that succeeds has no status header, which shows that a token answer is judged by
    // its body when the status is absent.
    const std::vector<Case> cases = {
        {"status 2", Reply("2"), false, "standin-token-1"},
        {"status not a number", Reply("x"), false, "standin-token-1"},
        {"body no JSON", Reply({}, "<html>"), false, "standin-token-1"},
        {"access token missing",
         Reply({}, R"({"token_type":"Bearer","expires_in":"60","refresh_token":"r"})"), false,
         "standin-token-1"},
        {"expires_in no number",
         Reply({}, R"({"token_type":"B","expires_in":"soon","access_token":"a","refresh_token":"r"})"), false,
         "standin-token-1"},
        {"no status, good body, text numbers",
         NoStatus(
             R"({"is_init":"2","token_type":"B","expires_in":"60","access_token":"fresh","refresh_token":"r"})"),
         true, "fresh"},
        {"HTTP 500", Http(500), false, "standin-token-1"},
        {"dropped", Dropped(), false, "standin-token-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The counter goes back to zero so that each Authorize yields "standin-token-1" again.
        // Otherwise the number would grow and the expected text would differ from case to case.
        Server.WithHandlers([](standin::StandinHandlers& h) { h.State().TokensIssued = 0; });
        ASSERT_TRUE(Authorize());
        Log().Clear();
        // Scripted only now, after Authorize, so that the bad answer meets the request under test
        // and not the one that fetches the good token.
        Server.Script("/oauth/token", c.Reply);
        int successes = 0, failures = 0;
        Network->OauthRequest([&] { ++successes; }, [&] { ++failures; });
        // Waits for either callback, so a wrong outcome ends the wait too and is reported by the
        // counts. Settle then gives a second callback the chance to show.
        ASSERT_TRUE(Pump([&] { return successes + failures > 0; }));
        Settle();
        EXPECT_EQ(successes, c.Succeeds ? 1 : 0);
        EXPECT_EQ(failures, c.Succeeds ? 0 : 1);
        EXPECT_EQ(Network->TokenAnswer()->access_token.Reveal(), c.TokenAfter);
        EXPECT_EQ(Dialogs(), c.Succeeds
                                 ? std::vector<std::string>{}
                                 : std::vector<std::string>{Shown("NETWORK_DEFAULT_ERROR", "TITLE_ERROR")});
    }
    // The flag comes from the last Authorize, because the two failing answers after it replaced
    // nothing.
    EXPECT_TRUE(Network->IsInitializedUser());
}

TEST_F(NetworkManagerTest, UserStatusPostsOneCallWithTheBatchHeadersAndAppliesTheAnswer) {
    ASSERT_TRUE(Authorize());
    bool ok = false;
    Api->RequestUserStatus([&] { ok = true; }, [] {});
    ASSERT_TRUE(Pump([&] { return ok; }));

    const auto api = Server.Requests("/api");
    ASSERT_EQ(api.size(), 1u);
    EXPECT_EQ(api[0].Header("Content-Type"), "application/x-msgpack");
    EXPECT_EQ(api[0].Header("Accept"), "application/json");
    EXPECT_EQ(api[0].Header("Authorization"), "Bearer standin-token-1");
    // No analytics were recorded and no advertising id was set, so neither header may appear, not
    // even empty.
    EXPECT_FALSE(api[0].HasHeader("X-analytics"));
    EXPECT_FALSE(api[0].HasHeader("X-adid"));
    // The batch is compared as a whole, so an extra call or an extra key in the call would fail
    // it.
    EXPECT_EQ(Batches()[0].ToString(), R"([{"id":"050001"}])");
    EXPECT_EQ(Users->UserStatus().Ruby, 100);
    EXPECT_EQ(Users->UserStatus().Ticket, 5);
    // The bearer token is part of the request's headers, so the log is searched for it after a
    // complete exchange.
    for (const auto& m : Log().Messages())
        EXPECT_EQ(m.Text.find("standin-token-1"), std::string::npos) << m.Text;
}

TEST_F(NetworkManagerTest, RefillCountdownEndSendsOneRefillBatchAndAppliesTheTicket) {
    ASSERT_TRUE(Authorize());
    // The cast drops the fraction, so the moment lies between one and two seconds ahead. At
    // 1000.7, for example, it is 1002, which is 1.3 s away.
    const auto due = static_cast<std::int32_t>(UnixTimeUtil::GetUnixTimeNow()) + 2;
    Server.WithHandlers([&](standin::StandinHandlers& h) {
        h.State().UserStatus.Set("free_ticket_time_stamp", platform::Value(due));
    });
    // Client and server are given the same moment, so when the client's countdown ends the server
    // agrees that a refill is due.
    Users->UserStatus().FreeTicketTimeStamp = due;
    Users->ActivateTicketRefillTimer();
    Seconds(1);
    EXPECT_TRUE(Calls("050011").empty());
    // Moves the wall clock past the due moment without waiting for it: about 1 s has passed, 3 s
    // more make 4, and the refill was due within 2.
    Clock().AdvanceWallClock(3);
    ASSERT_TRUE(Pump([&] { return Users->UserStatus().Ticket == 6; }));
    // The countdown started again finds no refill pending and sends nothing more.
    Seconds(2);
    Settle();
    EXPECT_EQ(Calls("050011").size(), 1u);
    EXPECT_EQ(Batches()[0].ToString(), R"([{"id":"050011"},{"id":"050001"}])");
    EXPECT_FALSE(Users->IsRefillingTicket());
    int granted = 0;
    // The server's own count is asked too, since a repeated grant would not have to show in the
    // client's data.
    Server.WithHandlers([&](standin::StandinHandlers& h) { granted = h.State().TicketRefills; });
    EXPECT_EQ(granted, 1);
}

// Each X-Status of a batch answer: the dialogs shown, the callback that runs, the reports sent.
// Before the server's texts arrive the dialogs read in the built-in ones.
TEST_F(NetworkManagerTest, EveryStatusGivesItsDialogCallbackAndReport) {
    // Pins the built-in texts once. All later checks go through the same lookup, so they would
    // still agree with each other if it gave wrong or empty texts.
    ASSERT_EQ(Shown("NETWORK_DEFAULT_ERROR", "TITLE_ERROR"),
              "The server could not be reached. Please try again.|Error");
    // Two kinds of report are counted apart: ErrorReports are calls 011004 and StackReports are
    // calls 011005.
    struct Case {
        const char* Name;
        ScriptedReply Reply;
        bool Succeeds;
        std::vector<std::string> Dialogs;
        int ErrorReports;
        int StackReports;
        std::optional<ScriptedReply> TokenReply = std::nullopt;  // the renewal's first answer
    };
    // Only status 2 and answers that cannot be read are reported, and the latter send a stack
    // report too. Byte 0xc1 is never used in MessagePack, so it cannot decode. Status 4 shows its
    // dialog and renews the token. If the first renewal fails there is a second dialog, and a
    // further attempt has to bring the token.
    const std::vector<Case> cases = {
        {"1", ScriptedReply(), true, {}, 0, 0},
        {"2", Reply("2", "server says no"), false, {Shown("NETWORK_DEFAULT_ERROR", "TITLE_ERROR")}, 1, 0},
        {"3", Reply("3"), false, {Shown("FORCE_UPDATE_MESSAGE", "")}, 0, 0},
        {"4", Reply("4"), false, {Shown("NETWORK_DEFAULT_ERROR", "TITLE_ERROR")}, 0, 0},
        {"4, first renewal fails",
         Reply("4"),
         false,
         {Shown("NETWORK_DEFAULT_ERROR", "TITLE_ERROR"), Shown("NETWORK_DEFAULT_ERROR", "TITLE_ERROR")},
         0,
         0,
         Reply("2")},
        {"100", Reply("100"), false, {Shown("MAINTENANCE_MESSAGE", "")}, 0, 0},
        {"other", Reply("7"), false, {Shown("NETWORK_DEFAULT_ERROR", "TITLE_ERROR")}, 0, 0},
        {"missing", NoStatus(), false, {Shown("NETWORK_DEFAULT_ERROR", "TITLE_ERROR")}, 1, 1},
        {"undecodable", Reply({}, "\xc1"), false, {Shown("NETWORK_DEFAULT_ERROR", "TITLE_ERROR")}, 1, 1},
        {"HTTP 503", Http(503), false, {Shown("NETWORK_DEFAULT_ERROR", "TITLE_ERROR")}, 0, 0},
        {"dropped", Dropped(), false, {Shown("NETWORK_DEFAULT_ERROR", "TITLE_ERROR")}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A token is fetched for every case, so what one case did to it cannot decide the next.
        ASSERT_TRUE(Authorize());
        const std::string tokenBefore = Network->TokenAnswer()->access_token.Reveal();
        // The server's record of calls runs on through all the cases, so counts are taken first
        // and only the difference is checked.
        const std::size_t errorBefore = Calls("011004").size(), stackBefore = Calls("011005").size();
        Log().Clear();
        Server.Script("/api", c.Reply);
        // Queued after Authorize for the same reason as the batch answer: it must meet the renewal
        // that status 4 sets off.
        if (c.TokenReply) Server.Script("/oauth/token", *c.TokenReply);
        int successes = 0, failures = 0;
        Api->RequestUserStatus([&] { ++successes; }, [&] { ++failures; });
        ASSERT_TRUE(Pump([&] { return successes + failures > 0; }));
        // Reports and token renewals go out after the callback has run, so they need this time
        // before anything is counted.
        Settle();
        EXPECT_EQ(successes, c.Succeeds ? 1 : 0);
        EXPECT_EQ(failures, c.Succeeds ? 0 : 1);
        EXPECT_EQ(Dialogs(), c.Dialogs);
        const auto errors = Calls("011004");
        EXPECT_EQ(errors.size() - errorBefore, static_cast<std::size_t>(c.ErrorReports));
        EXPECT_EQ(Calls("011005").size() - stackBefore, static_cast<std::size_t>(c.StackReports));
        // Guards back() on an empty list, and makes sure that the last report belongs to this
        // case.
        if (c.ErrorReports > 0 && errors.size() > errorBefore) {
            EXPECT_NE(errors.back()["request"].AsString().find("050001"), std::string::npos);
            if (std::string(c.Name) == "2") {
                EXPECT_EQ(errors.back()["response"].AsString(), "server says no");
            }
            if (std::string(c.Name) == "missing") {
                // Only the start of the text is compared, because a stack trace follows and its
                // content is not fixed.
                EXPECT_EQ(
                    errors.back()["response"].AsString().rfind("Response status header not found Stack: ", 0),
                    0u);
            }
        }
        // Matches both cases whose name starts with "4". In each of them the token must have
        // changed in the end, even when the first renewal failed.
        if (std::string(c.Name).rfind("4", 0) == 0) {
            EXPECT_NE(Network->TokenAnswer()->access_token.Reveal(), tokenBefore);
        }
    }
}

TEST_F(NetworkManagerTest, AdvertisingIdRidesUntilTheFirstSuccessfulBatch) {
    ASSERT_TRUE(Authorize());
    Api->AdvertisingId = "ad-1";
    // Only the first of the three batches gets the failing answer. The other two are answered
    // normally, which gives the order failure, success, success.
    Server.Script("/api", Reply("7"));
    for (int i = 0; i < 3; ++i) {
        int done = 0;
        // Both callbacks raise the same counter, since the outcome does not matter here, only that
        // each batch is over before the next begins.
        Api->RequestUserStatus([&] { ++done; }, [&] { ++done; });
        ASSERT_TRUE(Pump([&] { return done == 1; }));
    }
    const auto api = Server.Requests("/api");
    ASSERT_EQ(api.size(), 3u);
    EXPECT_EQ(api[0].Header("X-adid"), "ad-1");  // failed: the id stays
    EXPECT_EQ(api[1].Header("X-adid"), "ad-1");  // succeeded: the id is spent
    EXPECT_FALSE(api[2].HasHeader("X-adid"));
    EXPECT_TRUE(Api->AdvertisingId.empty());
}

TEST_F(NetworkManagerTest, SilentAndReportBatchesFailWithoutDialogOrFurtherReport) {
    ASSERT_TRUE(Authorize());
    // The report itself is answered with an error. A client that reported this failure as well
    // would send 011004 again and could go on without end, so the count must stay at 1.
    Server.Script("/api", Reply("2"));
    Api->RequestErrorReport("req", "resp");
    Settle();
    // Scripted after the first report has settled, so that this answer goes to the stack report.
    Server.Script("/api", NoStatus());
    Api->RequestStackTraceReport("cond", "error", "trace");
    Settle();
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(Calls("011004").size(), 1u);
    EXPECT_EQ(Calls("011005").size(), 1u);

    // This header asks for silence towards the user only. The failure callback still runs and the
    // failed batch is still reported.
    auto headers = std::make_shared<ApiHeaders>();
    headers->Set("X-ignoreError", "1");
    Server.Script("/api", Reply("2"));
    int failures = 0;
    ApiBatch batch;
    batch.Call("050001");
    // The answer handler accepts anything, so the failure can only come from status 2.
    Api->SendRequest(
        std::move(batch), [](platform::formats::MsgPackView) { return platform::Status(); }, [&] { ++failures; },
        headers);
    ASSERT_TRUE(Pump([&] { return failures > 0; }));
    Settle();
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_EQ(Calls("011004").size(), 2u);  // the silent batch is still reported
}

// An answer the handler cannot read fails before anything of it is applied.
TEST_F(NetworkManagerTest, BadAnswerFailsWithoutApplyingAnyOfIt) {
    ASSERT_TRUE(Authorize());
    Server.WithHandlers([](standin::StandinHandlers& h) {
        bool ok = false;
        // The ruby value reads well and the ticket value does not. A client that applied values
        // while reading would leave ruby at 7 before it met the error.
        h.State().UserStatus = standin::StandinHandlers::FromJson(R"({"ruby": 7, "ticket": "many"})", ok);
    });
    const int rubyBefore = Users->UserStatus().Ruby;
    int successes = 0, failures = 0;
    Api->RequestUserStatus([&] { ++successes; }, [&] { ++failures; });
    ASSERT_TRUE(Pump([&] { return failures > 0; }));
    Settle();
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(Users->UserStatus().Ruby, rubyBefore);
    // An unreadable answer is reported like the other bad answers, though its status was good.
    EXPECT_EQ(Calls("011004").size(), 1u);
}

// This fixture fetches no token by itself, so the request starts without one.
TEST_F(NetworkManagerTest, WithoutTokenNothingIsSentAndFailureComesOnALaterFrame) {
    int failures = 0;
    Api->RequestUserStatus([] {}, [&] { ++failures; });
    // The callback must not run inside the call, so a caller can finish its own set-up first. One
    // frame later it has run.
    EXPECT_EQ(failures, 0);
    Step();
    EXPECT_EQ(failures, 1);
    Settle();
    EXPECT_TRUE(Server.Requests().empty());
    EXPECT_TRUE(Dialogs().empty());
}

TEST_F(NetworkManagerTest, PlainHttpNeedsLoopbackAndTheSetting) {
    struct Case {
        const char* Url;
        bool Allowed;
        bool Refused;
    };
    const Case cases[] = {
        {"https://api.example.com/api", false, false},
        {"https://api.example.com/api", true, false},
        {"http://api.example.com/api", true, true},
        {"http://127.0.0.1:9/api", true, false},
        {"http://127.0.0.1:9/api", false, true},
        {"http://[::1]:9/api", true, false},
        {"http://localhost/api", true, false},
        {"http://128.0.0.1/api", true, true},
        {"ftp://127.0.0.1/api", true, true},
        {"http://user@127.0.0.1/api", true, true},
        {"127.0.0.1/api", true, true},
    };
    for (const Case& c : cases) {
        platform::net::ITransport::AllowInsecureLoopback = c.Allowed;
        // CheckAddress returns the reason for a refusal, and an empty text means that the address
        // may be used.
        EXPECT_EQ(!platform::net::ITransport::CheckAddress(c.Url).empty(), c.Refused)
            << c.Url << " allowed=" << c.Allowed;
    }

    platform::net::ITransport::AllowInsecureLoopback = false;
    int failures = 0;
    Network->OauthRequest([] {}, [&] { ++failures; });
    ASSERT_TRUE(Pump([&] { return failures > 0; }));
    EXPECT_TRUE(Server.Requests().empty());
}

// The transport's own thread receives a body while no frame runs; the exchange is completed
// only by Poll on the main thread, and a cancelled one stays cancelled.
TEST_F(NetworkManagerTest, TransfersMoveBetweenFramesAndCompleteOnlyInPoll) {
    // One mebibyte, 1,048,576 bytes, so the body is no small single piece and progress can be
    // followed by its byte count.
    const std::string body(std::size_t{1} << 20, 'z');
    Server.WithStore([&](standin::ObjectStore& s) {
        s.Put("big", body);
        s.Put("slow", body);
    });
    platform::net::HttpRequest request;
    request.Method = "GET";
    request.Url = Server.BaseUrl() + "/store/big";
    // Asks for the MD5 of the body along with the body, which is compared below with a digest
    // worked out here.
    request.DigestBody = true;
    auto exchange = platform::net::ITransport::Current().Start(std::move(request));
    // A real-time limit, because no frame runs in this loop and a stuck transfer would otherwise
    // hang the test.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (exchange->ReceivedBytes() < static_cast<std::int64_t>(body.size()) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(exchange->ReceivedBytes(), static_cast<std::int64_t>(body.size()));
    EXPECT_EQ(exchange->ExpectedBytes(), static_cast<std::int64_t>(body.size()));
    // All bytes are in, yet the exchange is not done and its body is still empty. Code on the main
    // thread may therefore rely on these fields changing only while it polls.
    EXPECT_FALSE(exchange->Done);
    EXPECT_TRUE(exchange->Body.empty());
    // Pumping runs frames and with them Poll, which hands over the body, its digest and the done
    // mark.
    ASSERT_TRUE(Pump([&] { return exchange->Done; }));
    EXPECT_EQ(exchange->Error, "");
    EXPECT_EQ(exchange->BodyText(), body);
    EXPECT_EQ(exchange->BodyMd5, platform::formats::Md5::Hex(body));
    EXPECT_EQ(exchange->ReceivedBytes(), static_cast<std::int64_t>(body.size()));

    ScriptedReply stall;
    // The answer stops for 300 ms after 1000 bytes, which leaves time to cancel while the body is
    // only partly received.
    stall.StallAfterBytes = 1000;
    stall.StallMs = 300;
    Server.Script("/store/slow", stall);
    platform::net::HttpRequest slow;
    slow.Method = "GET";
    slow.Url = Server.BaseUrl() + "/store/slow";
    auto cancelled = platform::net::ITransport::Current().Start(std::move(slow));
    ASSERT_TRUE(Pump([&] { return cancelled->ReceivedBytes() > 0; }));
    platform::net::ITransport::Current().Cancel(cancelled);
    // Cancelling takes effect at once, with no further poll needed.
    EXPECT_TRUE(cancelled->Done);
    EXPECT_EQ(cancelled->Error, "cancelled");
    // Gives the rest of the stalled body time to arrive. It must neither replace the "cancelled"
    // error nor fill the body, and no exchange may be left in flight.
    Settle();
    EXPECT_EQ(cancelled->Error, "cancelled");
    EXPECT_TRUE(cancelled->Body.empty());
    EXPECT_EQ(platform::net::ITransport::Current().InFlight(), 0u);
}

// Each failed attempt's dialog is answered at once here (no scene manager), yet the next token
// request starts only 1, 2, 4 and then 4 s after the failure, on a later frame; the token then
// comes and the caller hears once.
TEST_F(NetworkManagerFramesTest, ConnectWaitsLongerAfterEachFailureBeforeAskingAgain) {
    // Four failures and then normal answers, enough to see the wait grow and then stay at its
    // upper limit.
    for (int i = 0; i < 4; ++i) Server.Script("/oauth/token", Reply("2"));
    std::vector<double> asked;  // the unscaled time at which each token request was seen
    int successes = 0;
    Network->OAuthConnect([&] { ++successes; });
    // Adds the current time once for each request not yet noted. Run on every frame by Pump, it
    // gives each request's time to within a frame.
    auto note = [&] {
        while (asked.size() < Server.Requests("/oauth/token").size())
            asked.push_back(platform::loop::Time::UnscaledTime());
    };
    // Called once before pumping, so a request already sent by the call above gets its own
    // starting time.
    note();
    ASSERT_TRUE(Pump([&] { return successes > 0; }, 30, note));
    Settle();
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(Network->IsAuthed());
    ASSERT_EQ(asked.size(), 5u);
    // With the first request at 0, the others come at about 1, 3, 7 and 11 s. The fourth wait is 4
    // s again and not 8, so the doubling stops there.
    const double waits[] = {1, 2, 4, 4};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_GE(asked[i + 1] - asked[i], waits[i]) << "after failure " << i + 1;
        // The tenth of a second leaves room for the frames that the failed exchange and the next
        // start take, yet is far too small to hide a wrong wait.
        EXPECT_LT(asked[i + 1] - asked[i], waits[i] + 0.1) << "after failure " << i + 1;
    }
    EXPECT_EQ(Dialogs().size(), 4u) << "one dialog per failed attempt";
}

// A success callback that throws has already taken the success road: the exception is logged,
// and no failure callback, dialog or further token request follows.
TEST_F(NetworkManagerFramesTest, AThrowingSuccessCallbackIsLoggedAndGetsNoFailureAfterIt) {
    // Start hides the differing signatures, so the three roads share one check. Connect drops the
    // failure callback it is given because OAuthConnect takes none.
    struct Case {
        const char* Name;
        bool Authorized;  // a token before the request
        std::function<void(std::function<void()>, std::function<void()>)> Start;
        const char* Logged;
    };
    const Case cases[] = {
        {"token request", false,
         [this](std::function<void()> ok, std::function<void()> failed) {
             Network->OauthRequest(std::move(ok), std::move(failed));
         },
         "The token request's success callback threw: boom"},
        {"connect", false,
         [this](std::function<void()> ok, std::function<void()>) { Network->OAuthConnect(std::move(ok)); },
         "The token request's success callback threw: boom"},
        {"batch", true,
         [this](std::function<void()> ok, std::function<void()> failed) {
             Api->RequestUserStatus(std::move(ok), std::move(failed));
         },
         "The success callback of batch [050001] threw: boom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Authorized) {
            ASSERT_TRUE(Authorize());
        }
        Settle();
        Log().Clear();
        // Counted after Authorize, so only token requests made by the case itself are compared
        // below.
        const std::size_t tokensBefore = Server.Requests("/oauth/token").size();
        int successes = 0, failures = 0;
        c.Start(
            [&] {
                // The count is raised before the throw, or the wait below would never see that the
                // callback ran.
                ++successes;
                throw std::runtime_error("boom");
            },
            [&] { ++failures; });
        ASSERT_TRUE(Pump([&] { return successes > 0; }));
        Seconds(6);  // past any attempt a failure would have started
        Settle();
        EXPECT_EQ(successes, 1);
        EXPECT_EQ(failures, 0);
        EXPECT_TRUE(Dialogs().empty());
        EXPECT_TRUE(Log().Contains(c.Logged, platform::log::LogType::Error)) << Log().Tail();
        // The token roads make one request each and the batch none. One more would mean that the
        // exception was taken for a failure and a new attempt was started.
        EXPECT_EQ(Server.Requests("/oauth/token").size() - tokensBefore, c.Authorized ? 0u : 1u);
        // The token is stored before the callback runs, so the exception must not cost the client
        // its authorization.
        EXPECT_TRUE(Network->IsAuthed());
    }
}

}  // namespace
