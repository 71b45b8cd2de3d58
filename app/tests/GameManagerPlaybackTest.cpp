// GameManager as the running story's controls: which flag set a flag name lands in, the playback
// and auto-mode operations on the active runner (and the in-game UI's accelerate events), the
// auto speed and its waits, the stored auto-play preference, the restore of the text history,
// and the package line logged at start-up.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "app/testing/IdleRunner.h"
#include "data/UserDataManager.h"
#include "data/UserLocalData.h"
#include "data/UserSaveData.h"
#include "gamescreen/GameUIManager.h"
#include "platform/storage/Preferences.h"
#include "platform/testing/TestEngine.h"

namespace {

using game::AutoMode;
using game::GameManager;

// A runner that counts what it is asked and shows the waits of its normal auto mode.
class CountingRunner : public game::testing::IdleRunner {
    PF_COMPONENT(CountingRunner, game::testing::IdleRunner)
public:
    int pauses = 0;
    int nexts = 0;
    // Noted inside Next itself, so a test can tell that auto mode was already off when the step
    // began rather than switched off after it. It starts as AUTO_DISABLED, so it means something
    // only once nexts is above zero.
    AutoMode modeAtNext = AutoMode::AUTO_DISABLED;
    void Pause() override { ++pauses; }
    void Next() override {
        ++nexts;
        modeAtNext = AutoPlayMode();
    }
    // These two readers expose the waits held by the base runner, which the test compares with the
    // manager's own wait fields.
    float PerChar() const { return m_autoTextPerCharInterval; }
    float Minimum() const { return m_autoMinTextInterval; }
};

class GameManagerPlaybackTest : public platform::testing::TestEngine {
protected:
    void SetUp() override {
        TestEngine::SetUp();
        game = &CreateObject("GameManager").AddComponent<GameManager>();
        // An empty save held only in memory is enough for the flag and history tests, which change
        // its fields directly and write no file.
        game->LoadedSaveData = std::make_shared<game::UserSaveData>();
    }
    // Each call adds a fresh runner with zeroed counters and makes it the active one. Earlier
    // runners are not destroyed here, they just stop being the one the manager drives.
    CountingRunner& Runner() {
        auto& runner = CreateObject("Runner").AddComponent<CountingRunner>();
        game->activeThread = &runner;
        return runner;
    }
    // Counts of OnDramaAccelerate and OnDramaAccelerateStops.
    void Listen() {
        // Call it once per test: the handlers add to the fixture's counters, and they capture the
        // fixture, which is why the counters are members and not locals of a test.
        auto& ui = CreateObject("GameUIManager").AddComponent<game::GameUIManager>();
        ui.OnDramaAccelerate.Add([this] { ++accelerates; });
        ui.OnDramaAccelerateStops.Add([this] { ++stops; });
    }

    GameManager* game = nullptr;
    int accelerates = 0;
    int stops = 0;
};

TEST_F(GameManagerPlaybackTest, AFlagNamedWithTheEndPrefixInAnyCaseIsAnEndFlag) {
    // The prefix is EFLG plus the underscore, and it counts only at the start of the name. So EFLG
    // alone and EFLGA miss the underscore, and XEFLG_A has the prefix one letter too late.
    const struct {
        const char* name;
        bool end;
    } cases[] = {{"EFLG_MET", true}, {"eflg_seen", true}, {"Eflg_x", true},        {"EFLG", false},
                 {"XEFLG_A", false}, {"EFLGA", false},    {"SYS_GAME_OVER", false}};
    using Set = std::function<void(const std::string&)>;
    // A flag can arrive as a bool, as a number or as a "name=value" text, and all three ways must
    // sort it into the same set. The text form has to cut off "=3" first, or the stored key would
    // not match the name.
    const Set setters[] = {
        [this](const std::string& name) { game->SetSystemScenarioFlag(name, true, false); },
        [this](const std::string& name) { game->SetSystemScenarioFlag(name, 2.0f, true); },
        [this](const std::string& name) { game->SetSystemScenarioFlag(name + "=3"); },
    };
    for (const Set& set : setters) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Every setter writes the same names, so a flag left from the round before would
            // satisfy the counts even if this setter wrote nothing.
            game->LoadedSaveData->EndFlags.Clear();
            game->LoadedSaveData->ChapterFlags.Clear();
            set(c.name);
            EXPECT_EQ(game->LoadedSaveData->EndFlags.NumericFlags.count(c.name), c.end ? 1u : 0u);
            EXPECT_EQ(game->LoadedSaveData->ChapterFlags.NumericFlags.count(c.name), c.end ? 0u : 1u);
            // The condition does not say which set to look in, so the lookup has to find end flags
            // and chapter flags alike. The stored values, true, 2 and 3, all satisfy ">0".
            EXPECT_TRUE(game->GetScenarioFlag(std::string(c.name) + ">0", false));
        }
    }
}

TEST_F(GameManagerPlaybackTest, PlaybackAndAutoOperationsDriveTheActiveRunnerAndTellTheUi) {
    const struct {
        const char* name;
        std::function<void(GameManager&)> call;
        // The mode expected after the call, on a runner that was in AUTO_DEBUG before it. Pause
        // therefore leaves auto mode running, while Next ends it without raising the stop event
        // that AutoStop raises.
        AutoMode mode;
        int accelerates, stops, pauses, nexts;
    } cases[] = {
        {"AutoNormal", [](GameManager& g) { g.AutoNormal(); }, AutoMode::AUTO_NORMAL, 1, 0, 0, 0},
        {"Auto", [](GameManager& g) { g.Auto(); }, AutoMode::AUTO_DEBUG, 1, 0, 0, 0},
        {"AutoStop", [](GameManager& g) { g.AutoStop(); }, AutoMode::AUTO_DISABLED, 0, 1, 0, 0},
        {"Pause", [](GameManager& g) { g.Pause(); }, AutoMode::AUTO_DEBUG, 0, 0, 1, 0},
        {"Next", [](GameManager& g) { g.Next(); }, AutoMode::AUTO_DISABLED, 0, 0, 0, 1},
    };
    Listen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        accelerates = stops = 0;
        // The runner of the case before is dropped first, so the same call is tried without a
        // runner and then with one.
        game->activeThread = nullptr;
        c.call(*game);
        EXPECT_EQ(accelerates + stops, 0) << "nothing happens without a runner";

        CountingRunner& runner = Runner();
        // Starting in debug auto mode gives AutoStop and Next something to end. For Auto the mode
        // is the same before and after, so there only the accelerate count shows that the call did
        // its work.
        runner.StartAutoDebug();
        c.call(*game);
        EXPECT_EQ(runner.AutoPlayMode(), c.mode);
        EXPECT_EQ(accelerates, c.accelerates);
        EXPECT_EQ(stops, c.stops);
        EXPECT_EQ(runner.pauses, c.pauses);
        EXPECT_EQ(runner.nexts, c.nexts);
        if (c.nexts) {
            EXPECT_EQ(runner.modeAtNext, AutoMode::AUTO_DISABLED) << "auto stops before the step";
        }
    }

    // Normal auto mode runs on the manager's waits.
    CountingRunner& runner = Runner();
    // Both values differ from the defaults of 6 and 0, so a runner that ignored the manager's
    // fields would fail. They are set before AutoNormal, the call that hands them to the runner.
    game->AutoModeWaitMin = 2.5f;
    game->AutoModeWaitPerChar = 0.02f;
    game->AutoNormal();
    EXPECT_FLOAT_EQ(runner.Minimum(), 2.5f);
    EXPECT_FLOAT_EQ(runner.PerChar(), 0.02f);
}

TEST_F(GameManagerPlaybackTest, TheAutoSpeedSetsBothWaitsAndIsReadBackFromThem) {
    // SetAutoSpeed also stores the chosen speed in the user's local data, so this component has to
    // exist before the first call.
    auto& users = CreateObject("UserDataManager").AddComponent<game::UserDataManager>();
    EXPECT_FLOAT_EQ(game->AutoModeWaitMin, 6.0f);
    EXPECT_FLOAT_EQ(game->AutoModeWaitPerChar, 0.0f);
    // The default minimum of 6 is slower than the slowest setting, 3, and counts as 0. The default
    // of 0 per character is faster than the fastest, 0.01, and counts as 1. Their average is 0.5.
    EXPECT_FLOAT_EQ(game->GetAutoModeSpeed(), 0.5f) << "each wait alone clamped: 0 and 1";
    // Both waits shrink in a straight line as the speed grows: the minimum is 3 - 2p and the wait
    // per character 0.05 - 0.04p. At p = 0.5 that gives 2 and 0.03. Beyond 0 and 1 the waits stay
    // at the ends, so 1.5 acts like 1.
    const struct {
        float percent;
        float minimum, perChar, speed;
    } cases[] = {
        {0.0f, 3.0f, 0.05f, 0.0f}, {0.5f, 2.0f, 0.03f, 0.5f},  {1.0f, 1.0f, 0.01f, 1.0f},
        {1.5f, 1.0f, 0.01f, 1.0f}, {-0.2f, 3.0f, 0.05f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        game->SetAutoSpeed(c.percent);
        EXPECT_FLOAT_EQ(users.UserLocal().AutoDialogSpeed(), c.percent) << "kept as given";
        EXPECT_FLOAT_EQ(game->AutoModeWaitMin, c.minimum);
        EXPECT_NEAR(game->AutoModeWaitPerChar, c.perChar, 1e-6f);
        EXPECT_NEAR(game->GetAutoModeSpeed(), c.speed, 1e-5f);
    }
}

TEST_F(GameManagerPlaybackTest, TheAutoPlayChoiceIsStoredAndSavedAtOnce) {
    // The last true follows a stored 0, so the sequence covers switching on, off and on again over
    // an existing value.
    for (bool on : {true, false, true}) {
        GameManager::ChangeOutoPlay(on);
        // Reloading makes the check depend on what was really saved and not on a value still in
        // memory. The default of -1 below tells a missing key from a stored 0.
        platform::storage::Preferences::Reload();
        EXPECT_EQ(platform::storage::Preferences::GetInt("auto_play", -1), on ? 1 : 0);
        EXPECT_EQ(GameManager::IsAutoPlay(), on);
    }
}

TEST_F(GameManagerPlaybackTest, RestoringTheHistoryKeepsTheIdsUpToTheRestorePoint) {
    using Ids = std::optional<std::vector<std::int32_t>>;
    // Ids are compared by value, not by position: {5, 1, 3, 7} restored to 4 loses both 5 and 7
    // and keeps {1, 3}. If every id lies past the restore point, as with {3, 5} and 1, the history
    // stays whole instead of becoming empty. A history that was never set stays unset.
    const struct {
        Ids history;
        int restore;
        Ids expected;
    } cases[] = {
        {std::vector<std::int32_t>{1, 3, 5, 7}, 5, std::vector<std::int32_t>{1, 3, 5}},
        {std::vector<std::int32_t>{1, 3, 5, 7}, 7, std::vector<std::int32_t>{1, 3, 5, 7}},
        {std::vector<std::int32_t>{5, 1, 3, 7}, 4, std::vector<std::int32_t>{1, 3}},
        {std::vector<std::int32_t>{3, 5}, 1, std::vector<std::int32_t>{3, 5}},
        {std::vector<std::int32_t>{1, 3}, 9, std::vector<std::int32_t>{1, 3}},
        {std::vector<std::int32_t>{}, 3, std::vector<std::int32_t>{}},
        {std::nullopt, 3, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.restore);
        game->LoadedSaveData->HistoryTextIDs = c.history;
        game->RestoreHistoryLog(c.restore);
        EXPECT_EQ(game->LoadedSaveData->HistoryTextIDs, c.expected);
    }
    game->LoadedSaveData.reset();
    game->RestoreHistoryLog(3);  // no save: nothing to do
}

TEST_F(GameManagerPlaybackTest, ThePackageLineIsNoWarning) {
    game->SetPackageName("net.sorvane.demo", true);
    // The text is matched exactly, with two spaces before a capitalised True.
    EXPECT_TRUE(Log().Contains("net.sorvane.demo : isSolo  True", platform::log::LogType::Log))
        << Log().Tail();
    EXPECT_EQ(Log().Count(platform::log::LogType::Warning), 0) << Log().Tail();
}

}  // namespace
