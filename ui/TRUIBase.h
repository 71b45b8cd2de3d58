// TRUIBase: the root of every window, modal, header, footer, announce and reusable UI part.
// It keeps the arguments the UI was opened with and its closing callbacks, binds its "Btn…"
// buttons and "Tog…" toggles to its own methods by object name, and defines the lifecycle
// that TRUIManager::InitialiseUI and the UI managers drive: Initialize, Open, Init, one frame
// later ExecuteAfterOneFrame; closing through Hide ends in OnFinal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/ReadOnlyDictionaryWrapper.h"
#include "platform/core/FieldTraits.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "ui/UIData.h"

namespace platform::ui {
class Button;
class Toggle;
}  // namespace platform::ui

namespace game {

// The backdrop a UI wants on the UI camera while it is the top modal.
enum class UIOverlayType : std::int32_t { NONE = 0, GRAY = 1, BLUR = 2, GRAY_BLUR = 3 };
PF_ENUM_NAMES(UIOverlayType, NONE, GRAY, BLUR, GRAY_BLUR)

class TRUIBase : public platform::scene::Behaviour {
    PF_COMPONENT(TRUIBase, platform::scene::Behaviour)
public:
    // Hide and HideImmediately are callable by name on every UI ("BtnHide").
    static void Describe(platform::scene::Schema<TRUIBase>& s);

    UIOverlayType OverlayType = UIOverlayType::GRAY;

    // Stores the arguments and the completion callback.
    virtual void Initialize(UIData data, UICompleteCallback callback);
    virtual void Init() {}
    virtual void Remap() {}
    virtual void ExecuteAfterOneFrame() {}
    // The completion callback with the arguments, then the hide callback; empty ones are skipped.
    virtual void OnFinal();
    virtual void OnOpen() {}
    // Deactivates the object, then OnFinal.
    virtual void Hide();
    // Stores the hide callback, then Hide.
    virtual void Hide(std::function<void()> callback);
    // Deactivates the object, then OnFinal, without any hide effect.
    void HideImmediately();
    virtual void Open();
    virtual void Resume() {}

    // Adds a click handler to every button among the elements: with a listener it calls the
    // listener; otherwise a button named "Btn<Method>" calls Method by name on the next frame.
    virtual void GenericBtnsMap(std::function<void(platform::ui::Button&)> listener = {});
    // Adds a change handler to every toggle among the elements: with a listener it calls the
    // listener with the new state; otherwise a toggle named "Tog<Method>" calls Method with the
    // new state inside the change.
    virtual void GenericTogBtnsMap(std::function<void(bool)> listener = {});

    // The T of the first element whose object is named `name`; null when none.
    template <class T>
    T* GetElement(const std::string& name) {
        for (const auto& t : Elements())
            if (t && t->GetGameObject().Name() == name) return t->GetGameObject().template GetComponent<T>();
        return nullptr;
    }
    // The T of every element that has one, in element order.
    template <class T>
    std::vector<T*> GetElements() {
        std::vector<T*> out;
        for (const auto& t : Elements())
            if (t)
                if (T* c = t->GetGameObject().template GetComponent<T>()) out.push_back(c);
        return out;
    }

    int Order() const { return m_order; }
    void SetOrder(int order) { m_order = order; }
    // A read-only view of the arguments; later changes to the opener's map show through it.
    ReadOnlyDictionaryWrapper<UIDataMap> Data() const {
        return data ? ReadOnlyDictionaryWrapper<UIDataMap>(*data) : ReadOnlyDictionaryWrapper<UIDataMap>();
    }
    // Closing no longer reports to the opener.
    void ClearCallback() { completeCallback = nullptr; }
    // True from the start of its own close (Hide, HideImmediately) on.
    bool IsClosing() const { return m_closing; }

    // The manager whose stack holds this UI; a closing modal or announce tells only that one.
    void SetPushedBy(platform::scene::Component* manager) {
        m_pushedBy = platform::Ref<platform::scene::Component>(manager);
    }
    template <class M>
    M* PushedBy() const {
        return dynamic_cast<M*>(m_pushedBy.Get());
    }

    // Kept for the page windows and modals that call them; the scaler changes belong to the
    // UI manager.
    void SetRefResolutionOldForWindow() {}
    void SetRefResolutionNewForWindow() {}
    void SetRefResolutionOldForModal() {}
    void SetRefResolutionNewForModal() {}
    void SetRefResolutionNewForAnnounce() {}

protected:
    TRUIBase() = default;

    // Every transform under the object, its own first, inactive ones included, in hierarchy
    // order; collected on first use and never rebuilt.
    const std::vector<platform::Ref<platform::scene::Transform>>& Elements();

    UIData data;
    UICompleteCallback completeCallback;
    std::function<void()> hideCallback;
    bool m_closing = false;

private:
    int m_order = 0;
    platform::Ref<platform::scene::Component> m_pushedBy;
    std::vector<platform::Ref<platform::scene::Transform>> elements;
    bool m_elementsCollected = false;
};

}  // namespace game
