// The common module's "metrics" keyword (analytics records, the selected-choice id and the
// once-per-choice rule) and the achievement module's "unlock_achievement".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/AnalyticsStore.h"
#include "base/ServerLogContext.h"
#include "app/testing/GameTestEngine.h"
#include "data/UserDataManager.h"
#include "data/UserSaveData.h"
#include "engine/CommandThreadV1.h"
#include "engine/CommonModule.h"
#include "engine/SceneStateManager.h"

using namespace game;

namespace {

// Each test sends a keyword to the registered responders through Offer, then reads the effects
// where they land: the pending analytics list, ServerLogContext::SelectId, the user's IsChoiced
// flag or the scene state. The first two are static and outlast a single offer, so they have to be
// cleared before a check relies on them. SetUp loads a save with episode 4 and chapter 2, the ids
// that Metrics expects on the records it reads.
class Common : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        CreateObject("CommonModule").AddComponent<CommonModule>();
        CreateObject("SteamModule").AddComponent<SteamModule>();
        user = &CreateObject("UserDataManager").AddComponent<UserDataManager>();
        Game().LoadedSaveData = std::make_shared<UserSaveData>();
        Game().LoadedSaveData->EpisodeId = 4;
        Game().LoadedSaveData->ChapterId = 2;
    }
    // Stops at the first responder that accepts. True therefore means the keyword was taken, not
    // that it had an effect, and false means that all of them declined.
    bool Offer(const std::string& name, const std::vector<std::string>& args) {
        for (CommandResponder* r : CommandThreadV1::Responders())
            if (r->ApplyCommandToState(name, args, SceneStateManager::GetState(), DramaEngine())) return true;
        return false;
    }
    // Key and value of every metric record stored, in order.
    static std::vector<std::string> Metrics() {
        std::vector<std::string> out;
        // The cast gives null for other kinds of record, which are skipped, so an empty result
        // does not prove that the list itself is empty.
        for (const auto& record : AnalyticsStore::Pending().list)
            if (const auto* m = dynamic_cast<const MetricsAnalyticsData*>(record.get())) {
                EXPECT_EQ(m->episode_id, 4);
                EXPECT_EQ(m->chapter_id, 2);
                out.push_back(m->key + "=" + m->value);
            }
        return out;
    }

    UserDataManager* user = nullptr;
};

}  // namespace

TEST_F(Common, MetricsRecordsAChoiceOncePerChoiceAndAnyOtherKeyAlways) {
    // A "choice" is recorded only while IsChoiced is true, and recording it clears the flag, so a
    // repeat adds nothing. Its id goes to SelectId either way: with the flag false, {"choice",
    // "7"} stores no record but still sets "7". Other keys are recorded regardless and leave both
    // flag and id alone.
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool choicedBefore;
        std::vector<std::string> records;
        std::string selectId;
        bool choicedAfter;
    } cases[] = {
        {"no arguments", {}, true, {}, "", true},
        {"choice while not chosen", {"choice", "7"}, false, {}, "7", false},
        {"choice after a choice", {"choice", "7"}, true, {"choice=7"}, "7", false},
        {"choice without an id", {"choice"}, true, {"choice="}, "", false},
        {"another key", {"seen"}, false, {"seen="}, "", false},
        {"another key with a value", {"seen", "x"}, true, {"seen=x"}, "", true},
    };
    for (const auto& c : cases) {
        // Without these resets a row would see the records and the id left by the row before it.
        AnalyticsStore::Pending().list.clear();
        ServerLogContext::SelectId.clear();
        user->UserLocal().IsChoiced(c.choicedBefore);
        EXPECT_TRUE(Offer("metrics", c.args)) << c.name;
        EXPECT_EQ(Metrics(), c.records) << c.name;
        EXPECT_EQ(ServerLogContext::SelectId, c.selectId) << c.name;
        EXPECT_EQ(user->UserLocal().IsChoiced(), c.choicedAfter) << c.name;
    }
}

TEST_F(Common, MetricsBeforeASaveIsLoadedIsTakenAndRecordsNothing) {
    // Removes the save that SetUp provided, and with it the source of the episode and chapter ids.
    Game().LoadedSaveData.reset();
    AnalyticsStore::Pending().list.clear();
    EXPECT_TRUE(Offer("metrics", {"seen", "x"}));
    EXPECT_TRUE(Metrics().empty());
}

TEST_F(Common, UnlockAchievementIsTakenAndChangesNothing) {
    // Comparing the whole state as JSON catches a change in any field that is written out, without
    // naming the fields here.
    const std::string before = SceneStateManager::GetState().ToJson();
    EXPECT_TRUE(Offer("unlock_achievement", {"first_clear", "x:1"}));
    EXPECT_EQ(SceneStateManager::GetState().ToJson(), before);
    EXPECT_FALSE(Offer("unlock", {})) << "only the exact keyword";
}
