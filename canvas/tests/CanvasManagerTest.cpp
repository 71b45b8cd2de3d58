// The canvas manager's class-level state starts every test with no canvas adopted.
#include <gtest/gtest.h>

#include "canvas/CanvasManager.h"
#include "platform/core/StaticRegistry.h"

TEST(CanvasManagerStatics, AdoptedSizeIsClearedByTheStaticReset) {
    game::CanvasManager::SetSize(1280, 720);
    EXPECT_EQ(game::CanvasManager::Width(), 1280);
    EXPECT_EQ(game::CanvasManager::Height(), 720);
    platform::StaticRegistry::ResetAll();  // what the next test's set-up does
    EXPECT_EQ(game::CanvasManager::Width(), 0);
    EXPECT_EQ(game::CanvasManager::Height(), 0);
}
