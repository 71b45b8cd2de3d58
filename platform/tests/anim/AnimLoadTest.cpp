// Loading controllers and clips: faults in a file fail its load with the file and the place
// named; controllers load from resources (cached while in use), with clips inline or by path,
// and template asset links resolve to them.
#include <gtest/gtest.h>

#include <string>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/storage/Resources.h"
#include "platform/templates/Instantiate.h"
#include "platform/testing/TestEngine.h"

namespace {

using platform::anim::AnimatorController;
using platform::anim::LoadController;
using platform::log::LogType;
using platform::storage::Resources;

// Adds no set-up of its own to the engine fixture. The tests here put their files in with
// Resources::AddVirtual or hand the text straight to Parse, and read logged errors through the
// fixture's Log().
class AnimLoadTest : public platform::testing::TestEngine {};

// One layer "Base Layer" with these states (and these parameters).
std::string Controller(const std::string& states, const std::string& parameters = "[]") {
    // Both arguments are pasted in as raw JSON, so they must be complete arrays. With states
    // [{"name": "s"}] the result is {"parameters": [], "layers": [{"name": "Base Layer", "states":
    // [{"name": "s"}]}]}, which puts the first state at layers[0].states[0] in fault messages.
    return R"({"parameters": )" + parameters + R"(, "layers": [{"name": "Base Layer", "states": )" + states + "}]}";
}
// The clip goes in without added quotes, so the caller picks its JSON kind: an object is an inline
// clip, a string with its own quotes is a clip path, and a bare 3 is a value of the wrong kind.
std::string ClipState(const std::string& clip) { return R"([{"name": "s", "clip": )" + clip + "}]"; }

TEST_F(AnimLoadTest, FaultsNameTheFileAndThePlace) {
    // The fault is matched as a part of the message, so a row can pin just the place, just the
    // wording, or both. The JSON is a std::string because most rows are put together at run time.
    struct Case {
        const char* name;
        std::string json;
        const char* fault;
    };
    // Shared by the two rows that misuse a trigger: one compares it with "Greater", the other
    // names it as a speed parameter.
    const std::string trigger = R"([{"name": "go", "type": "trigger"}])";
    // Places count from zero and point at the entry that breaks the rule: for key times 0.5 then
    // 0.2 it is keys[1], and for two states "s" it is states[1]. The transition to the missing "t"
    // carries an exit time, so it cannot fail for having no way to be taken. The "not JSON" row
    // expects no more than the file name and a colon, which leaves the JSON parser's own wording
    // free to change.
    const Case cases[] = {
        {"not JSON", "{\"layers\": [", "Anim/Bad.controller.json: "},
        {"not an object", "[1, 2]", "a controller must be a JSON object"},
        {"no layers", R"({"layers": []})", "needs at least one layer"},
        {"no states", R"({"layers": [{"name": "Base Layer", "states": []}]})", "layers[0]: a layer needs at least one state"},
        {"unknown parameter type", Controller(R"([{"name": "s"}])", R"([{"name": "p", "type": "vector"}])"),
         "parameters[0]: unknown type \"vector\""},
        {"parameter twice", Controller(R"([{"name": "s"}])", R"([{"name": "p", "type": "int"}, {"name": "p", "type": "bool"}])"),
         "parameter \"p\" is declared twice"},
        {"state twice", Controller(R"([{"name": "s"}, {"name": "s"}])"), "states[1]: state \"s\" is declared twice"},
        {"transition to nowhere", Controller(R"([{"name": "s", "transitions": [{"to": "t", "exitTime": 1}]}])"),
         "states[0].transitions[0]: no state \"t\""},
        {"transition that can never be taken", Controller(R"([{"name": "s", "transitions": [{"to": "s"}]}])"),
         "needs an \"exitTime\" or at least one condition"},
        {"condition on a missing parameter",
         Controller(R"([{"name": "s", "transitions": [{"to": "s", "conditions": [{"parameter": "nope", "mode": "If"}]}]}])"),
         "conditions[0]: no parameter \"nope\""},
        {"mode that does not fit the type",
         Controller(R"([{"name": "s", "transitions": [{"to": "s", "conditions": [{"parameter": "go", "mode": "Greater", "threshold": 1}]}]}])",
                    trigger),
         "mode \"Greater\" does not apply to the trigger parameter \"go\""},
        {"speed parameter that is no float", Controller(R"([{"name": "s", "speedParameter": "go"}])", trigger),
         "\"speedParameter\" \"go\" is no float parameter"},
        {"bad default state", R"({"layers": [{"name": "L", "defaultState": "x", "states": [{"name": "s"}]}]})",
         "\"defaultState\": no state \"x\""},
        {"keys going back in time", Controller(ClipState(R"({"curves": [{"property": "LocalScale.x", "keys": [[0.5, 1], [0.2, 0]]}]})")),
         "states[0].clip: curves[0].keys[1]: key times must not decrease"},
        {"a key that is no pair", Controller(ClipState(R"({"curves": [{"property": "LocalScale.x", "keys": [[0.5]]}]})")),
         "keys[0]: a key must be [time, value]"},
        {"a curve without keys", Controller(ClipState(R"({"curves": [{"property": "LocalScale.x", "keys": []}]})")),
         "a curve needs at least one key"},
        {"an unknown transform channel", Controller(ClipState(R"({"curves": [{"property": "LocalPosition.q", "keys": [[0, 1]]}]})")),
         "property \"LocalPosition.q\": a transform property needs one of .x, .y, .z"},
        {"a property that names nothing", Controller(ClipState(R"({"curves": [{"property": "Alpha", "keys": [[0, 1]]}]})")),
         "property \"Alpha\": expected <Type>.<Field>"},
        {"unknown interpolation", Controller(ClipState(R"({"curves": [{"property": "A.b", "interpolation": "cubic", "keys": [[0, 1]]}]})")),
         "unknown interpolation \"cubic\""},
        {"an event past the end", Controller(ClipState(R"({"length": 0.5, "events": [{"time": 0.8, "method": "Hit"}]})")),
         "event \"Hit\" at 0.8 s lies past the clip's length 0.5 s"},
        {"an event without a method", Controller(ClipState(R"({"events": [{"time": 0}]})")),
         "events[0]: \"method\" must be a non-empty string"},
        {"a clip path that finds no file", Controller(ClipState(R"("Anim/Clips/Missing")")),
         "animation clip Anim/Clips/Missing.anim.json"},
        {"a clip of the wrong kind", Controller(ClipState("3")), "\"clip\" must be a clip path or a clip object"},
        {"a number where a bool belongs", Controller(ClipState(R"({"loop": 1})")), "\"loop\" must be true or false"},
    };
    for (const auto& c : cases) {
        // The text is passed in directly and the second argument just names the file for messages.
        // The row with a missing clip path still looks for a clip file, and its fault shows that
        // ".anim.json" is added to the path.
        auto r = AnimatorController::Parse(c.json, "Anim/Bad.controller.json");
        // An assertion, because the message read below exists only on a failed result. It leaves
        // the whole test, so rows after an accepted one are not tried.
        ASSERT_FALSE(r.Ok()) << c.name;
        // Checked apart from the row's own fault, so the file must be named however deep the fault
        // lies, even inside an inline clip.
        EXPECT_NE(r.Message().find("Anim/Bad.controller.json"), std::string::npos) << c.name << ": " << r.Message();
        EXPECT_NE(r.Message().find(c.fault), std::string::npos) << c.name << ": " << r.Message();
    }
}

TEST_F(AnimLoadTest, ControllersLoadFromResourcesWithClipsByPathAndStayCached) {
    // Files are added under their full names, while the controller refers to the clip as
    // "Anim/Clips/Out" and the test loads "Anim/Dialog", both without extensions. The clip has to
    // be there before the load, since a clip path that finds no file fails the controller.
    Resources::AddVirtual("Anim/Clips/Out.anim.json",
                          R"({"length": 0.3, "curves": [{"property": "LocalScale.x", "keys": [[0, 1], [0.3, 0]]}]})");
    Resources::AddVirtual("Anim/Dialog.controller.json",
                          Controller(R"([{"name": "idle"}, {"name": "out", "clip": "Anim/Clips/Out"}])"));
    // This result stays alive to the end of the test, which keeps the controller in use. The
    // pointer comparison further down depends on that.
    auto first = LoadController("Anim/Dialog");
    ASSERT_TRUE(first.Ok()) << first.Message();
    // A reference into the controller held by the first result, so it must not outlive it. Index 1
    // is "out", because states keep the order of the file.
    const auto& out = (*first)->Layers[0].States[1];
    ASSERT_TRUE(out.Clip);
    // A clip loaded by path takes the last part of that path as its name, without folder or
    // extension.
    EXPECT_EQ(out.Clip->Name, "Out");
    EXPECT_FLOAT_EQ(out.Clip->Length, 0.3f);
    // The full path is the layer's name, a dot and the state's name.
    EXPECT_EQ(out.FullPath, "Base Layer.out");
    auto again = LoadController("Anim/Dialog");
    ASSERT_TRUE(again.Ok());
    // Compares addresses, since a second parse of the same text would give equal content in
    // another object.
    EXPECT_EQ(again->get(), first->get()) << "a controller in use is loaded once";

    // A broken file fails alone, with one log line naming it; nothing else is touched.
    Resources::AddVirtual("Anim/Broken.controller.json", R"({"layers": 5})");
    auto broken = LoadController("Anim/Broken");
    ASSERT_FALSE(broken.Ok());
    EXPECT_TRUE(Log().Contains("Anim/Broken.controller.json: \"layers\" must be an array", LogType::Error));
    // No file of this name was added, so this covers a failed lookup, where the load above failed
    // on the file's content.
    auto missing = LoadController("Anim/Missing");
    ASSERT_FALSE(missing.Ok());
    EXPECT_TRUE(Log().Contains("animator controller Anim/Missing.controller.json", LogType::Error));
    // Loads the good controller once more after both failures, to show that they left it usable.
    EXPECT_TRUE(LoadController("Anim/Dialog").Ok());
}

TEST_F(AnimLoadTest, TemplateAssetLinksResolveToControllers) {
    Resources::AddVirtual("Anim/DialogFrame.controller.json", Controller(R"([{"name": "in"}, {"name": "stop"}])"));
    // The link leaves out ".controller.json", just as Instantiate is given "UI/Dialog" for
    // "UI/Dialog.json". "Speed" sits beside the link to show that plain values still reach the
    // same component.
    Resources::AddVirtual("UI/Dialog.json", R"({"name": "Dialog", "components": [
        {"type": "Animator", "Controller": {"asset": "Anim/DialogFrame"}, "Speed": 0.5}]})");
    auto made = platform::templates::Instantiate("UI/Dialog");
    ASSERT_TRUE(made.Ok()) << made.Message();
    // The pointer, and then the controller, are asserted before use, because the checks below read
    // through both.
    auto* animator = (*made)->GetComponent<platform::anim::Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->Controller());
    // A controller's name is its whole path without the extension, unlike a clip's, which is the
    // last part alone.
    EXPECT_EQ(animator->Controller()->Name, "Anim/DialogFrame");
    EXPECT_FLOAT_EQ(animator->Speed(), 0.5f);
    // No frame has run yet, so the animator enters its state during instantiation. The file names
    // no default state, and the first one listed, "in", is taken.
    EXPECT_EQ(animator->GetCurrentStateInfo(0).FullPath, "Base Layer.in");

    // This layer has no "states", so the controller fails to load and the template that links to
    // it must fail too.
    Resources::AddVirtual("Anim/Broken.controller.json", R"({"layers": [{"name": "L"}]})");
    Resources::AddVirtual("UI/BadDialog.json", R"({"name": "Bad", "components": [
        {"type": "Animator", "Controller": {"asset": "Anim/Broken"}}]})");
    auto bad = platform::templates::Instantiate("UI/BadDialog");
    ASSERT_FALSE(bad.Ok());
    // The message has to name both files: the template that was asked for and the controller in
    // which the fault lies.
    EXPECT_NE(bad.Message().find("UI/BadDialog"), std::string::npos) << bad.Message();
    EXPECT_NE(bad.Message().find("Anim/Broken.controller.json"), std::string::npos) << bad.Message();
}

}  // namespace
