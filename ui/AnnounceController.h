// AnnounceController: the announce banners of one announce layer. One shows at a time; the
// others wait, inactive and uninitialised, in arrival order. UIManager owns one on its announce
// layer; closing announces reach HideAnnounce through the manager that owns the controller.
#pragma once

#include <map>
#include <string>

#include "platform/log/Log.h"
#include "platform/scene/Transform.h"
#include "ui/TRUIAnnounce.h"
#include "ui/TRUIManager.h"

namespace game {

struct AnnounceEntry {
    platform::Ref<TRUIBase> announce;
    UIData data;  // kept so that a waiting announce opens later with its own arguments
    UICompleteCallback callback;
};

class AnnounceController {
public:
    AnnounceController() = default;

    // The announce layer; it carries a canvas group.
    platform::Ref<platform::scene::Transform> AnnounceObj;
    // The manager whose HideAnnounce a closing announce of this layer calls.
    platform::Ref<platform::scene::Component> Owner;

    // Loads the template under the layer and queues or shows it; null (logged by the loader)
    // when it does not load.
    TRUIBase* ShowAnnounce(const std::string& path, UIData data, UICompleteCallback callback);
    template <class T>
    T* ShowAnnounce(const std::string& path, UIData data, UICompleteCallback callback) {
        T* announce = TRUIManager::LoadUIBase<T>(path, AnnounceObj.Get(), nullptr, false);
        if (!announce) return nullptr;
        ShowAnnounce(static_cast<TRUIBase&>(*announce), std::move(data), std::move(callback));
        return announce;
    }
    // Gives the announce the next order; it opens at once unless another one shows, then it
    // waits.
    TRUIBase& ShowAnnounce(TRUIBase& announce, UIData data, UICompleteCallback callback);
    // Drops the entry of that order (an order not held changes nothing); the oldest remaining
    // announce is initialised, again when it already shows.
    void HideAnnounce(int order);
    // Closes the showing announces one after the other with their callbacks, each bringing up
    // the next waiting one, then destroys whatever is left on the layer.
    void CloseAll();
    // Destroys every announce of the layer without callbacks.
    void ClearAll();
    // The layer's canvas group: alpha 1 or 0, interactable or not. Life times keep running.
    void SetVisible(bool visible);

    const std::map<int, AnnounceEntry>& Entries() const { return m_entries; }

private:
    std::map<int, AnnounceEntry> m_entries;
};

}  // namespace game
