// The command bridge of EditorInteractManager: parses the authoring tool's messages, runs them
// against the game and builds the replies. The hooks the other folders ask are in
// base/EditorInteractManager.cpp.
#include "base/EditorInteractManager.h"

#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/NetworkManager.h"
#include "canvas/CanvasData.h"
#include "canvas/CanvasManager.h"
#include "canvas/CanvasNode.h"
#include "data/PackFolderProvider.h"
#include "data/ResourceProvider.h"
#include "data/ZipResourceProvider.h"
#include "devtools/AuthoringAccess.h"
#include "devtools/DebugRoads.h"
#include "devtools/EditorCommandMessage.h"
#include "devtools/ScriptCommandJson.h"
#include "engine/CommandEngine.h"
#include "engine/CommandV1.h"
#include "engine/QteCommands.h"
#include "engine/RunningStory.h"
#include "engine/ScenarioScriptParserV1.h"
#include "engine/SceneState.h"
#include "engine/SceneStateManager.h"
#include "platform/formats/Base64.h"
#include "platform/formats/Json.h"
#include "platform/log/Log.h"
#include "platform/loop/Time.h"

namespace game {

using platform::formats::Json;
using platform::formats::JsonValue;
using platform::log::Log;

namespace {

// The save slot passed with both ways of starting, by script and by manifest, so every start from
// the tool uses the same slot.
constexpr std::int32_t kEditorSaveSlot = 1;

// The error texts of the replies.
constexpr std::string_view kInvalidPath = "invalid path";
constexpr std::string_view kInvalidUrl = "invalid url";
constexpr std::string_view kInvalidBase64 = "invalid base64";
constexpr std::string_view kUnreadableFile = "unable to read file";
constexpr std::string_view kUnparsableScript = "unable to parse script";
constexpr std::string_view kNoGame = "game not available";

// A JSON string literal of the text, quotes included: quotes, backslashes and control
// characters escaped, invalid UTF-8 as U+FFFD.
std::string Quoted(std::string_view text) { return Json::Dump(JsonValue(std::string(text))); }

// True, and logged, when a name a command gives a file by is neither empty nor a plain name; such a
// command loads nothing.
bool NamesOutsideFolder(std::string_view command, std::initializer_list<std::string_view> names) {
    bool plain = true;
    std::string shown;
    for (const std::string_view name : names) {
        plain = plain && (name.empty() || AuthoringAccess::IsPlainName(name));
        if (!shown.empty()) shown += ' ';
        shown += '"' + AuthoringAccess::LogText(name) + '"';
    }
    if (plain) return false;
    Log::Error("The authoring tool's \"{}\" names a file outside its folder: {}", command, shown);
    return true;
}

// The argument decoded; none when it is not Base64 (logged). An empty argument is an empty text.
std::optional<std::string> DecodeArgument(const std::string& base64, std::string_view what) {
    // White space is dropped before decoding, so Base64 wrapped over several lines is accepted:
    // "aGVs", a line break and "bG8=" become "aGVsbG8=", which decodes to "hello".
    if (base64.empty()) return std::string();
    std::string compact;
    compact.reserve(base64.size());
    for (const char c : base64)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t') compact.push_back(c);
    auto text = platform::formats::Base64::DecodeText(compact);
    if (!text) {
        Log::Error("The authoring tool's {} is not Base64: {}", what,
                   AuthoringAccess::LogText(text.Message()));
        return std::nullopt;
    }
    return std::move(text).Value();
}

// The text of a resource through the current provider; empty when it is missing.
std::string LoadTextOrEmpty(const std::string& name) {
    auto text = ResourceProvider::LoadText(name);
    return text ? std::move(*text) : std::string();
}

// The script a command gives: the file its "scriptURL" names (empty when that does not load), else
// its "scriptBase64" decoded; none when that is not Base64 (logged).
std::optional<std::string> ScriptArgument(const EditorCommandMessage& message, const std::string& scriptUrl) {
    if (!scriptUrl.empty()) return LoadTextOrEmpty(scriptUrl);
    return DecodeArgument(message.GetArg("scriptBase64", ""), "script");
}

// Adds a name once, in first-seen order; empty names are skipped.
void AddOnce(std::vector<std::string>& names, std::string_view name) {
    if (name.empty()) return;
    for (const std::string& n : names)
        if (n == name) return;
    names.emplace_back(name);
}

// Null without a running story, so callers test the result. They look it up anew for each command
// and do not keep the pointer, since a stop or a start can replace the story between two commands.
CommandEngine* StoryEngine() {
    RunningStory* story = RunningStory::Current();
    return story ? story->StoryEngine() : nullptr;
}

// The argument's value as text for the log ("unknown key" names only the key).
std::string_view ArgKind(const EditorArg& arg) {
    static constexpr std::string_view kKinds[] = {"null", "a string", "an integer", "a bool", "a number"};
    // The table is indexed by the position of the held alternative, so its order must match that
    // of EditorArg. The integer 1 sent for a key has index 2 and reads "an integer"; a new
    // alternative in the variant needs an entry at the same position here.
    return kKinds[arg.index()];
}

}  // namespace

EditorInteractManager::EditorInteractManager() = default;

EditorInteractManager::~EditorInteractManager() = default;

void EditorInteractManager::Describe(platform::scene::Schema<EditorInteractManager>& /*s*/) {}

void EditorInteractManager::Awake() { DestroyIfNotInstance(); }

void EditorInteractManager::Start() {}

// Without a request id the reply is an empty text, whatever the result or error. A non-empty error
// makes it a failure and the result is then left out. The error is quoted, while the result is
// appended as it stands so that arrays and objects keep their structure: id "7" with result "[]"
// gives { "requestID" : "7", "success" : true, "result" : [] }.
std::string EditorInteractManager::MakeReply(std::string_view requestId, std::string_view result,
                                             std::string_view error) {
    if (requestId.empty()) return {};
    std::string reply = "{ \"requestID\" : " + Quoted(requestId);
    if (error.empty()) {
        reply += ", \"success\" : true";
        if (!result.empty()) {
            reply += ", \"result\" : ";
            reply += result;
        }
    } else {
        reply += ", \"success\" : false, \"error\" : " + Quoted(error);
    }
    reply += " }";
    return reply;
}

// Text that is not Base64 gives an empty string, just as empty input does; only the log tells the
// two apart.
std::string EditorInteractManager::DecodeBase64Text(std::string_view base64) {
    auto text = DecodeArgument(std::string(base64), "text");
    return text ? std::move(*text) : std::string();
}

// Shared by "Stop" and "Start". It stops only the game: the tool's pack and address prefix stay
// until ResetToolResources, which "Stop" alone calls.
void EditorInteractManager::StopGame() {
    if (DebugRoads* roads = DebugRoads::Current())
        roads->StopGame();
    else
        Log::Warning("The authoring tool's stop finds no game to stop");
}

// Turns one JSON text into a command and passes it to OnMessage. Text that does not parse, a root
// that is no object and a missing or empty command all end without a reply, because the request id
// is only read in OnMessage.
std::optional<std::string> EditorInteractManager::InstantMessage(const std::string& text) {
    auto parsed = Json::Parse(text);
    if (!parsed) {
        Log::Error("Error: invalid messaage: {}", AuthoringAccess::LogText(text));
        return std::nullopt;
    }
    const JsonValue& root = *parsed;
    if (!root.is_object()) {
        Log::Error("Error: the authoring tool's message is no JSON object: {}",
                   AuthoringAccess::LogText(text));
        return std::nullopt;
    }
    EditorCommandMessage message;
    for (const auto& [key, value] : root.items()) {
        if (key == "cmd_") {
            if (value.is_string())
                message.Command = value.get<std::string>();
            else
                Log::Error("Error: the authoring tool's \"cmd_\" is no string: {}",
                           AuthoringAccess::LogText(text));
            // The command name is kept out of the arguments, so handlers that walk over all of
            // them, such as RunOnKey, do not meet it.
            continue;
        }
        // The alternative chosen here decides what GetArg can return later, as it does not convert
        // between types. A "requestID" sent as the number 7 becomes an integer, so reading it as a
        // string gives the empty fallback and the command gets an empty reply.
        EditorArg arg;
        if (value.is_null()) {
            arg = std::monostate{};
        } else if (value.is_string()) {
            arg = value.get<std::string>();
        } else if (value.is_number_integer() && value.is_number_unsigned()) {
            // Unsigned values are compared in their own type first, since a value above the signed
            // 64-bit range would turn negative in the branch below. 2147483647 is kept as an
            // integer, while 2147483648 becomes the string "2147483648".
            const auto n = value.get<std::uint64_t>();
            if (n <= static_cast<std::uint64_t>(INT32_MAX))
                arg = static_cast<std::int32_t>(n);
            else
                arg = Json::Dump(value);
        } else if (value.is_number_integer()) {
            const auto n = value.get<std::int64_t>();
            if (n >= INT32_MIN && n <= INT32_MAX)
                arg = static_cast<std::int32_t>(n);
            else
                arg = Json::Dump(value);
        } else if (value.is_boolean()) {
            arg = value.get<bool>();
        } else if (value.is_number_float()) {
            arg = value.get<double>();
        } else {
            // Objects and arrays travel as their JSON text. That lets "state" of "ApplySceneState"
            // be sent either as an object or as a string holding one: {"a":1} arrives as the same
            // text both ways.
            arg = Json::Dump(value);
        }
        message.Args.Set(key, std::move(arg));
    }
    if (message.Command.empty()) return std::nullopt;
    return OnMessage(message);
}

// Picks the handler by the exact, case-sensitive command name. Commands that ask for data answer
// with a result, while "Start", "LoadManifestBase64", "SetURLPrefix" and "ApplySceneState" answer
// only when they fail. An unknown command falls through to the end and gives no reply, the same as
// "Next" and "Test".
std::optional<std::string> EditorInteractManager::OnMessage(const EditorCommandMessage& message) {
    const std::string requestId = message.GetArg("requestID", "");
    const std::string& command = message.Command;
    // A service that throws must not take the caller (the link's main-thread hand-over) down:
    // the tool hears of it as a failed command.
    try {
        if (command == "Auth") {
            if (NetworkManager* network = NetworkManager::Instance())
                network->OauthRequest([] {}, [] {});
            else
                Log::Warning("The authoring tool's \"Auth\" finds no network manager");
            return std::nullopt;
        }
        if (command == "Ping") return MakeReply(requestId, "Pong", "");
        if (command == "Start") return RunStart(message, requestId);
        if (command == "Stop") {
            // The game stops first, while the provider and the address prefix it was started with
            // are still in place.
            StopGame();
            ResetToolResources();
            return std::nullopt;
        }
        if (command == "Pause") {
            // A missing "paused", or one that is not a bool, counts as true, so a bare "Pause"
            // stops game time; resuming takes an explicit false, which sets the scale to 1.
            platform::loop::Time::SetTimeScale(message.GetArg("paused", true) ? 0.0f : 1.0f);
            return std::nullopt;
        }
        if (command == "Next" || command == "Test") return std::nullopt;
        if (command == "ParseScript") return RunParseScript(message, requestId);
        if (command == "LoadManifestBase64") {
            auto manifest = DecodeArgument(message.GetArg("manifest", ""), "manifest");
            // A manifest that does not decode also clears the stored one, so a later "Start"
            // cannot run an older manifest in its place.
            m_manifest = manifest ? std::move(*manifest) : std::string();
            if (!manifest) return MakeReply(requestId, "", kInvalidBase64);
            return std::nullopt;
        }
        if (command == "SetURLPrefix") return RunSetURLPrefix(message, requestId);
        if (command == "GetAssetsList") return RunGetAssetsList(message, requestId);
        if (command == "GetCanvasTypes") return RunGetCanvasTypes(message, requestId);
        if (command == "GetSceneState")
            return MakeReply(requestId, SceneStateManager::GetState().ToJson(), "");
        if (command == "ApplySceneState") return RunApplySceneState(message, requestId);
        if (command == "GetAppliedSceneState")
            return MakeReply(requestId, SceneStateManager::GetAppliedState().ToJson(), "");
        if (command == "OnKey") {
            RunOnKey(message);
            return std::nullopt;
        }
        if (command == "Log") {
            // Read as the tool sends them; the game keeps no tool log.
            (void)message.GetArg("message", "");
            (void)message.GetArg("messageBase64", "");
            return std::nullopt;
        }
    } catch (const std::exception& e) {
        Log::Error("The authoring tool's \"{}\" failed: {}", AuthoringAccess::LogText(command),
                   AuthoringAccess::LogText(e.what()));
        return MakeReply(requestId, "", command + " failed: " + e.what());
    } catch (...) {
        Log::Error("The authoring tool's \"{}\" failed", AuthoringAccess::LogText(command));
        return MakeReply(requestId, "", command + " failed");
    }
    return std::nullopt;
}

// Starts a script when one is given, otherwise the stored manifest's chapter. The steps are
// ordered: the checks that leave the running game alone come first, then the stop, then the pack,
// and only then the script. A failure after the stop therefore leaves no game running.
std::optional<std::string> EditorInteractManager::RunStart(const EditorCommandMessage& message,
                                                           const std::string& requestId) {
    const std::string pack = message.GetArg("pack", "");
    const std::string scriptUrl = message.GetArg("scriptURL", "");
    const std::string canvasUrl = message.GetArg("canvasURL", "");
    const std::int32_t episode = message.GetArg<std::int32_t>("episode", 1);
    const std::int32_t chapter = message.GetArg<std::int32_t>("chapter", 1);
    const std::int32_t commandId = message.GetArg<std::int32_t>("command", 0);
    // Refused names load nothing and leave the running game alone.
    if (NamesOutsideFolder("Start", {pack, scriptUrl, canvasUrl}))
        return MakeReply(requestId, "", kInvalidPath);
    DebugRoads* roads = DebugRoads::Current();
    if (!roads) return MakeReply(requestId, "", kNoGame);

    StopGame();
    // The pack must be installed before anything is read, because the manifest and the "scriptURL"
    // file below are loaded through the current provider. Without a pack, the provider and the
    // manifest of earlier commands stay in use.
    if (!pack.empty()) {
        auto path = AuthoringAccess::ResolveFile(pack);
        if (!path) return MakeReply(requestId, "", kInvalidPath);
        auto provider = std::make_unique<ZipResourceProvider>(*path);
        if (!provider->IsOpen()) {
            Log::Error("The authoring tool's pack {} does not open; nothing starts",
                       AuthoringAccess::LogText(pack));
            return MakeReply(requestId, "", "unable to open pack");
        }
        ResourceProvider::SetProvider(std::move(provider));
        // The first name that yields text wins. The manifest stored before is overwritten in any
        // case, so a pack without one leaves m_manifest empty and can start only by script.
        m_manifest = LoadTextOrEmpty("manifest.xml");
        if (m_manifest.empty()) m_manifest = LoadTextOrEmpty("manifest.qova");
        if (m_manifest.empty()) m_manifest = LoadTextOrEmpty("manifest");
    }

    auto scriptArgument = ScriptArgument(message, scriptUrl);
    if (!scriptArgument) return MakeReply(requestId, "", kInvalidBase64);
    const std::string script = std::move(*scriptArgument);
    // A named script that does not load ends the command here; otherwise the start would fall
    // through to the manifest and play something the tool did not ask for.
    if (!scriptUrl.empty() && script.empty()) {
        Log::Error("The authoring tool's script {} does not load; nothing starts",
                   AuthoringAccess::LogText(scriptUrl));
        return MakeReply(requestId, "", kUnreadableFile);
    }

    if (!script.empty()) {
        std::optional<std::string> canvasPath;
        // Without a "canvasURL" the bridge's own canvas is loaded here, if there is one, before
        // the script starts. With one, only the path is handed on, and the start loads it.
        if (canvasUrl.empty()) {
            if (m_canvas && !CanvasManager::Load(m_canvas)) {
                Log::Error("The authoring tool's canvas does not load; nothing starts");
                return MakeReply(requestId, "", "unable to load canvas");
            }
        } else {
            canvasPath = canvasUrl;
        }
        roads->StartWithScript(script, canvasPath, commandId, kEditorSaveSlot);
        return std::nullopt;
    }
    if (!m_manifest.empty()) {
        roads->StartWithManifest(m_manifest, episode, chapter, commandId, kEditorSaveSlot);
        return std::nullopt;
    }
    return MakeReply(requestId, "", "nothing to start");
}

// Parses a script without starting it and replies with its commands as JSON. "textBase64" wins
// over the files, and with no source at all the parser gets an empty text.
std::optional<std::string> EditorInteractManager::RunParseScript(const EditorCommandMessage& message,
                                                                 const std::string& requestId) {
    const std::string url = message.GetArg("url", "");
    const std::string asset = message.GetArg("asset", "");
    if (NamesOutsideFolder("ParseScript", {url, asset})) return MakeReply(requestId, "", kInvalidPath);
    // An asset the running drama's manifest knows replaces the url; an unknown one leaves it.
    std::string path = url;
    if (!asset.empty()) {
        CommandEngine* engine = StoryEngine();
        // Without a running story no asset is known, so the path stays empty and the url is used
        // further down.
        path = engine && engine->Manifest.FindAsset(asset) ? asset : std::string();
    }

    std::string text;
    const std::string textBase64 = message.GetArg("textBase64", "");
    if (!textBase64.empty()) {
        auto decoded = DecodeArgument(textBase64, "script");
        if (!decoded) return MakeReply(requestId, "", kInvalidBase64);
        text = std::move(*decoded);
    } else if (!path.empty() || !url.empty()) {
        text = LoadTextOrEmpty(path.empty() ? url : path);
        if (text.empty()) return MakeReply(requestId, "", kUnreadableFile);
    }

    const ScriptParseResult parsed = ScenarioScriptParserV1::Parse(text);
    if (!parsed) return MakeReply(requestId, "", kUnparsableScript);
    // Each command becomes an object with its class name as the only key and its fields as the
    // value, followed by a comma. The trailing comma is cut off before the bracket closes, so two
    // commands give [{"A":{}},{"B":{}}] and none give [].
    std::string result = "[";
    for (const ScenarioCommand* command : parsed.Commands) {
        if (!command) continue;
        result += "{" + Quoted(ScriptCommandJson::ClassName(*command)) + ":" +
                  Json::Dump(ScriptCommandJson::Fields(*command)) + "},";
    }
    while (!result.empty() && result.back() == ',') result.pop_back();
    result += "]";
    return MakeReply(requestId, result, "");
}

// Lists the files a script needs. The commands are sorted into canvas node ids and direct file
// names first, then the nodes are replaced by the files they use. AddOnce keeps a file used many
// times to one entry, in the order it was first met.
std::optional<std::string> EditorInteractManager::RunGetAssetsList(const EditorCommandMessage& message,
                                                                   const std::string& requestId) {
    const std::string scriptUrl = message.GetArg("scriptURL", "");
    const std::string canvasUrl = message.GetArg("canvasURL", "");
    if (NamesOutsideFolder("GetAssetsList", {scriptUrl, canvasUrl}))
        return MakeReply(requestId, "", kInvalidPath);
    auto script = ScriptArgument(message, scriptUrl);
    if (!script) return MakeReply(requestId, "", kInvalidBase64);
    const std::string text = std::move(*script);
    if (text.empty()) return MakeReply(requestId, "", "Invalid args");
    const ScriptParseResult parsed = ScenarioScriptParserV1::Parse(text);
    if (!parsed) return MakeReply(requestId, "", kUnparsableScript);

    // A named canvas is loaded into a fresh object, so this query does not change the canvas the
    // bridge holds.
    std::shared_ptr<CanvasData> canvas = m_canvas;
    if (!canvasUrl.empty()) {
        canvas = std::make_shared<CanvasData>();
        if (!canvas->Load(canvasUrl)) return MakeReply(requestId, "", "Canvas not found");
    }
    if (!canvas) return MakeReply(requestId, "", "Canvas not found");

    std::vector<std::string> nodes;
    std::vector<std::string> files;
    for (const ScenarioCommand* command : parsed.Commands) {
        if (const auto* character = CommandAs<CharacterCommand>(command)) {
            AddOnce(nodes, character->Name);
            if (character->Action == "speak" && !character->Args.empty()) AddOnce(files, character->Args[0]);
        } else if (const auto* module = CommandAs<ModuleCommand>(command)) {
            // The argument that counts depends on the keyword: "canvas_add" and "background_anim"
            // take the second, the others the first. The size is tested before each access, so a
            // command with too few arguments adds nothing.
            const std::string_view keyword = module->Name;
            const auto& args = module->Args;
            if (keyword == "background" && !args.empty())
                AddOnce(nodes, args[0]);
            else if (keyword == "canvas_add" && args.size() >= 2)
                AddOnce(nodes, args[1]);
            else if ((keyword == "bgm" || keyword == "voice" || keyword == "se" || keyword == "ambient") &&
                     !args.empty())
                AddOnce(files, args[0]);
            else if (keyword == "background_anim" && args.size() >= 2)
                AddOnce(files, args[1]);
        } else if (const auto* qte = CommandAs<MagicQteCommand>(command)) {
            for (const MagicQteData& data : qte->Datas)
                if (data.Object) AddOnce(nodes, data.Object->Type);
        }
    }
    // Ids the canvas does not know are skipped without an error. The canvas and script files come
    // last; when the bridge's own canvas or a Base64 script was used, their names are empty and
    // AddOnce drops them.
    for (const std::string& id : nodes)
        if (const CanvasData::NodePtr node = canvas->GetNode(id))
            for (const std::string& file : node->GetAssetsList()) AddOnce(files, file);
    for (const std::string& include : canvas->Includes) AddOnce(files, include);
    AddOnce(files, canvasUrl);
    AddOnce(files, scriptUrl);
    return MakeReply(requestId, Json::Dump(Json::ToValue(files)), "");
}

std::optional<std::string> EditorInteractManager::RunGetCanvasTypes(const EditorCommandMessage& message,
                                                                    const std::string& requestId) {
    if (!m_canvas) return MakeReply(requestId, "", "Canvas not loaded");
    const bool namesOnly = message.GetArg("namesOnly", false);
    // Not read through GetArg, because an empty string is a filter value here and differs from no
    // filter. A "type" that is missing or not a string leaves the filter unset.
    std::optional<std::string> type;
    if (const EditorArg* arg = message.Args.Find("type"); arg && std::holds_alternative<std::string>(*arg))
        type = std::get<std::string>(*arg);
    JsonValue entries = JsonValue::array();
    std::vector<std::string> seen;
    for (const CanvasData::NodePtr& node : m_canvas->GetNodes(type)) {
        if (!node) continue;
        // Nodes that share an id are listed once, and the first one met supplies the name, type
        // and vars.
        bool repeated = false;
        for (const std::string& id : seen) repeated = repeated || id == node->id;
        if (repeated) continue;
        seen.push_back(node->id);
        JsonValue entry = JsonValue::object();
        entry["id"] = node->id;
        entry["name"] = node->name;
        entry["type"] = node->type;
        if (namesOnly) {
            // Null tells the tool that the vars were left out, while a node without any vars gives
            // an empty array.
            entry["vars"] = nullptr;
        } else {
            JsonValue vars = JsonValue::array();
            for (const auto& [key, values] : node->GetVars()) {
                JsonValue pair = JsonValue::object();
                pair["Key"] = key;
                pair["Value"] = Json::ToValue(values);
                vars.push_back(std::move(pair));
            }
            entry["vars"] = std::move(vars);
        }
        entries.push_back(std::move(entry));
    }
    return MakeReply(requestId, Json::Dump(entries), "");
}

// Without "state" the default state is applied. The text is checked before the engine is looked
// up, so a bad text is reported as such even when no game runs.
std::optional<std::string> EditorInteractManager::RunApplySceneState(const EditorCommandMessage& message,
                                                                     const std::string& requestId) {
    const std::string text = message.GetArg("state", "");
    const bool force = message.GetArg("force", false);
    // The modules read the text one by one; a text that is no JSON object is refused whole, so
    // no module applies half of it.
    if (!text.empty()) {
        auto parsed = Json::Parse(text);
        if (!parsed || !parsed->is_object()) {
            Log::Error("The authoring tool's scene state is no JSON object: {}",
                       AuthoringAccess::LogText(text));
            return MakeReply(requestId, "", "invalid scene state");
        }
    }
    CommandEngine* engine = StoryEngine();
    if (!engine) return MakeReply(requestId, "", kNoGame);
    SceneState state;
    // With force, the default state is applied first and the same object is then filled from the
    // text and applied again, so the requested state is laid over a reset scene.
    if (force) SceneStateManager::ApplyState(engine, &state);
    if (!text.empty()) state.FromJson(text);
    SceneStateManager::ApplyState(engine, &state);
    return std::nullopt;
}

std::optional<std::string> EditorInteractManager::RunSetURLPrefix(const EditorCommandMessage& message,
                                                                  const std::string& requestId) {
    const std::string prefix = message.GetArg("prefix", "");
    // A local folder or another host would let the tool read files or reach machines the game
    // may not; an empty prefix only takes the tool's prefix back.
    if (!prefix.empty() && !AuthoringAccess::IsAllowedUrl(prefix)) {
        Log::Error(
            "The authoring tool's address prefix {} is refused: only http or https on a loopback or "
            "allowed host",
            AuthoringAccess::LogText(prefix));
        return MakeReply(requestId, "", kInvalidUrl);
    }
    PackFolderProvider::SetRootPrefix(prefix);
    // Remembers whether the prefix in force came from the tool, so that ResetToolResources clears
    // only a prefix set by this command.
    m_prefixSet = !prefix.empty();
    return std::nullopt;
}

// A key the message does not name keeps its state: {"shift":true} presses shift and leaves ctrl
// alone. A value that is not a bool also changes nothing, so 1 does not count as pressed.
void EditorInteractManager::RunOnKey(const EditorCommandMessage& message) {
    for (const auto& [name, value] : message.Args) {
        if (name != "shift" && name != "ctrl") {
            Log::Info("unknown key: {}", AuthoringAccess::LogText(name));
            continue;
        }
        const bool* pressed = std::get_if<bool>(&value);
        if (!pressed) {
            Log::Warning("The authoring tool's key \"{}\" is {}, not a bool; it stays as it was", name,
                         ArgKind(value));
            continue;
        }
        if (name == "shift")
            SetRemoteShift(*pressed);
        else
            SetRemoteCtrl(*pressed);
    }
}

// Takes back what the tool installed, after "Stop" has stopped the game. The cast gives null for a
// missing provider as well as for one of another kind, so only a pack is removed. "Start" does not
// call this, which lets a prefix set beforehand serve the game it starts.
void EditorInteractManager::ResetToolResources() {
    // Only "Start" installs pack providers; the game makes its own provider again when the next
    // chapter loads.
    if (dynamic_cast<const ZipResourceProvider*>(ResourceProvider::provider()))
        ResourceProvider::SetProvider(nullptr);
    if (m_prefixSet) PackFolderProvider::SetRootPrefix("");
    m_prefixSet = false;
}

}  // namespace game
