// Drama manifest XML into records, and the asset lookups the game manager relies on.
#include <gtest/gtest.h>

#include "engine/DramaManifest.h"
#include "platform/testing/LogCapture.h"

using namespace game;

namespace {

// One sample manifest is parsed afresh by the tests that need valid input, which then check the
// records and asset lookups made from it. Its oddities are deliberate inputs: images/bg.png is
// listed in both chapters with different hashes, one asset has no path, and scripts/c2.txt is a
// chapter's path but not an asset. Editing the sample shifts the counts and positions expected
// below.
const char* kManifest = R"(<?xml version="1.0" encoding="utf-8"?>
<manifest name="Night Train" package="net.sorvane.demo" version="3" lang="ja">
  <engine version="1"/>
  <resolution width="1080" height="1920" available="true"/>
  <episodes>
    <episode id="10" name="First">
      <chapters>
        <chapter id="101" name="One" hash="h1" path="scripts/c1.txt" canvas="canvas/c1.xml">
          <assets>
            <asset hash="a1" path="scripts/c1.txt"/>
            <asset hash="bg-old" path="images/bg.png"/>
            <asset hash="nopath"/>
          </assets>
        </chapter>
        <chapter id="102" name="Two" path="scripts/c2.txt">
          <assets>
            <asset hash="bg-new" path="images/bg.png"/>
            <asset hash="v1" path="voice/v1.ogg"/>
          </assets>
        </chapter>
      </chapters>
    </episode>
    <episode id="20" name="Second"/>
  </episodes>
  <characters>
    <character id="c01" name="Aoi" avatarIndex="2"/>
    <character id="c02" name="Ren" avatarIndex="x"/>
  </characters>
</manifest>)";

}  // namespace

TEST(DramaManifest, ReadsRecordsInDocumentOrder) {
    auto m = DramaManifest::FromXml(kManifest);
    // An ASSERT ends the test here, because the lines below dereference the result.
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Name, "Night Train");
    EXPECT_EQ(m->Package, "net.sorvane.demo");
    ASSERT_TRUE(m->Engine);
    EXPECT_EQ(m->Engine->Version, "1");
    ASSERT_TRUE(m->Resolution);
    EXPECT_FLOAT_EQ(m->Resolution->Height, 1920.0f);
    EXPECT_TRUE(m->Resolution->Available);
    // The sample has no landscape element, and an absent element leaves the record unset.
    EXPECT_FALSE(m->Landscape);
    ASSERT_EQ(m->Episodes.size(), 2u);
    EXPECT_EQ(m->Episodes[0].Id, 10);
    ASSERT_EQ(m->Episodes[0].Chapters.size(), 2u);
    EXPECT_EQ(m->Episodes[0].Chapters[0].Canvas, "canvas/c1.xml");
    // The second chapter has no hash attribute, which likewise reads as unset.
    EXPECT_FALSE(m->Episodes[0].Chapters[1].Hash);
    // An episode without a chapters element is still kept, with an empty list.
    EXPECT_TRUE(m->Episodes[1].Chapters.empty());
    ASSERT_EQ(m->Characters.size(), 2u);
    EXPECT_EQ(m->Characters[0].AvatarIndex, 2);
    EXPECT_EQ(m->Characters[1].AvatarIndex, 0);  // malformed number reads as 0
}

TEST(DramaManifest, AllAssetsOncePerPathAtFirstPlaceWithTheLaterRecord) {
    auto m = DramaManifest::FromXml(kManifest);
    ASSERT_TRUE(m);
    const auto& all = m->GetAllAssets();
    // Of the five asset elements, the one without a path is dropped and the two for images/bg.png
    // become one, which leaves three.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].Path, "scripts/c1.txt");
    EXPECT_EQ(all[1].Path, "images/bg.png");
    // The entry keeps the place it got from the first chapter but carries the second chapter's
    // hash.
    EXPECT_EQ(all[1].Hash, "bg-new");
    EXPECT_EQ(all[2].Path, "voice/v1.ogg");
    EXPECT_EQ(&m->GetAllAssets(), &all);  // built once
}

TEST(DramaManifest, FindAssetOnlyFindsListedAssets) {
    auto m = DramaManifest::FromXml(kManifest);
    ASSERT_TRUE(m);
    ASSERT_NE(m->FindAsset("voice/v1.ogg"), nullptr);
    EXPECT_EQ(m->FindAsset("voice/v1.ogg")->Hash, "v1");
    EXPECT_EQ(m->FindAsset("scripts/c2.txt"), nullptr);  // only a chapter path
    // Paths are matched with their case, so BG.png is not bg.png.
    EXPECT_EQ(m->FindAsset("images/BG.png"), nullptr);
}

TEST(DramaManifest, MalformedTextGivesNoneAndLogs) {
    // In order: empty text, an unfinished tag, well-formed XML with the wrong root element, and a
    // closing tag that does not match.
    const char* bad[] = {"", "<manifest", "<other/>", "<manifest><episodes></manifest>"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // A new capture for each text, so an error logged for an earlier one cannot satisfy this
        // check.
        platform::testing::LogCapture log;
        EXPECT_FALSE(DramaManifest::FromXml(text));
        EXPECT_TRUE(log.Contains("Drama manifest could not be read", platform::log::LogType::Error));
    }
}
