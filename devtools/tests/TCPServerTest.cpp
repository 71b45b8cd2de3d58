// The announcer over 127.0.0.1 (port 0): the device's name announced on every connect, escaped
// with "?" for each character outside ASCII; "Play" handed to the main thread and on to the
// game's start from the local asset server only for an address on this machine; texts framed
// by the splitter (two in one write are two, one over two writes is one) and a text that is no
// JSON object logged as a parse error; a second computer waits for the first; peers outside
// the allow list refused; and the component's destruction joining its thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "devtools/TCPServer.h"
#include "devtools/testing/FakeDebugRoads.h"
#include "devtools/testing/SocketClient.h"
#include "platform/scene/World.h"
#include "platform/testing/PollUntil.h"

namespace {

using game::TCPServer;
using game::testing::SocketClient;

constexpr const char* kAnnounced = R"({"deviceName":"Unknow"})";

class TCPServerTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        roads.Install();
        TCPServer::deviceName = "Unknow";
    }
    void TearDown() override {
        TCPServer::deviceName = "Unknow";
        GameTestEngine::TearDown();
    }
    TCPServer& Start(std::vector<std::string> allowedPeers = {}) {
        TCPServer& server = CreateObject("TCPServer").AddComponent<TCPServer>();
        TCPServer::Options options;
        options.Port = 0;
        options.AllowedPeers = std::move(allowedPeers);
        auto started = server.StartListening(options);
        EXPECT_TRUE(started.Ok()) << (started.Ok() ? "" : started.Message());
        return server;
    }
    bool Announced(SocketClient& client) {
        const bool got = client.ReadUntil([](const std::string& r) { return r.size() >= 23; });
        EXPECT_EQ(client.Received(), kAnnounced);
        client.ClearReceived();
        return got;
    }
    // Runs frames until the fake has seen n calls (the listener thread runs in real time).
    bool Calls(std::size_t n) {
        return platform::testing::PollUntil([&] { return roads.calls.size() >= n; }, [this] { Step(); },
                                            std::chrono::seconds(10));
    }
    game::FakeDebugRoads roads;
};

TEST(TCPServerName, TheAnnouncementIsEscapedAsciiJson) {
    const struct {
        const char* name;
        const char* json;
    } cases[] = {
        {"Unknow", R"({"deviceName":"Unknow"})"},
        {"Zo\xC3\xAB's PC", R"({"deviceName":"Zo?'s PC"})"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", R"({"deviceName":"??"})"},
        {"say \"hi\" \\ now", R"({"deviceName":"say \"hi\" \\ now"})"},
        {"tab\there\n", R"({"deviceName":"tab\u0009here\u000a"})"},
    };
    for (const auto& c : cases) {
        TCPServer::deviceName = c.name;
        EXPECT_EQ(TCPServer::DeviceNameJson(), c.json) << c.name;
    }
    TCPServer::deviceName = "Unknow";
}

TEST_F(TCPServerTest, EveryConnectIsAnnouncedAndPlayReachesTheGameOnTheMainThread) {
    Start();
    SocketClient computer;
    ASSERT_TRUE(computer.Connect(TCPServer::Instance()->Port()));
    ASSERT_TRUE(Announced(computer));
    // One write, two texts; then one text over two writes.
    ASSERT_TRUE(computer.Write(R"({"msgType":"Play","url":"http://127.0.0.1:8000/drama","langCode":"ja"})"
                               R"({"msgType":"Hello"})"));
    ASSERT_TRUE(computer.Write(R"({"msgType":"Play","url":"https://local)"));
    ASSERT_TRUE(computer.Write(R"(host/x","langCode":"en"})"));
    ASSERT_TRUE(Calls(2)) << Log().Tail();
    EXPECT_EQ(roads.calls, (std::vector<std::string>{"StartOnLocalServer:http://127.0.0.1:8000/drama|ja",
                                                     "StartOnLocalServer:https://localhost/x|en"}));
    EXPECT_TRUE(Log().Contains("client message received as: {\"msgType\":\"Hello\"}"));

    // A reconnect is announced again.
    computer.Close();
    ASSERT_TRUE(computer.Connect(TCPServer::Instance()->Port()));
    EXPECT_TRUE(Announced(computer));
}

TEST_F(TCPServerTest, AddressesOffThisMachineAndBrokenTextsStartNothing) {
    Start();
    SocketClient computer;
    ASSERT_TRUE(computer.Connect(TCPServer::Instance()->Port()));
    ASSERT_TRUE(Announced(computer));
    ASSERT_TRUE(computer.Write(R"({"msgType":"Play","url":"http://192.0.2.7/drama","langCode":"ja"})"));
    ASSERT_TRUE(computer.Write(R"({"msgType":"Play","url":"file:///etc/passwd","langCode":"ja"})"));
    ASSERT_TRUE(computer.Write(R"({"msgType":"Play","url":})"));
    ASSERT_TRUE(computer.Write(R"({"url":"http://127.0.0.1/"})"));
    // Handled in order: once this one has started, the ones before it were handled.
    ASSERT_TRUE(computer.Write(R"({"msgType":"Play","url":"http://127.0.0.1/last","langCode":"en"})"));
    ASSERT_TRUE(Calls(1)) << Log().Tail();
    Frames(2);
    EXPECT_EQ(roads.calls, (std::vector<std::string>{"StartOnLocalServer:http://127.0.0.1/last|en"}));
    EXPECT_TRUE(Log().Contains("Json parse error:the address http://192.0.2.7/drama is not"));
    EXPECT_TRUE(Log().Contains("Json parse error:the address file:///etc/passwd is not"));
    EXPECT_TRUE(Log().Contains("Json parse error:not JSON Json:{\"msgType\":\"Play\",\"url\":}"));
}

TEST_F(TCPServerTest, ASecondComputerWaitsForTheFirst) {
    Start();
    SocketClient first;
    SocketClient second;
    ASSERT_TRUE(first.Connect(TCPServer::Instance()->Port()));
    ASSERT_TRUE(Announced(first));
    ASSERT_TRUE(second.Connect(TCPServer::Instance()->Port()));
    // A round trip of the first after the second connected: the second is still not served.
    ASSERT_TRUE(first.Write(R"({"msgType":"Play","url":"http://127.0.0.1/a","langCode":"en"})"));
    ASSERT_TRUE(Calls(1));
    EXPECT_EQ(second.ReadAvailable(), "");
    first.Close();
    EXPECT_TRUE(Announced(second));
}

TEST_F(TCPServerTest, PeersOffTheAllowListAreRefused) {
    Start({"192.0.2.1"});
    SocketClient computer;
    ASSERT_TRUE(computer.Connect(TCPServer::Instance()->Port()));
    EXPECT_TRUE(computer.ReadUntil([&](const std::string&) { return computer.PeerClosed(); }));
    EXPECT_EQ(computer.Received(), "");
    EXPECT_TRUE(platform::testing::PollUntil([&] { return Log().Contains("from 127.0.0.1 is refused"); },
                                             [this] { Step(); }, std::chrono::seconds(10)));
}

TEST_F(TCPServerTest, DestroyingTheComponentStopsAndJoinsTheListener) {
    TCPServer& server = Start();
    SocketClient computer;
    ASSERT_TRUE(computer.Connect(server.Port()));
    ASSERT_TRUE(Announced(computer));
    ASSERT_TRUE(computer.Write(R"({"msgType":"Play","url":"http://127.0.0.1/a","langCode":"en"})"));
    // Received, and on its way to the main thread, when the component goes.
    ASSERT_TRUE(computer.ReadUntil([&](const std::string&) { return server.QueuedMessages() == 1; }));
    platform::scene::World::Current().DestroyImmediate(server.GetGameObject());
    EXPECT_EQ(TCPServer::Instance(), nullptr);
    EXPECT_TRUE(computer.ReadUntil([&](const std::string&) { return computer.PeerClosed(); }));
    // The hand-over finds no component and starts nothing.
    Frames(3);
    EXPECT_TRUE(roads.calls.empty());
}

}  // namespace
