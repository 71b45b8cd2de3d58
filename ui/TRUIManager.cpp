/*
 * Every loading overload ends with a UI component on a scene object. The template path and
 * template asset forms make a copy and pass it to TakeUI, the form with a run-time class searches
 * or extends the copy itself, and the live form only moves the UI it is given. The forms that take
 * data pass it to InitialiseUI when asked, while the run-time class form does not initialise, so
 * its caller has that step left to do.
 */
#include "ui/TRUIManager.h"

#include "platform/routine/Scheduler.h"
#include "platform/scene/World.h"
#include "platform/templates/Instantiate.h"
#include "ui/I18nComponent.h"

namespace game {

using platform::log::Log;
using platform::routine::Wait;

TRUIBase* TRUIManager::TakeUI(platform::scene::GameObject* object, const std::string& source, UIData data,
                              bool initialise) {
    if (!object) return nullptr;
    TRUIBase* ui = object->GetComponent<TRUIBase>();
    if (!ui) {
        Log::Error("TRUIManager: {} has no UI component", source);
        return nullptr;
    }
    if (initialise) InitialiseUI(*ui, std::move(data), nullptr);
    return ui;
}

TRUIBase* TRUIManager::LoadUIBase(const std::string& path, platform::scene::Transform* parent, UIData data,
                                  bool initialise) {
    // A failed load arrives in TakeUI as a null object and comes back as null without a second log
    // line.
    auto object = PrefabManager::LoadPrefab(path, parent);
    return TakeUI(object.Get(), path, std::move(data), initialise);
}

TRUIBase* TRUIManager::LoadUIBase(const std::string& path, platform::scene::Transform* parent,
                                  const platform::scene::TypeInfo& kind) {
    if (!parent) {
        Log::Error("Error: TRUIBase.LoadUIBase - parent cant be null");
        return nullptr;
    }
    auto object = PrefabManager::LoadPrefab(path, parent);
    if (!object) return nullptr;
    // The first component that passes IsA(kind) and is a TRUIBase is reused, so a copy that
    // already carries one gets no second.
    for (const auto& c : object->Components())
        if (c->GetType().IsA(kind))
            if (auto* ui = dynamic_cast<TRUIBase*>(c.get())) return ui;
    // Made detached, so that its type is tested before the object takes it. A kind without a
    // factory, or one that makes something other than a TRUIBase, leaves ui null, and the copy
    // just loaded is destroyed instead of staying under parent.
    std::unique_ptr<platform::scene::Component> made = kind.Factory ? kind.Factory() : nullptr;
    auto* ui = dynamic_cast<TRUIBase*>(made.get());
    if (!ui) {
        Log::Error("TRUIManager: {} cannot take a {} UI component", path, kind.Name);
        platform::scene::Destroy(*object);
        return nullptr;
    }
    // Moving the unique_ptr hands over ownership without relocating the component, so ui still
    // points at it.
    object->AttachComponent(std::move(made));
    return ui;
}

TRUIBase* TRUIManager::LoadUIBase(const platform::templates::TemplateAsset& asset,
                                  platform::scene::Transform* parent, UIData data, bool initialise) {
    auto object = platform::templates::Instantiate(asset, parent, false);
    if (!object) return nullptr;  // Instantiate logged the template and the fault
    return TakeUI(object->Get(), asset.Root().Name, std::move(data), initialise);
}

TRUIBase* TRUIManager::LoadUIBase(TRUIBase& ui, platform::scene::Transform* parent, UIData data,
                                  bool initialise) {
    ui.GetTransform().SetParent(parent, true);
    if (initialise) InitialiseUI(ui, std::move(data), nullptr);
    return &ui;
}

void TRUIManager::InitialiseUI(TRUIBase& ui, UIData data, UICompleteCallback callback) {
    // Added before the steps below, so that the component is there when they run.
    if (!ui.GetComponent<I18nComponent>()) ui.GetGameObject().AddComponent<I18nComponent>();
    ui.Initialize(std::move(data), std::move(callback));
    ui.Open();
    ui.Init();
    // The steps above need no manager; only the delayed one does, because a routine must run on a
    // live component.
    TRUIManager* host = Instance();
    if (!host) {
        Log::Error("TRUIManager: no live instance; {} misses its step after one frame",
                   ui.GetGameObject().Name());
        return;
    }
    host->StartRoutine(InitTRUIBase(platform::Ref<TRUIBase>(&ui)));
}

void TRUIManager::InitializeUILoading(TRUIBase& /*ui*/, LoadingStyle /*style*/) {}

platform::routine::Routine TRUIManager::InitTRUIBase(platform::Ref<TRUIBase> ui) {
    co_yield Wait::NextFrame();
    // The UI can be destroyed during the frame of waiting; the Ref is then empty and the step is
    // skipped.
    if (ui) ui->ExecuteAfterOneFrame();
}

}  // namespace game
