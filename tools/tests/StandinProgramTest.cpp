// The stand-in server program: it binds loopback only, refuses a port it cannot bind as given
// and a minimum application version that is no dotted number,
// writes the port it took to its port file, answers the token grant over HTTP and stops by
// itself once idle, and once the script that started it is killed. It starts from its state
// file, or from the seed when the file is broken; each login name is a user of its own; with
// --group-only it lists the group demo's package alone and the tutorial is done; with --cleared
// the solo login lands on the title, and the house ads' pictures of the seed are served from its
// store. Every server started here is stopped by its process id on every path.
#ifdef SORVANE_STANDIN_TOOL

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/tests/ChildProcess.h"
#include "tools/tests/HandlerBatch.h"

namespace {

using tools_testing::Child;
using tools_testing::Ended;

// The program with the arguments; its error output goes to errFile when one is given.
Child Start(const std::vector<std::string>& args, const std::string& errFile = {}) {
    std::vector<std::string> argv{SORVANE_STANDIN_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return tools_testing::StartChild(argv, errFile);
}

std::size_t Append(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// The port the program wrote to its port file within four seconds; empty when none came.
std::string WaitForPort(const std::string& portFile) {
    std::string port;
    for (int i = 0; i < 200 && port.empty(); ++i) {
        std::ifstream(portFile) >> port;
        if (port.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return port;
}

// A password grant over HTTP for the login name: whether it was answered, with the headers and
// the body.
bool PostTokenGrant(const std::string& port, std::string& headers, std::string& body,
                    const std::string& login = "u") {
    CURL* curl = curl_easy_init();
    const std::string url = "http://127.0.0.1:" + port + "/oauth/token";
    const std::string form = "grant_type=password&client_id=2&username=" + login + "&password=p&scope=*";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headers);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return code == CURLE_OK;
}

TEST(StandinProgram, ServesTheTokenGrantOnItsPortAndStopsWhenIdle) {
    const auto dir = std::filesystem::temp_directory_path() / ("standin-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string portFile = (dir / "port").string();
    Child server = Start({"--listen", "127.0.0.1:0", "--port-file", portFile, "--exit-when-idle", "1"});
    ASSERT_GT(server.Pid, 0);
    const std::string port = WaitForPort(portFile);
    ASSERT_FALSE(port.empty());

    std::string body, headers;
    ASSERT_TRUE(PostTokenGrant(port, headers, body));
    EXPECT_NE(headers.find("X-Status: 1"), std::string::npos) << headers;
    EXPECT_NE(body.find("\"access_token\""), std::string::npos) << body;

    EXPECT_EQ(server.WaitFor(std::chrono::seconds(10)), 0);
    std::filesystem::remove_all(dir);
}

TEST(StandinProgram, StartsFromItsStateFileOrFromTheSeedWhenTheFileIsBroken) {
    struct Case {
        const char* name;
        const char* file;
        const char* isInit;   // as the token answer shows it
        const char* printed;  // on the error output; null: nothing about the state
    };
    const Case cases[] = {
        {"a returning player", R"({"version": 1, "is_init": 1, "finished_tutorial": true})", "\"is_init\":1",
         nullptr},
        {"a broken file", R"({"version": 1, "is_init)", "\"is_init\":0", "state file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir =
            std::filesystem::temp_directory_path() / ("standin-state-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        const std::string portFile = (dir / "port").string();
        const std::string stateFile = (dir / "state.json").string();
        const std::string errFile = (dir / "stderr").string();
        std::ofstream(stateFile) << c.file;
        Child server = Start({"--listen", "127.0.0.1:0", "--port-file", portFile, "--exit-when-idle", "1",
                              "--state-file", stateFile},
                             errFile);
        ASSERT_GT(server.Pid, 0);
        const std::string port = WaitForPort(portFile);
        ASSERT_FALSE(port.empty());
        std::string body, headers;
        ASSERT_TRUE(PostTokenGrant(port, headers, body));
        EXPECT_NE(body.find(c.isInit), std::string::npos) << body;
        EXPECT_EQ(server.WaitFor(std::chrono::seconds(10)), 0);
        std::stringstream err;
        err << std::ifstream(errFile).rdbuf();
        if (c.printed) {
            EXPECT_NE(err.str().find(c.printed), std::string::npos) << err.str();
            EXPECT_NE(err.str().find(stateFile), std::string::npos) << err.str();
        } else {
            EXPECT_EQ(err.str().find("state file"), std::string::npos) << err.str();
        }
        std::filesystem::remove_all(dir);
    }
}

TEST(StandinProgram, RefusesAnAddressThatIsNotLoopback) {
    Child server = Start({"--listen", "0.0.0.0:0"});
    EXPECT_EQ(server.WaitFor(std::chrono::seconds(10)), 1);
}

TEST(StandinProgram, RefusesAPortOutsideTheRangeWithAClearMessage) {
    const auto dir = std::filesystem::temp_directory_path() / ("standin-ports-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string errFile = (dir / "stderr").string();
    for (const char* port : {"99999", "65536", "-1", "80x", ""}) {
        SCOPED_TRACE(port);
        Child server = Start({"--listen", std::string("127.0.0.1:") + port}, errFile);
        EXPECT_EQ(server.WaitFor(std::chrono::seconds(10)), 2);
        std::stringstream err;
        err << std::ifstream(errFile).rdbuf();
        EXPECT_NE(err.str().find("from 0 to 65535"), std::string::npos) << err.str();
    }
    std::filesystem::remove_all(dir);
}

TEST(StandinProgram, EachLoginNameIsAUserOfItsOwn) {
    const auto dir = std::filesystem::temp_directory_path() / ("standin-users-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string portFile = (dir / "port").string();
    const std::string stateFile = (dir / "state.json").string();
    std::ofstream(stateFile) << R"({"version": 1, "is_init": 1, "finished_tutorial": true})";
    Child server = Start({"--listen", "127.0.0.1:0", "--port-file", portFile, "--exit-when-idle", "1",
                          "--state-file", stateFile});
    ASSERT_GT(server.Pid, 0);
    const std::string port = WaitForPort(portFile);
    ASSERT_FALSE(port.empty());
    // The first login takes the returning player's part; another is a new player.
    for (const auto& [login, isInit] : {std::pair{"first", "\"is_init\":1"}, std::pair{"second", "\"is_init\":0"},
                                        std::pair{"first", "\"is_init\":1"}}) {
        SCOPED_TRACE(login);
        std::string body, headers;
        ASSERT_TRUE(PostTokenGrant(port, headers, body, login));
        EXPECT_NE(body.find(isInit), std::string::npos) << body;
    }
    EXPECT_EQ(server.WaitFor(std::chrono::seconds(10)), 0);
    std::filesystem::remove_all(dir);
}

// One call in a batch over HTTP with the bearer: its answer, nil when refused or unanswered.
platform::Value PostCall(const std::string& port, const std::string& bearer, const platform::Value& call) {
    CURL* curl = curl_easy_init();
    const std::string url = "http://127.0.0.1:" + port + "/api";
    const std::string body = standin_test::PackedBatch({call});
    std::string answer;
    curl_slist* headers = curl_slist_append(nullptr, ("Authorization: " + bearer).c_str());
    headers = curl_slist_append(headers, "Content-Type: application/x-msgpack");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    const std::string* id = call["id"].GetString();
    return code == CURLE_OK && id ? standin_test::AnswerOf(answer)[*id] : platform::Value();
}

// A server started with one option beside its port options, with the bearer of a device's
// token; no bearer (the failure reported) when it did not come up.
struct TokenServer {
    Child Server;
    std::string Port;
    std::string Bearer;
};
TokenServer StartWithToken(const std::filesystem::path& dir, const std::string& option) {
    std::filesystem::create_directories(dir);
    const std::string portFile = (dir / "port").string();
    TokenServer s{
        Start({"--listen", "127.0.0.1:0", "--port-file", portFile, "--exit-when-idle", "1", option}), {}, {}};
    if (s.Server.Pid <= 0) {
        ADD_FAILURE() << "the server did not start";
        return s;
    }
    s.Port = WaitForPort(portFile);
    std::string headers, body;
    const auto at = s.Port.empty() || !PostTokenGrant(s.Port, headers, body, "device")
                        ? std::string::npos
                        : body.find("standin-token-");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no token from the server on port '" << s.Port << "': " << body;
        return s;
    }
    s.Bearer = "Bearer " + body.substr(at, body.find('"', at) - at);
    return s;
}

TEST(StandinProgram, TheGroupOnlyServerListsTheGroupDemoAloneWithTheTutorialDone) {
    using platform::Value;
    const auto dir = std::filesystem::temp_directory_path() / ("standin-group-" + std::to_string(getpid()));
    TokenServer started = StartWithToken(dir, "--group-only");
    ASSERT_FALSE(started.Bearer.empty());
    Child& server = started.Server;
    const std::string& port = started.Port;
    const std::string& bearer = started.Bearer;
    const Value packages = PostCall(
        port, bearer, standin_test::CallMap("020008", {{"package_name", Value("net.sorvane.demo")}}));
    ASSERT_TRUE(packages.IsArray());
    ASSERT_EQ(packages.AsArray().size(), 1u);
    EXPECT_EQ(packages.AsArray()[0]["package_name"].AsString(), "net.sorvane.groupdemo");
    const Value login =
        PostCall(port, bearer, standin_test::CallMap("010001", {{"account_id", Value("device")}}));
    EXPECT_EQ(login["is_finish_tutorial"].AsInt(), 1);
    EXPECT_EQ(server.WaitFor(std::chrono::seconds(10)), 0);
    std::filesystem::remove_all(dir);
}

// A GET of the path: the status (0 when nothing answered) and the body.
long Get(const std::string& port, const std::string& path, std::string& body) {
    CURL* curl = curl_easy_init();
    const std::string url = "http://127.0.0.1:" + port + path;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return status;
}

TEST(StandinProgram, TheClearedServerSendsTheSoloLoginToTheTitleAndServesTheAdPictures) {
    using platform::Value;
    const auto dir = std::filesystem::temp_directory_path() / ("standin-cleared-" + std::to_string(getpid()));
    TokenServer started = StartWithToken(dir, "--cleared");
    ASSERT_FALSE(started.Bearer.empty());
    Child& server = started.Server;
    const std::string& port = started.Port;
    const std::string& bearer = started.Bearer;
    const Value confirm = PostCall(
        port, bearer,
        standin_test::CallMap(
            "010008", {{"drama_id", Value("1")}, {"app_version", Value("1.0.0")}, {"os_type", Value("1")}}));
    EXPECT_EQ(confirm["player_data"]["is_clear"].AsInt(), 1);
    EXPECT_FALSE(confirm["is_exist_scenario_save_data"].AsBool(true));

    const Value ads = PostCall(port, bearer, standin_test::CallMap("010004", {}))["dramas"];
    ASSERT_TRUE(ads.IsArray());
    ASSERT_FALSE(ads.AsArray().empty());
    const std::string image = ads.AsArray()[0]["image"].AsString();
    const std::string base = "http://127.0.0.1:" + port;
    ASSERT_EQ(image.rfind(base + "/store/", 0), 0u) << image;
    std::string picture;
    EXPECT_EQ(Get(port, image.substr(base.size()), picture), 200);
    EXPECT_EQ(picture.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(server.WaitFor(std::chrono::seconds(10)), 0);
    std::filesystem::remove_all(dir);
}

TEST(StandinProgram, RefusesAMinimumAppVersionThatIsNotDottedNumbers) {
    const auto dir = std::filesystem::temp_directory_path() / ("standin-version-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string errFile = (dir / "stderr").string();
    for (const char* version : {"1.x", "1..2", "", "-1"}) {
        SCOPED_TRACE(version);
        Child server = Start({"--min-app-version", version, "--listen", "127.0.0.1:0"}, errFile);
        EXPECT_EQ(server.WaitFor(std::chrono::seconds(10)), 2);
        std::stringstream err;
        err << std::ifstream(errFile).rdbuf();
        EXPECT_NE(err.str().find("--min-app-version needs numbers"), std::string::npos) << err.str();
    }
    std::filesystem::remove_all(dir);
}

TEST(StandinProgram, TheScriptsServerEndsWhenTheScriptIsKilled) {
    const std::filesystem::path build =
        std::filesystem::path(SORVANE_STANDIN_TOOL).parent_path().parent_path().parent_path();
    const std::string script = std::string(SORVANE_SOURCE_DIR) + "/scripts/standin.sh";
    // The killed script leaves its working folder behind: it goes in one removed here.
    struct Folder {
        std::filesystem::path Path =
            std::filesystem::temp_directory_path() / ("standin-script-" + std::to_string(getpid()));
        Folder() { std::filesystem::create_directories(Path); }
        ~Folder() { std::filesystem::remove_all(Path); }
    } temp;
    // The environment is made before the fork: the child only redirects and runs the script.
    std::vector<std::string> env{"TMPDIR=" + temp.Path.string()};
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("TMPDIR=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    Child shell = tools_testing::StartChild({"/bin/bash", script, build.string()}, {}, true, envp.data());
    ASSERT_GT(shell.Pid, 0);
    // "stand-in API server: URL (pid N); Ctrl-C stops it" once the server is up.
    pid_t server = -1;
    const std::string& printed = shell.Printed;
    if (shell.ReadUntil("Ctrl-C stops it", std::chrono::seconds(20)))
        if (const auto at = printed.find("(pid "); at != std::string::npos) server = std::stoi(printed.substr(at + 5));
    ASSERT_GT(server, 0) << printed;

    kill(shell.Pid, SIGKILL);
    EXPECT_EQ(shell.WaitFor(std::chrono::seconds(10)), 128 + SIGKILL);
    bool ended = false;
    for (int i = 0; i < 250 && !(ended = Ended(server)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(ended) << "the server outlived its script";
    if (!ended) kill(server, SIGKILL);
}

}  // namespace

#endif
