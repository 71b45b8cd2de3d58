// The authoring link over 127.0.0.1 (port 0): a message with the token reaches the handler on
// the main thread without its token member and the reply comes back as one line; two objects in
// one write are two messages; messages with no token, a wrong one or no object get nothing and
// one log line each that shows no token, wrong or right (a token of one letter found in the
// blanking mark too); without a token the link does not start, a second start changes nothing;
// a second tool waits until the first leaves; a message past the cap drops its connection; and
// a link destroyed with a message on its way to the main thread joins its thread and answers
// nothing.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/AuthoringLink.h"
#include "devtools/testing/SocketClient.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/testing/TestEngine.h"

namespace {

using game::AuthoringLink;
using game::testing::SocketClient;
using platform::Secret;

constexpr const char* kToken = "pairing-0123456789";

class AuthoringLinkTest : public platform::testing::TestEngine {
protected:
    // The handler records each message and whether it ran on the main thread, and answers
    // "reply:<cmd_>" for a message that has a "cmd_".
    std::unique_ptr<AuthoringLink> MakeLink(std::size_t maxBytes = 1024 * 1024) {
        auto link =
            std::make_unique<AuthoringLink>([this](const std::string& text) -> std::optional<std::string> {
                received.push_back(text);
                onMainThread = onMainThread && platform::MainThreadDispatcher::Instance().IsMainThread();
                const std::size_t at = text.find("\"cmd_\":\"");
                if (at == std::string::npos) return std::nullopt;
                const std::size_t from = at + 8;
                return "{ \"reply\" :\n \"" + text.substr(from, text.find('"', from) - from) + "\" }";
            });
        AuthoringLink::Options options;
        options.Port = 0;
        options.Token = Secret(kToken);
        options.MaxMessageBytes = maxBytes;
        auto started = link->Start(std::move(options));
        EXPECT_TRUE(started.Ok()) << (started.Ok() ? "" : started.Message());
        return link;
    }
    static std::string Message(const std::string& cmd, const std::string& token = kToken) {
        return R"({"cmd_":")" + cmd + R"(","requestID":"1","token":")" + token + R"("})";
    }
    // Reads one line, running frames (the main thread's queue) meanwhile.
    std::string Line(SocketClient& client) {
        EXPECT_TRUE(client.ReadUntil([](const std::string& r) { return r.find('\n') != std::string::npos; },
                                     [this] { Step(); }))
            << "no reply; log:\n"
            << Log().Tail();
        return client.TakeLine();
    }

    std::vector<std::string> received;
    bool onMainThread = true;
};

TEST_F(AuthoringLinkTest, AMessageWithTheTokenIsAnsweredOnTheMainThreadAsOneLine) {
    auto link = MakeLink();
    SocketClient tool;
    ASSERT_TRUE(tool.Connect(link->Port()));
    // Two objects in one write, the second split over two more writes.
    const std::string second = Message("Pause");
    ASSERT_TRUE(tool.Write(Message("Ping") + second.substr(0, 10)));
    ASSERT_TRUE(tool.Write(second.substr(10)));
    EXPECT_EQ(Line(tool), R"({ "reply" :  "Ping" })");
    EXPECT_EQ(Line(tool), R"({ "reply" :  "Pause" })");
    ASSERT_EQ(received.size(), 2u);
    // The token member is gone; the rest keeps its order.
    EXPECT_EQ(received[0], R"({"cmd_":"Ping","requestID":"1"})");
    EXPECT_TRUE(onMainThread);
}

TEST_F(AuthoringLinkTest, MessagesWithoutTheRightTokenGetNothing) {
    auto link = MakeLink();
    SocketClient tool;
    ASSERT_TRUE(tool.Connect(link->Port()));
    const struct {
        std::string text;
        const char* logged;
    } refused[] = {
        {R"({"cmd_":"Stop","requestID":"1"})", "with no token"},
        {Message("Stop", "pairing-0123456788"), "with a wrong token"},
        {Message("Stop", std::string(kToken) + "x"), "with a wrong token"},
        {R"({"cmd_":"Stop","token":12})", "with a wrong token"},
        {R"({"cmd_":"Stop","token":"pairing-0123456789")"
         "\x01"
         R"(})",
         "no JSON object"},
    };
    for (const auto& r : refused) ASSERT_TRUE(tool.Write(r.text));
    // The link takes messages in order: the answer to this one means the others were dropped.
    ASSERT_TRUE(tool.Write(Message("Ping")));
    EXPECT_EQ(Line(tool), R"({ "reply" :  "Ping" })");
    EXPECT_EQ(tool.Received(), "");
    ASSERT_EQ(received.size(), 1u);
    for (const auto& r : refused) EXPECT_TRUE(Log().Contains(r.logged)) << r.logged;
    // Neither a wrong token nor the right one in a message that does not parse is logged.
    EXPECT_FALSE(Log().Contains("0123456788")) << Log().Tail();
    EXPECT_FALSE(Log().Contains(kToken)) << Log().Tail();
}

TEST_F(AuthoringLinkTest, ATokenFoundInItsOwnMarkIsBlankedOnce) {
    // Each of these letters is in "<redacted>" as well; the text is no object, so it is logged.
    for (const char* token : {"e", "d", "<"}) {
        Log().Clear();
        EXPECT_FALSE(AuthoringLink::Admit(std::string("x") + token + "y" + token, Secret(token)));
        EXPECT_TRUE(Log().Contains("x<redacted>y<redacted>")) << token << "\n" << Log().Tail();
    }
}

TEST_F(AuthoringLinkTest, ASecondStartKeepsTheRunningLinkAndItsToken) {
    auto link = MakeLink();
    const std::uint16_t port = link->Port();
    AuthoringLink::Options again;
    again.Port = 0;
    again.Token = Secret("another-token");
    EXPECT_FALSE(link->Start(std::move(again)).Ok());
    EXPECT_TRUE(link->Running());
    EXPECT_EQ(link->Port(), port);
    SocketClient tool;
    ASSERT_TRUE(tool.Connect(port));
    ASSERT_TRUE(tool.Write(Message("Stop", "another-token")));
    ASSERT_TRUE(tool.Write(Message("Ping")));
    EXPECT_EQ(Line(tool), R"({ "reply" :  "Ping" })");
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(AuthoringLinkTest, NoTokenNoLink) {
    AuthoringLink link([](const std::string&) { return std::optional<std::string>("x"); });
    AuthoringLink::Options options;
    options.Port = 0;
    EXPECT_FALSE(link.Start(options).Ok());
    EXPECT_FALSE(link.Running());
    EXPECT_TRUE(Log().Contains("no pairing token is set"));
}

TEST_F(AuthoringLinkTest, ASecondToolWaitsForTheFirst) {
    auto link = MakeLink();
    SocketClient first;
    SocketClient second;
    ASSERT_TRUE(first.Connect(link->Port()));
    ASSERT_TRUE(first.Write(Message("One")));
    EXPECT_EQ(Line(first), R"({ "reply" :  "One" })");
    ASSERT_TRUE(second.Connect(link->Port()));
    ASSERT_TRUE(second.Write(Message("Two")));
    ASSERT_TRUE(first.Write(Message("Three")));
    EXPECT_EQ(Line(first), R"({ "reply" :  "Three" })");
    EXPECT_EQ(second.ReadAvailable(), "");
    first.Close();
    EXPECT_EQ(Line(second), R"({ "reply" :  "Two" })");
}

TEST_F(AuthoringLinkTest, AMessagePastTheCapDropsTheConnection) {
    auto link = MakeLink(64);
    SocketClient tool;
    ASSERT_TRUE(tool.Connect(link->Port()));
    ASSERT_TRUE(tool.Write(R"({"cmd_":"Ping","pad":")" + std::string(100, 'x') + "\"}"));
    EXPECT_TRUE(tool.ReadUntil([&](const std::string&) { return tool.PeerClosed(); }, [this] { Step(); }));
    // The next tool is served.
    SocketClient next;
    ASSERT_TRUE(next.Connect(link->Port()));
    ASSERT_TRUE(next.Write(Message("Ping")));
    EXPECT_EQ(Line(next), R"({ "reply" :  "Ping" })");
    // The listener thread's lines reach the log's listeners through the main thread.
    EXPECT_TRUE(Log().Contains("larger than 64 bytes"));
}

TEST_F(AuthoringLinkTest, DestroyedWithAMessageOnItsWayItJoinsAndAnswersNothing) {
    auto link = MakeLink();
    SocketClient tool;
    ASSERT_TRUE(tool.Connect(link->Port()));
    ASSERT_TRUE(tool.Write(Message("Ping")));
    // Wait for the hand-over to be queued, without running it.
    ASSERT_TRUE(tool.ReadUntil([&](const std::string&) { return link->PendingMessages() > 0; }));
    link.reset();
    EXPECT_TRUE(tool.ReadUntil([&](const std::string&) { return tool.PeerClosed(); }));
    Frames(2);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(tool.Received(), "");
}

}  // namespace
