// ServiceRecorder: every notification of a realtime service client as one line, in order, for
// the tests of the service clients and of the room server.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/realtime/IServiceClient.h"

namespace platform::testing {

// Turns each callback it overrides into one text line, so a test can compare a whole exchange,
// order included, as a list of strings. Players appear by actor number and property changes
// through ToString.
struct ServiceRecorder : realtime::ServiceCallbacks {
    std::vector<std::string> lines;

    bool Heard(const std::string& line) const {
        // Compares whole lines: "joined" does not match "join failed 3", and the position in the
        // list plays no part.
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    void OnConnectedToMaster() override { lines.push_back("master"); }
    void OnDisconnected(realtime::DisconnectCause c) override {
        // The cause is written as its enum number, so expected lines depend on the enum's values.
        lines.push_back("disconnected " + std::to_string(static_cast<int>(c)));
    }
    void OnCreatedRoom() override { lines.push_back("created"); }
    void OnCreateRoomFailed(std::int32_t code, const std::string&) override {
        // Only the code is kept; the message text is dropped, so tests do not depend on its
        // wording.
        lines.push_back("create failed " + std::to_string(code));
    }
    void OnJoinedRoom() override { lines.push_back("joined"); }
    void OnJoinRoomFailed(std::int32_t code, const std::string&) override {
        lines.push_back("join failed " + std::to_string(code));
    }
    void OnLeftRoom() override { lines.push_back("left"); }
    void OnPlayerEnteredRoom(const realtime::PlayerInfo& p) override {
        lines.push_back("entered " + std::to_string(p.ActorNumber));
    }
    void OnPlayerLeftRoom(const realtime::PlayerInfo& p) override {
        // A player who left but is still marked inactive gives "player left 2 inactive", otherwise
        // "player left 2".
        lines.push_back("player left " + std::to_string(p.ActorNumber) + (p.IsInactive ? " inactive" : ""));
    }
    void OnRoomPropertiesUpdate(const Value& changes) override {
        lines.push_back("room " + changes.ToString());
    }
    void OnPlayerPropertiesUpdate(const realtime::PlayerInfo& p, const Value& changes) override {
        lines.push_back("player " + std::to_string(p.ActorNumber) + " " + changes.ToString());
    }
    void OnMasterClientSwitched(const realtime::PlayerInfo& p) override {
        // The number sets this line apart from the plain "master" written on connecting.
        lines.push_back("master " + std::to_string(p.ActorNumber));
    }
    void OnEvent(const realtime::EventData& e) override {
        lines.push_back("event " + std::to_string(e.Code) + " from " + std::to_string(e.Sender) + " " +
                        e.CustomData.ToString());
    }
};

}  // namespace platform::testing
