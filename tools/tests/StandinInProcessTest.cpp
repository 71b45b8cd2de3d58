// The stand-in server answering in process through the fake transport as it answers over HTTP:
// store objects with their digest header, scripted statuses, bodies and drops, requests
// recorded by path without the query, and no answer but 404 for a path it does not serve.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/formats/Md5.h"
#include "platform/net/FakeTransport.h"
#include "platform/testing/LogCapture.h"
#include "tools/standin/StandinInProcess.h"
#include "tools/standin/StandinServer.h"

namespace {

using platform::net::FakeTransport;
using platform::net::HttpRequest;

TEST(StandinInProcess, AnswersAsTheHttpServerDoes) {
    platform::testing::LogCapture log;
    standin::StandinServer server;
    server.ServeInProcess();
    EXPECT_EQ(server.BaseUrl(), "https://standin.invalid");
    server.WithHandlers([](standin::StandinHandlers& h) {
        EXPECT_EQ(h.State().Catalogue.StoreBaseUrl, "https://standin.invalid");
    });
    server.WithStore([](standin::ObjectStore& store) { store.Put("a.bin", "bytes"); });
    FakeTransport transport(standin::InProcessHandler(server));

    struct Case {
        const char* name;
        const char* method;
        const char* path;
        std::optional<standin::ScriptedReply> script;
        long status;
        const char* error;
        const char* body;
        const char* recordedPath;  // null: not recorded
    };
    // Each reply sets one field and leaves the others at their defaults: the body-only reply is
    // still expected to come back with status 200.
    standin::ScriptedReply failing;
    failing.HttpStatus = 500;
    standin::ScriptedReply dropped;
    dropped.Drop = true;
    standin::ScriptedReply replaced;
    replaced.Body = "other";
    // Order matters, as three rows share /store/a.bin: the plain read comes before any script, and
    // the scripted body must win although the row before it scripted a drop. A null body is not
    // compared, while "" demands an empty one.
    const Case cases[] = {
        {"store object", "GET", "/store/a.bin?v=2", std::nullopt, 200, "", "bytes", "/store/a.bin"},
        {"missing object", "GET", "/store/none.bin", std::nullopt, 404, "HTTP/1.1 404", nullptr,
         "/store/none.bin"},
        {"scripted status", "POST", "/api", failing, 500, "HTTP/1.1 500", nullptr, "/api"},
        {"scripted drop", "GET", "/store/a.bin", dropped, 200, "Transferred a partial file", "",
         "/store/a.bin"},
        {"scripted body", "GET", "/store/a.bin", replaced, 200, "", "other", "/store/a.bin"},
        {"path not served", "GET", "/elsewhere", std::nullopt, 404, "HTTP/1.1 404", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record grows over the whole table, so only the difference counts: the fifth case
        // goes from 4 to 5, the unserved path stays at 5.
        const std::size_t recordedBefore = server.Requests().size();
        if (c.script) server.Script(c.path, *c.script);  // the scripted paths carry no query
        HttpRequest request;
        request.Method = c.method;
        request.Url = server.BaseUrl() + c.path;
        request.Headers = {{"X-Probe", c.name}};
        auto exchange = transport.Start(request);
        transport.Poll();
        ASSERT_TRUE(exchange->Done);
        EXPECT_EQ(exchange->ResponseCode, c.status);
        EXPECT_EQ(exchange->Error, c.error);
        if (c.body) {
            EXPECT_EQ(exchange->BodyText(), c.body);
        }
        const auto requests = server.Requests();
        // An assertion that stops the test, since back() below would otherwise read an older
        // request, or none.
        ASSERT_EQ(requests.size(), recordedBefore + (c.recordedPath ? 1 : 0));
        if (!c.recordedPath) continue;
        EXPECT_EQ(requests.back().Method, c.method);
        EXPECT_EQ(requests.back().Path, c.recordedPath);
        // Sent as X-Probe and looked up in lower case, so the lookup must ignore case; the case's
        // name as value ties the record to this very request.
        EXPECT_EQ(requests.back().Header("x-probe"), c.name);
    }
}

TEST(StandinInProcess, StoreObjectsCarryTheirDigestAndContentType) {
    platform::testing::LogCapture log;
    standin::StandinServer server;
    server.ServeInProcess();
    server.WithStore([](standin::ObjectStore& store) { store.Put("a.bin", "bytes"); });
    FakeTransport transport(standin::InProcessHandler(server));
    HttpRequest request;
    request.Method = "GET";
    request.Url = server.BaseUrl() + "/store/a.bin";
    auto exchange = transport.Start(request);
    transport.Poll();
    ASSERT_TRUE(exchange->Done);
    EXPECT_EQ(exchange->Header("x-amz-meta-customhash"),
              platform::formats::Md5::Hex(std::string_view("bytes")));
    // Compared as optionals, so a missing header differs from an empty one.
    EXPECT_EQ(exchange->Header("Content-Type"), std::optional<std::string>("application/octet-stream"));
    EXPECT_EQ(exchange->Header("Content-Length"), std::optional<std::string>("5"));
}

}  // namespace
