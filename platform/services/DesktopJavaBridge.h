// DesktopJavaBridge: what the phone's Java classes answer, on a desktop. The device name is the
// host name, the country comes from the locale, the install referrer is empty, the music
// stream reports a settable volume, and notification calls are logged and appended to
// "notifications.json" in the cache folder (the last MaxRecordedCalls of them).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/services/IJavaBridge.h"

namespace platform::services {

class DesktopJavaBridge final : public IJavaBridge {
public:
    static constexpr const char* DeviceInfoClass = "com.tavrel.nativehelper.DeviceInfo";
    static constexpr const char* ReferrerClass = "com.tavrel.nativehelper.ReferrerReceiver";
    static constexpr const char* NotificationsClass = "com.tavrel.nativehelper.NotificationsController";
    static constexpr const char* AudioClass = "android.media.AudioManager";
    static constexpr const char* NotificationsFile = "notifications.json";
    static constexpr std::size_t MaxRecordedCalls = 200;

    using Handler = std::function<Value(const ArgList&)>;

    DesktopJavaBridge();

    Value CallStatic(std::string_view className, std::string_view method, const ArgList& args) override;

    // Adds or replaces the answer of "className.method".
    void SetHandler(std::string_view className, std::string_view method, Handler handler);

    // "JP" from LANG=ja_JP.UTF-8 (LC_ALL and LC_MESSAGES first); empty without a territory.
    static std::string CountryFromLocale();
    static std::string HostName();

    // The music stream's volume steps on this desktop (a phone has 0..15 by default).
    int MusicVolume = 15;
    int MaxMusicVolume = 15;

private:
    Value RecordNotification(std::string_view method, const ArgList& args);

    std::map<std::string, Handler, std::less<>> m_handlers;
};

}  // namespace platform::services
