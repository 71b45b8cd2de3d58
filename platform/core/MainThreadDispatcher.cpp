/*
 * Carries functions from posting threads to the thread that drains them. The mutex guards the
 * queue alone: Drain and Detach swap the queue out under it, then run or destroy the functions
 * unlocked, so a function or a captured destructor may call Post without deadlock.
 */
#include "platform/core/MainThreadDispatcher.h"

#include <exception>

namespace platform {

MainThreadDispatcher& MainThreadDispatcher::Instance() {
    static MainThreadDispatcher instance;
    return instance;
}

void MainThreadDispatcher::Post(std::function<void()> fn) {
    // An empty function would throw when drained, so it is dropped here.
    if (!fn) return;
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(fn));
}

void MainThreadDispatcher::AttachToCurrentThread() { m_mainThread.store(std::this_thread::get_id()); }

void MainThreadDispatcher::Detach() {
    m_mainThread.store(std::thread::id{});
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_queue);
    }
    // Captured state is released here, outside the lock.
}

bool MainThreadDispatcher::IsMainThread() const {
    // One load serves both comparisons, so a concurrent attach or detach can't mix two states.
    std::thread::id main = m_mainThread.load();
    return main == std::thread::id{} || main == std::this_thread::get_id();
}

int MainThreadDispatcher::Drain(const std::function<void(const std::string&)>& onException) {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(m_mutex);
        batch.swap(m_queue);
    }
    for (auto& fn : batch) {
        try {
            fn();
        } catch (const std::exception& e) {
            if (onException) onException(e.what());
        } catch (...) {
            if (onException) onException("unknown exception");
        }
    }
    // Functions that threw are counted too.
    return static_cast<int>(batch.size());
}

int MainThreadDispatcher::PendingCount() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_queue.size());
}

}  // namespace platform
