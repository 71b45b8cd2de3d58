/*
 * Answers the dependency check inside the call and drops the callbacks given to Subscribe and
 * RequestToken without storing them.
 */
#include "platform/services/DesktopPushMessaging.h"

namespace platform::services {

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "Unknown";
}

void DesktopPushMessaging::CheckAndFixDependencies(DependenciesDone done) {
    if (done) done(DependencyStatus::UnavailableMissing);
}

// Nothing is ever delivered on a desktop.
void DesktopPushMessaging::Subscribe(TokenArrived /*onToken*/, MessageArrived /*onMessage*/) {}

// The callback is not run even with an empty token, so a caller must not hold up its own progress
// waiting for it.
void DesktopPushMessaging::RequestToken(TokenArrived /*done*/) {}

}  // namespace platform::services
