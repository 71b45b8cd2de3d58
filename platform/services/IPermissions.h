// IPermissions: the phone's run-time permissions, by the platform's name for each (RecordAudio
// for the microphone). Has answers at once; Request asks the user, and the answer arrives
// later (or at once where nothing is asked). DesktopPermissions grants everything;
// FakePermissions holds a scripted set for tests. Reached through Services::Permissions().
#pragma once

#include <functional>
#include <string>

namespace platform::services {

class IPermissions {
public:
    // The permission to record from the microphone.
    static constexpr const char* RecordAudio = "android.permission.RECORD_AUDIO";

    using Answered = std::function<void(bool granted)>;

    virtual ~IPermissions() = default;
    virtual bool Has(const std::string& permission) const = 0;
    // done (may be empty) runs once with the user's answer.
    virtual void Request(const std::string& permission, Answered done) = 0;
};

}  // namespace platform::services
