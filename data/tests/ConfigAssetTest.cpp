// The build configuration assets: the built-in resources read, loading happens once, and a
// missing or broken asset leaves nothing loaded.
#include <gtest/gtest.h>

#include "data/MVPConfigAsset.h"
#include "data/StandaloneConfigAsset.h"
#include "platform/core/StaticRegistry.h"
#include "platform/storage/Resources.h"
#include "platform/testing/LogCapture.h"

namespace {

using game::MVPConfigAsset;
using game::StandaloneConfigAsset;
using platform::storage::Resources;

// MVPConfigAsset::current is static and outlives a test, so static state is reset both before and
// after each one.
class ConfigAssetTest : public ::testing::Test {
protected:
    void SetUp() override { platform::StaticRegistry::ResetAll(); }
    void TearDown() override {
        // Documents added by one test would otherwise be found by the next test's Load.
        Resources::ClearVirtual();
        platform::StaticRegistry::ResetAll();
    }
    platform::testing::LogCapture m_log;
};

TEST_F(ConfigAssetTest, BuiltInAssetsRead) {
    EXPECT_FALSE(MVPConfigAsset::current.has_value());
    ASSERT_TRUE(MVPConfigAsset::Load()) << m_log.Tail();
    ASSERT_TRUE(MVPConfigAsset::current.has_value());
    EXPECT_EQ(MVPConfigAsset::current->PackageName, "com.tavrel.sorvane");
    EXPECT_FALSE(MVPConfigAsset::current->AppStoreLinkURL.empty());

    auto standalone = StandaloneConfigAsset::Load();
    ASSERT_TRUE(standalone) << standalone.Message();
    EXPECT_EQ(standalone->ApplicationIdentifier(), "com.tavrel.sorvane");
    EXPECT_GT(standalone->defaultResolution.x, 0.0f);
    EXPECT_EQ(StandaloneConfigAsset::MenuMusic(), "Custom/bgmMainMenu");
    EXPECT_EQ(StandaloneConfigAsset::IntroMovie(), "Custom/introMovie");
    // These are the values of a default-constructed object, with no resource read.
    EXPECT_EQ(StandaloneConfigAsset{}.defaultResolution, glm::vec2(1980.0f, 1020.0f));
}

TEST_F(ConfigAssetTest, SecondLoadKeepsTheFirst) {
    Resources::AddVirtual("Individual/mvp_config.json", R"({"PackageName":"first","freeSoloScenario":true})");
    ASSERT_TRUE(MVPConfigAsset::Load());
    // The repeated Load reports success again, but this document must not reach current:
    // PackageName stays "first".
    Resources::AddVirtual("Individual/mvp_config.json", R"({"PackageName":"second"})");
    ASSERT_TRUE(MVPConfigAsset::Load());
    EXPECT_EQ(MVPConfigAsset::current->PackageName, "first");
    EXPECT_TRUE(MVPConfigAsset::current->freeSoloScenario);
    // The first document has no freeGroupScenario, and an absent flag reads as false.
    EXPECT_FALSE(MVPConfigAsset::current->freeGroupScenario);
}

TEST_F(ConfigAssetTest, BrokenAssetLoadsNothing) {
    // The JSON is well formed but holds a number where text is needed. That fails the whole load,
    // so current stays empty instead of being partly filled.
    Resources::AddVirtual("Individual/mvp_config.json", R"({"PackageName": 5})");
    EXPECT_FALSE(MVPConfigAsset::Load());
    EXPECT_FALSE(MVPConfigAsset::current.has_value());
    EXPECT_TRUE(m_log.Contains("Individual/mvp_config"));
    // Here the syntax itself is broken, and the failure shows in the returned result, since this
    // asset is handed back by Load.
    Resources::AddVirtual("Individual/config.json", "{oops");
    EXPECT_FALSE(StandaloneConfigAsset::Load());
}

}  // namespace
