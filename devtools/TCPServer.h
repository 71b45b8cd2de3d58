// TCPServer: the announcer through which a computer finds this device and asks it to play a
// drama the computer serves. When the computer connects it is sent DeviceNameJson; each JSON
// object it then sends is queued (m_messages) for the main thread, where OnMessage starts a
// "Play" request's drama from the computer (its address only when it is http or https on a
// loopback or allowed host). One computer at a time; 127.0.0.1 unless told another address,
// optionally only allowed peers. A component with one live instance, started by its owner
// (the program's --authoring) and stopped and joined when stopped or destroyed.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/ManagerSingleton.h"
#include "devtools/OneClientListener.h"
#include "platform/core/Result.h"
#include "platform/routine/Task.h"
#include "platform/scene/Schema.h"

namespace game {

class TCPServer : public ManagerSingleton<TCPServer> {
    PF_COMPONENT(TCPServer, ManagerSingleton<TCPServer>)
public:
    static constexpr std::uint16_t DefaultPort = 8052;

    struct Options {
        std::string Address = "127.0.0.1";
        std::uint16_t Port = DefaultPort;  // 0: chosen by the system
        std::vector<std::string> AllowedPeers;
    };

    // The name announced; "Unknow" until the program names the device.
    static inline std::string deviceName = "Unknow";

    TCPServer();
    ~TCPServer() override;
    static void Describe(platform::scene::Schema<TCPServer>& s);
    void Awake() override;
    void OnDestroy() override;

    // Starts the listener thread; the port. Logs "Server is listening" once it listens.
    platform::Result<std::uint16_t> StartListening(Options options);
    // Closes the connection and the listener and joins the thread.
    void StopListening();
    bool IsListening() const { return m_listener.Running(); }
    std::uint16_t Port() const { return m_listener.Port(); }

    // {"deviceName":"<name>"} with the name's quotes, backslashes and control characters
    // escaped and each character outside ASCII as "?".
    static std::string DeviceNameJson();
    // Writes the text to the current connection; nothing without one.
    void SendToClient(const std::string& text);
    // Main thread: handles one received text ("Play" with "url" and "langCode").
    void OnMessage(const std::string& text);
    // Main thread: takes every queued text, oldest first, through OnMessage; how many.
    int DrainMessages();
    // Texts received and not yet handled.
    std::size_t QueuedMessages() const;

private:
    // What the listener thread and the main thread share; the thread appends, the main thread
    // takes out, both under the lock. owner is cleared (main thread) when the component goes.
    struct Queue {
        std::mutex mutex;
        std::deque<std::string> m_messages;
        std::uint64_t client = 0;
        TCPServer* owner = nullptr;
    };
    static platform::routine::Task<> Play(std::string url, std::string languageCode, std::string text);

    std::shared_ptr<Queue> m_queue;
    OneClientListener m_listener;
};

}  // namespace game
