// ModalCommonMenu: the in-game menu modal. Show opens it on the in-game modal stack while a
// chapter plays (else on the out-game one); the callback receives the menu's result data when
// it closes. While it is on the in-game stack a partner-waiting modal pushed over it stays hidden.
#pragma once

#include <functional>

#include "ui/TRUIModal.h"

namespace game {

class ModalCommonMenu : public TRUIModal {
    PF_COMPONENT(ModalCommonMenu, TRUIModal)
public:
    // The opened menu; null when no UI manager is live or the template does not load.
    static ModalCommonMenu* Show(std::function<void(const UIData&)> callback);
};

}  // namespace game
