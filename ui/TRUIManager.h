// TRUIManager: where UI templates become live UIs, and the one initialisation sequence every
// UI goes through each time it is shown: Initialize, Open, Init, and one frame later
// ExecuteAfterOneFrame. Its operations are static; the live instance hosts the routines of the
// post-open step, so one must exist whenever UIs are initialised.
#pragma once

#include <string>

#include "base/ManagerSingleton.h"
#include "platform/log/Log.h"
#include "platform/routine/Routine.h"
#include "platform/scene/GameObject.h"
#include "platform/templates/TemplateAsset.h"
#include "ui/PrefabManager.h"
#include "ui/TRUIBase.h"

namespace game {

enum class LoadingStyle : std::int32_t { Normal = 0, Gauge = 1, Title = 2 };

class TRUIManager : public ManagerSingleton<TRUIManager> {
    PF_COMPONENT(TRUIManager, platform::scene::Behaviour)
public:
    // A copy of the template at `path` under parent, initialised (no callback) when
    // `initialise` is set; null (logged) when the template is missing or has no TRUIBase.
    static TRUIBase* LoadUIBase(const std::string& path, platform::scene::Transform* parent, UIData data,
                                bool initialise);
    // As above, taking the copy's T and adding one when it has none. A null parent loads
    // nothing.
    template <class T>
    static T* LoadUIBase(const std::string& path, platform::scene::Transform* parent, UIData data,
                         bool initialise) {
        if (!parent) {
            platform::log::Log::Error("Error: TRUIBase.LoadUIBase - parent cant be null");
            return nullptr;
        }
        auto object = PrefabManager::LoadPrefab(path, parent);
        if (!object) return nullptr;
        T* ui = object->GetComponent<T>();
        if (!ui) ui = &object->AddComponent<T>();
        if (initialise) InitialiseUI(*ui, std::move(data), nullptr);
        return ui;
    }
    // As above with the component class given at run time (the modal façade's generic forms).
    static TRUIBase* LoadUIBase(const std::string& path, platform::scene::Transform* parent,
                                const platform::scene::TypeInfo& kind);
    // A copy of the template object under parent.
    static TRUIBase* LoadUIBase(const platform::templates::TemplateAsset& asset,
                                platform::scene::Transform* parent, UIData data, bool initialise);
    // Moves a live UI under parent, keeping its world placement.
    static TRUIBase* LoadUIBase(TRUIBase& ui, platform::scene::Transform* parent, UIData data,
                                bool initialise);

    // Adds an I18nComponent when the UI has none, then Initialize, Open and Init now,
    // ExecuteAfterOneFrame on the next frame.
    static void InitialiseUI(TRUIBase& ui, UIData data, UICompleteCallback callback);
    // The loading modals take their look from their template; the style changes nothing.
    static void InitializeUILoading(TRUIBase& ui, LoadingStyle style);

private:
    static platform::routine::Routine InitTRUIBase(platform::Ref<TRUIBase> ui);
    static TRUIBase* TakeUI(platform::scene::GameObject* object, const std::string& source, UIData data,
                            bool initialise);
};

}  // namespace game
