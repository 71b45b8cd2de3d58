// EditorInteractManager: the game's end of the link to the scenario authoring tool. The tool
// sends one JSON command at a time (start a script or a manifest, stop, pause, parse a script,
// list the files it needs, list the canvas's node types, read and apply the scene state,
// remote modifier keys); InstantMessage answers with the reply text. A component with one live
// instance, made only when the program runs with the authoring link on.
//
// The class is declared here because every folder asks its hooks: the editor and preview tests
// (the tool never drives playback or a preview in the game, so both answer false), the
// per-command and chapter-end hooks (they do nothing) and the modifier keys. The hooks are
// defined in base/EditorInteractManager.cpp; the command bridge, which drives the game, in
// devtools/EditorInteractManager.cpp, so only the developer tools and the program link it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/ManagerSingleton.h"
#include "platform/scene/Schema.h"

namespace game {

class CanvasData;
class ScenarioFlagSet;
struct EditorCommandMessage;
struct EditorBridgeTestAccess;

class EditorInteractManager : public ManagerSingleton<EditorInteractManager> {
    PF_COMPONENT(EditorInteractManager, ManagerSingleton<EditorInteractManager>)
public:
    // Hooks (base/EditorInteractManager.cpp).

    // Whether the authoring tool drives the game (the canvas then adds its "Editor" layer).
    static bool IsInEditorMode();
    // Whether the authoring tool shows a preview (server-log calls are then not sent).
    static bool IsInPreviewMode();
    // Called for each command run in play.
    static void OnCommandExecute(std::int32_t commandId);
    // Called by the game manager at every chapter end.
    static void OnDramaFinish();
    // The remote modifier state set by "OnKey", or either physical key held.
    static bool ShiftButton();
    static bool CtrlButton();
    static void SetRemoteShift(bool value);
    static void SetRemoteCtrl(bool value);
    // False for an empty URL or one that does not end in "?"; otherwise strips every trailing
    // "?" and answers true.
    static bool ShouldReload(std::string& url);
    // The tool's flag sets; the game has none.
    static const ScenarioFlagSet* GetChapterFlags() { return nullptr; }
    static const ScenarioFlagSet* GetEndFlags() { return nullptr; }

    // The command bridge (devtools/EditorInteractManager.cpp).

    EditorInteractManager();
    ~EditorInteractManager() override;
    static void Describe(platform::scene::Schema<EditorInteractManager>& s);
    void Awake() override;
    void Start() override;

    // Parses and runs one message; the reply text, or none when the message gets no reply.
    std::optional<std::string> InstantMessage(const std::string& text);
    std::optional<std::string> OnMessage(const EditorCommandMessage& message);
    // "{ "requestID" : "<id>", "success" : true, "result" : <result> }" and the failed form with
    // "error"; the empty text for an empty id. The id and the error text are escaped.
    static std::string MakeReply(std::string_view requestId, std::string_view result, std::string_view error);
    // Standard Base64, the bytes read as UTF-8 text; empty for text that is not Base64.
    static std::string DecodeBase64Text(std::string_view base64);
    void StopGame();

private:
    friend struct EditorBridgeTestAccess;

    // The command table's rows that need more than a line (devtools/EditorInteractManager.cpp).
    std::optional<std::string> RunStart(const EditorCommandMessage& message, const std::string& requestId);
    std::optional<std::string> RunParseScript(const EditorCommandMessage& message,
                                              const std::string& requestId);
    std::optional<std::string> RunGetAssetsList(const EditorCommandMessage& message,
                                                const std::string& requestId);
    std::optional<std::string> RunGetCanvasTypes(const EditorCommandMessage& message,
                                                 const std::string& requestId);
    std::optional<std::string> RunApplySceneState(const EditorCommandMessage& message,
                                                  const std::string& requestId);
    std::optional<std::string> RunSetURLPrefix(const EditorCommandMessage& message,
                                               const std::string& requestId);
    void RunOnKey(const EditorCommandMessage& message);
    // "Stop": the game stopped, and the pack and address prefix the tool set taken back.
    void ResetToolResources();

    std::string m_manifest;
    // Shared with the canvas manager when "Start" loads it into the live canvas.
    std::shared_ptr<CanvasData> m_canvas;
    // "SetURLPrefix" changed the resource prefix.
    bool m_prefixSet = false;

    static bool s_shift;
    static bool s_ctrl;
};

}  // namespace game
