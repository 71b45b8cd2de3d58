// MainThreadDispatcher: the one way code on another thread hands work to the main thread.
// Any thread posts a function; the engine drains the queue in step 2 of the frame loop.
// The log uses it to raise MessageReceived on the main thread.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

class MainThreadDispatcher {
public:
    // Process-wide, so a thread that outlives the engine still posts into valid memory.
    static MainThreadDispatcher& Instance();

    // Any thread. The function runs on the main thread in the next drain.
    void Post(std::function<void()> fn);

    // The engine binds the thread that constructs it; Detach forgets it and drops what is
    // still queued, since no main loop will run it.
    void AttachToCurrentThread();
    void Detach();
    // True on the main thread, and on every thread while no engine is attached.
    bool IsMainThread() const;

    // Main thread (step 2). Runs what was queued before the call; functions posted while it
    // runs wait for the next drain. A function that throws ends alone; its message goes to
    // onException (the core has no log of its own). Returns how many functions ran.
    int Drain(const std::function<void(const std::string&)>& onException = {});

    int PendingCount() const;

private:
    MainThreadDispatcher() = default;

    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_queue;
    std::atomic<std::thread::id> m_mainThread{};
};

}  // namespace platform
