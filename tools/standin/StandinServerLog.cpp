/*
 * Checks one server-log call at a time, keeps it in the shared state and, when a printer is set,
 * turns it into one line of text. ServerLog runs its checks before it keeps or prints, so a
 * refused call leaves no entry. The printer belongs to the whole process, and one mutex guards
 * both its use and its replacement.
 */
#include "tools/standin/StandinServerLog.h"

#include <mutex>
#include <utility>

#include "tools/standin/CallFields.h"
#include "tools/standin/StandinHandlers.h"

namespace standin {

using platform::Result;
using platform::Value;

namespace {

std::mutex g_printerMutex;
std::function<void(const std::string&)> g_printer;

Result<Value> ServerLog(const Value& call, StandinState& state) {
    auto logType = Text(call, "log_type");
    if (!logType) return logType.Err();
    if (logType->empty()) return Bad(call, "log_type must not be empty");
    auto data = Text(call, "data");
    if (!data) return data.Err();
    if (!data->empty()) {
        bool ok = false;
        const Value object = StandinHandlers::FromJson(*data, ok);
        if (!ok || !object.IsMap()) return Bad(call, "data must be empty or a JSON object");
    }
    auto drama = Integer(call, "drama_id");
    if (!drama) return drama.Err();
    auto player = Integer(call, "player_id");
    if (!player) return player.Err();
    const bool partners = call.Find("partner_matching_identifiers") != nullptr;
    if (partners)
        if (auto list = Texts(call, "partner_matching_identifiers"); !list) return list.Err();
    if (const Value* both = call.Find("send_both")) {
        if (!partners) return Bad(call, "send_both comes only with partner_matching_identifiers");
        if (!both->IsBool()) return Bad(call, "send_both must be a boolean");
    }
    Keep(state.GroupEpisodes.Logs, call);
    // The lock stays held while the printer runs, so a printer must not call SetServerLogPrinter:
    // a std::mutex cannot be locked twice by one thread.
    std::lock_guard lock(g_printerMutex);
    // Type "play", drama 7, player 42 and empty data print "Server log: play drama 7 player 42 (no
    // data)".
    if (g_printer)
        g_printer("Server log: " + *logType + " drama " + std::to_string(*drama) + " player " +
                  std::to_string(*player) + " " + (data->empty() ? std::string("(no data)") : *data));
    return Value(true);
}

}  // namespace

void AddServerLogHandlers(StandinHandlers& handlers) { handlers.SetHandler("011008", ServerLog); }

void SetServerLogPrinter(std::function<void(const std::string& line)> printer) {
    std::lock_guard lock(g_printerMutex);
    g_printer = std::move(printer);
}

}  // namespace standin
