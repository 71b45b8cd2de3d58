// The authoring tool's command bridge: one table of messages and the exact replies (with what
// each did to the game: the starts and stops it asked for, the time scale, the remote keys, the
// resource provider), then the argument type rule and the reload-address rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/testing/GameTestEngine.h"
#include "base/EditorInteractManager.h"
#include "canvas/CanvasData.h"
#include "data/PackFolderProvider.h"
#include "data/ResourceProvider.h"
#include "data/ZipResourceProvider.h"
#include "data/testing/CountingProvider.h"
#include "devtools/AuthoringAccess.h"
#include "devtools/EditorCommandMessage.h"
#include "devtools/testing/FakeDebugRoads.h"
#include "engine/ModuleBase.h"
#include "engine/SceneStateManager.h"
#include "platform/formats/Base64.h"
#include "platform/formats/Json.h"
#include "platform/formats/Zip.h"
#include "platform/loop/Time.h"

namespace game {

// The canvas the tool's commands read; nothing in the game assigns it.
struct EditorBridgeTestAccess {
    // A canvas set here stays with the bridge for the rest of the test. The table depends on that:
    // CanvasNamesOnly sets it, and CanvasTypesOfAType and AssetsFromTheKeptCanvas then read it
    // without setting it again.
    static void SetCanvas(EditorInteractManager& bridge, std::shared_ptr<CanvasData> canvas) {
        bridge.m_canvas = std::move(canvas);
    }
    // Lets a row see the manifest the bridge has kept. After the bad Base64 in ManifestNotBase64
    // it is empty, not the earlier text, and so the NothingToStart row that follows has nothing to
    // fall back on.
    static const std::string& Manifest(const EditorInteractManager& bridge) { return bridge.m_manifest; }
};

namespace {

namespace fs = std::filesystem;
using platform::loop::Time;

// Base64 text holds no quote, backslash or line break, so the tests can paste the result straight
// into a JSON literal without escaping it.
std::string B64(std::string_view text) { return platform::formats::Base64::Encode(text); }

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The returned name is the key under "permanent" in the state JSON and the field is the key inside
// it, which gives {"permanent":{"background":{"name":"hall"}}}. Renaming either one changes the
// messages and replies in the table.
struct BackgroundPart : SceneStatePartOf<BackgroundPart> {
    std::string name;
    std::string GetName() const override { return "background"; }
    PF_JSON_FIELDS(name)
};

// Points at the running fixture's list, because the probe is created by AddComponent and is not
// handed the fixture. It is null outside a test, so the probe checks it before writing.
std::vector<std::string>* g_applied = nullptr;

// A scene module that presents the background entry by copying it into the applied state.
class BackgroundProbe : public ModuleBase<BackgroundProbe> {
    PF_COMPONENT(BackgroundProbe, ModuleBase<BackgroundProbe>)
public:
    // Takes no script command. Background entries in these tests come only from a JSON state or
    // from a direct edit of the working state.
    bool ApplyCommandToState(const std::string&, const std::vector<std::string>&, SceneState&,
                             CommandEngine&) override {
        return false;
    }
    // Records one entry for each pass: the background's name, or "-" when the next state has no
    // such part. A missing part also resets the applied one to its default, so an old name can't
    // linger after a state that leaves it out.
    void ApplyState(CommandEngine&, SceneState& next, SceneState& applied) override {
        const auto* bg = next.permanent.Find<BackgroundPart>();
        if (g_applied) g_applied->push_back(bg ? bg->name : "-");
        applied.GetPermanent<BackgroundPart>() = bg ? *bg : BackgroundPart{};
    }
    // Fills only the permanent half, which is why the state replies in the table show "immediate"
    // as an empty object.
    void StateFromJSON(const std::string& text, SceneState& state) override {
        state.permanent.FromJson<BackgroundPart>(text);
    }
};

// Game roads whose script start fails by throwing, as a service might.
class ThrowingRoads : public FakeDebugRoads {
public:
    // The message carries quotes, a line feed and a tab on purpose: the JSON reply has to escape
    // them, while the log line has to drop the control characters.
    void StartWithScript(const std::string&, const std::optional<std::string>&, std::int32_t,
                         std::int32_t) override {
        throw std::runtime_error("no \"room\"\n\tleft");
    }
};

// Built for the asset list. music/theme.ogg is named twice but must be listed once, and hero, hall
// and door are canvas nodes whose image files must be found through the canvas, in the order the
// script first uses them.
constexpr const char* kScript =
    "@hero speak(voice/h01.ogg)\nbgm(music/theme.ogg)\nbackground(hall)\n"
    "canvas_add(x, door)\nse(music/theme.ogg)\nbackground_anim(hall, anim/sway.json)";
// Serves two ends. SetUp loads it as the game's manifest, so scripts/known.txt is a known asset
// for the ParseScript rows, and EpisodeAsText sends it to the bridge as the manifest to keep and
// start from.
constexpr const char* kManifest =
    R"(<manifest name="Tool" package="tool"><episodes><episode id="1"><chapters>)"
    R"(<chapter id="1" path="scripts/known.txt"><assets><asset hash="h1" path="scripts/known.txt"/></assets>)"
    R"(</chapter></chapters></episode></episodes></manifest>)";

class EditorBridge : public game::testing::GameTestEngine {
protected:
    // Everything here is made once for each test, not once for each table row, so the bridge, the
    // provider and the applied scene state carry over from one row to the next.
    void SetUp() override {
        GameTestEngine::SetUp();
        roads.Install();
        Game();
        DramaEngine();
        ASSERT_TRUE(LoadManifest(kManifest));
        CreateObject("SceneStateManager").AddComponent<SceneStateManager>();
        CreateObject("Background").AddComponent<BackgroundProbe>();
        bridge = &CreateObject("EditorInteractManager").AddComponent<EditorInteractManager>();
        // From here on, named files are served from this in-memory provider. The pointer is kept
        // so that tests can add files and can check whether a command replaced the provider.
        files = game::testing::CountingProvider::Install();
        Put("scripts/s.txt", "bgm(a.ogg)");
        // Its content differs from scripts/s.txt so that a reply shows which file was read: a wait
        // of 1.5 seconds means the known asset, a bgm command means the url.
        Put("scripts/known.txt", "wait(1.5)");
        Put("scripts/tool.txt", kScript);
        Put("canvas/shared.xml", R"(<canvas><image name="door" path="img/door.png"/></canvas>)");
        // "hall" appears twice and the first must win: img/hall.png is listed and img/other.png is
        // not. The include path is relative to this file, so "shared.xml" is reported as
        // canvas/shared.xml.
        Put("canvas/main.xml",
            R"(<canvas w="10" h="10"><include path="shared.xml"/>)"
            R"(<image name="hall" path="img/hall.png"/><image name="hero" path="img/hero.png"/>)"
            R"(<node name="chara"><variants name="face"><image name="smile"/>)"
            R"(<image name="cry"/></variants></node><image name="hall" path="img/other.png"/>)"
            R"(</canvas>)");
        g_applied = &applied;
    }
    // The list is a member of the fixture and dies with it, so the global pointer is dropped first
    // and can't be left dangling for a later test.
    void TearDown() override {
        g_applied = nullptr;
        GameTestEngine::TearDown();
    }

public:
    // The table's cases take the fixture by reference, so what they use is public.
    platform::testing::LogCapture& Logs() { return Log(); }
    void Put(const std::string& name, std::string_view text) { files->Files[name] = Bytes(text); }
    // Two results look alike but differ: nullopt means the command gives no reply, while an empty
    // string is what a Ping without a usable text id returns.
    std::optional<std::string> Send(const std::string& text) { return bridge->InstantMessage(text); }
    // A failed ASSERT leaves only this helper, not the test that called it. The bridge then keeps
    // whatever canvas it had, and the calling row goes on to fail on its reply.
    void UseCanvas() {
        auto canvas = std::make_shared<CanvasData>();
        ASSERT_TRUE(canvas->Load("canvas/main.xml"));
        EditorBridgeTestAccess::SetCanvas(*bridge, canvas);
    }
    // Writes a real file, since packs are opened from the developer folder and not through the
    // provider that Put fills. The parent folders are created because a name may hold one, as in
    // "packs/tool.zip". Binary mode keeps the zip bytes unchanged, and the stream closes on
    // return, so the file is complete before a message names it.
    void WriteToolFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path path = AuthoringAccess::DeveloperFolder() / name;
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Records each call as text with its arguments joined by colons. "StartWithManifest:3:2:-5:1"
    // begins with episode 3, chapter 2 and command -5; in "StartWithScript:-:0:1" the dash stands
    // for no canvas and the 0 is the command.
    FakeDebugRoads roads;
    EditorInteractManager* bridge = nullptr;
    game::testing::CountingProvider* files = nullptr;
    std::vector<std::string> applied;
};

using Calls = std::vector<std::string>;

TEST_F(EditorBridge, EachMessageGetsItsExactReply) {
    struct Case {
        const char* name;
        // Runs before the message is sent. The calls and applied states it causes are cleared
        // afterwards, but its log lines are kept.
        std::function<void(EditorBridge&)> before;
        std::string message;
        // Compared whole, spaces included; nullopt asserts that there is no reply at all.
        std::optional<std::string> reply;
        std::function<void(EditorBridge&)> check;
    };
    const auto noop = [](EditorBridge&) {};
    // Expects not even a StopGame, which separates a refused name from a pack or script that
    // merely can't be read: those rows do show the stop.
    const auto nothingStarted = [](EditorBridge& t) { EXPECT_EQ(t.roads.calls, Calls{}); };
    // The rows run in order on one bridge, and some need what an earlier row left: a kept
    // manifest, a canvas, the shift key, the applied background, the URL prefix. The rows that
    // expect no canvas must stay above CanvasNamesOnly. Before moving, adding or removing a row,
    // check what its neighbours rely on.
    const Case cases[] = {
        {"Ping", noop, R"({"cmd_":"Ping","requestID":"7"})",
         R"({ "requestID" : "7", "success" : true, "result" : Pong })", noop},
        {"PingEmptyId", noop, R"({"cmd_":"Ping","requestID":""})", "", noop},
        {"PingNumericId", noop, R"({"cmd_":"Ping","requestID":7})", "", noop},
        {"PingNoId", noop, R"({"cmd_":"Ping"})", "", noop},
        {"IdOrderDoesNotMatter", noop, R"({"requestID":"q","cmd_":"Ping"})",
         R"({ "requestID" : "q", "success" : true, "result" : Pong })", noop},
        {"UnknownCommand", noop, R"({"cmd_":"ping","requestID":"7"})", std::nullopt, noop},
        {"NoCommand", noop, R"({"requestID":"7"})", std::nullopt, noop},
        {"CommandNotAString", noop, R"({"cmd_":5,"requestID":"7"})", std::nullopt, noop},
        {"NotAnObject", noop, R"(["Ping"])", std::nullopt, noop},
        {"InvalidJson", noop, "{\"cmd_\":\"Ping\",\x01", std::nullopt,
         [](EditorBridge& t) {
             // The readable part of the message is logged, while the control byte at its end must
             // not reach the log.
             EXPECT_TRUE(t.Logs().Contains("Error: invalid messaage: {\"cmd_\":\"Ping\","));
             EXPECT_FALSE(t.Logs().Contains("\x01"));
         }},
        {"PauseByDefault", [](EditorBridge&) { Time::SetTimeScale(1); },
         R"({"cmd_":"Pause","requestID":"7"})", std::nullopt,
         [](EditorBridge&) { EXPECT_EQ(Time::TimeScale(), 0.0f); }},
        {"Resume", [](EditorBridge&) { Time::SetTimeScale(0); }, R"({"cmd_":"Pause","paused":false})",
         std::nullopt, [](EditorBridge&) { EXPECT_EQ(Time::TimeScale(), 1.0f); }},
        {"PauseWithANumberPauses", [](EditorBridge&) { Time::SetTimeScale(1); },
         R"({"cmd_":"Pause","paused":0})", std::nullopt,
         [](EditorBridge&) { EXPECT_EQ(Time::TimeScale(), 0.0f); }},
        // The kept manifest starts when no script is given; only 32-bit integers are episodes.
        {"EpisodeAsText",
         [](EditorBridge& t) {
             // The manifest is kept by the bridge, so the next three rows start from it too
             // without sending it again.
             t.Send(R"({"cmd_":"LoadManifestBase64","manifest":")" + B64(kManifest) + "\"}");
         },
         R"({"cmd_":"Start","requestID":"7","episode":"2"})", std::nullopt,
         [](EditorBridge& t) {
             // The text "2" is not converted to a number. The episode falls back to 1, as does the
             // missing chapter, and the missing command falls back to 0.
             EXPECT_EQ(t.roads.calls, (Calls{"StopGame", "StartWithManifest:1:1:0:1"}));
             EXPECT_EQ(t.roads.startedText, kManifest);
         }},
        {"EpisodeAsDouble", noop, R"({"cmd_":"Start","episode":2.0})", std::nullopt,
         [](EditorBridge& t) {
             // 2.0 is a whole number but is written as a double, so it is not taken as an episode
             // and the default of 1 is used.
             EXPECT_EQ(t.roads.calls, (Calls{"StopGame", "StartWithManifest:1:1:0:1"}));
         }},
        {"EpisodePast32Bits", noop, R"({"cmd_":"Start","episode":4294967299})", std::nullopt,
         [](EditorBridge& t) {
             // 4294967299 is 2^32 + 3. Cutting it to 32 bits would start episode 3; the expected 1
             // shows that the value is refused, not wrapped.
             EXPECT_EQ(t.roads.calls, (Calls{"StopGame", "StartWithManifest:1:1:0:1"}));
         }},
        {"EpisodeChapterCommand", noop, R"({"cmd_":"Start","episode":3,"chapter":2,"command":-5})",
         std::nullopt,
         [](EditorBridge& t) {
             // The command index is passed on as sent, so the bridge doesn't clamp a negative one.
             EXPECT_EQ(t.roads.calls, (Calls{"StopGame", "StartWithManifest:3:2:-5:1"}));
         }},
        {"ScriptBeatsManifest", noop,
         R"({"cmd_":"Start","scriptBase64":")" + B64("wait(1)") +
             R"(","command":4,"canvasURL":"canvas/main.xml"})",
         std::nullopt,
         [](EditorBridge& t) {
             // The manifest from EpisodeAsText is still kept here, yet the script is what starts.
             // The canvas address goes to the game as a name, not as loaded content.
             EXPECT_EQ(t.roads.calls, (Calls{"StopGame", "StartWithScript:canvas/main.xml:4:1"}));
             EXPECT_EQ(t.roads.startedText, "wait(1)");
         }},
        {"ScriptByName", noop, R"({"cmd_":"Start","scriptURL":"scripts/s.txt"})", std::nullopt,
         [](EditorBridge& t) {
             // The bridge reads the file itself and hands over its text, so the roads receive the
             // content and not the name.
             EXPECT_EQ(t.roads.calls, (Calls{"StopGame", "StartWithScript:-:0:1"}));
             EXPECT_EQ(t.roads.startedText, "bgm(a.ogg)");
         }},
        {"MissingScriptStartsNothing", noop,
         R"({"cmd_":"Start","requestID":"7","scriptURL":"scripts/none.txt"})",
         R"({ "requestID" : "7", "success" : false, "error" : "unable to read file" })",
         [](EditorBridge& t) { EXPECT_EQ(t.roads.calls, Calls{"StopGame"}); }},
        {"ScriptNotBase64", noop, R"({"cmd_":"Start","requestID":"7","scriptBase64":"@@@"})",
         R"({ "requestID" : "7", "success" : false, "error" : "invalid base64" })",
         [](EditorBridge& t) { EXPECT_EQ(t.roads.calls, Calls{"StopGame"}); }},
        {"UnreadablePackStopsAndStartsNothing",
         [](EditorBridge& t) { t.WriteToolFile("bad.zip", Bytes("not a zip")); },
         R"({"cmd_":"Start","requestID":"7","pack":"bad.zip","scriptBase64":")" + B64("wait(1)") + "\"}",
         R"({ "requestID" : "7", "success" : false, "error" : "unable to open pack" })",
         [](EditorBridge& t) {
             // The game is stopped before the pack is opened, so a bad pack still ends the running
             // game. The valid script in the same message is not used instead, and the old
             // provider stays in place.
             EXPECT_EQ(t.roads.calls, Calls{"StopGame"});
             EXPECT_EQ(ResourceProvider::provider(), t.files);
         }},
        {"MissingPack", noop, R"({"cmd_":"Start","requestID":"7","pack":"none.zip"})",
         R"({ "requestID" : "7", "success" : false, "error" : "unable to open pack" })",
         [](EditorBridge& t) { EXPECT_EQ(t.roads.calls, Calls{"StopGame"}); }},
        // Names that leave the tool's folder are refused before the game is touched.
        {"PackOutside", noop, R"({"cmd_":"Start","requestID":"7","pack":"../secrets.zip"})",
         R"({ "requestID" : "7", "success" : false, "error" : "invalid path" })", nothingStarted},
        {"AbsolutePack", noop, R"({"cmd_":"Start","requestID":"7","pack":"/tmp/x.zip"})",
         R"({ "requestID" : "7", "success" : false, "error" : "invalid path" })", nothingStarted},
        {"ScriptOutside", noop, R"({"cmd_":"Start","requestID":"7","scriptURL":"../../etc/passwd"})",
         R"({ "requestID" : "7", "success" : false, "error" : "invalid path" })", nothingStarted},
        {"ParseOutside", noop, R"({"cmd_":"ParseScript","requestID":"7","url":"/etc/passwd"})",
         R"({ "requestID" : "7", "success" : false, "error" : "invalid path" })", noop},
        {"AssetOutside", noop, R"({"cmd_":"ParseScript","requestID":"7","asset":"a\\b"})",
         R"({ "requestID" : "7", "success" : false, "error" : "invalid path" })", noop},
        {"CanvasOutside", noop,
         R"({"cmd_":"GetAssetsList","requestID":"7","scriptURL":"scripts/s.txt","canvasURL":"c/../../x.xml"})",
         R"({ "requestID" : "7", "success" : false, "error" : "invalid path" })", noop},
        {"ParseNothing", noop, R"({"cmd_":"ParseScript","requestID":"7"})",
         R"({ "requestID" : "7", "success" : true, "result" : [] })", noop},
        {"ParseUnknownAssetFallsBackToUrl", noop,
         R"({"cmd_":"ParseScript","requestID":"7","asset":"scripts/other.txt","url":"scripts/s.txt"})",
         R"({ "requestID" : "7", "success" : true, "result" : [{"ModuleCommand":{"Id":1,"Name":"bgm","Args":["a.ogg"]}}] })",
         noop},
        {"ParseKnownAssetBeatsUrl", noop,
         R"({"cmd_":"ParseScript","requestID":"7","asset":"scripts/known.txt","url":"scripts/s.txt"})",
         R"({ "requestID" : "7", "success" : true, "result" : [{"WaitCommand":{"Id":1,"Seconds":1.5,"WaitForInput":false}}] })",
         noop},
        {"ParseText", noop,
         R"({"cmd_":"ParseScript","requestID":"7","textBase64":")" + B64("clear\nwait_sync") + "\"}",
         R"({ "requestID" : "7", "success" : true, "result" : [{"ClearCommand":{"Id":1}},{"WaitSyncCommand":{"Id":2}}] })",
         noop},
        // Commands a block links are written by their ids.
        {"ParseLinksAsIds", noop,
         R"({"cmd_":"ParseScript","requestID":"7","textBase64":")" + B64("choice\n{\nA\n{\nclear\n}\n}") +
             "\"}",
         R"({ "requestID" : "7", "success" : true, "result" : [{"ChoiceStartCommand":{"Id":1,"Items":[2],)"
         R"("IsObjectChoice":false,"End":4,"AnswerCharaId":null,"UseBackground":false,"TimeLimit":0,"LifeNum":0,)"
         R"("SaveSelection":false,"NoSync":false}},{"ChoiceItemCommand":{"Id":2,"Text":"A","ProductKey":"",)"
         R"("End":4,"FlagName":"","AssetName":""}},{"ClearCommand":{"Id":3}},)"
         R"({"ChoiceEndCommand":{"Id":4,"EndScreenClear":false,"NoSync":false}}] })",
         noop},
        {"ParseMissingFile", noop, R"({"cmd_":"ParseScript","requestID":"7","url":"scripts/none.txt"})",
         R"({ "requestID" : "7", "success" : false, "error" : "unable to read file" })", noop},
        {"ParseFailure", noop,
         R"({"cmd_":"ParseScript","requestID":"7","textBase64":")" + B64("timing_QTE(solo_play:1)") + "\"}",
         R"({ "requestID" : "7", "success" : false, "error" : "unable to parse script" })", noop},
        // Files named by commands, then the nodes' files, the includes, the canvas, the script.
        {"AssetsInFirstSeenOrder", noop,
         R"({"cmd_":"GetAssetsList","requestID":"7","scriptURL":"scripts/tool.txt","canvasURL":"canvas/main.xml"})",
         R"({ "requestID" : "7", "success" : true, "result" : ["voice/h01.ogg","music/theme.ogg","anim/sway.json",)"
         R"("img/hero.png","img/hall.png","img/door.png","canvas/shared.xml","canvas/main.xml","scripts/tool.txt"] })",
         noop},
        {"AssetsWithoutScript", noop,
         R"({"cmd_":"GetAssetsList","requestID":"7","canvasURL":"canvas/main.xml"})",
         R"({ "requestID" : "7", "success" : false, "error" : "Invalid args" })", noop},
        {"AssetsWithoutCanvas", noop,
         R"({"cmd_":"GetAssetsList","requestID":"7","scriptURL":"scripts/s.txt"})",
         R"({ "requestID" : "7", "success" : false, "error" : "Canvas not found" })", noop},
        {"AssetsWithAMissingCanvas", noop,
         R"({"cmd_":"GetAssetsList","requestID":"7","scriptURL":"scripts/s.txt","canvasURL":"canvas/none.xml"})",
         R"({ "requestID" : "7", "success" : false, "error" : "Canvas not found" })", noop},
        {"CanvasTypesWithoutCanvas", noop, R"({"cmd_":"GetCanvasTypes","requestID":"7"})",
         R"({ "requestID" : "7", "success" : false, "error" : "Canvas not loaded" })", noop},
        {"CanvasNamesOnly", [](EditorBridge& t) { t.UseCanvas(); },
         R"({"cmd_":"GetCanvasTypes","requestID":"7","namesOnly":true})",
         R"({ "requestID" : "7", "success" : true, "result" : [{"id":"_ID#1","name":"_ID#1","type":"include","vars":null},)"
         R"({"id":"hall","name":"hall","type":"image","vars":null},{"id":"hero","name":"hero","type":"image","vars":null},)"
         R"({"id":"chara","name":"chara","type":"node","vars":null},{"id":"door","name":"door","type":"image","vars":null}] })",
         noop},
        {"CanvasTypesOfAType", noop, R"({"cmd_":"GetCanvasTypes","requestID":"7","type":"node"})",
         R"({ "requestID" : "7", "success" : true, "result" : [{"id":"chara","name":"chara","type":"node",)"
         R"("vars":[{"Key":"face","Value":["smile","cry"]}]}] })",
         noop},
        {"AssetsFromTheKeptCanvas", noop,
         R"({"cmd_":"GetAssetsList","requestID":"7","scriptURL":"scripts/s.txt"})",
         R"({ "requestID" : "7", "success" : true, "result" : ["a.ogg","canvas/shared.xml","scripts/s.txt"] })",
         noop},
        {"OnKey", [](EditorBridge&) { EditorInteractManager::SetRemoteShift(false); },
         R"({"cmd_":"OnKey","shift":true,"requestID":"7"})", std::nullopt,
         [](EditorBridge& t) {
             // The key command reads the other fields as key names, so even the request id is
             // reported as unknown. That doesn't keep shift from being set.
             EXPECT_TRUE(t.Logs().Contains("unknown key: requestID"));
             EXPECT_TRUE(EditorInteractManager::ShiftButton());
             EXPECT_FALSE(EditorInteractManager::CtrlButton());
         }},
        {"OnKeyNotABool", noop, R"({"cmd_":"OnKey","shift":"no","ctrl":1})", std::nullopt,
         [](EditorBridge&) {
             // Shift is still down from the row above. A value that isn't a bool changes nothing:
             // "no" doesn't release shift and 1 doesn't press ctrl.
             EXPECT_TRUE(EditorInteractManager::ShiftButton());
             EXPECT_FALSE(EditorInteractManager::CtrlButton());
         }},
        {"ApplyForced", noop,
         R"({"cmd_":"ApplySceneState","requestID":"7","force":true,"state":"{\"permanent\":{\"background\":{\"name\":\"hall\"}}}"})",
         std::nullopt,
         [](EditorBridge& t) {
             // Forcing takes two passes, first a state without the background and then the
             // requested one. Without force only the requested state is applied, as ApplyUnforced
             // shows with a single "yard". When the text is not valid JSON neither pass runs, even
             // with force.
             EXPECT_EQ(t.applied, (Calls{"-", "hall"}));
         }},
        {"AppliedState", noop, R"({"cmd_":"GetAppliedSceneState","requestID":"7"})",
         R"({ "requestID" : "7", "success" : true, "result" : {"permanent":{"background":{"name":"hall"}},"immediate":{}} })",
         noop},
        {"ApplyUnforced", noop,
         R"({"cmd_":"ApplySceneState","state":"{\"permanent\":{\"background\":{\"name\":\"yard\"}}}"})",
         std::nullopt, [](EditorBridge& t) { EXPECT_EQ(t.applied, Calls{"yard"}); }},
        {"ApplyNoJson", noop, R"({"cmd_":"ApplySceneState","requestID":"7","force":true,"state":"{oops"})",
         R"({ "requestID" : "7", "success" : false, "error" : "invalid scene state" })",
         [](EditorBridge& t) { EXPECT_EQ(t.applied, Calls{}); }},
        {"WorkingState",
         [](EditorBridge&) { SceneStateManager::GetState().GetPermanent<BackgroundPart>().name = "w"; },
         R"({"cmd_":"GetSceneState","requestID":"7"})",
         R"({ "requestID" : "7", "success" : true, "result" : {"permanent":{"background":{"name":"w"}},"immediate":{}} })",
         noop},
        // The reply stays one valid JSON line whatever the id and the error carry.
        {"IdEscaped", noop, R"({"cmd_":"Ping","requestID":"a\"b\\c\n\u0001"})",
         R"({ "requestID" : "a\"b\\c\n\u0001", "success" : true, "result" : Pong })", noop},
        {"IdEscapedInAnError", noop,
         R"({"cmd_":"ParseScript","url":"none.txt","requestID":"\" : true, \"x"})",
         R"({ "requestID" : "\" : true, \"x", "success" : false, "error" : "unable to read file" })", noop},
        {"UrlPrefixRefused", [](EditorBridge&) { PackFolderProvider::SetRootPrefix(""); },
         R"({"cmd_":"SetURLPrefix","requestID":"7","prefix":"file:///etc/"})",
         R"({ "requestID" : "7", "success" : false, "error" : "invalid url" })",
         [](EditorBridge&) { EXPECT_EQ(PackFolderProvider::RootPrefix(), ""); }},
        {"UrlPrefixOnAnotherHost", noop,
         R"({"cmd_":"SetURLPrefix","requestID":"7","prefix":"https://example.org/"})",
         R"({ "requestID" : "7", "success" : false, "error" : "invalid url" })",
         [](EditorBridge&) { EXPECT_EQ(PackFolderProvider::RootPrefix(), ""); }},
        {"UrlPrefixOnLoopback", noop,
         R"({"cmd_":"SetURLPrefix","requestID":"7","prefix":"http://127.0.0.1:9000/p/"})", std::nullopt,
         [](EditorBridge&) { EXPECT_EQ(PackFolderProvider::RootPrefix(), "http://127.0.0.1:9000/p/"); }},
        {"ManifestNotBase64", noop, R"({"cmd_":"LoadManifestBase64","requestID":"7","manifest":"***"})",
         R"({ "requestID" : "7", "success" : false, "error" : "invalid base64" })",
         [](EditorBridge& t) { EXPECT_EQ(EditorBridgeTestAccess::Manifest(*t.bridge), ""); }},
        {"NothingToStart", noop, R"({"cmd_":"Start","requestID":"7"})",
         R"({ "requestID" : "7", "success" : false, "error" : "nothing to start" })",
         [](EditorBridge& t) { EXPECT_EQ(t.roads.calls, Calls{"StopGame"}); }},
        {"Stop", noop, R"({"cmd_":"Stop","requestID":"7"})", std::nullopt,
         [](EditorBridge& t) { EXPECT_EQ(t.roads.calls, Calls{"StopGame"}); }},
        {"NoReplyRows", noop, R"({"cmd_":"Log","requestID":"7","message":"hi","messageBase64":"aGk="})",
         std::nullopt, noop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        roads.calls.clear();
        applied.clear();
        Log().Clear();
        c.before(*this);
        // Cleared a second time because the row's own preparation may have sent messages or
        // changed the scene; only what the tested message does should be compared. The log is not
        // cleared again.
        roads.calls.clear();
        applied.clear();
        const std::optional<std::string> reply = Send(c.message);
        EXPECT_EQ(reply, c.reply);
        // Pong is written as a bare word, which is not valid JSON, so those replies are left out
        // of the parse check, as is the empty one.
        if (reply && !reply->empty() && reply->find("Pong") == std::string::npos) {
            EXPECT_TRUE(platform::formats::Json::Parse(*reply).Ok()) << *reply;
        }
        c.check(*this);
    }
}

TEST_F(EditorBridge, APackBecomesTheProviderWithItsManifestUntilStop) {
    platform::formats::ZipWriter zip;
    // The pack's manifest is found under this entry name; the start below plays its text although
    // no manifest was sent to the bridge.
    ASSERT_TRUE(zip.Add("manifest", Bytes("<manifest/>")));
    ASSERT_TRUE(zip.Add("scripts/p.txt", Bytes("wait(2)")));
    WriteToolFile("packs/tool.zip", zip.Finish().Value());
    // Set through the tool and not directly, because Stop clears only a prefix that the tool
    // itself has set.
    ASSERT_EQ(Send(R"({"cmd_":"SetURLPrefix","prefix":"https://localhost/p/"})"), std::nullopt);

    EXPECT_EQ(Send(R"({"cmd_":"Start","requestID":"7","pack":"packs/tool.zip","episode":2})"), std::nullopt);
    EXPECT_EQ(roads.calls, (Calls{"StopGame", "StartWithManifest:2:1:0:1"}));
    EXPECT_EQ(roads.startedText, "<manifest/>");
    EXPECT_NE(dynamic_cast<ZipResourceProvider*>(ResourceProvider::provider()), nullptr);
    // The in-memory provider has no scripts/p.txt, so this text can only come from the pack.
    EXPECT_EQ(ResourceProvider::LoadText("scripts/p.txt"), "wait(2)");

    // A later start without a pack plays from the same pack and its kept manifest.
    roads.calls.clear();
    EXPECT_EQ(Send(R"({"cmd_":"Start","scriptURL":"scripts/p.txt"})"), std::nullopt);
    EXPECT_EQ(roads.calls, (Calls{"StopGame", "StartWithScript:-:0:1"}));
    EXPECT_EQ(roads.startedText, "wait(2)");

    EXPECT_EQ(Send(R"({"cmd_":"Stop"})"), std::nullopt);
    // Stop removes the pack's provider but doesn't bring back the one that was installed before
    // it, so the result is null and not the fixture's provider.
    EXPECT_EQ(ResourceProvider::provider(), nullptr);
    EXPECT_EQ(PackFolderProvider::RootPrefix(), "");
}

TEST_F(EditorBridge, StopLeavesAProviderAndPrefixTheToolDidNotSet) {
    // Set directly, as the game would, in contrast to the test above. The bridge has to remember
    // what it set itself, since the values alone don't tell whose they are.
    PackFolderProvider::SetRootPrefix("/game/root/");
    EXPECT_EQ(Send(R"({"cmd_":"Stop"})"), std::nullopt);
    EXPECT_EQ(ResourceProvider::provider(), files);
    EXPECT_EQ(PackFolderProvider::RootPrefix(), "/game/root/");
}

TEST_F(EditorBridge, AThrowingServiceIsAnErrorReply) {
    ThrowingRoads throwing;
    const std::optional<std::string> reply =
        Send(R"({"cmd_":"Start","requestID":"7","scriptBase64":")" + B64("wait(1)") + "\"}");
    // The exception's text follows the command's name in the error. This is a raw literal, so \n
    // and \t here are a backslash and a letter, the escaped form that keeps the reply on one line.
    EXPECT_EQ(reply,
              R"({ "requestID" : "7", "success" : false, "error" : "Start failed: no \"room\"\n\tleft" })");
    // The log drops the line feed and the tab instead of escaping them, which is why the closing
    // quote and "left" run together.
    EXPECT_TRUE(Log().Contains("The authoring tool's \"Start\" failed: no \"room\"left"));
    // The local roads object is destroyed when this body returns, before TearDown runs, so the
    // fixture's own is installed again while both still exist.
    roads.Install();
}

TEST(EditorCommandMessageArgs, OnlyTheExactTypeIsRead) {
    EditorCommandMessage m;
    m.Args.Set("s", std::string("2"));
    m.Args.Set("i", std::int32_t{2});
    m.Args.Set("b", true);
    m.Args.Set("d", 2.0);
    // The key is present but holds no value; it must read as the default, just like a key that is
    // absent.
    m.Args.Set("n", std::monostate{});
    const struct {
        const char* name;
        std::string asString;
        std::int32_t asInt;
        // The default passed below is false, so only the "b" row can tell a bool that was read
        // from one that fell back.
        bool asBool;
    } cases[] = {
        {"s", "2", -1, false}, {"i", "-", 2, false},  {"b", "-", -1, true},
        {"d", "-", -1, false}, {"n", "-", -1, false}, {"absent", "-", -1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m.GetArg<std::string>(c.name, "-"), c.asString) << c.name;
        EXPECT_EQ(m.GetArg<std::int32_t>(c.name, -1), c.asInt) << c.name;
        EXPECT_EQ(m.GetArg<bool>(c.name, false), c.asBool) << c.name;
    }
}

TEST(EditorInteractManagerHooks, ShouldReloadStripsTrailingQuestionMarks) {
    const struct {
        std::string url;
        bool reload;
        std::string after;
    } cases[] = {
        {"", false, ""},           {"a.png", false, "a.png"},
        {"a.png?", true, "a.png"}, {"a.png???", true, "a.png"},
        {"a?b", false, "a?b"},     {"?", true, ""},
    };
    for (const auto& c : cases) {
        // The call shortens its argument in place, so it works on a copy; the table is const and
        // the original is still needed for the failure text.
        std::string url = c.url;
        EXPECT_EQ(EditorInteractManager::ShouldReload(url), c.reload) << c.url;
        EXPECT_EQ(url, c.after) << c.url;
    }
}

}  // namespace
}  // namespace game
