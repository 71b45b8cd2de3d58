// sorvane-author: drives a game started with --authoring from the command line, as the
// authoring tool does: ping, push a script, load a manifest and start it, start a pack's chapter,
// pause, resume, stop,
// read or apply the scene state, parse a script, list the files a script needs, and find a
// device by its announcement. Every call carries the pairing token (the same setting as the
// game's) and a request id of its own; the reply's result is printed, an error goes to stderr
// with exit status 1, and no reply within --timeout seconds ends the call with a message.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

#include "devtools/AuthoringLink.h"
#include "devtools/AuthoringToken.h"
#include "devtools/TCPServer.h"
#include "platform/core/Text.h"
#include "platform/formats/Base64.h"
#include "platform/storage/Paths.h"
#include "tools/author/AuthorClient.h"

namespace {

using platform::formats::JsonValue;

// Reads the whole file as bytes, with no line-end translation, and reports a failed open itself,
// so each caller just returns exit status 2. The text is set only on success. An empty file is not
// a failure: it gives an empty text and true.
bool ReadFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "sorvane-author: %s cannot be read\n", platform::Text::Printable(path).c_str());
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// The reply's JSON as it came, but no raw control character reaches the terminal (JSON text
// has none outside its escapes).
std::string Shown(std::string text) {
    // The cast matters where char is signed: the bytes of non-ASCII UTF-8 would be negative, pass
    // the test below 0x20 and all turn into question marks. With it a raw line break (0x0A) is
    // replaced and a byte such as 0xC3 stays.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return text;
}

// Base64 lets a script travel inside a JSON string whatever bytes it holds, with no escaping and
// no demand that it be valid UTF-8.
std::string Base64Of(const std::string& text) {
    return platform::formats::Base64::Encode(std::string_view(text));
}

// The reply printed (its result, or "ok" for a command without one) or its error; the exit status.
int Printed(const platform::Result<author::Reply>& reply, bool expectsReply) {
    // No usable reply came at all: connecting failed, the time ran out or the line could not be
    // read. The next test covers a game that did answer, but with an error. Both end in status 1.
    if (!reply) {
        std::fprintf(stderr, "sorvane-author: %s\n", reply.Message().c_str());
        return 1;
    }
    if (!reply->Success) {
        std::fprintf(stderr, "sorvane-author: the game answered an error: %s\n",
                     platform::Text::Printable(reply->Error).c_str());
        return 1;
    }
    // For a command without a reply of its own, the result held here can be that of the Ping sent
    // after it, so "ok" is printed in place of a Pong nobody asked for.
    std::printf("%s\n", expectsReply ? Shown(reply->Result).c_str() : "ok");
    return 0;
}

}  // namespace

// Parses the arguments, deals with find, loads the token, then builds one message and sends it.
// Status 1 means that a call failed or was answered with an error, 2 that the token or an input
// file could not be read before anything was sent.
int main(int argc, char** argv) {
    CLI::App app{"sorvane-author: drives a game started with --authoring"};
    // Exactly one subcommand is accepted, so a single branch of the chain below applies and the
    // message cannot go out empty.
    app.require_subcommand(1);
    author::Endpoint endpoint;
    // An int, not a 16-bit value, so that the range check sees the number as typed: 70000 is
    // refused, where a narrowed value would have become 4464.
    int port = game::AuthoringLink::DefaultPort;
    double timeoutSeconds = 5;
    std::string dataDir;
    app.add_option("--host", endpoint.Host, "the game's address")->capture_default_str();
    app.add_option("--port", port,
                   fmt::format("the game's authoring port (find: the announcer's, default {})",
                               game::TCPServer::DefaultPort))
        ->check(CLI::Range(1, 65535));
    app.add_option("--timeout", timeoutSeconds, "seconds to wait for a reply")
        ->capture_default_str()
        ->check(CLI::Range(0.1, 600.0));
    app.add_option("--data-dir", dataDir,
                   "the data folder whose authoring-token file holds the pairing token (when "
                   "SORVANE_AUTHORING_TOKEN is not set; default: the game's)");

    // Several subcommands bind their options to the same variables, which works because one
    // subcommand runs at a time. The values set here are the defaults the help shows.
    std::string script, canvas, file;
    int command = 0, episode = 1, chapter = 1;
    bool applied = false, force = false;
    auto* ping = app.add_subcommand("ping", "ask the game for Pong");
    auto* push = app.add_subcommand("push", "play a script file from a command");
    push->add_option("SCRIPT", script, "the script file")->required();
    push->add_option("--canvas", canvas, "the canvas file (a name in the game's authoring folder)");
    push->add_option("--command", command, "the command id to play from")->capture_default_str();
    auto* manifest = app.add_subcommand("manifest", "load a manifest file and start its chapter");
    manifest->add_option("FILE", file, "the manifest file")->required();
    manifest->add_option("--episode", episode, "the episode")->capture_default_str();
    manifest->add_option("--chapter", chapter, "the chapter")->capture_default_str();
    manifest->add_option("--command", command, "the command id to play from")->capture_default_str();
    std::string pack;
    auto* packed =
        app.add_subcommand("pack", "start the chapter of a drama pack in the game's authoring folder");
    packed->add_option("NAME", pack, "the pack's file name in the data folder's authoring folder")
        ->required();
    packed->add_option("--episode", episode, "the episode")->capture_default_str();
    packed->add_option("--chapter", chapter, "the chapter")->capture_default_str();
    packed->add_option("--command", command, "the command id to play from")->capture_default_str();
    auto* pause = app.add_subcommand("pause", "stop the game's time");
    auto* resume = app.add_subcommand("resume", "let the game's time run again");
    auto* stop = app.add_subcommand("stop", "stop the game");
    auto* state = app.add_subcommand("state", "print the scene state as JSON");
    state->add_flag("--applied", applied, "the applied state in place of the working one");
    auto* apply = app.add_subcommand("apply", "apply a scene state from a JSON file");
    apply->add_option("FILE", file, "the scene-state file")->required();
    apply->add_flag("--force", force, "present every module from nothing");
    auto* parse = app.add_subcommand("parse", "print a script file's commands as JSON");
    parse->add_option("SCRIPT", script, "the script file")->required();
    auto* assets = app.add_subcommand("assets", "list the files a script needs");
    assets->add_option("SCRIPT", script, "the script file")->required();
    assets->add_option("--canvas", canvas, "the canvas file (a name in the game's authoring folder)")
        ->required();
    auto* find = app.add_subcommand("find", "connect to the announcer and print the device's name");
    // On bad arguments or a request for help this macro returns from main with CLI11's own status,
    // so the code below can count on required options being set.
    CLI11_PARSE(app, argc, argv);
    // The fraction of a millisecond is cut off: 2.5 seconds become 2500. The lower bound of the
    // option keeps the limit from becoming zero.
    endpoint.Timeout = std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000));

    // The announcer is asked without a pairing token, so this branch comes before the token is
    // loaded and works where none is set up.
    if (find->parsed()) {
        // The port variable already holds the authoring link's default, so its value cannot show
        // whether the user gave one. The option's count can, and without it the announcer's own
        // default is used.
        endpoint.Port =
            app.count("--port") > 0 ? static_cast<std::uint16_t>(port) : game::TCPServer::DefaultPort;
        auto name = author::AuthorClient::FindDevice(endpoint);
        if (!name) {
            std::fprintf(stderr, "sorvane-author: %s\n", name.Message().c_str());
            return 1;
        }
        std::printf("%s\n", platform::Text::Printable(*name).c_str());
        return 0;
    }
    endpoint.Port = static_cast<std::uint16_t>(port);

    // Has to come before the token is loaded, since the next line asks for this path.
    if (!dataDir.empty()) platform::storage::Paths::SetPersistentDataPath(dataDir);
    auto token = game::AuthoringToken::Load(platform::storage::Paths::PersistentDataPath());
    if (!token) {
        std::fprintf(stderr, "sorvane-author: %s\n", platform::Text::Printable(token.Message()).c_str());
        return 2;
    }

    // Starts as an object so that single fields can be set on it; the branches with more fields
    // replace it whole. Commands the game answers with nothing leave expectsReply false, which
    // makes Call follow them with a Ping.
    JsonValue message = JsonValue::object();
    bool expectsReply = false;
    if (ping->parsed()) {
        message["cmd_"] = "Ping";
        expectsReply = true;
    } else if (push->parsed()) {
        std::string text;
        if (!ReadFile(script, text)) return 2;
        message = {{"cmd_", "Start"}, {"scriptBase64", Base64Of(text)}, {"command", command}};
        // Left out when no canvas was given, so the game sees a missing field and not an empty
        // name.
        if (!canvas.empty()) message["canvasURL"] = canvas;
    } else if (manifest->parsed()) {
        std::string text;
        if (!ReadFile(file, text)) return 2;
        // Loading and starting take two commands, so this branch uses StartManifest and returns
        // here instead of going on to the single Call at the end.
        author::AuthorClient client(endpoint, *token);
        return Printed(client.StartManifest(text, episode, chapter, command), false);
    } else if (packed->parsed()) {
        message = {{"cmd_", "Start"},
                   {"pack", pack},
                   {"episode", episode},
                   {"chapter", chapter},
                   {"command", command}};
    } else if (pause->parsed() || resume->parsed()) {
        // Both subcommands send the same command and differ in the flag: true for pause, false for
        // resume.
        message = {{"cmd_", "Pause"}, {"paused", pause->parsed()}};
    } else if (stop->parsed()) {
        message["cmd_"] = "Stop";
    } else if (state->parsed()) {
        message["cmd_"] = applied ? "GetAppliedSceneState" : "GetSceneState";
        expectsReply = true;
    } else if (apply->parsed()) {
        std::string text;
        if (!ReadFile(file, text)) return 2;
        // The file's text is sent as one JSON string and is not parsed here, so judging its
        // content is left to the game.
        message = {{"cmd_", "ApplySceneState"}, {"state", text}, {"force", force}};
    } else if (parse->parsed()) {
        std::string text;
        if (!ReadFile(script, text)) return 2;
        message = {{"cmd_", "ParseScript"}, {"textBase64", Base64Of(text)}};
        expectsReply = true;
    } else if (assets->parsed()) {
        std::string text;
        if (!ReadFile(script, text)) return 2;
        message = {{"cmd_", "GetAssetsList"}, {"scriptBase64", Base64Of(text)}, {"canvasURL", canvas}};
        expectsReply = true;
    }

    author::AuthorClient client(endpoint, *token);
    return Printed(client.Call(std::move(message), expectsReply), expectsReply);
}
