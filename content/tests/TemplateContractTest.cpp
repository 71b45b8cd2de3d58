// The content contract: every UI template and every scene under resources/ loads and
// instantiates with the registered component types, so an unknown type or field, a broken
// reference, a missing asset or a missing required child fails here rather than at run time.
// The same check runs over small broken fixtures to show that it fails when it should.
//
// Which files are checked:
//   templates  every JSON file below UI/, Prefabs/ and Custom/ (the folders templates are
//              loaded from by path)
//   scenes     resources/Scenes/*.scene.json, and every scene that Scenes/build.json lists
// In both, every "Btn…" button and "Tog…" toggle below a UI class must name a method of the
// nearest such class at or above it, as the UI binds them by name. On an information page
// (DynamicUIBase) a button may instead name a screen of the page ("BtnGo<screen>") or an
// address ("BtnUrl:<address>"), and its screens are no buttons, whatever their names.
// Other JSON under resources/ (fonts.json, shaders, mixers, controllers, configuration) is no
// template and stays out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameTypes.h"
#include "app/testing/GameTestEngine.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/storage/Paths.h"
#include "platform/storage/Resources.h"
#include "platform/templates/Instantiate.h"
#include "platform/templates/TemplateLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "ui/DynamicUIBase.h"
#include "ui/TRUIBase.h"

namespace contract_test {

// A class that requires a child, for the fixture that leaves it out.
class ContractFrame : public platform::scene::Behaviour {
    PF_COMPONENT(ContractFrame, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<ContractFrame>& s) { s.RequiresChild("Body"); }
};

}  // namespace contract_test

namespace {

namespace fs = std::filesystem;
using platform::scene::GameObject;
using platform::scene::SceneManager;
using platform::scene::Transform;
using platform::scene::TypeInfo;

const char* const kTemplateFolders[] = {"UI", "Prefabs", "Custom"};

bool HasDescendant(const Transform& t, const std::string& name) {
    for (int i = 0; i < t.ChildCount(); ++i) {
        const Transform& c = t.GetChild(i);
        if (c.GetGameObject().Name() == name || HasDescendant(c, name)) return true;
    }
    return false;
}

// "Missing child" lines for every component below `obj` whose class requires a child.
void CheckRequiredChildren(const GameObject& obj, const std::string& source,
                           std::vector<std::string>& faults) {
    for (const auto& c : obj.Components())
        for (const TypeInfo* t = &c->GetType(); t; t = t->Base)
            for (const std::string& child : t->RequiredChildren)
                if (!HasDescendant(obj.GetTransform(), child))
                    faults.push_back(source + ": " + obj.Name() + " (" + c->GetType().Name +
                                     ") has no child \"" + child + "\"");
    const Transform& tr = obj.GetTransform();
    for (int i = 0; i < tr.ChildCount(); ++i)
        CheckRequiredChildren(tr.GetChild(i).GetGameObject(), source, faults);
}

// The screen containers of an information page: "Portrait" and "Landscape" below its content root.
bool IsScreenContainer(const game::DynamicUIBase& page, const Transform* t) {
    const Transform* root = page.ContentRoot.Get();
    if (!t || !root || t->Parent() != root) return false;
    const std::string& name = t->GetGameObject().Name();
    return name == "Portrait" || name == "Landscape";
}

bool HasScreen(const game::DynamicUIBase& page, const std::string& name) {
    const Transform* root = page.ContentRoot.Get();
    for (int i = 0; root && i < root->ChildCount(); ++i) {
        const Transform& container = root->GetChild(i);
        if (!IsScreenContainer(page, &container)) continue;
        for (int j = 0; j < container.ChildCount(); ++j)
            if (container.GetChild(j).GetGameObject().Name() == name) return true;
    }
    return false;
}

// What an information page's button names, when it is a screen or an address; empty when it
// names a method (checked as on every UI) or is no button of the page at all.
std::string PageButtonFault(const game::DynamicUIBase& page, const GameObject& obj, bool& checked) {
    using game::DynamicUIBase;
    checked = true;
    if (IsScreenContainer(page, obj.GetTransform().Parent())) return {};
    const std::string command = obj.Name().substr(DynamicUIBase::BTN_PREFIX.size());
    if (DynamicUIBase::HasPrefix(command, DynamicUIBase::URL_PREFIX))
        return command.size() > DynamicUIBase::URL_PREFIX.size() ? std::string()
                                                                 : obj.Name() + " names no address";
    if (DynamicUIBase::HasPrefix(command, DynamicUIBase::GO_PREFIX)) {
        const std::string screen = command.substr(DynamicUIBase::GO_PREFIX.size());
        return HasScreen(page, screen)
                   ? std::string()
                   : obj.Name() + " names no screen \"" + screen + "\" of " + page.GetType().Name;
    }
    checked = false;
    return {};
}

// "Bound to nothing" lines for every "Btn…" button and "Tog…" toggle whose nearest UI class
// (at or above it) has no method of the name the rest of its object name gives.
void CheckBoundNames(const GameObject& obj, const std::string& source, std::vector<std::string>& faults) {
    struct Prefix {
        const char* text;
        bool present;
    };
    const Prefix prefixes[] = {{"Btn", obj.GetComponent<platform::ui::Button>() != nullptr},
                               {"Tog", obj.GetComponent<platform::ui::Toggle>() != nullptr}};
    for (const Prefix& p : prefixes) {
        if (!p.present || obj.Name().rfind(p.text, 0) != 0) continue;
        const game::TRUIBase* ui = obj.GetComponentInParent<game::TRUIBase>();
        if (!ui) continue;
        if (const auto* page = dynamic_cast<const game::DynamicUIBase*>(ui);
            page && std::string_view(p.text) == "Btn") {
            bool checked = false;
            const std::string fault = PageButtonFault(*page, obj, checked);
            if (!fault.empty()) faults.push_back(source + ": " + fault);
            if (checked) continue;
        }
        const std::string method = obj.Name().substr(3);
        if (method.empty() || !ui->GetType().FindMethod(method))
            faults.push_back(source + ": " + obj.Name() + " names no method \"" + method + "\" of " +
                             ui->GetType().Name);
    }
    const Transform& tr = obj.GetTransform();
    for (int i = 0; i < tr.ChildCount(); ++i) CheckBoundNames(tr.GetChild(i).GetGameObject(), source, faults);
}

std::vector<std::string> TemplatePaths(const fs::path& resources) {
    std::vector<std::string> out;
    for (const char* folder : kTemplateFolders) {
        std::error_code ec;
        fs::path dir = resources / folder;
        if (!fs::is_directory(dir, ec)) continue;
        for (fs::recursive_directory_iterator it(dir, ec), end; it != end; it.increment(ec)) {
            if (ec) break;
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            fs::path rel = fs::relative(it->path(), resources, ec);
            rel.replace_extension();
            out.push_back(rel.generic_string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> SceneNames(const fs::path& resources) {
    std::vector<std::string> out = SceneManager::BuildScenes();
    std::error_code ec;
    for (fs::directory_iterator it(resources / "Scenes", ec), end; it != end; it.increment(ec)) {
        if (ec) break;
        std::string file = it->path().filename().string();
        const std::string suffix = ".scene.json";
        if (file.size() > suffix.size() && file.ends_with(suffix))
            out.push_back(file.substr(0, file.size() - suffix.size()));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

class TemplateContract : public game::testing::GameTestEngine {
protected:
    // One line per fault of the templates below `resources`.
    std::vector<std::string> TemplateFaults(const fs::path& resources) {
        std::vector<std::string> faults;
        for (const std::string& path : TemplatePaths(resources)) {
            GameObject& holder = CreateObject("ContractHolder", true);
            auto r = platform::templates::Instantiate(path, &holder.GetTransform());
            if (!r)
                faults.push_back(r.Message());
            else {
                CheckRequiredChildren(**r, path, faults);
                CheckBoundNames(**r, path, faults);
            }
            platform::scene::World::Current().DestroyImmediate(holder);
        }
        return faults;
    }

    // One line per fault of the scenes below `resources` and of the build list.
    std::vector<std::string> SceneFaults(const fs::path& resources) {
        std::vector<std::string> faults;
        for (const std::string& name : SceneNames(resources)) {
            auto op = SceneManager::LoadSceneAsync(name, true);
            for (int i = 0; i < 10 && !op->IsDone(); ++i) Step();
            if (!op->Ok()) {
                faults.push_back(op->IsDone() ? op->Error() : "Scene '" + name + "' did not finish loading");
                continue;
            }
            if (auto* scene = SceneManager::GetSceneByName(name)) {
                for (int i = 0; i < scene->RootCount(); ++i) {
                    CheckRequiredChildren(scene->GetRoot(i), "Scenes/" + name, faults);
                    CheckBoundNames(scene->GetRoot(i), "Scenes/" + name, faults);
                }
                SceneManager::UnloadSceneAsync(*scene);
                Step();
            }
        }
        return faults;
    }
};

TEST_F(TemplateContract, EveryTemplateInstantiates) {
    for (const auto& f : TemplateFaults(platform::storage::Paths::ResourcesPath())) ADD_FAILURE() << f;
}

TEST_F(TemplateContract, EverySceneLoadsAndTheBuildListIsSound) {
    ASSERT_FALSE(SceneManager::BuildScenes().empty()) << "Scenes/build.json lists no scene: " << Log().Tail();
    EXPECT_FALSE(SceneManager::FirstScene().empty()) << "Scenes/build.json names no first scene";
    for (const auto& f : SceneFaults(platform::storage::Paths::ResourcesPath())) ADD_FAILURE() << f;
}

// The check itself, over a small resources folder per case: a sound one passes, and each
// broken file gives exactly one fault that names it and what is wrong.
TEST_F(TemplateContract, BrokenFixturesFailTheCheck) {
    platform::scene::TypeRegistry::Register<contract_test::ContractFrame>();
    const std::string goodScene =
        R"({"name": "Good", "roots": [{"name": "Cam", "transform": {"pos": [0, 0, -10]}}]})";
    const std::string goodTemplate = R"({"name": "Panel", "rect": {"size": [100, 100]},
        "components": [{"type": "Image", "Type": "Sliced"}, {"type": "ScrollRect", "Content": {"ref": "Content"}}],
        "children": [{"name": "Content"}, {"template": "UI/Row", "name": "Row0", "set": {"Label:Text.Content": "A"}}]})";
    const std::string row =
        R"({"name": "Row", "children": [{"name": "Label", "components": [{"type": "Text"}]}]})";
    // An information page whose screen "Home" holds the button `extra` beside sound ones, and
    // whose second screen is named like a button.
    const auto dynamicPage = [](const std::string& extra) {
        const auto button = [](const std::string& name) {
            return R"({"name": ")" + name + R"(", "components": [{"type": "Button"}]})";
        };
        return R"({"name": "Page", "components": [{"type": "DynamicUIBase", "ContentRoot": {"ref": "Content"}}],
            "children": [{"name": "Content", "children": [{"name": "Portrait", "children": [
                {"name": "Home", "children": [)" +
               button("BtnGoBtnNotes") + ", " + button("BtnUrl:https://help.example/page") + ", " +
               button("BtnHide") + ", " + button(extra) + R"(]},
                )" +
               button("BtnNotes") + "]}]}]}";
    };
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // below the case's folder
        std::vector<std::string> expect;                         // empty: no fault
    };
    const Case cases[] = {
        {"sound content", {{"UI/Panel.json", goodTemplate}}, {}},
        {"unknown component type",
         {{"UI/Bad.json", R"({"name": "Bad", "components": [{"type": "NoSuchWidget"}]})"}},
         {"template UI/Bad", "unknown component type \"NoSuchWidget\""}},
        {"unknown field",
         {{"UI/Bad.json", R"({"name": "Bad", "components": [{"type": "Image", "Colour": "#FFFFFFFF"}]})"}},
         {"template UI/Bad", "unknown field \"Colour\""}},
        {"broken reference",
         {{"UI/Bad.json",
           R"({"name": "Bad", "components": [{"type": "ScrollRect", "Content": {"ref": "Gone"}}]})"}},
         {"template UI/Bad", "\"Gone\" finds no object"}},
        {"missing nested template",
         {{"UI/Bad.json", R"({"name": "Bad", "children": [{"template": "UI/Missing"}]})"}},
         {"template UI/Bad", "UI/Missing"}},
        {"override of an unknown field",
         {{"UI/Bad.json",
           R"({"name": "Bad", "children": [{"template": "UI/Row", "set": {"Label:Text.Colour": 1}}]})"}},
         {"template UI/Bad", "unknown field \"Colour\" on Text"}},
        {"missing required child",
         {{"UI/Bad.json",
           R"({"name": "Bad", "components": [{"type": "ContractFrame"}], "children": [{"name": "Head"}]})"}},
         {"UI/Bad", "has no child \"Body\""}},
        {"button naming no method",
         {{"UI/Bad.json", R"({"name": "Bad", "components": [{"type": "TRUIModal"}],
             "children": [{"name": "BtnHid", "components": [{"type": "Button"}]}]})"}},
         {"UI/Bad", "BtnHid names no method \"Hid\" of TRUIModal"}},
        {"toggle naming no method",
         {{"UI/Bad.json", R"({"name": "Bad", "components": [{"type": "TRUIModal"}],
             "children": [{"name": "TogSound", "components": [{"type": "Toggle"}]}]})"}},
         {"UI/Bad", "TogSound names no method \"Sound\""}},
        {"bound button naming a method",
         {{"UI/Panel.json", R"({"name": "Panel", "components": [{"type": "TRUIModal"}],
             "children": [{"name": "BtnHide", "components": [{"type": "Button"}]},
                          {"name": "BtnFree", "children": []}]})"}},
         {}},
        {"information page naming screens, an address and a method",
         {{"UI/Page.json", dynamicPage("BtnGoHome")}},
         {}},
        {"information page button naming no screen",
         {{"UI/Page.json", dynamicPage("BtnGoNowhere")}},
         {"UI/Page", "BtnGoNowhere names no screen \"Nowhere\" of DynamicUIBase"}},
        {"information page button naming no address",
         {{"UI/Page.json", dynamicPage("BtnUrl:")}},
         {"UI/Page", "BtnUrl: names no address"}},
        {"information page button naming no method",
         {{"UI/Page.json", dynamicPage("BtnHid")}},
         {"UI/Page", "BtnHid names no method \"Hid\" of DynamicUIBase"}},
        {"template in the Prefabs folder",
         {{"Prefabs/Bad.json", R"({"name": "Bad", "components": [{"type": "NoSuchWidget"}]})"}},
         {"template Prefabs/Bad", "NoSuchWidget"}},
        {"scene with an unknown type",
         {{"Scenes/build.json", R"({"scenes": ["Good", "Bad"], "first": "Good"})"},
          {"Scenes/Bad.scene.json",
           R"({"name": "Bad", "roots": [{"name": "X", "components": [{"type": "NoSuchWidget"}]}]})"}},
         {"Scenes/Bad.scene", "unknown component type \"NoSuchWidget\""}},
        {"scene in the build without a file",
         {{"Scenes/build.json", R"({"scenes": ["Good", "Gone"], "first": "Good"})"}},
         {"Scene 'Gone'"}},
        {"scene file outside the build",
         {{"Scenes/Stray.scene.json", R"({"name": "Stray", "roots": []})"}},
         {"Scene 'Stray'", "not listed"}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = Dirs().Root() / ("contract" + std::to_string(index++));
        std::vector<std::pair<std::string, std::string>> files = {
            {"Scenes/build.json", R"({"scenes": ["Good"], "first": "Good"})"},
            {"Scenes/Good.scene.json", goodScene},
            {"UI/Row.json", row}};
        files.insert(files.end(), c.files.begin(), c.files.end());
        for (const auto& [rel, text] : files) {
            fs::create_directories((root / rel).parent_path());
            std::ofstream(root / rel, std::ios::binary | std::ios::trunc) << text;
        }
        platform::storage::Resources::ClearRoots();
        platform::storage::Resources::AddRoot(root);
        platform::templates::TemplateLoader::ClearCache();
        SceneManager::ReloadBuildList();

        std::vector<std::string> faults = TemplateFaults(root);
        std::vector<std::string> sceneFaults = SceneFaults(root);
        faults.insert(faults.end(), sceneFaults.begin(), sceneFaults.end());
        if (c.expect.empty()) {
            for (const auto& f : faults) ADD_FAILURE() << f;
            continue;
        }
        ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
        for (const auto& e : c.expect) EXPECT_NE(faults[0].find(e), std::string::npos) << faults[0];
    }
    platform::storage::Resources::ClearRoots();
    SceneManager::ReloadBuildList();
}

}  // namespace
