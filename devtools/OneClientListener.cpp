/*
 * Runs an accept, read and write loop for one peer at a time on a single asio thread. Accept takes
 * a peer and starts Read, which feeds the splitter, hands each whole object to OnObject and queues
 * the next read; when the peer goes, CloseAndAcceptNext returns to Accept. Send posts its bytes to
 * the same thread, where Queue and Write put them out one after another. Because the handlers
 * share one thread, the connection state needs no lock; Stop touches it only after joining that
 * thread.
 */
#include "devtools/OneClientListener.h"

#include <array>
#include <deque>
#include <exception>
#include <optional>
#include <thread>
#include <utility>

#include <fmt/format.h>
#include <asio.hpp>

#include "platform/log/Log.h"

namespace game {

using asio::ip::tcp;
using platform::Error;
using platform::ErrorCode;
using platform::log::Log;

namespace {
constexpr std::size_t ReadChunkBytes = 16 * 1024;
// After a failed accept (no descriptors left, say), the next try waits this long.
constexpr int AcceptRetryMs = 100;
}  // namespace

// Everything below but Send and Stop runs on the listener thread. The handlers hold a plain
// pointer to the state: the state owns the io_context, so it outlives every handler.
struct OneClientListener::State {
    Options options;
    Callbacks callbacks;
    asio::io_context io;
    std::optional<tcp::acceptor> acceptor;
    std::optional<tcp::socket> socket;
    std::optional<asio::steady_timer> retry;
    std::uint64_t connection = 0;  // the open one; 0: none
    // Only ever counts up, so a late handler or a Send that names an old connection cannot match a
    // newer one.
    std::uint64_t lastConnection = 0;
    JsonObjectSplitter splitter;
    std::array<char, ReadChunkBytes> readBuffer{};
    // The front string is the buffer of the write in progress. A deque keeps its elements in place
    // when more are pushed at the back, so Queue may add to it during a write.
    std::deque<std::string> outbox;
    bool writing = false;
    std::thread thread;
    std::uint16_t port = 0;
    bool started = false;

    // Compares parsed addresses rather than text, so different spellings of one IPv6 address
    // match. The peer's port plays no part.
    bool PeerAllowed(const tcp::endpoint& peer) const {
        if (options.AllowedPeers.empty()) return true;
        for (const std::string& allowed : options.AllowedPeers) {
            asio::error_code ec;
            const asio::ip::address address = asio::ip::make_address(allowed, ec);
            if (!ec && address == peer.address()) return true;
        }
        return false;
    }

    // Queues a single accept. It is not queued again while a peer is connected, and that is what
    // limits the listener to one client.
    void Accept() {
        acceptor->async_accept([this](const asio::error_code& error, tcp::socket peer) {
            // Rearm cancels a waiting accept and queues its own, so the cancelled one must end
            // here without starting another.
            if (error == asio::error::operation_aborted) return;
            if (error) {
                Log::Warning("{}: accepting a connection failed: {}", options.Name, error.message());
                // The timer is a member because destroying it would cancel the wait. The pause
                // keeps an error that persists from turning into a busy loop of failed accepts.
                retry.emplace(io, std::chrono::milliseconds(AcceptRetryMs));
                retry->async_wait([this](const asio::error_code& e) {
                    if (!e) Accept();
                });
                return;
            }
            asio::error_code ec;
            const tcp::endpoint remote = peer.remote_endpoint(ec);
            if (ec || !PeerAllowed(remote)) {
                Log::Warning("{}: a connection from {} is refused: not an allowed peer", options.Name,
                             ec ? std::string("an unknown address") : remote.address().to_string());
                peer.close(ec);
                return Accept();
            }
            // Everything the last peer left behind is replaced before OnConnect runs: half an
            // object in the splitter, unsent strings and the writing flag would otherwise leak
            // into the new connection.
            socket.emplace(std::move(peer));
            connection = ++lastConnection;
            splitter = JsonObjectSplitter(options.MaxObjectBytes);
            outbox.clear();
            writing = false;
            Log::Info("{}: {} connected", options.Name, remote.address().to_string());
            // Call swallows an exception from OnConnect, so Read is still reached and the
            // connection does not stall.
            Call([&] {
                if (callbacks.OnConnect) callbacks.OnConnect(connection);
            });
            Read();
        });
    }

    void Read() {
        // The handler remembers which connection it was queued for. If 3 has closed and 4 is open
        // by the time it runs, it returns before its bytes can reach the splitter of 4.
        const std::uint64_t reading = connection;
        socket->async_read_some(
            asio::buffer(readBuffer), [this, reading](const asio::error_code& error, std::size_t n) {
                if (reading != connection) return;
                if (error) {
                    if (error == asio::error::eof)
                        Log::Info("{}: the peer closed the connection", options.Name);
                    else if (error != asio::error::operation_aborted)
                        Log::Warning("{}: reading failed: {}", options.Name, error.message());
                    if (error == asio::error::operation_aborted) return;
                    return CloseAndAcceptNext();
                }
                // The next read is queued only after these objects are handed out, so readBuffer
                // is not overwritten while in use. A slow OnObject therefore holds up reading, and
                // writing too, as both share this thread.
                std::vector<std::string> objects;
                const bool whole = splitter.Feed(std::string_view(readBuffer.data(), n), objects);
                for (std::string& object : objects) {
                    Call([&] {
                        if (callbacks.OnObject) callbacks.OnObject(reading, std::move(object));
                    });
                    if (reading != connection) return;
                }
                // Feed may return false and still have completed objects ahead of the bad byte;
                // those were delivered above before the connection is dropped.
                if (!whole) {
                    Log::Warning("{}: the connection is dropped: {}", options.Name, splitter.Fault());
                    return CloseAndAcceptNext();
                }
                Read();
            });
    }

    void Queue(std::uint64_t to, std::string bytes) {
        // Zero means no connection, so it has to be refused on its own: with nobody connected it
        // would equal the current number.
        if (to == 0 || to != connection || !socket) return;
        outbox.push_back(std::move(bytes));
        Write();
    }

    void Write() {
        // One write at a time: async_write may send a string in several pieces, and a second one
        // started meanwhile could mix its bytes in. The completion handler calls Write again,
        // which drains the queue in order.
        if (writing || outbox.empty() || !socket) return;
        writing = true;
        const std::uint64_t writingTo = connection;
        asio::async_write(*socket, asio::buffer(outbox.front()),
                          [this, writingTo](const asio::error_code& error, std::size_t) {
                              if (writingTo != connection) return;
                              writing = false;
                              if (error) {
                                  if (error == asio::error::operation_aborted) return;
                                  Log::Warning("{}: writing failed: {}", options.Name, error.message());
                                  return CloseAndAcceptNext();
                              }
                              outbox.pop_front();
                              Write();
                          });
    }

    void CloseSocket() {
        // Cleared first, so handlers still pending for this socket see another number and return
        // without touching the state.
        connection = 0;
        outbox.clear();
        writing = false;
        if (!socket) return;
        asio::error_code ignored;
        socket->shutdown(tcp::socket::shutdown_both, ignored);
        socket->close(ignored);
        socket.reset();
    }

    void CloseAndAcceptNext() {
        CloseSocket();
        Accept();
    }

    // After a handler threw past Call: the read or accept it would have queued is missing, so
    // the connection goes and the next one is awaited. An accept or retry still queued is
    // cancelled first, so only one accept waits.
    void Rearm() {
        asio::error_code ignored;
        if (acceptor) acceptor->cancel(ignored);
        if (retry) retry->cancel();
        CloseAndAcceptNext();
    }

    // A callback that throws ends alone; the listener goes on.
    template <class F>
    void Call(F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            Log::Error("{}: a handler failed: {}", options.Name, e.what());
        } catch (...) {
            Log::Error("{}: a handler failed", options.Name);
        }
    }
};

OneClientListener::OneClientListener() : m_state(std::make_shared<State>()) {}

OneClientListener::~OneClientListener() { Stop(); }

platform::Result<std::uint16_t> OneClientListener::Start(Options options, Callbacks callbacks) {
    State& s = *m_state;
    if (s.started) return Error{ErrorCode::State, fmt::format("{}: started before", options.Name)};
    asio::error_code ec;
    const asio::ip::address address = asio::ip::make_address(options.Address, ec);
    if (ec)
        return Error{ErrorCode::InvalidArgument,
                     fmt::format("{}: \"{}\" is not an IP address", options.Name, options.Address)};
    // The whole allow list is checked up front, so a mistyped entry fails Start instead of quietly
    // matching no peer later.
    for (const std::string& peer : options.AllowedPeers) {
        asio::ip::make_address(peer, ec);
        if (ec)
            return Error{ErrorCode::InvalidArgument,
                         fmt::format("{}: the allowed peer \"{}\" is not an IP address", options.Name, peer)};
    }
    // Built as a local and moved into the state only once it listens. A failed Start thus leaves
    // started false and can be tried again with other options.
    tcp::acceptor acceptor(s.io);
    const tcp::endpoint endpoint(address, options.Port);
    // Each step runs only while ec is clear, so the message below reports the first failure. The
    // reuse option has to be set before bind to have an effect on it.
    if (acceptor.open(endpoint.protocol(), ec); !ec)
        acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
        return Error{ErrorCode::Io, fmt::format("{}: cannot listen on {}:{}: {}", options.Name,
                                                options.Address, options.Port, ec.message())};
    // Asked from the socket because Options.Port may be 0, in which case the system has only now
    // picked the number.
    s.port = acceptor.local_endpoint(ec).port();
    s.acceptor.emplace(std::move(acceptor));
    s.options = std::move(options);
    s.callbacks = std::move(callbacks);
    s.splitter = JsonObjectSplitter(s.options.MaxObjectBytes);
    s.started = true;
    // Queued before the thread starts: io.run returns at once when it has no work, and the thread
    // would end with it.
    s.Accept();
    State* state = &s;
    s.thread = std::thread([state] {
        // A handler that throws past Call ends only that handler and the connection it served.
        for (bool rearm = false;; rearm = true) {
            try {
                if (rearm) state->Rearm();
                state->io.run();
                return;
            } catch (const std::exception& e) {
                Log::Error("{}: {}; the connection is dropped", state->options.Name, e.what());
            } catch (...) {
                Log::Error("{}: a handler failed; the connection is dropped", state->options.Name);
            }
        }
    });
    Log::Info("{} is listening on {}:{}", s.options.Name, s.options.Address, s.port);
    return s.port;
}

void OneClientListener::Stop() {
    State& s = *m_state;
    // Makes Stop harmless before Start and when repeated, as when the destructor follows an
    // explicit call. The started flag stays set, so a stopped listener cannot be started again.
    if (!s.thread.joinable()) return;
    // Makes run return without waiting for the peer; handlers still queued are not run, so bytes
    // posted just before may go unsent.
    s.io.stop();
    s.thread.join();
    // The thread is gone: the sockets are this thread's now.
    s.CloseSocket();
    asio::error_code ignored;
    if (s.acceptor) s.acceptor->close(ignored);
    if (s.retry) s.retry->cancel();
    Log::Info("{} stopped", s.options.Name);
}

bool OneClientListener::Running() const { return m_state->thread.joinable(); }

std::uint16_t OneClientListener::Port() const { return m_state->port; }

void OneClientListener::Send(std::uint64_t connection, std::string bytes) {
    State* state = m_state.get();
    // Posting is safe from any thread; after Stop the write is simply never run.
    asio::post(state->io, [state, connection, bytes = std::move(bytes)]() mutable {
        state->Queue(connection, std::move(bytes));
    });
}

}  // namespace game
