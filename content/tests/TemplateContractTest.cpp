// The content contract: every UI template and every scene under resources/ loads and
// instantiates with the registered component types, so an unknown type or field, a broken
// reference, a missing asset or a missing required child fails here rather than at run time.
//
// Which files are checked:
//   templates  resources/UI/**/*.json (every JSON file below UI/ is a template)
//   scenes     resources/Scenes/*.scene.json, and every scene that Scenes/build.json lists
// Other JSON under resources/ (fonts.json, shaders, mixers, controllers, configuration) is no
// template and stays out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/SceneManager.h"
#include "platform/scene/World.h"
#include "platform/storage/Paths.h"
#include "platform/templates/AllTypes.h"
#include "platform/templates/Instantiate.h"
#include "platform/templates/TemplateLoader.h"
#include "platform/testing/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using platform::scene::GameObject;
using platform::scene::SceneManager;
using platform::scene::Transform;
using platform::scene::TypeInfo;

// The game's folders join here through their own registration as they add templates.
void RegisterEverything() { platform::templates::RegisterAllTypes(); }

bool HasDescendant(const Transform& t, const std::string& name) {
    for (int i = 0; i < t.ChildCount(); ++i) {
        const Transform& c = t.GetChild(i);
        if (c.GetGameObject().Name() == name || HasDescendant(c, name)) return true;
    }
    return false;
}

// "Missing child" lines for every component below `obj` whose class requires a child.
void CheckRequiredChildren(const GameObject& obj, const std::string& source, std::vector<std::string>& faults) {
    for (const auto& c : obj.Components())
        for (const TypeInfo* t = &c->GetType(); t; t = t->Base)
            for (const std::string& child : t->RequiredChildren)
                if (!HasDescendant(obj.GetTransform(), child))
                    faults.push_back(source + ": " + obj.Name() + " (" + c->GetType().Name + ") has no child \"" +
                                     child + "\"");
    const Transform& tr = obj.GetTransform();
    for (int i = 0; i < tr.ChildCount(); ++i) CheckRequiredChildren(tr.GetChild(i).GetGameObject(), source, faults);
}

std::vector<std::string> TemplatePaths(const fs::path& resources) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::path ui = resources / "UI";
    if (!fs::is_directory(ui, ec)) return out;
    for (fs::recursive_directory_iterator it(ui, ec), end; it != end; it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        fs::path rel = fs::relative(it->path(), resources, ec);
        rel.replace_extension();
        out.push_back(rel.generic_string());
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

class TemplateContract : public platform::testing::TestEngine {
protected:
    void SetUp() override {
        TestEngine::SetUp();
        RegisterEverything();
    }
};

TEST_F(TemplateContract, EveryTemplateInstantiates) {
    const fs::path resources = platform::storage::Paths::ResourcesPath();
    std::vector<std::string> faults;
    for (const std::string& path : TemplatePaths(resources)) {
        GameObject& holder = CreateObject("ContractHolder", true);
        auto r = platform::templates::Instantiate(path, &holder.GetTransform());
        if (!r) faults.push_back(r.Message());
        else CheckRequiredChildren(**r, path, faults);
        platform::scene::World::Current().DestroyImmediate(holder);
    }
    for (const auto& f : faults) ADD_FAILURE() << f;
}

TEST_F(TemplateContract, EverySceneLoadsAndTheBuildListIsSound) {
    const fs::path resources = platform::storage::Paths::ResourcesPath();
    ASSERT_FALSE(SceneManager::BuildScenes().empty()) << "Scenes/build.json lists no scene: " << Log().Tail();
    EXPECT_FALSE(SceneManager::FirstScene().empty()) << "Scenes/build.json names no first scene";
    std::vector<std::string> faults;
    for (const std::string& name : SceneNames(resources)) {
        auto op = SceneManager::LoadSceneAsync(name, true);
        Step();
        if (!op->Ok()) {
            faults.push_back(op->IsDone() ? op->Error() : "Scene '" + name + "' did not finish loading");
            continue;
        }
        if (auto* scene = SceneManager::GetSceneByName(name)) {
            for (int i = 0; i < scene->RootCount(); ++i) CheckRequiredChildren(scene->GetRoot(i), "Scenes/" + name, faults);
            SceneManager::UnloadSceneAsync(*scene);
            Step();
        }
    }
    for (const auto& f : faults) ADD_FAILURE() << f;
}

}  // namespace
