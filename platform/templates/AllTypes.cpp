/*
 * Runs the render, UI, audio and animation modules' RegisterTypes, then the unqualified one, which
 * name lookup finds from inside platform::templates.
 */
#include "platform/templates/AllTypes.h"

#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/templates/TemplateTypes.h"
#include "platform/ui/UiTypes.h"

namespace platform::templates {

void RegisterAllTypes() {
    render::RegisterTypes();
    ui::RegisterTypes();
    audio::RegisterTypes();
    anim::RegisterTypes();
    RegisterTypes();
}

}  // namespace platform::templates
