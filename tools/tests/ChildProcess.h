// Test support for the tools' program tests: a child process, killed (and reaped) when it goes
// out of scope while still running, with its standard output on a pipe when started so.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace tools_testing {

struct Child {
    pid_t Pid = -1;
    int Out = -1;  // its standard output, when read through a pipe
    std::string Printed;

    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    Child(Child&& other) noexcept
        : Pid(std::exchange(other.Pid, -1)), Out(std::exchange(other.Out, -1)), Printed(std::move(other.Printed)) {}
    ~Child() {
        if (Out >= 0) close(Out);
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
        }
    }
    // The exit status once it ended within the time (128 + the signal when one ended it), else -1.
    int WaitFor(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(Pid, &status, WNOHANG) == Pid) {
                Pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    // Reads its output until it holds the text (or the output ends, or the time passes).
    bool ReadUntil(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (Printed.find(text) == std::string::npos && std::chrono::steady_clock::now() < until) {
            pollfd p{Out, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[256];
            const ssize_t got = read(Out, buffer, sizeof(buffer));
            if (got <= 0) break;
            Printed.append(buffer, static_cast<std::size_t>(got));
        }
        return Printed.find(text) != std::string::npos;
    }
};

// Runs the argument vector (the program first). Its errors go to errFile when one is given; its
// standard output to a pipe the Child reads when pipeOutput, else it is inherited. envp: the
// environment, or the test's own when null. Pid stays -1 when the pipe cannot be made.
inline Child StartChild(const std::vector<std::string>& args, const std::string& errFile = {},
                        bool pipeOutput = false, char* const* envp = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2] = {-1, -1};
    Child child;
    if (pipeOutput && pipe(out) != 0) return child;
    child.Pid = fork();
    if (child.Pid == 0) {
        if (pipeOutput) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
        }
        if (!errFile.empty()) {
            const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (err >= 0) dup2(err, 2);
        }
        if (envp)
            execve(argv[0], argv.data(), envp);
        else
            execv(argv[0], argv.data());
        _exit(127);
    }
    if (pipeOutput) {
        close(out[1]);
        child.Out = out[0];
    }
    return child;
}

// Whether the process has ended: gone, or a zombie no one has reaped yet.
inline bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto close = line.rfind(')');
    return close == std::string::npos || line.substr(close + 2, 1) == "Z";
}

}  // namespace tools_testing
