// ModuleBase<T>: the base of every scene module (background, camera, canvas, character,
// sound, UI, common). Registers the module with the runner and SceneStateManager while it
// lives, reports screen-size changes, and offers the argument readers all modules use.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/AspectRatioUtil.h"
#include "base/JsonTypeRegistrar.h"
#include "base/ManagerSingleton.h"
#include "engine/CommandThreadV1.h"
#include "engine/SceneModule.h"
#include "engine/SceneStateManager.h"

namespace game {

// The argument readers, shared by every ModuleBase<T>.
class ModuleArgs {
public:
    // The text as a floating-point number, else the default.
    static float ParseFloatArg(const std::optional<std::string>& text, float defaultValue);
    // The text as a decimal integer, else the default.
    static int ParseIntArg(const std::optional<std::string>& text, int defaultValue);
    // "true"/"false" in any case with surrounding white space, else the default.
    static bool ParseBoolArg(const std::optional<std::string>& text, bool defaultValue);
    // "key:value" arguments by key; bare ones take the positional names in order.
    static std::map<std::string, std::string> ParseNamedArgs(const std::vector<std::string>& args,
                                                             int startIndex,
                                                             const std::vector<std::string>& positionalNames);
};

template <class T>
class ModuleBase : public SingletonComponent<T>,
                   public CommandResponder,
                   public SceneModule,
                   public ModuleArgs {
public:
    void Awake() override {
        // The remembered size stays 0 here, so the first frame's check reports the size again.
        OnResize(AspectRatioUtil::GetScreenWidth(), AspectRatioUtil::GetScreenHeight());
        CommandThreadV1::RegisterResponder(*this);
        SceneStateManager::RegisterModule(*this);
    }
    void OnDestroy() override {
        CommandThreadV1::UnregisterResponder(*this);
        SceneStateManager::UnregisterModule(*this);
    }
    void Update() override {
        int w = AspectRatioUtil::GetScreenWidth();
        int h = AspectRatioUtil::GetScreenHeight();
        if (w != m_lastWidth || h != m_lastHeight) {
            m_lastWidth = w;
            m_lastHeight = h;
            OnResize(w, h);
        }
        OnUpdate();
    }

    virtual void OnResize(int /*width*/, int /*height*/) {}
    virtual void OnUpdate() {}
    int GetOrder() override { return 0; }
    bool ApplyCommandToState(const std::string& name, const std::vector<std::string>& args, SceneState& state,
                             CommandEngine& engine) override = 0;
    void Force(bool) override {}
    void Init() override {}
    bool IsReady() override { return true; }
    void ApplyState(CommandEngine&, SceneState&, SceneState&) override {}
    void StateFromJSON(const std::string&, SceneState&) override {}

    // A deep copy of a state record through its JSON form; none stays none.
    template <class R>
    static std::optional<R> Clone(const R* record) {
        if (!record) return std::nullopt;
        return JsonTypeRegistrar::FromJson<R>(JsonTypeRegistrar::ToJson(*record));
    }

private:
    int m_lastWidth = 0;  // size last seen by the per-frame check
    int m_lastHeight = 0;
};

}  // namespace game
