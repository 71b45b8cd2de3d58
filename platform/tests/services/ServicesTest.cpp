// The Services registry: each slot hands out what was installed in it and nothing else, and
// falls back to its desktop stand-in when cleared or when static state is reset.
#include <gtest/gtest.h>

#include "platform/core/StaticRegistry.h"
#include "platform/services/DesktopBrowser.h"
#include "platform/services/DesktopJavaBridge.h"
#include "platform/services/DesktopShare.h"
#include "platform/services/FakeBrowser.h"
#include "platform/services/FakeJavaBridge.h"
#include "platform/services/FakeShare.h"
#include "platform/services/Services.h"

namespace {

using namespace platform::services;

bool AllStandIns() {
    return dynamic_cast<DesktopJavaBridge*>(&Services::JavaBridge()) &&
           dynamic_cast<DesktopBrowser*>(&Services::Browser()) &&
           dynamic_cast<DesktopShare*>(&Services::Share());
}

TEST(Services, EachSlotKeepsItsOwnServiceAndFallsBackToTheStandIn) {
    platform::StaticRegistry::ResetAll();
    EXPECT_TRUE(AllStandIns());

    FakeJavaBridge bridge;
    FakeBrowser browser;
    FakeShare share;
    Services::SetJavaBridge(&bridge);
    Services::SetBrowser(&browser);
    Services::SetShare(&share);
    EXPECT_EQ(&Services::JavaBridge(), &bridge);
    EXPECT_EQ(&Services::Browser(), &browser);
    EXPECT_EQ(&Services::Share(), &share);

    // Clearing one slot leaves the others installed.
    Services::SetBrowser(nullptr);
    EXPECT_NE(dynamic_cast<DesktopBrowser*>(&Services::Browser()), nullptr);
    EXPECT_EQ(&Services::JavaBridge(), &bridge);
    EXPECT_EQ(&Services::Share(), &share);

    // A reset of static state empties every slot, and the stand-ins stay the same objects.
    IBrowser* standIn = &Services::Browser();
    Services::SetBrowser(&browser);
    platform::StaticRegistry::ResetAll();
    EXPECT_TRUE(AllStandIns());
    EXPECT_EQ(&Services::Browser(), standIn);
}

}  // namespace
