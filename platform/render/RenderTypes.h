// The render module's component types, registered by name for templates and scenes.
#pragma once

namespace platform::render {

// Cameras, renderers and the built-in image effects. Safe to call more than once.
void RegisterTypes();

}  // namespace platform::render
