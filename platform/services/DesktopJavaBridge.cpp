/*
 * Routes static calls by a "class.method" key through one map of handlers, which the constructor
 * fills and SetHandler can extend or replace later. A call without a handler logs a warning and
 * gets a default Value. Notification calls end in RecordNotification, which reads the recorded
 * list from disk, appends one entry and writes the whole list back, so the record carries on
 * across runs. A failed write is only logged; the caller gets the same default Value either way.
 */
#include "platform/services/DesktopJavaBridge.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/formats/Json.h"
#include "platform/log/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/Paths.h"

namespace platform::services {
namespace {

using formats::JsonValue;

JsonValue ToJson(const Value& v) {
    switch (v.Kind()) {
        case ValueKind::Nil:
            return nullptr;
        case ValueKind::Bool:
            return v.AsBool();
        case ValueKind::Byte:
        case ValueKind::Int16:
        case ValueKind::Int32:
        case ValueKind::Int64:
            return v.AsInt64();
        case ValueKind::Float:
        case ValueKind::Double:
            return v.AsDouble();
        case ValueKind::String:
            return v.AsString();
        // Bytes and maps are stored as their ToString text, so a reader of the JSON finds a string
        // there and no nested structure; arrays keep theirs through recursion.
        case ValueKind::Bytes:
        case ValueKind::Map:
            return v.ToString();
        case ValueKind::Array: {
            JsonValue out = JsonValue::array();
            for (const auto& item : v.AsArray()) out.push_back(ToJson(item));
            return out;
        }
    }
    return nullptr;
}

// Class "android.media.AudioManager" and method "getStreamVolume" give
// "android.media.AudioManager.getStreamVolume"; SetHandler and CallStatic must both build their
// keys here or lookups miss.
std::string Key(std::string_view className, std::string_view method) {
    std::string key(className);
    key += '.';
    key += method;
    return key;
}

}  // namespace

DesktopJavaBridge::DesktopJavaBridge() {
    SetHandler(DeviceInfoClass, "getDeviceName", [](const ArgList&) { return Value(HostName()); });
    SetHandler(DeviceInfoClass, "getCountryCode", [](const ArgList&) { return Value(CountryFromLocale()); });
    SetHandler(ReferrerClass, "getReferrer", [](const ArgList&) { return Value(std::string()); });
    // The volume is read at call time, so a change to the field shows in the next call. The
    // handler holds this, so it must not be run after the bridge is gone.
    SetHandler(AudioClass, "getStreamVolume", [this](const ArgList&) { return Value(MusicVolume); });
    SetHandler(AudioClass, "getStreamMaxVolume", [this](const ArgList&) { return Value(MaxMusicVolume); });
    // The lambda keeps only the pointer; that works after the loop because string literals live
    // for the whole run.
    for (const char* method : {"SetLocalNotification", "ClearNotification", "ToastNotification"}) {
        SetHandler(NotificationsClass, method,
                   [this, method](const ArgList& args) { return RecordNotification(method, args); });
    }
}

void DesktopJavaBridge::SetHandler(std::string_view className, std::string_view method, Handler handler) {
    m_handlers.insert_or_assign(Key(className, method), std::move(handler));
}

Value DesktopJavaBridge::CallStatic(std::string_view className, std::string_view method,
                                    const ArgList& args) {
    const auto it = m_handlers.find(Key(className, method));
    if (it == m_handlers.end()) {
        log::Log::Warning("Java bridge: no desktop answer for {}.{}", className, method);
        return Value();
    }
    return it->second(args);
}

std::string DesktopJavaBridge::HostName() {
    char name[256] = {};
    // The buffer starts zeroed and its last byte is withheld from the call, so even a name cut to
    // 255 bytes ends in a null.
    if (::gethostname(name, sizeof name - 1) != 0) return "desktop";
    return name[0] ? std::string(name) : std::string("desktop");
}

std::string DesktopJavaBridge::CountryFromLocale() {
    std::string locale;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        // The first non-empty variable wins even if it has no territory: LC_ALL=C with
        // LANG=ja_JP.UTF-8 gives an empty country.
        if (value && *value) {
            locale = value;
            break;
        }
    }
    // language[_TERRITORY][.codeset][@modifier]
    const std::size_t underscore = locale.find('_');
    if (underscore == std::string::npos) return {};
    std::string country;
    for (std::size_t i = underscore + 1; i < locale.size(); ++i) {
        const char c = locale[i];
        // "pt_br.UTF-8" collects "BR" and stops at the dot; "es_419" stops at once and gives an
        // empty string. The cast matters because isalpha is undefined for negative char values.
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        country.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return country;
}

Value DesktopJavaBridge::RecordNotification(std::string_view method, const ArgList& args) {
    const std::string idText = args.empty() ? std::string("-") : args[0].ToString();
    log::Log::Info("Java bridge: {}.{}({})", NotificationsClass, method, idText);

    const auto path = storage::Paths::TemporaryCachePath() / NotificationsFile;
    JsonValue calls = JsonValue::array();
    {
        // The inner block closes the reader before the same path is written below. A file that
        // cannot be opened leaves the list empty, as on the first call.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream bytes;
            bytes << in.rdbuf();
            const std::string text = std::move(bytes).str();
            auto parsed = formats::Json::Parse(text);
            if (parsed && parsed->is_array()) {
                calls = std::move(parsed).Value();
            } else {
                log::Log::Warning("Java bridge: {} is not a call list; it starts over", path.string());
            }
        }
    }
    JsonValue entry = JsonValue::object();
    entry["method"] = std::string(method);
    JsonValue jsonArgs = JsonValue::array();
    for (const auto& a : args) jsonArgs.push_back(ToJson(a));
    entry["args"] = std::move(jsonArgs);
    // New calls go to the end and the oldest leave from the front: the 201st call pushes out the
    // first.
    calls.push_back(std::move(entry));
    while (calls.size() > MaxRecordedCalls) calls.erase(calls.begin());

    std::error_code ec;
    // The error_code overload keeps a folder failure from throwing; the status of the write
    // decides what is logged.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (auto st = storage::AtomicFile::Write(path, formats::Json::Dump(calls)); !st) {
        log::Log::Warning("Java bridge: notification call not recorded: {}", st.Message());
    }
    return Value();
}

}  // namespace platform::services
