// The room server program: it refuses a non-loopback host, stops by itself when idle and
// cleanly on SIGTERM; scripts/standin.sh --room-server starts it beside the stand-in API server,
// prints an address that answers a Hello, and stops both by process id. Every process started
// here is stopped on every path.
#ifdef SORVANE_STANDIN_TOOL

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/realtime/NetServiceClient.h"
#include "tools/tests/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

// The build folder the stand-in program lies in (BUILD/tools/standin/sorvane-standin-server).
fs::path BuildDir() { return fs::path(SORVANE_STANDIN_TOOL).parent_path().parent_path().parent_path(); }
fs::path RoomServerProgram() { return BuildDir() / "tools" / "room-server" / "sorvane-room-server"; }

using tools_testing::Child;
using tools_testing::Ended;

// Runs the argument vector with its standard output on a pipe and its errors in errFile.
Child Start(const std::vector<std::string>& args, const std::string& errFile = "/dev/null") {
    return tools_testing::StartChild(args, errFile, true);
}

// Whether a network client at the address gets its Hello answered.
bool AnswersHello(const std::string& address) {
    struct Master : platform::realtime::ServiceCallbacks {
        bool connected = false;
        void OnConnectedToMaster() override { connected = true; }
    } master;
    platform::realtime::NetServiceClient client(address);
    client.SetUser("user-probe", "probe");
    client.AddCallbackTarget(&master);
    if (!client.ConnectToRegionMaster("jp")) return false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!master.connected && client.IsConnected() && std::chrono::steady_clock::now() < until) {
        client.SendOutgoingCommands();
        while (client.DispatchIncomingCommand()) {}
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    client.RemoveCallbackTarget(&master);
    return master.connected;
}

TEST(RoomServerProgram, RefusesAHostThatIsNotLoopback) {
    const fs::path err = fs::temp_directory_path() / ("room-server-err-" + std::to_string(getpid()));
    for (const char* host : {"0.0.0.0", "192.168.0.1"}) {
        Child server = Start({RoomServerProgram().string(), "--host", host}, err.string());
        EXPECT_EQ(server.WaitFor(std::chrono::seconds(20)), 1) << host;
        std::stringstream text;
        text << std::ifstream(err).rdbuf();
        EXPECT_NE(text.str().find("not a loopback address"), std::string::npos) << text.str();
    }
    fs::remove(err);
}

TEST(RoomServerProgram, StopsWhenIdleAndOnSigterm) {
    {
        Child idle = Start({RoomServerProgram().string(), "--exit-when-idle", "1"});
        ASSERT_TRUE(idle.ReadUntil("room server: tcp://127.0.0.1:")) << idle.Printed;
        EXPECT_EQ(idle.WaitFor(std::chrono::seconds(30)), 0);
    }
    Child server = Start({RoomServerProgram().string()});
    ASSERT_TRUE(server.ReadUntil("\n")) << server.Printed;
    const std::string prefix = "room server: ";
    ASSERT_EQ(server.Printed.rfind(prefix, 0), 0u) << server.Printed;
    const std::string address =
        server.Printed.substr(prefix.size(), server.Printed.find('\n') - prefix.size());
    EXPECT_TRUE(AnswersHello(address)) << address;
    kill(server.Pid, SIGTERM);
    EXPECT_TRUE(server.ReadUntil("room server: stopped")) << server.Printed;
    EXPECT_EQ(server.WaitFor(std::chrono::seconds(20)), 0);
}

TEST(RoomServerProgram, TheScriptStartsItBesideTheStandinAndStopsBoth) {
    const std::string script = std::string(SORVANE_SOURCE_DIR) + "/scripts/standin.sh";
    Child shell = Start({"/bin/bash", script, BuildDir().string(), "--room-server"});
    ASSERT_TRUE(shell.ReadUntil("Ctrl-C stops it")) << shell.Printed;
    // "room server: tcp://127.0.0.1:PORT (pid N)" and "stand-in API server: URL (pid M); ...".
    const std::string roomLine = "room server: ";
    const std::size_t at = shell.Printed.find(roomLine);
    ASSERT_NE(at, std::string::npos) << shell.Printed;
    const std::size_t space = shell.Printed.find(' ', at + roomLine.size());
    const std::string address = shell.Printed.substr(at + roomLine.size(), space - at - roomLine.size());
    const pid_t roomPid = std::stoi(shell.Printed.substr(shell.Printed.find("(pid ", at) + 5));
    const std::size_t standinAt = shell.Printed.find("stand-in API server: ");
    ASSERT_NE(standinAt, std::string::npos);
    const pid_t standinPid = std::stoi(shell.Printed.substr(shell.Printed.find("(pid ", standinAt) + 5));
    EXPECT_EQ(address.rfind("tcp://127.0.0.1:", 0), 0u) << address;
    EXPECT_TRUE(AnswersHello(address)) << address;

    kill(shell.Pid, SIGTERM);
    EXPECT_GE(shell.WaitFor(std::chrono::seconds(20)), 0);
    for (pid_t pid : {roomPid, standinPid}) {
        bool ended = false;
        for (int i = 0; i < 500 && !(ended = Ended(pid)); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(ended) << "a server outlived its script: " << pid;
        if (!ended) kill(pid, SIGKILL);
    }
}

}  // namespace

#endif
