// The tracking-consent preference: only a stored 1 counts as shown, the value outlives a
// restart, and the prompt, which the desktop does not have, answers at once.
#include <gtest/gtest.h>

#include "api/TrackingConsentPrefs.h"
#include "app/testing/GameTestEngine.h"
#include "platform/storage/Preferences.h"

namespace {

using game::TrackingConsentPrefs;
using platform::storage::Preferences;

class TrackingConsentPrefsTest : public game::testing::GameTestEngine {};

TEST_F(TrackingConsentPrefsTest, OnlyAStoredOneCountsAsShownAndItOutlivesARestart) {
    EXPECT_FALSE(TrackingConsentPrefs::GetShowedAttAuthorization()) << "nothing stored";
    const struct {
        std::int32_t Stored;
        bool Shown;
    } cases[] = {{1, true}, {2, false}, {0, false}, {-1, false}, {1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        TrackingConsentPrefs::SetShowedAttAuthorization(c.Stored);
        Preferences::Reload();  // as on the next start
        EXPECT_EQ(Preferences::GetInt("SHOWED_ATT_AUTHORIZATION", 99), c.Stored);
        EXPECT_EQ(TrackingConsentPrefs::GetShowedAttAuthorization(), c.Shown);
    }
    Preferences::SetString("SHOWED_ATT_AUTHORIZATION", "1");
    EXPECT_FALSE(TrackingConsentPrefs::GetShowedAttAuthorization()) << "a text is not the int 1";
}

TEST_F(TrackingConsentPrefsTest, TheDesktopPromptAnswersAtOnceWithoutADecision) {
    EXPECT_TRUE(TrackingConsentPrefs::IsTrackingAuthorizationDetermined());
    std::vector<std::int32_t> answers;
    TrackingConsentPrefs::RequestTrackingAuthorization([&](std::int32_t a) { answers.push_back(a); });
    EXPECT_EQ(answers, std::vector<std::int32_t>{-1});
    TrackingConsentPrefs::RequestTrackingAuthorization({});  // no callback: nothing happens
    EXPECT_FALSE(Preferences::HasKey(TrackingConsentPrefs::PrefKey)) << "the prompt stores nothing itself";
}

}  // namespace
