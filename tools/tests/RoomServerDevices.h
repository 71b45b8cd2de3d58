// RoomServerDevices: the group devices' test fixture with the room server running in process on
// a port of its own; every realtime client made meanwhile speaks to it over TCP. The server lives
// on real time, so tests pace their frames to the wall clock (RunPaced) and cap every wait.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "groupplay/RealtimeClient.h"
#include "groupplay/testing/GroupDevices.h"
#include "platform/realtime/NetServiceClient.h"
#include "tools/room-server/RoomServer.h"

namespace game::testing {

class RoomServerDevicesTest : public GroupDevicesTest {
protected:
    void SetUp() override {
        GroupDevicesTest::SetUp();
        server = std::make_unique<roomserver::BackgroundRoomServer>();
        const std::string address = server->Address();
        ASSERT_EQ(address.rfind("tcp://127.0.0.1:", 0), 0u) << address;
        RealtimeClient::Factory = [address]() -> std::unique_ptr<platform::realtime::IServiceClient> {
            return std::make_unique<platform::realtime::NetServiceClient>(address);
        };
    }
    // The server stops first: its thread logs, and once the engine is gone the log no longer
    // knows the main thread and would hand that thread's lines straight to the test's log
    // capture as it is being destroyed. The sessions then leave with their objects.
    void TearDown() override {
        server.reset();
        GroupDevicesTest::TearDown();
    }

    std::unique_ptr<roomserver::BackgroundRoomServer> server;
};

}  // namespace game::testing
