// ModalLanguage: the language list dialog. Its select button first shows a notice; only the
// notice's OK passes the index shown in the drop-down to "onSelect" and closes the list.
// Closing the notice through its background selects nothing and leaves the list open.
#pragma once

#include "ui/ModalList.h"

namespace game {

class ModalLanguage : public ModalList {
    PF_COMPONENT(ModalLanguage, ModalList)
public:
    static constexpr const char* NOTICE_TITLE = "Notice";
    static constexpr const char* NOTICE_MESSAGE =
        "Languages can be changed by the title screen\u2019s upper right button.";
    static constexpr const char* NOTICE_OK = "OK";

    // Opens the notice under the out-game UI manager's modal layer, beside the modal stack.
    void Select() override;
};

}  // namespace game
