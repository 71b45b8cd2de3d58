/*
 * Collects reset callbacks in one list and runs them in the order they were added.
 */
#include "platform/core/StaticRegistry.h"

#include <vector>

namespace platform {

namespace {
std::vector<std::function<void()>>& Resets() {
    // Built on first use, so Add works during static initialisation in whatever order the units
    // start.
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

void StaticRegistry::Add(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void StaticRegistry::ResetAll() {
    for (auto& r : Resets()) r();
}

}  // namespace platform
