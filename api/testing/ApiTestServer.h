// The server client's test fixture: the game engine with the API managers, and the stand-in
// server on a loopback port chosen by the OS, stopped when the test ends on any path, or, for a
// fixture made with ServerLink::InProcess, answering in process through the fake transport on
// the next frame. Pump runs frames until a condition holds, bounded in frames and in wall-clock
// seconds (in game time alone in process).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "api/ApiManager.h"
#include "api/NetworkManager.h"
#include "app/testing/GameTestEngine.h"
#include "data/MasterDataManager.h"
#include "data/UserDataManager.h"
#include "platform/formats/MsgPack.h"
#include "platform/net/ITransport.h"
#include "tools/standin/StandinServer.h"

namespace game::testing {

// How the fixture reaches the stand-in server: over a loopback socket, or in process.
enum class ServerLink { Loopback, InProcess };

class ApiTestServer : public GameTestEngine {
protected:
    explicit ApiTestServer(ServerLink link = ServerLink::Loopback) : m_link(link) {}

    void SetUp() override {
        GameTestEngine::SetUp();
        if (m_link == ServerLink::InProcess) {
            UseFakeTransport(Server);
        } else {
            ASSERT_TRUE(Server.Start().Ok());
        }
        ApiManager::BaseAddress = Server.BaseUrl();
        platform::net::ITransport::AllowInsecureLoopback = true;
        auto& root = CreateObject("GlobalScene");
        Master = &root.AddComponent<MasterDataManager>();
        Users = &root.AddComponent<UserDataManager>();
        Network = &root.AddComponent<NetworkManager>();
        Api = &root.AddComponent<ApiManager>();
        Step();
    }
    void TearDown() override {
        Server.Stop();
        GameTestEngine::TearDown();
    }

    // Frames until no transfer is in flight and a few frames more for the callbacks.
    void Settle() {
        Pump([] { return platform::net::ITransport::Current().InFlight() == 0; });
        Frames(3);
        Pump([] { return platform::net::ITransport::Current().InFlight() == 0; });
        Frames(3);
    }

    // Runs one call (given its success and failure callbacks) to its end: "ok" or "failed", with exactly one callback.
    std::string Run(const std::function<void(std::function<void()>, std::function<void()>)>& call) {
        std::string outcome = "none";
        int callbacks = 0;
        call(
            [&] {
                outcome = "ok";
                ++callbacks;
            },
            [&] {
                outcome = "failed";
                ++callbacks;
            });
        Pump([&] { return outcome != "none"; });
        Settle();
        EXPECT_EQ(callbacks, 1) << "one callback, once";
        return outcome;
    }

    bool Authorize() {
        bool ok = false;
        Network->OauthRequest([&] { ok = true; }, [] {});
        return Pump([&] { return ok; });
    }

    // The dialogs shown so far as "message|title".
    std::vector<std::string> Dialogs() {
        std::vector<std::string> out;
        const std::string prefix = "Message modal: \"";
        for (const auto& m : Log().Messages()) {
            if (m.Text.rfind(prefix, 0) != 0) continue;
            const auto mid = m.Text.find("\" title \"");
            out.push_back(m.Text.substr(prefix.size(), mid - prefix.size()) + "|" +
                          m.Text.substr(mid + 9, m.Text.size() - mid - 10));
        }
        return out;
    }

    // The batches posted to "/api", decoded.
    std::vector<platform::Value> Batches() {
        std::vector<platform::Value> out;
        for (const auto& r : Server.Requests("/api")) {
            auto v = platform::formats::MsgPack::Unpack(
                {reinterpret_cast<const std::uint8_t*>(r.Body.data()), r.Body.size()});
            out.push_back(v ? *v : platform::Value("<undecodable>"));
        }
        return out;
    }
    // Maps with this id over every posted batch.
    std::vector<platform::Value> Calls(const std::string& id) {
        std::vector<platform::Value> out;
        for (const auto& batch : Batches())
            for (const auto& call : batch.AsArray())
                if (call["id"].AsString() == id) out.push_back(call);
        return out;
    }

    standin::StandinServer Server;
    MasterDataManager* Master = nullptr;
    UserDataManager* Users = nullptr;
    NetworkManager* Network = nullptr;
    ApiManager* Api = nullptr;

private:
    ServerLink m_link;
};

}  // namespace game::testing
