/*
 * Holds the limit in a file-local integer that is raised to 0 on write, so reads get no negative
 * value.
 */
#include "platform/render/Quality.h"

#include "platform/core/StaticRegistry.h"

namespace platform::render {

namespace {
int g_masterTextureLimit = 0;
PF_STATIC_RESET(RenderQuality, [] { g_masterTextureLimit = 0; });
}  // namespace

int Quality::MasterTextureLimit() { return g_masterTextureLimit; }

void Quality::SetMasterTextureLimit(int limit) { g_masterTextureLimit = limit < 0 ? 0 : limit; }

}  // namespace platform::render
