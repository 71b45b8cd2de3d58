// The stand-in server program: it binds loopback only, writes the port it took to its port
// file, answers the token grant over HTTP and stops by itself once idle. Every server started
// here is stopped by its process id on every path.
#ifdef SORVANE_STANDIN_TOOL

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// A child process, killed (and reaped) when it goes out of scope while still running.
struct Child {
    pid_t Pid = -1;
    ~Child() {
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
    }
    // The exit status once it ended within the time, else -1.
    int WaitFor(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(Pid, &status, WNOHANG) == Pid) {
                Pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
};

Child Start(const std::vector<std::string>& args) {
    Child child;
    child.Pid = fork();
    if (child.Pid == 0) {
        std::vector<char*> argv{const_cast<char*>(SORVANE_STANDIN_TOOL)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(SORVANE_STANDIN_TOOL, argv.data());
        _exit(127);
    }
    return child;
}

std::size_t Append(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

TEST(StandinProgram, ServesTheTokenGrantOnItsPortAndStopsWhenIdle) {
    const auto dir = std::filesystem::temp_directory_path() / ("standin-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string portFile = (dir / "port").string();
    Child server = Start({"--listen", "127.0.0.1:0", "--port-file", portFile, "--exit-when-idle", "1"});
    ASSERT_GT(server.Pid, 0);
    std::string port;
    for (int i = 0; i < 200 && port.empty(); ++i) {
        std::ifstream(portFile) >> port;
        if (port.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(port.empty());

    CURL* curl = curl_easy_init();
    std::string body, headers;
    const std::string url = "http://127.0.0.1:" + port + "/oauth/token";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS,
                     "grant_type=password&client_id=2&username=u&password=p&scope=*");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, Append);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headers);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    ASSERT_EQ(code, CURLE_OK);
    EXPECT_NE(headers.find("X-Status: 1"), std::string::npos) << headers;
    EXPECT_NE(body.find("\"access_token\""), std::string::npos) << body;

    EXPECT_EQ(server.WaitFor(std::chrono::seconds(10)), 0);
    std::filesystem::remove_all(dir);
}

TEST(StandinProgram, RefusesAnAddressThatIsNotLoopback) {
    Child server = Start({"--listen", "0.0.0.0:0"});
    EXPECT_EQ(server.WaitFor(std::chrono::seconds(10)), 1);
}

}  // namespace

#endif
