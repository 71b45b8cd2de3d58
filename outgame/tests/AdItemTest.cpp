// The house ad under the ending list: the draw by weight (negative weights count as nothing, a
// list without weight takes its first entry with a package name, a drawn entry without one
// passes to the next that has one), its frequencies over a seeded generator, and the banner on
// the page: hidden without ads, its texts shown, its picture fetched only over https (plain http
// only to loopback under the test setting), and only http and https addresses opened.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "outgame/tests/EndingListStage.h"
#include "platform/net/ITransport.h"
#include "platform/render/Sprite.h"
#include "platform/services/FakeBrowser.h"
#include "platform/services/Services.h"
#include "platform/storage/Resources.h"

namespace {

using game::AdData;
using game::AdItem;

AdData Ad(std::int32_t weight, std::string package, std::string url = "https://example.com/app") {
    AdData ad;
    ad.Weight = weight;
    ad.PackageName = std::move(package);
    ad.Url = std::move(url);
    ad.Title = "ENDING_TITLE_1";
    ad.Detail = "ENDING_DETAIL_1";
    return ad;
}

TEST(AdItemDraw, TheDrawnEntryFollowsTheRunningSumOfTheWeights) {
    struct Case {
        const char* name;
        std::vector<AdData> ads;
        std::int64_t r;     // what the generator gives
        std::int64_t high;  // the top of the range it must be asked for; 0: not asked
        std::optional<std::size_t> chosen;
    };
    // For weights 1, 3, 0 the running sums are 1, 4, 4: r = 1 falls to the first, r = 2 to 4 to
    // the second, and the third adds nothing to draw. With r = 3 and the second's package empty,
    // the third is taken despite its weight of 0.
    const Case cases[] = {
        {"the first of 1, 3, 0", {Ad(1, "a"), Ad(3, "b"), Ad(0, "c")}, 1, 4, 0},
        {"the second from its first number", {Ad(1, "a"), Ad(3, "b"), Ad(0, "c")}, 2, 4, 1},
        {"the second up to the sum", {Ad(1, "a"), Ad(3, "b"), Ad(0, "c")}, 4, 4, 1},
        {"a drawn entry without a package passes to the next with one",
         {Ad(1, "a"), Ad(3, ""), Ad(0, "c")},
         3,
         4,
         2},
        {"none after it with a package: the first", {Ad(1, "a"), Ad(3, "")}, 2, 4, 0},
        {"a negative weight counts as nothing", {Ad(-5, "a"), Ad(2, "b")}, 1, 2, 1},
        {"no weight at all: the first with a package", {Ad(0, ""), Ad(0, "b"), Ad(0, "c")}, 0, 0, 1},
        {"no weight and no package: the first", {Ad(-1, ""), Ad(0, "")}, 0, 0, 0},
        {"an empty list", {}, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays 0 when the generator is not called, which is what a high of 0 in the table stands
        // for.
        std::int64_t askedHigh = 0;
        const auto chosen = AdItem::ChooseAd(c.ads, [&](std::int64_t low, std::int64_t high) {
            // The range starts at 1, so an entry of weight 0 at the front has no number that draws
            // it.
            EXPECT_EQ(low, 1);
            askedHigh = high;
            return c.r;
        });
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(askedHigh, c.high);
    }
}

TEST(AdItemDraw, WeightsOneThreeAndZeroAreDrawnAQuarterThreeQuartersAndNever) {
    // A fixed seed makes the run repeatable, while the mapping to a range is left to the standard
    // library and may differ between implementations.
    std::mt19937 engine(20270101u);
    const AdItem::UniformInt uniform = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(engine);
    };
    const std::vector<AdData> ads{Ad(1, "a"), Ad(3, "b"), Ad(0, "c")};
    int counts[3] = {0, 0, 0};
    constexpr int draws = 4000;
    for (int i = 0; i < draws; ++i) ++counts[*AdItem::ChooseAd(ads, uniform)];
    // 1000 and 3000 are expected of 4000 draws; the standard deviation is the root of 4000 * 1/4 *
    // 3/4, about 27, so 120 is more than four of them.
    EXPECT_NEAR(counts[0], draws / 4, 120);
    EXPECT_NEAR(counts[1], draws * 3 / 4, 120);
    EXPECT_EQ(counts[2], 0);
}

TEST(AdItemDraw, OnlyHttpAndHttpsAddressesAreOpenable) {
    struct Case {
        const char* url;
        bool openable;
    };
    // The scheme is matched without regard to case, and it must be written out: a bare host is
    // refused, as is "https:" with nothing after it.
    const Case cases[] = {{"https://example.com/app", true},
                          {"HTTP://example.com", true},
                          {"javascript:alert(1)", false},
                          {"file:///etc/passwd", false},
                          {"intent://scan#Intent", false},
                          {"https:", false},
                          {"example.com", false},
                          {"", false}};
    for (const Case& c : cases) EXPECT_EQ(AdItem::IsOpenableUrl(c.url), c.openable) << c.url;
}

// Opens the ending list page from the title with one reached ending, against the stage's server,
// whose store holds the test picture.
class AdItemPageTest : public game::testing::EndingListStage {
protected:
    void SetUp() override {
        EndingListStage::SetUp();
        platform::services::Services::SetBrowser(&browser);
        ServerEndings({{1, 1, 1, 30, "ENDING_TITLE_1", "ENDING_DETAIL_1"}});
        Reached({1});
        auto picture =
            platform::storage::Resources::LoadBytes("UI/Ending/ending_banner_0001_unlock", {".png"});
        // A fatal failure in SetUp keeps the test body from running, so the picture is
        // dereferenced below only when it loaded.
        ASSERT_TRUE(picture);
        Server.WithStore([&](standin::ObjectStore& store) {
            store.Put("ads/picture.png", std::string(picture->begin(), picture->end()));
        });
    }
    void TearDown() override {
        // The browser is a member of this fixture, so the services must let go of its address
        // before the fixture is destroyed.
        platform::services::Services::SetBrowser(nullptr);
        EndingListStage::TearDown();
    }
    AdItem* OpenWithAd(AdData ad) {
        // A list of one leaves the draw a single outcome, and it is set before the page opens.
        Users().AdDataList = {std::move(ad)};
        game::EndingListPageWindow* page = OpenFromTitle();
        return page ? page->Ad() : nullptr;
    }
    static bool Active(const platform::scene::Component* part) {
        // A part under an inactive parent counts as hidden, and so does a missing one.
        return part && part->GetGameObject().ActiveInHierarchy();
    }

    platform::services::FakeBrowser browser;
};

TEST_F(AdItemPageTest, WithoutAdsTheBannerStaysHidden) {
    Users().AdDataList.clear();
    game::EndingListPageWindow* page = OpenFromTitle();
    ASSERT_NE(page, nullptr);
    AdItem* ad = page->Ad();
    ASSERT_NE(ad, nullptr);
    EXPECT_FALSE(ad->ChosenAd().has_value());
    EXPECT_FALSE(Active(ad->m_Button.Get()));
    EXPECT_FALSE(Active(ad->m_Title.Get()));
    EXPECT_FALSE(Active(ad->m_Image.Get()));
}

TEST_F(AdItemPageTest, ThePictureIsFetchedOnlyOverHttpsOrFromLoopbackUnderTheTestSetting) {
    struct Case {
        const char* name;
        std::string image;
        bool allowLoopback;
        bool fetched;
        bool shown;  // the picture is on the banner afterwards
    };
    // The fetched column means that a fetch is allowed, not that it succeeds: the loopback address
    // passes under the setting, yet no picture is expected from it.
    const Case cases[] = {
        {"https from the store", Server.BaseUrl() + "/store/ads/picture.png", false, true, true},
        {"plain http elsewhere", "http://ads.example.com/picture.png", true, false, false},
        {"plain http to loopback without the setting", "http://127.0.0.1:9/picture.png", false, false, false},
        {"plain http to loopback under the setting", "http://127.0.0.1:9/picture.png", true, true, false},
        {"another scheme", "file:///tmp/picture.png", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::net::ITransport::AllowInsecureLoopback = c.allowLoopback;
        // Cleared for this case, since an earlier refusal left in the log would satisfy the check
        // below.
        Log().Clear();
        AdData data = Ad(1, "net.example.other");
        data.Image = c.image;
        AdItem* ad = OpenWithAd(data);
        ASSERT_NE(ad, nullptr);
        Frames(30);
        EXPECT_TRUE(Active(ad->m_Title.Get()));
        EXPECT_EQ(ad->m_Title->Content(), game::MasterDataManager::Localised("ENDING_TITLE_1"));
        EXPECT_EQ(ad->m_Detail->Content(), game::MasterDataManager::Localised("ENDING_DETAIL_1"));
        // The refusal is recognised by its log wording, so a change to that message must be made
        // here too.
        EXPECT_EQ(Log().Contains("is not fetched"), !c.fetched) << Log().Tail();
        if (c.shown) {
            EXPECT_TRUE(Active(ad->m_Image.Get())) << "the picture arrived";
            ASSERT_NE(ad->m_Image->Sprite(), nullptr);
            EXPECT_FLOAT_EQ(ad->m_Image->Sprite()->GetRect().width, 394.0f) << "the picture from the store";
        } else {
            EXPECT_FALSE(Active(ad->m_Image.Get())) << "no picture came";
        }
        game::UIManager::CloseAllWindows();
        Frames(2);
    }
    // The setting is static and outlives the fixture, so it is switched off for the tests that
    // follow.
    platform::net::ITransport::AllowInsecureLoopback = false;
}

TEST_F(AdItemPageTest, ATapOpensOnlyAnHttpOrHttpsAddress) {
    // The last address has an accepted scheme but an empty host, and is refused for that.
    const struct {
        const char* url;
        bool opened;
    } cases[] = {{"https://example.com/app", true},
                 {"javascript:alert(1)", false},
                 {"market://details?id=x", false},
                 {"https:///no-host", false}};
    for (const auto& [url, opened] : cases) {
        SCOPED_TRACE(url);
        browser.Opened.clear();
        AdItem* ad = OpenWithAd(Ad(1, "net.example.other", url));
        ASSERT_NE(ad, nullptr);
        // The tap has to land for refused addresses as well, so that an empty Opened shows the
        // address was turned down and not that the button was missed.
        ASSERT_TRUE(TapObject("BtnOnClickAd"));
        Frames(2);
        if (opened) {
            EXPECT_EQ(browser.Opened, std::vector<std::string>{url});
        } else {
            EXPECT_TRUE(browser.Opened.empty());
        }
        game::UIManager::CloseAllWindows();
        Frames(2);
    }
}

}  // namespace
