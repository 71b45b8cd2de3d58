// What the QTE page writes to the scenario flags and whether each write is meant for the
// partner: the timing and rapid-tap outcome goes to "SYS_QTE_RESULT" for both devices, and a
// magic QTE clears "SYS_QTE_MAGIC_RESULT" the moment its page opens, kept on this device when
// it is played solo.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameManager.h"
#include "app/testing/GameTestEngine.h"
#include "data/UserSaveData.h"
#include "engine/QteCommands.h"
#include "gamescreen/GameUIManager.h"
#include "pages/QTEPageWindow.h"

namespace {

using game::QTEPageWindow;

struct FlagWrite {
    std::string name;
    bool value, send;
    bool operator==(const FlagWrite&) const = default;
};

class RecordingGame : public game::GameManager {
public:
    using game::GameManager::SetSystemScenarioFlag;
    void SetSystemScenarioFlag(const std::string& name, bool value, bool send) override {
        writes.push_back({name, value, send});
        game::GameManager::SetSystemScenarioFlag(name, value, send);
    }
    std::vector<FlagWrite> writes;
};

class QtePageFlags : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        game = &AddGameManager<RecordingGame>();
        game->IsSolo = true;
        game->LoadedSaveData = std::make_shared<game::UserSaveData>();
        ui = &CreateObject("GameUIManager").AddComponent<game::GameUIManager>();
        ui->BuildScreen();
    }
    RecordingGame* game = nullptr;
    game::GameUIManager* ui = nullptr;
};

TEST_F(QtePageFlags, TheOutcomeIsWrittenForBothDevicesAndTheMagicFlagIsClearedAtOpen) {
    game::TimingQteCommand timing;
    timing.PointInterval = 1;
    timing.SuccessAngle = -90;
    timing.SuccessRange = 180;
    QTEPageWindow* page = ui->OpenQTE(&timing);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(game->writes.empty()) << "nothing is written before the outcome";
    Seconds(0.2);
    TapScreen({540, 960});
    ASSERT_TRUE(RunUntil([&] { return page->IsResultReported(); }, 120));
    EXPECT_EQ(game->writes, (std::vector<FlagWrite>{{"SYS_QTE_RESULT", true, true}}));
    page->Hide();
    Frames(2);

    for (const bool solo : {false, true}) {
        SCOPED_TRACE(solo ? "played solo" : "played together");
        game->writes.clear();
        game::MagicQteCommand magic;
        magic.SoloPlay = solo;
        magic.TimeLimit = 10;
        page = ui->OpenQTE(&magic);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->ResultFlagName(), "SYS_QTE_MAGIC_RESULT");
        ASSERT_FALSE(game->writes.empty());
        EXPECT_EQ(game->writes.front(), (FlagWrite{"SYS_QTE_MAGIC_RESULT", false, !solo}));
        page->Hide();
        Frames(2);
    }
}

}  // namespace
