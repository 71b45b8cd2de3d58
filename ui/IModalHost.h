// IModalHost: what the UI framework asks of a UI manager that stacks modals, windows and
// announces. The out-game UIManager and the in-game GameUIManager implement it: a closing
// modal, announce or window reports to it, and the modal façade (ModalFacade) loads onto its
// layers and reads its modal stack. The in-game manager registers itself as the in-game host.
#pragma once

#include "platform/core/StaticRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"
#include "ui/IModalInterface.h"
#include "ui/UIOrderStack.h"

namespace game {

class IModalHost : public IModalInterface {
public:
    // The in-game UI manager while it lives; null without one. It registers when it wakes.
    static IModalHost* InGame() { return dynamic_cast<IModalHost*>(s_inGame.Get()); }
    static void RegisterInGame(IModalHost* host) {
        s_inGame = platform::Ref<platform::scene::Component>(dynamic_cast<platform::scene::Component*>(host));
    }

    // The in-game host takes the façade's modals only while a chapter plays; the out-game host
    // whenever it lives.
    virtual bool TakesModals() const { return true; }
    // Where the façade loads the modals and the announces it opens on this host.
    virtual platform::scene::Transform* FacadeModalLayer() = 0;
    virtual platform::scene::Transform* FacadeAnnounceLayer() = 0;
    // Puts a loaded modal on the live manager's stack, or queues a loaded announce there.
    virtual TRUIBase* OpenModal(TRUIBase& modal, UIData data, UICompleteCallback callback) = 0;
    virtual TRUIBase* OpenAnnounce(TRUIBase& announce, UIData data, UICompleteCallback callback) = 0;
    virtual const UIOrderStack& Modals() const = 0;
    // Closes every modal on the stack, as the manager's CloseAllModals does.
    virtual void CloseModals() = 0;

    // A modal or an announce this host pushed has closed, before its callbacks run.
    virtual void OnModalClosed(int order) = 0;
    virtual void OnAnnounceClosed(int order) = 0;
    // A window has closed; only the in-game host keeps its windows by order.
    virtual void OnWindowClosed(int /*order*/) {}

private:
    static inline platform::Ref<platform::scene::Component> s_inGame;
    static inline const bool s_resetRegistered =
        (platform::StaticRegistry::Add([] { s_inGame.Reset(); }), true);
};

}  // namespace game
