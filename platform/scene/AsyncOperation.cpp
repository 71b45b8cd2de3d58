/*
 * Completes an operation once, running queued handlers in registration order and later ones at
 * once.
 */
#include "platform/scene/AsyncOperation.h"

#include <exception>

#include "platform/log/Log.h"

namespace platform::scene {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> handler) {
    if (!handler) return;
    if (m_done) {
        handler(*this);
        return;
    }
    m_handlers.push_back(std::move(handler));
}

void AsyncOperation::Finish(std::string error) {
    if (m_done) return;
    // Set before the handlers run, so one that calls OnCompleted is served at once and a nested
    // Finish does nothing.
    m_done = true;
    m_error = std::move(error);
    auto handlers = std::move(m_handlers);
    m_handlers.clear();
    for (auto& h : handlers) {
        try {
            h(*this);
        } catch (const std::exception& e) {
            log::Log::Exception("Exception in a scene operation handler: {}", e.what());
        }
    }
}

}  // namespace platform::scene
