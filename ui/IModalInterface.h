// IModalInterface: what a screen that manages its own modals offers the modal façade
// (ModalFacade): the out-game and in-game UI managers, the login screen and the minigames
// manager implement it and register themselves. Also the façade's switch for hiding modals,
// and the reasons a group choice can fail.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/scene/TypeInfo.h"
#include "ui/TRUIManager.h"
#include "ui/UIData.h"

namespace game {

class TRUIBase;

// Only FALSE changes anything: while it is set, the UI managers' ShowModal hides no other
// modal and their CloseAllModals does nothing. The asset shop sets it while it is open.
enum class BackHidingOverride : std::int32_t { DISABLED = 0, TRUE = 1, FALSE = 2 };

// Why a synchronised group choice failed; Cancel opens no dialog.
enum class ChoiceFailureReason : std::int32_t { NotMatch = 0, TimeIsUp = 1, Cancel = 2 };

class IModalInterface {
public:
    virtual ~IModalInterface() = default;

    // True when the dialog opened: its buttons then answer through the callbacks. False when
    // nothing opened; neither callback has run then.
    virtual bool ShowMessageModal(const std::string& message, const std::string& title,
                                  std::function<void()> ok, std::function<void()> cancel,
                                  bool hideOthers) = 0;
    virtual void ShowShop(UIData data) = 0;
    virtual TRUIBase* ShowLoading(bool hideOthers, LoadingStyle style) = 0;
    // The generic forms: `kind` is the component class the caller asks for; the copy of the
    // template gets one when it has none. Null when nothing opened.
    virtual TRUIBase* ShowModal(const std::string& path, UIData data, UICompleteCallback callback,
                                bool hideOthers, const platform::scene::TypeInfo& kind) = 0;
    virtual TRUIBase* ShowAnnounce(const std::string& path, UIData data, UICompleteCallback callback,
                                   const platform::scene::TypeInfo& kind) = 0;
};

}  // namespace game
