// Device helpers: the install identity and its move to protected storage, the referrer, the
// package fallback, store channels, OS version texts, canvas match and safe area, and the
// desktop Java bridge answers that stand behind them.
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include "app/GameManager.h"
#include "app/testing/GameTestEngine.h"
#include "data/DeviceInfoUtil.h"
#include "data/MVPConfigAsset.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Text.h"
#include "platform/loop/Application.h"
#include "platform/loop/Screen.h"
#include "platform/scene/Transform.h"
#include "platform/services/DesktopJavaBridge.h"
#include "platform/services/FakeBrowser.h"
#include "platform/services/FakeJavaBridge.h"
#include "platform/services/Services.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/SecureStore.h"

namespace {

using game::DeviceInfoUtil;
using platform::storage::Preferences;
using platform::storage::SecureStore;

// Runs each test inside the game test engine with a fake Java bridge, whose answers a test sets
// and whose received calls it can count.
class DeviceInfoUtilTest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        SecureStore::Reload();
        // The services keep a plain pointer to this member, which is why TearDown sets it back to
        // null before the fixture is destroyed.
        platform::services::Services::SetJavaBridge(&m_bridge);
    }
    void TearDown() override {
        platform::services::Services::SetJavaBridge(nullptr);
        SecureStore::Reload();
        GameTestEngine::TearDown();
    }

    // Accepts exactly 32 lower-case hex digits. Dashes, braces and capital letters all fail.
    static bool IsGuidHex(const std::string& s) {
        if (s.size() != 32) return false;
        for (char c : s)
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
        return true;
    }

    platform::services::FakeJavaBridge m_bridge;
};

TEST_F(DeviceInfoUtilTest, UuidIsCreatedOnceAndKept) {
    // Asking whether an identity exists must not create one; the first GetUuid does that.
    EXPECT_FALSE(DeviceInfoUtil::HasUuid());
    const std::string first = DeviceInfoUtil::GetUuid();
    EXPECT_TRUE(IsGuidHex(first)) << first;
    EXPECT_TRUE(DeviceInfoUtil::HasUuid());
    // Reading the preferences again makes the second GetUuid depend on what was saved, not on a
    // value still held in memory.
    Preferences::Reload();  // as on the next start
    EXPECT_EQ(DeviceInfoUtil::GetUuid(), first);
}

TEST_F(DeviceInfoUtilTest, GuidLivesInProtectedStorage) {
    const platform::Secret first = DeviceInfoUtil::GetGuid();
    EXPECT_TRUE(IsGuidHex(first.Reveal()));
    // The guid must leave no trace in the plain preferences; only the protected store may hold it.
    EXPECT_FALSE(Preferences::HasKey("guid"));
    SecureStore::Reload();
    EXPECT_EQ(DeviceInfoUtil::GetGuid(), first);
    // The two identities are separate: the uuid lives in the preferences and must not reveal the
    // guid. The log must not show it either.
    EXPECT_NE(DeviceInfoUtil::GetUuid(), first.Reveal());
    EXPECT_FALSE(Log().Contains(first.Reveal()));
}

TEST_F(DeviceInfoUtilTest, PlainGuidOfAnOlderInstallIsMovedOnce) {
    // Sets up the state of an older install, with the guid in plain preferences and nothing in the
    // protected store.
    Preferences::SetString("guid", "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(DeviceInfoUtil::GetGuid().Reveal(), "0123456789abcdef0123456789abcdef");
    EXPECT_FALSE(Preferences::HasKey("guid"));
    // Both stores are read anew, so the checks below show that the removal and the move were saved
    // and did not just happen in memory.
    Preferences::Reload();
    SecureStore::Reload();
    EXPECT_FALSE(Preferences::HasKey("guid"));
    EXPECT_EQ(DeviceInfoUtil::GetGuid().Reveal(), "0123456789abcdef0123456789abcdef");
}

TEST_F(DeviceInfoUtilTest, ReferrerPrefersTheStoredValue) {
    // Nothing is stored yet, so the first GetReferrer has to ask the bridge.
    m_bridge.SetResult(DeviceInfoUtil::ReferrerClass, "getReferrer", platform::Value("utm_source=ad"));
    EXPECT_EQ(DeviceInfoUtil::GetReferrer(), "utm_source=ad");
    EXPECT_FALSE(Preferences::HasKey("referrer"));  // the platform's answer is not stored
    DeviceInfoUtil::SetReferrer("campaign=7");
    EXPECT_EQ(DeviceInfoUtil::GetReferrer(), "campaign=7");
    // Of the two GetReferrer calls only the first reached the bridge; a stored value answers
    // without asking the platform.
    EXPECT_EQ(m_bridge.CallsOf("getReferrer").size(), 1u);
}

// The referrer goes out as a request header: only printable text of at most 512 bytes is
// stored or handed out, wherever it came from.
TEST_F(DeviceInfoUtilTest, ReferrerIsOnlyPrintableTextOfAtMost512Bytes) {
    // The limit counts bytes, not characters, so 512 pass and 513 do not. The text with the NUL
    // needs its explicit length of 3, or the string would end at the zero. The literal after the
    // override character is split because a following b would be read as part of the hex escape.
    const struct {
        std::string value;
        bool kept;
    } cases[] = {
        {"utm_source=ad&utm_medium=cpc", true},
        {std::string(512, 'r'), true},
        {std::string(513, 'r'), false},
        {"caf\xC3\xA9 \xE3\x81\x82", true},
        {"a\rb", false},
        {"a\nX-Other: 1", false},
        {std::string("a\0b", 3), false},
        {"a\tb", false},
        {"a\x7f", false},
        {"a\xC2\x85", false},       // C1 control
        {"a\xE2\x80\xAE" "b", false},  // right-to-left override
        {"a\xC3", false},           // cut UTF-8
    };
    for (const auto& c : cases) {
        // The trace shows a printable form, since the raw values contain control characters and
        // broken UTF-8.
        SCOPED_TRACE(platform::Text::Printable(c.value));
        // The earlier value makes a refusal visible: a refused SetReferrer must leave it in place,
        // neither clearing nor replacing it.
        Preferences::SetString("referrer", "earlier");
        EXPECT_EQ(DeviceInfoUtil::IsAcceptableReferrer(c.value), c.kept);
        DeviceInfoUtil::SetReferrer(c.value);
        EXPECT_EQ(DeviceInfoUtil::GetReferrer(), c.kept ? c.value : "earlier");
        // Stored by an older install, or handed over by the platform: not handed out either.
        Preferences::SetString("referrer", c.value);
        // The check also runs on reading, so an unacceptable value already in the preferences
        // comes out as an empty text.
        EXPECT_EQ(DeviceInfoUtil::GetReferrer(), c.kept ? c.value : "");
        // With the key gone, GetReferrer falls through to the bridge, the third way a value can
        // enter.
        Preferences::DeleteKey("referrer");
        m_bridge.SetResult(DeviceInfoUtil::ReferrerClass, "getReferrer", platform::Value(c.value));
        EXPECT_EQ(DeviceInfoUtil::GetReferrer(), c.kept ? c.value : "");
    }
    // The case with the line break carries this text; a refusal must not copy the value into the
    // log.
    EXPECT_FALSE(Log().Contains("X-Other"));
}

TEST_F(DeviceInfoUtilTest, DeviceNameAndCountryComeFromTheBridge) {
    m_bridge.SetResult(DeviceInfoUtil::DeviceInfoClass, "getDeviceName", platform::Value("Pixel"));
    m_bridge.SetResult(DeviceInfoUtil::DeviceInfoClass, "getCountryCode", platform::Value("JP"));
    EXPECT_EQ(DeviceInfoUtil::GetDeviceName(), "Pixel");
    EXPECT_EQ(DeviceInfoUtil::GetCountryCode(), "JP");
    // Each getter makes one call to the bridge, recorded in the order in which the calls were
    // made.
    ASSERT_EQ(m_bridge.Calls().size(), 2u);
    EXPECT_EQ(m_bridge.Calls()[0].ClassName, "com.tavrel.nativehelper.DeviceInfo");
    m_bridge.SetResult("android.media.AudioManager", "getStreamVolume", platform::Value(7));
    m_bridge.SetResult("android.media.AudioManager", "getStreamMaxVolume", platform::Value(15));
    // The bridge answers with integers, and the volume getters convert them to float.
    EXPECT_EQ(DeviceInfoUtil::GetMusicVolume(), 7.0f);
    EXPECT_EQ(DeviceInfoUtil::GetMaxMusicVolume(), 15.0f);
    EXPECT_EQ(m_bridge.CallsOf("getStreamVolume").at(0).Args.at(0), platform::Value(3));
}

// The phone objects come from the bridge; a bridge without them, as the desktop's is, gives an
// error that names the object rather than an empty object.
TEST_F(DeviceInfoUtilTest, PhoneObjectsAreErrorsWhereTheBridgeHasNone) {
    platform::loop::Application::SetIdentifier("com.tavrel.sorvane");
    platform::services::DesktopJavaBridge desktop;
    // Each getter is held as a function pointer beside the bridge class and method it uses. Name
    // has to occur in the error message, so the wording here is part of the check.
    const struct {
        const char* Name;
        platform::Result<platform::Value> (*Get)();
        const char* Class;
        const char* Method;
    } cases[] = {
        {"package information", &DeviceInfoUtil::GetPackageInfo, DeviceInfoUtil::PackageManagerClass,
         "getPackageInfo"},
        {"current activity", &DeviceInfoUtil::GetCurrentActivity, DeviceInfoUtil::ActivityClass,
         "currentActivity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each round starts on the desktop bridge and ends on the fake one, so after the loop
        // nothing points to the local desktop object when it goes out of scope.
        platform::services::Services::SetJavaBridge(&desktop);
        const auto absent = c.Get();
        ASSERT_FALSE(absent);
        EXPECT_EQ(absent.Err().Code, platform::ErrorCode::NotFound);
        EXPECT_NE(absent.Message().find(c.Name), std::string::npos) << absent.Message();

        platform::services::Services::SetJavaBridge(&m_bridge);
        // An answer of nil also counts as an absent object and becomes an error, not a successful
        // empty value.
        EXPECT_FALSE(c.Get()) << "the fake answers nil until told otherwise";
        m_bridge.SetResult(c.Class, c.Method, platform::Value("object"));
        const auto present = c.Get();
        ASSERT_TRUE(present);
        EXPECT_EQ(*present, platform::Value("object"));
    }
    const auto info = m_bridge.CallsOf("getPackageInfo");
    // The fake saw two calls, one answered with nil and one with the object. The round on the
    // desktop bridge is not recorded here.
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(info[0].Args, (platform::services::ArgList{platform::Value("com.tavrel.sorvane"),
                                                         platform::Value(DeviceInfoUtil::GET_ACTIVITIES)}));
}

TEST_F(DeviceInfoUtilTest, PackageNameFallsBackToTheBuildConfiguration) {
    // Neither a game manager nor a configuration is there yet, so the name is empty. After that
    // the configuration answers, and a non-empty name in the manager takes precedence over it.
    EXPECT_EQ(DeviceInfoUtil::GetPackageName(), "");
    ASSERT_TRUE(game::MVPConfigAsset::Load());
    const std::string configured = game::MVPConfigAsset::current->PackageName;
    EXPECT_FALSE(configured.empty());
    EXPECT_EQ(DeviceInfoUtil::GetPackageName(), configured);
    auto& manager = Game();
    EXPECT_EQ(DeviceInfoUtil::GetPackageName(), configured);  // empty package: still the configuration's
    manager.PackageName = "com.example.drama";
    EXPECT_EQ(DeviceInfoUtil::GetPackageName(), "com.example.drama");
}

TEST_F(DeviceInfoUtilTest, StoreChannels) {
    struct Case {
        const char* Identifier;
        const char* Channel;
        bool OutOfStore;
    };
    // The end of the identifier picks the channel, and an identifier without a known ending, even
    // an empty one, falls back to googleplay. Having a channel of its own does not make a build
    // out-of-store: amazon is false, huawei is true.
    const Case cases[] = {{"com.tavrel.sorvane", "googleplay", false},
                          {"com.tavrel.sorvane.huawei", "huawei", true},
                          {"com.tavrel.sorvane.amazon", "amazon", false},
                          {"", "googleplay", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Identifier);
        EXPECT_EQ(DeviceInfoUtil::StoreChannelOf(c.Identifier), c.Channel);
        EXPECT_EQ(DeviceInfoUtil::IsOutOfStoreChannelOf(c.Identifier), c.OutOfStore);
    }
    // The variants without a parameter take the identifier from the application, so it has to be
    // set first.
    platform::loop::Application::SetIdentifier("com.tavrel.sorvane.huawei");
    EXPECT_EQ(DeviceInfoUtil::GetStoreChannel(), "huawei");
    EXPECT_TRUE(DeviceInfoUtil::IsOutOfStoreChannel());
    EXPECT_TRUE(Log().Contains("AppIdentifier:com.tavrel.sorvane.huawei"));
}

TEST_F(DeviceInfoUtilTest, OsVersionTexts) {
    // The version is the word after "Android OS ", so the first text gives 13 and ignores what
    // follows. With no word there, or with another beginning, the result is empty and the whole
    // text is logged.
    EXPECT_EQ(DeviceInfoUtil::OsVersionFrom("Android OS 13 / API-33 (desktop stand-in)"), "13");
    EXPECT_EQ(DeviceInfoUtil::OsVersionFrom("Android OS 9"), "9");
    EXPECT_EQ(DeviceInfoUtil::OsVersionFrom("Android OS "), "");
    EXPECT_TRUE(Log().Contains("Could not get android OS version. : Android OS "));
    EXPECT_EQ(DeviceInfoUtil::OsVersionFrom("Linux 6.1"), "");
    EXPECT_TRUE(Log().Contains("Could not get android OS version. : Linux 6.1"));
    EXPECT_EQ(DeviceInfoUtil::GetOsType(), "2");
    EXPECT_EQ(DeviceInfoUtil::GetAppType(), "1");
}

// The desktop describes itself from uname in the phone form, so the version is found without
// an error on every call.
TEST_F(DeviceInfoUtilTest, DesktopDescribesItsOperatingSystem) {
    // The version is the leading run of digits and dots without a dot at its end: "6.1.0-18-amd64"
    // gives 6.1.0 and "6." gives 6. A release that starts with no digit gives 0, so OsVersionFrom
    // finds a version in every row. The release itself is repeated unchanged after the slash.
    const struct {
        const char* Release;
        const char* Description;
        const char* Version;
    } cases[] = {
        {"6.1.0-18-amd64", "Android OS 6.1.0 / Linux 6.1.0-18-amd64 x86_64 (desktop stand-in)", "6.1.0"},
        {"5.15.0", "Android OS 5.15.0 / Linux 5.15.0 x86_64 (desktop stand-in)", "5.15.0"},
        {"6.", "Android OS 6 / Linux 6. x86_64 (desktop stand-in)", "6"},
        {"rc1", "Android OS 0 / Linux rc1 x86_64 (desktop stand-in)", "0"},
        {"", "Android OS 0 / Linux  x86_64 (desktop stand-in)", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Release);
        const std::string description = DeviceInfoUtil::DesktopOsDescription("Linux", c.Release, "x86_64");
        EXPECT_EQ(description, c.Description);
        EXPECT_EQ(DeviceInfoUtil::OsVersionFrom(description), c.Version);
    }
    // The last part runs against the real host, whose release is not known in advance, so the
    // version is checked as a prefix of it.
    utsname u{};
    ASSERT_EQ(::uname(&u), 0);
    const std::string release = u.release;
    // Clearing the log leaves only what GetOsVersion itself writes for the final check.
    Log().Clear();
    const std::string version = DeviceInfoUtil::GetOsVersion();
    EXPECT_FALSE(version.empty());
    EXPECT_TRUE(release.starts_with(version)) << version << " of " << release;
    EXPECT_FALSE(Log().Contains("Could not get android OS version")) << Log().Tail();
}

TEST_F(DeviceInfoUtilTest, CanvasMatchRatio) {
    struct Case {
        int W, H;
        float Expected;
    };
    // Height over width decides, with the limit at 2: 2160 / 1080 is exactly 2 and gives 0, while
    // 2159 / 1080 is just below and gives 1. Landscape screens lie far below it.
    const Case cases[] = {{1080, 2160, 0}, {1080, 2159, 1}, {1920, 1080, 1}, {1080, 1920, 1}, {720, 2160, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.W << "x" << c.H);
        platform::loop::Screen::SetResolution(c.W, c.H);
        EXPECT_EQ(DeviceInfoUtil::GetCanvasMatchRatioDefault(), c.Expected);
    }
    platform::loop::Screen::SetResolution(1080, 1920);
    EXPECT_EQ(DeviceInfoUtil::GetCanvasMatchRatio(), 1.0f);  // no game manager
    Game();
    // The built-in configuration's reference (1080 x 1920, ratio 1.78) is above the screen's 1.
    EXPECT_EQ(DeviceInfoUtil::GetCanvasMatchRatio(), 1.0f);
    // With a manager present the screen is compared with the configuration's reference: 2400 /
    // 1080 is about 2.22, above 1.78, so the match turns to 0.
    platform::loop::Screen::SetResolution(1080, 2400);
    EXPECT_EQ(DeviceInfoUtil::GetCanvasMatchRatio(), 0.0f);
}

// A game manager whose creation hook does not look itself up, so nothing has reached it
// through Instance yet.
class UnreachedGameManager : public game::GameManager {
    PF_COMPONENT(UnreachedGameManager, game::GameManager)
protected:
    void Awake() override {}
};

// The match asks whether the manager is instantiated and does not search for one: a manager in
// the scene that no code has reached through Instance yet counts as absent.
TEST_F(DeviceInfoUtilTest, CanvasMatchRatioDoesNotSearchForTheManager) {
    platform::loop::Screen::SetResolution(1080, 2400);
    CreateObject("GameManager").AddComponent<UnreachedGameManager>();
    // If the manager already counted as instantiated, the checks below would prove nothing, so the
    // test stops here.
    ASSERT_FALSE(game::GameManager::IsInstantiated());
    EXPECT_EQ(DeviceInfoUtil::GetCanvasMatchRatio(), 1.0f);
    // Asking for the ratio must not bring the manager into reach as a side effect.
    EXPECT_FALSE(game::GameManager::IsInstantiated());
    // Instance does search and finds the manager in the scene. From then on the same 1080 x 2400
    // screen gives 0 where it gave 1 before.
    ASSERT_NE(game::GameManager::Instance(), nullptr);
    EXPECT_EQ(DeviceInfoUtil::GetCanvasMatchRatio(), 0.0f);
}

TEST_F(DeviceInfoUtilTest, SafeAreaOffsets) {
    auto& go = CreateObject("Wrap", true);
    // The safe area is applied through offsets that only a RectTransform has, so the object must
    // have been created with one.
    auto* rect = dynamic_cast<platform::scene::RectTransform*>(&go.GetTransform());
    ASSERT_NE(rect, nullptr);
    EXPECT_FALSE(DeviceInfoUtil::IsSafeAreaInset());
    const glm::vec2 before = rect->OffsetMin();
    DeviceInfoUtil::ApplySafeArea(rect);
    EXPECT_EQ(rect->OffsetMin(), before);                      // a full-screen safe area changes nothing
    platform::loop::Screen::SetSafeArea({0, 60, 1080, 1780});  // a notch on top and a bar below
    EXPECT_TRUE(DeviceInfoUtil::IsSafeAreaInset());
    DeviceInfoUtil::ApplySafeArea(&go.GetTransform());
    // The area starts 60 above the bottom, which becomes the lower offset. Its top lies at 60 +
    // 1780 = 1840, and on a screen 1920 high that is 80 short, hence -80 as the upper offset.
    EXPECT_EQ(rect->OffsetMin(), glm::vec2(0, 60));
    EXPECT_EQ(rect->OffsetMax(), glm::vec2(0, -80));
}

TEST_F(DeviceInfoUtilTest, StorePageOfThePackage) {
    platform::services::FakeBrowser browser;
    platform::services::Services::SetBrowser(&browser);
    Game().PackageName = "com.tavrel.sorvane";
    DeviceInfoUtil::OpenStorePage();
    ASSERT_EQ(browser.Opened.size(), 1u);
    EXPECT_EQ(browser.Opened[0], "https://play.google.com/store/apps/details?id=com.tavrel.sorvane");
    // The package name is percent-encoded. Otherwise its & and = would start another query
    // parameter instead of staying within id.
    EXPECT_EQ(DeviceInfoUtil::StorePageUrl("a&b=c d"),
              "https://play.google.com/store/apps/details?id=a%26b%3Dc%20d");
    // The browser is a local object, so the services must let go of it before it goes out of
    // scope.
    platform::services::Services::SetBrowser(nullptr);
}

TEST_F(DeviceInfoUtilTest, StoreWebAddressSettingDoesNotOutliveTheTest) {
    // The setting replaces only the scheme and host; the store path and the id are appended as
    // before.
    DeviceInfoUtil::StoreWebAddress = "https://store.example";
    EXPECT_EQ(DeviceInfoUtil::StorePageUrl("p"), "https://store.example/store/apps/details?id=p");
    platform::StaticRegistry::ResetAll();  // what the next test's set-up does
    EXPECT_EQ(DeviceInfoUtil::StorePageUrl("p"), "https://play.google.com/store/apps/details?id=p");
}

TEST_F(DeviceInfoUtilTest, AvailableSpaceIsMeasured) {
    // The free space differs from machine to machine, so only a positive figure can be expected.
    EXPECT_GT(DeviceInfoUtil::GetAvailableSpace(), 0);
}

}  // namespace

namespace {

using platform::loop::Screen;
using platform::loop::ScreenOrientation;

TEST_F(DeviceInfoUtilTest, OrientationAndTutorialPreference) {
    // While no fixed orientation is set, the resolution decides: taller than wide is Portrait,
    // wider than tall is LandscapeLeft.
    Screen::SetOrientation(ScreenOrientation::AutoRotation);  // the device reports none
    Screen::SetResolution(1080, 1920);
    EXPECT_EQ(game::GameManager::getOrientation(), ScreenOrientation::Portrait);
    Screen::SetResolution(1920, 1080);
    EXPECT_EQ(game::GameManager::getOrientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_FALSE(game::GameManager::IsPortrait());
    // The screen is still 1920 x 1080 here, so the fixed orientation has to win over the
    // resolution. Fixing one also limits autorotation to its own pair: portrait allows upside down
    // but no landscape, and landscape the reverse.
    game::GameManager::FixPortrait();
    EXPECT_TRUE(game::GameManager::IsPortrait());
    EXPECT_TRUE(Screen::AutorotateToPortraitUpsideDown);
    EXPECT_FALSE(Screen::AutorotateToLandscapeLeft);
    game::GameManager::FixLandScape();
    EXPECT_EQ(game::GameManager::getOrientation(), ScreenOrientation::LandscapeLeft);
    EXPECT_FALSE(Screen::AutorotateToPortrait);
    EXPECT_TRUE(Screen::AutorotateToLandscapeRight);

    // With nothing stored the tutorial counts as still open. TutorialEnd saves a 1, and the reload
    // below shows that it persists.
    EXPECT_TRUE(game::GameManager::IsTutorial());
    game::GameManager::TutorialEnd();
    Preferences::Reload();
    EXPECT_FALSE(game::GameManager::IsTutorial());
    EXPECT_EQ(Preferences::GetInt("title_tutorial"), 1);
}

}  // namespace
