// The UI module's component types, registered by name for templates and scenes.
#pragma once

namespace platform::ui {

// Canvases, groups, masks, raycasters, graphics (Image, RawImage, Text) and widgets.
// Safe to call more than once.
void RegisterTypes();

}  // namespace platform::ui
