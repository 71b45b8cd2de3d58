// The UI roles that add nothing to TRUIBase but their kind: headers and footers above and
// below page windows, reusable parts, and the in-game window and part.
#pragma once

#include "ui/TRUIBase.h"

namespace game {

class TRUIHeader : public TRUIBase {
    PF_COMPONENT(TRUIHeader, TRUIBase)
};

class TRUIFooter : public TRUIBase {
    PF_COMPONENT(TRUIFooter, TRUIBase)
};

class TRUIComponent : public TRUIBase {
    PF_COMPONENT(TRUIComponent, TRUIBase)
};

class TRUIGameWindow : public TRUIBase {
    PF_COMPONENT(TRUIGameWindow, TRUIBase)
};

class TRUIGameComponent : public TRUIBase {
    PF_COMPONENT(TRUIGameComponent, TRUIBase)
};

}  // namespace game
