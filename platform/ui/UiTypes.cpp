/*
 * Enters the UI module's component types in the scene type registry, with one call per type.
 * Nothing here finds types by itself: a new UI component needs its own line in RegisterTypes, and
 * its header included above, to be among them.
 */
#include "platform/ui/UiTypes.h"

#include "platform/scene/TypeInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace platform::ui {

void RegisterTypes() {
    using scene::TypeRegistry;
    TypeRegistry::Register<Canvas>();
    TypeRegistry::Register<CanvasScaler>();
    TypeRegistry::Register<CanvasGroup>();
    TypeRegistry::Register<GraphicRaycaster>();
    TypeRegistry::Register<RectMask>();
    TypeRegistry::Register<Image>();
    TypeRegistry::Register<RawImage>();
    TypeRegistry::Register<Text>();
    // Selectable has no include of its own above; Toggle.h brings in its header because Toggle
    // derives from it. The base is registered as a type in its own right, beside Toggle.
    TypeRegistry::Register<Selectable>();
    TypeRegistry::Register<Button>();
    TypeRegistry::Register<Toggle>();
    TypeRegistry::Register<ToggleGroup>();
    TypeRegistry::Register<InputField>();
    TypeRegistry::Register<ScrollRect>();
    TypeRegistry::Register<Scrollbar>();
    TypeRegistry::Register<Slider>();
    TypeRegistry::Register<RecyclingListView>();
    TypeRegistry::Register<Dropdown>();
}

}  // namespace platform::ui
