/*
 * Drives the sends of one request as a loop of callbacks around a shared State. Run fills the
 * State and calls Send; a failed answer goes to Failed, which either starts ResendAfter on the
 * host or opens the modal, and both lead back to Send. The callbacks, the routine and the modal
 * hold the State by shared pointer, so it outlives Run for as long as one of them can still
 * continue the loop.
 */
#include "ui/RetrySchedule.h"

#include "data/MasterDataManager.h"
#include "platform/log/Log.h"
#include "ui/ModalFacade.h"

namespace game {

using platform::log::Log;
using platform::routine::Routine;
using platform::routine::Wait;

struct RetrySchedule::State {
    platform::Ref<platform::scene::Behaviour> host;
    std::string what;
    Attempt attempt;
    std::function<void()> onSuccess;
    int failures = 0;  // in a row, since the first send or the player's OK
    int sends = 0;     // numbers each send, so that only the newest one's answer counts
};

// 1 gives Delays[0], 1 s, and 3 gives Delays[2], 4 s; 0 and 4 give none, which also keeps the
// index in range.
std::optional<double> RetrySchedule::DelayAfter(int failures) {
    if (failures < 1 || failures > static_cast<int>(Delays.size())) return std::nullopt;
    return Delays[static_cast<std::size_t>(failures - 1)];
}

void RetrySchedule::Run(platform::scene::Behaviour& host, std::string what, Attempt attempt,
                        std::function<void()> onSuccess) {
    auto state = std::make_shared<State>();
    state->host = platform::Ref<platform::scene::Behaviour>(host);
    state->what = std::move(what);
    state->attempt = std::move(attempt);
    state->onSuccess = std::move(onSuccess);
    Send(state);
}

void RetrySchedule::Send(const std::shared_ptr<State>& state) {
    if (!state->host) return;
    const int send = ++state->sends;
    // Shared by the copies of take in both callbacks, so a report through one of them also blocks
    // the other.
    auto answered = std::make_shared<bool>(false);
    // A send answers once; an answer of an older send after a newer one started is dropped.
    auto take = [state, send, answered]() {
        if (*answered || send != state->sends) return false;
        *answered = true;
        return true;
    };
    state->attempt(
        [state, take] {
            if (!take() || !state->host) return;
            if (state->failures > 0)
                Log::Info("{} went through after {} failures", state->what, state->failures);
            // Moved out and cleared before the call, so the State no longer holds the callback
            // while it runs.
            auto done = std::move(state->onSuccess);
            state->onSuccess = nullptr;
            if (done) done();
        },
        [state, take] {
            if (take()) Failed(state);
        });
}

void RetrySchedule::Failed(const std::shared_ptr<State>& state) {
    platform::scene::Behaviour* host = state->host.Get();
    if (!host) return;
    ++state->failures;
    // The fourth failure in a row finds no delay and goes on to the modal.
    if (const auto delay = DelayAfter(state->failures)) {
        Log::Warning("{} failed ({} of {}); sending it again in {} s", state->what, state->failures,
                     Delays.size() + 1, *delay);
        host->StartRoutine(ResendAfter(state, *delay));
        return;
    }
    Log::Error("{} failed {} times; asking the player", state->what, state->failures);
    ModalFacade::ShowMessageModal(MasterDataManager::Localised("NETWORK_DEFAULT_ERROR"),
                                  MasterDataManager::Localised("TITLE_ERROR"), [state] {
                                      // The next failure counts as the first again and waits 1 s;
                                      // sends is not reset, so answers to earlier sends stay
                                      // stale.
                                      state->failures = 0;
                                      Send(state);
                                  });
}

// The State is taken by value because the routine's frame must own it across the wait.
Routine RetrySchedule::ResendAfter(std::shared_ptr<State> state, double seconds) {
    co_yield Wait::SecondsRealtime(seconds);
    Send(state);
}

}  // namespace game
