// The stand-in server's server-log events "011008": each map is checked as the server reads it
// ("log_type" and "data" texts, "data" empty or a JSON object, "drama_id" and "player_id"
// integers, the partners a string array, "send_both" a boolean and only after the partners),
// kept in the group episodes' log list and printed as one line when the program asks for it.
#pragma once

#include <functional>
#include <string>

namespace standin {

class StandinHandlers;

// Registers the handler; run after the group episode handlers, whose "011008" it replaces.
void AddServerLogHandlers(StandinHandlers& handlers);

// Receives one line per event kept: "Server log: <log_type> drama <id> player <id> <data>".
// Unset (the default) nothing is printed.
void SetServerLogPrinter(std::function<void(const std::string& line)> printer);

}  // namespace standin
