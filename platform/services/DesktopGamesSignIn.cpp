/*
 * Answers each sign-in on the spot: SignIn reports Failed through its callback before it returns,
 * while SignInLocalUser reports by its returned Status alone and leaves the callback it was given
 * uncalled.
 */
#include "platform/services/DesktopGamesSignIn.h"

#include "platform/log/Log.h"

namespace platform::services {

const char* ToString(SignInResult result) {
    switch (result) {
        case SignInResult::Success: return "Success";
        case SignInResult::Failed: return "Failed";
        case SignInResult::Canceled: return "Canceled";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Unknown";
}

void DesktopGamesSignIn::Initialize() { log::Log::Info("Games sign-in: no games service on this desktop"); }

void DesktopGamesSignIn::SignIn(Done done) {
    if (done) done(SignInResult::Failed);
}

Status DesktopGamesSignIn::SignInLocalUser(Done /*done*/) {
    return MakeError(ErrorCode::Unsupported, "no social service on this desktop");
}

}  // namespace platform::services
