/*
 * Turns a resource path, or text handed in, into a parsed template or scene and keeps each success
 * in one cache keyed by path. The public loads meet in LoadPath, which looks in the cache, checks
 * the chain of paths being parsed, reads the text if none was given and then parses it. Cache and
 * chain are one shared state without a lock, so loads must not run on two threads at once.
 */
#include "platform/templates/TemplateLoader.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/storage/Resources.h"

namespace platform::templates {

namespace {

struct State {
    std::map<std::string, TemplatePtr, std::less<>> cache;
    // A nested load runs inside its parent's parse, so this stack is the current include chain;
    // its size is the nesting depth.
    std::vector<std::string> loading;  // paths being parsed, outermost first
};

State& S() {
    static State s;
    return s;
}

PF_STATIC_RESET(TemplateLoader_Reset, [] { TemplateLoader::ClearCache(); });

[[maybe_unused]] const bool g_unloadHook = (storage::Resources::AddUnloadHook([] { TemplateLoader::UnloadUnused(); }), true);

// A null text means read the resource and accept a cached result. Given text skips the cache
// lookup and, once parsed, replaces the entry for that path.
Result<TemplatePtr> LoadPath(const std::string& path, bool scene, const std::string* text) {
    State& s = S();
    if (!text)
        if (auto it = s.cache.find(path); it != s.cache.end()) {
            // One path is one kind: a cached scene is never handed out as a template.
            if (it->second->IsScene() != scene)
                return MakeError(ErrorCode::Format,
                                 fmt::format("template {}: is a {}, not a {}", path,
                                             scene ? "template" : "scene", scene ? "scene" : "template"));
            return it->second;
        }
    // If A nests B and B nests A, the stack is {A, B} when A comes up again, and the load stops
    // here.
    if (std::find(s.loading.begin(), s.loading.end(), path) != s.loading.end())
        return MakeError(ErrorCode::Format, fmt::format("template {} includes itself", path));
    // With 16 paths open, a 17th fails. Cached templates returned above and do not count.
    if (static_cast<int>(s.loading.size()) >= TemplateLoader::MaxNesting)
        return MakeError(ErrorCode::Limit,
                         fmt::format("template {}: templates nested deeper than {}", path, TemplateLoader::MaxNesting));
    std::string owned;
    if (!text) {
        auto loaded = storage::Resources::LoadText(path, {".json"});
        if (!loaded) {
            auto err = MakeError(loaded.Err().Code, fmt::format("template {}: {}", path, loaded.Message()));
            return err;
        }
        owned = std::move(*loaded);
        text = &owned;
    }
    s.loading.push_back(path);
    auto parsed = TemplateAsset::Parse(path, *text, scene);
    // Popped before the result is checked, so a failed parse does not leave its path behind to
    // look like a cycle later.
    s.loading.pop_back();
    if (!parsed) return parsed.Err();
    TemplatePtr asset = std::move(*parsed);
    s.cache[path] = asset;
    return asset;
}

// One log line per failed top-level load; nested failures are carried in the message.
Result<TemplatePtr> Logged(Result<TemplatePtr> r) {
    // While an outer path is still on the stack, the failure is left for the outermost load to
    // log.
    if (!r && S().loading.empty()) log::Log::Error("{}", r.Message());
    return r;
}

}  // namespace

Result<TemplatePtr> TemplateLoader::Load(const std::string& path) { return Logged(LoadPath(path, false, nullptr)); }

Result<TemplatePtr> TemplateLoader::LoadScene(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return Logged(MakeError(ErrorCode::InvalidArgument, fmt::format("invalid scene name \"{}\"", name)));
    return Logged(LoadPath("Scenes/" + name + ".scene", true, nullptr));
}

Result<TemplatePtr> TemplateLoader::LoadFromText(const std::string& path, std::string_view text, bool scene) {
    std::string copy(text);
    return Logged(LoadPath(path, scene, &copy));
}

bool TemplateLoader::IsCached(const std::string& path) { return S().cache.count(path) != 0; }

int TemplateLoader::UnloadUnused() {
    // Dropping one template can free the ones it links to, so repeat until nothing changes.
    int dropped = 0;
    for (bool again = true; again;) {
        again = false;
        for (auto it = S().cache.begin(); it != S().cache.end();) {
            // A count of 1 means only the cache holds it. If B nests A, the first pass skips A and
            // drops B, the second drops A, and the third finds nothing and ends the loop.
            if (it->second.use_count() == 1) {
                it = S().cache.erase(it);
                ++dropped;
                again = true;
            } else {
                ++it;
            }
        }
    }
    return dropped;
}

void TemplateLoader::ClearCache() { S().cache.clear(); }

}  // namespace platform::templates
