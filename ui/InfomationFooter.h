// InfomationFooter: the footer of the information pages. Its button ("BtnOnClickButton" in
// resources/Prefabs/Footers/InformationFooter.json) opens the information modal through the
// modal façade, over whatever UI manager shows the page.
#pragma once

#include "ui/TRUIRoles.h"

namespace game {

class InfomationFooter : public TRUIFooter {
    PF_COMPONENT(InfomationFooter, TRUIFooter)
public:
    static void Describe(platform::scene::Schema<InfomationFooter>& s);

    // Binds the footer's "Btn" buttons by name when it wakes, once: a footer is shown again for
    // every page that names it.
    void Awake() override;

    // The information modal with an empty data map and no callback, hiding the other modals.
    void OnClickButton();
};

}  // namespace game
