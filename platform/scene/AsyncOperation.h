// AsyncOperation: a scene load or unload in progress. The scene manager finishes it at step 3
// of a later frame; then IsDone turns true (Ok tells whether it worked) and the completion
// handlers run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::scene {

class AsyncOperation {
public:
    bool IsDone() const { return m_done; }
    // 0 until done, then 1.
    float Progress() const { return m_done ? 1.0f : 0.0f; }
    // Done and without error.
    bool Ok() const { return m_done && m_error.empty(); }
    const std::string& Error() const { return m_error; }
    // Runs when the operation finishes (at once when it already has).
    void OnCompleted(std::function<void(AsyncOperation&)> handler);

    // Scene manager use.
    void Finish(std::string error = {});

private:
    bool m_done = false;
    std::string m_error;
    std::vector<std::function<void(AsyncOperation&)>> m_handlers;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace platform::scene
