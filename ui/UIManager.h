// UIManager: the UI of the out-game scenes. So far it holds the header and footer layers with
// the headers and footers the page windows bring, its modal stack and its announce queue.
#pragma once

#include <string>

#include "app/ManagerSingleton.h"
#include "platform/core/OrderedMap.h"
#include "platform/scene/Transform.h"
#include "platform/templates/TemplateAsset.h"
#include "ui/UIOrderStack.h"

namespace game {

class UIManager : public ManagerSingleton<UIManager> {
    PF_COMPONENT(UIManager, platform::scene::Behaviour)
public:
    static void Describe(platform::scene::Schema<UIManager>& s);

    platform::Ref<platform::scene::Transform> m_HeaderObj;
    platform::Ref<platform::scene::Transform> m_FooterObj;
    platform::Ref<platform::scene::Transform> m_ModalObj;
    platform::Ref<platform::scene::Transform> m_AnnounceObj;

    // Shows the header made from the template (made once per template name, under the header
    // layer) and hides every other active one. The static operations act on the live instance
    // and do nothing without one.
    static void ChangeHeader(const platform::templates::TemplateAsset& header);
    static void ChangeFooter(const platform::templates::TemplateAsset& footer);
    static void HideHeaders();
    static void HideFooters();

    // Pushes a loaded modal on the stack and opens it; null without a live manager.
    static TRUIBase* ShowModal(TRUIBase& modal, UIData data, UICompleteCallback callback);
    // Called by the closing modal before its callbacks run.
    static void HideModal(int order);
    // Queues a loaded announce; null without a live manager.
    static TRUIBase* ShowAnnounce(TRUIBase& announce, UIData data, UICompleteCallback callback);
    static void HideAnnounce(int order);

    const UIOrderStack& Modals() const { return m_modals; }
    const UIOrderStack& Announces() const { return m_announces; }

private:
    using Parts = platform::OrderedMap<std::string, platform::Ref<TRUIBase>>;
    static void ChangePart(Parts& parts, platform::scene::Transform* layer,
                           const platform::templates::TemplateAsset& part);
    static void HideParts(Parts& parts);

    Parts m_headers;
    Parts m_footers;
    UIOrderStack m_modals;
    UIOrderStack m_announces;
};

}  // namespace game
