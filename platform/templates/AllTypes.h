// Every platform module's component types and asset loaders in one call, for the program and
// for tests that load templates and scenes made of any of them. The game's folders register
// their own types beside it.
#pragma once

namespace platform::templates {

// Render, UI, audio, animation and template registrations. Safe to call more than once.
void RegisterAllTypes();

}  // namespace platform::templates
