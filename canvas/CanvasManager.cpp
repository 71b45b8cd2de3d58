#include "canvas/CanvasManager.h"

#include "platform/core/StaticRegistry.h"

namespace game {

PF_STATIC_RESET(CanvasManagerSize, [] { CanvasManager::SetSize(0, 0); });

// The manager holds no objects and no adopted canvas until canvas loading is in place, so
// every query finds nothing and every placement names no object.
CanvasPosScale CanvasManager::GetObjectPosScale(std::string_view, bool) { return CanvasPosScale{}; }

bool CanvasManager::SetPos(std::string_view, glm::vec2, float) { return false; }

bool CanvasManager::SetPos(std::string_view, std::string_view) { return false; }

std::int32_t CanvasManager::Width() { return s_width; }

std::int32_t CanvasManager::Height() { return s_height; }

void CanvasManager::SetSize(std::int32_t width, std::int32_t height) {
    s_width = width;
    s_height = height;
}

}  // namespace game
