// Every platform module's component types and asset loaders in one call. Boot makes it;
// the tools that read templates without an engine (the packer, the fuzz targets) call it
// directly. The game's folders register their own types beside it.
#pragma once

namespace platform::boot {

// Render, UI, audio, animation and template registrations. Safe to call more than once.
void RegisterAllTypes();

}  // namespace platform::boot
