/*
 * Opens the information modal from a footer button. Describe registers OnClickButton by name, and
 * Awake binds the buttons after the base class has woken.
 */
#include "ui/InfomationFooter.h"

#include <memory>

#include "platform/log/Log.h"
#include "ui/ModalFacade.h"
#include "ui/ModalInformation.h"
#include "ui/PrefabTables.h"

namespace game {

void InfomationFooter::Describe(platform::scene::Schema<InfomationFooter>& s) {
    s.Method("OnClickButton", &InfomationFooter::OnClickButton);
}

void InfomationFooter::Awake() {
    TRUIFooter::Awake();
    GenericBtnsMap();
}

void InfomationFooter::OnClickButton() {
    // A null result means nothing opened; it is only logged, and the footer stays usable.
    if (!ModalFacade::ShowModal<ModalInformation>(ModalPrefabTable::MODAL_INFORMATION(),
                                                  std::make_shared<UIDataMap>(), nullptr, true))
        platform::log::Log::Warning("InfomationFooter: the information modal did not open");
}

}  // namespace game
