#include "canvas/CanvasManager.h"

namespace game {

// The manager holds no objects and no adopted canvas until canvas loading is in place, so
// every query finds nothing and every placement names no object.
CanvasPosScale CanvasManager::GetObjectPosScale(std::string_view, bool) { return CanvasPosScale{}; }

bool CanvasManager::SetPos(std::string_view, glm::vec2, float) { return false; }

bool CanvasManager::SetPos(std::string_view, std::string_view) { return false; }

std::int32_t CanvasManager::Width() { return s_width; }

std::int32_t CanvasManager::Height() { return s_height; }

}  // namespace game
