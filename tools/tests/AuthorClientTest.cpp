// sorvane-author's client against the authoring link in process (a handler in place of the
// bridge, answering in the bridge's reply form): each call carries the token and an id of its
// own and gets its result, the bare word of "Ping" included; an error reply comes back as the
// error; a command that gets no reply is confirmed by the "Ping" after it; a manifest the game
// refuses is not started; a wrong token times
// out with a message that says so; the announcer's device name is read; and reply lines that
// are not the reply form are refused. The client blocks, so it runs on a thread of its own
// while the test's main thread runs frames.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "devtools/AuthoringLink.h"
#include "devtools/TCPServer.h"
#include "platform/formats/Json.h"
#include "platform/testing/PollUntil.h"
#include "tools/author/AuthorClient.h"

namespace {

using author::AuthorClient;
using author::Reply;
using game::AuthoringLink;
using platform::Secret;
using platform::formats::JsonValue;

class AuthorClientTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        link = std::make_unique<AuthoringLink>([this](const std::string& text) { return Answer(text); });
        AuthoringLink::Options options;
        options.Port = 0;
        options.Token = Secret("the-token");
        ASSERT_TRUE(link->Start(std::move(options)).Ok());
    }
    void TearDown() override {
        link.reset();
        GameTestEngine::TearDown();
    }
    // In the bridge's reply form: "Ping" answers Pong, "Fail" an error with quotes, "Stop" nothing,
    // "Start" the error of a refused name, a manifest load nothing or, for an empty manifest, an
    // error, anything else its command's name in a JSON array.
    std::optional<std::string> Answer(const std::string& text) {
        seen.push_back(text);
        const JsonValue message = JsonValue::parse(text, nullptr, false);
        const std::string cmd = message.value("cmd_", "");
        const std::string id = message.value("requestID", "");
        const std::string head = "{ \"requestID\" : \"" + id + "\", \"success\" : ";
        if (cmd == "Stop") return std::nullopt;
        if (cmd == "LoadManifestBase64") {
            if (!message.value("manifest", "").empty()) return std::nullopt;
            return head + "false, \"error\" : \"invalid base64\" }";
        }
        if (cmd == "Start") return head + "false, \"error\" : \"invalid path\" }";
        if (cmd == "Ping") return head + "true, \"result\" : Pong }";
        if (cmd == "Fail") return head + "false, \"error\" : \"no \\\"such\\\" file\" }";
        return head + "true, \"result\" : [\"" + cmd + "\"] }";
    }
    // The call on a thread of its own, frames run here until it is done.
    platform::Result<Reply> Call(const JsonValue& command, bool expectsReply,
                                 const std::string& token = "the-token",
                                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return Run([&](AuthorClient& client) { return client.Call(command, expectsReply); }, token, timeout);
    }
    platform::Result<Reply> Run(const std::function<platform::Result<Reply>(AuthorClient&)>& calls,
                                const std::string& token = "the-token",
                                std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        author::Endpoint endpoint;
        endpoint.Port = link->Port();
        endpoint.Timeout = timeout;
        std::optional<platform::Result<Reply>> result;
        std::atomic<bool> done{false};
        std::thread caller([&] {
            AuthorClient client(endpoint, Secret(token));
            result.emplace(calls(client));
            done = true;
        });
        const bool finished = platform::testing::PollUntil([&] { return done.load(); }, [this] { Step(); },
                                                           timeout + std::chrono::seconds(10));
        caller.join();
        EXPECT_TRUE(finished);
        return *result;
    }

    std::unique_ptr<AuthoringLink> link;
    std::vector<std::string> seen;
};

TEST_F(AuthorClientTest, EachCallGetsItsOwnReply) {
    const struct {
        const char* cmd;
        bool success;
        const char* result;
        const char* error;
    } cases[] = {
        {"Ping", true, "Pong", ""},
        {"GetSceneState", true, R"(["GetSceneState"])", ""},
        {"Fail", false, "", R"(no "such" file)"},
    };
    for (const auto& c : cases) {
        auto reply = Call({{"cmd_", c.cmd}}, true);
        ASSERT_TRUE(reply.Ok()) << c.cmd << ": " << reply.Message();
        EXPECT_EQ(reply->Success, c.success) << c.cmd;
        EXPECT_EQ(reply->Result, c.result) << c.cmd;
        EXPECT_EQ(reply->Error, c.error) << c.cmd;
    }
    // The token went with each call and was taken out before the handler; the ids differ.
    ASSERT_EQ(seen.size(), 3u);
    std::vector<std::string> ids;
    for (const std::string& text : seen) {
        const JsonValue message = JsonValue::parse(text);
        EXPECT_FALSE(message.contains("token")) << text;
        ids.push_back(message.value("requestID", ""));
    }
    EXPECT_FALSE(ids[0].empty());
    EXPECT_NE(ids[0], ids[1]);
}

TEST_F(AuthorClientTest, ACommandWithoutAReplyIsConfirmedByAPing) {
    auto reply = Call({{"cmd_", "Stop"}, {"paused", true}}, false);
    ASSERT_TRUE(reply.Ok()) << reply.Message();
    EXPECT_TRUE(reply->Success);
    EXPECT_EQ(reply->Result, "");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(JsonValue::parse(seen[0]).value("cmd_", ""), "Stop");
    EXPECT_EQ(JsonValue::parse(seen[1]).value("cmd_", ""), "Ping");

    // Such a command's own error reply is its answer.
    auto refused = Call({{"cmd_", "Start"}, {"scriptURL", "../x"}}, false);
    ASSERT_TRUE(refused.Ok()) << refused.Message();
    EXPECT_FALSE(refused->Success);
    EXPECT_EQ(refused->Error, "invalid path");
}

TEST_F(AuthorClientTest, AManifestTheGameRefusesStartsNothing) {
    // The commands the game took, the pings after them aside (one may come after the reply).
    const auto commands = [this] {
        std::vector<std::string> names;
        for (const std::string& text : seen)
            if (const std::string cmd = JsonValue::parse(text).value("cmd_", ""); cmd != "Ping")
                names.push_back(cmd);
        seen.clear();
        return names;
    };
    auto refused = Run([](AuthorClient& client) { return client.StartManifest("", 1, 2, 3); });
    ASSERT_TRUE(refused.Ok()) << refused.Message();
    EXPECT_FALSE(refused->Success);
    EXPECT_EQ(refused->Error, "invalid base64");
    EXPECT_EQ(commands(), std::vector<std::string>{"LoadManifestBase64"});

    // A manifest taken is followed by its start, whose answer is the call's.
    auto started = Run([](AuthorClient& client) { return client.StartManifest("<manifest/>", 1, 2, 3); });
    ASSERT_TRUE(started.Ok()) << started.Message();
    EXPECT_EQ(started->Error, "invalid path");
    EXPECT_EQ(commands(), (std::vector<std::string>{"LoadManifestBase64", "Start"}));
}

TEST_F(AuthorClientTest, AWrongTokenTimesOutWithAMessage) {
    auto reply = Call({{"cmd_", "Ping"}}, true, "not-the-token", std::chrono::milliseconds(500));
    ASSERT_FALSE(reply.Ok());
    EXPECT_NE(
        reply.Message().find("no reply from 127.0.0.1:" + std::to_string(link->Port()) + " within 0.5 s"),
        std::string::npos)
        << reply.Message();
    EXPECT_TRUE(seen.empty());
}

TEST_F(AuthorClientTest, TheAnnouncerNamesTheDevice) {
    auto& announcer = CreateObject("TCPServer").AddComponent<game::TCPServer>();
    game::TCPServer::Options options;
    options.Port = 0;
    ASSERT_TRUE(announcer.StartListening(options).Ok());
    author::Endpoint endpoint;
    endpoint.Port = announcer.Port();
    auto name = AuthorClient::FindDevice(endpoint);
    ASSERT_TRUE(name.Ok()) << name.Message();
    EXPECT_EQ(*name, "Unknow");
}

TEST(AuthorClientReply, OnlyTheReplyFormIsRead) {
    const struct {
        const char* line;
        bool read;
        const char* result;
    } cases[] = {
        {R"({ "requestID" : "a-1", "success" : true, "result" : {"x" : " }"} })", true, R"({"x" : " }"})"},
        {R"({ "requestID" : "a\"1", "success" : true })", true, ""},
        {R"({"requestID":"a-1","success":true})", false, ""},
        {R"({ "requestID" : "a-1", "success" : false })", false, ""},
        {R"({ "requestID" : "a-1", "success" : true, "result" : 1)", false, ""},
        {"Pong", false, ""},
    };
    for (const auto& c : cases) {
        auto reply = AuthorClient::ParseReply(c.line);
        ASSERT_EQ(reply.has_value(), c.read) << c.line;
        if (reply) {
            EXPECT_EQ(reply->Result, c.result) << c.line;
        }
    }
    EXPECT_EQ(AuthorClient::ParseReply(R"({ "requestID" : "a\"1", "success" : true })")->RequestId, "a\"1");
}

}  // namespace
