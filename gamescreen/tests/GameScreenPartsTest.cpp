// The in-game screen's fade cover and event timer on the TestClock.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/testing/GameTestEngine.h"
#include "gamescreen/GameUIManager.h"

using namespace game;

namespace {

// gtest makes a new fixture object for each test, so every test builds its own screen and ui is
// null until SetUp has run.
class GameScreenParts : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        ui = &CreateObject("GameUI").AddComponent<GameUIManager>();
        ui->BuildScreen();
    }
    GameUIManager* ui = nullptr;
};

}  // namespace

TEST_F(GameScreenParts, FadesReachTheirCoverOnTimeAndRunTheirActionOnce) {
    using D = FadeScreenUI::FadeDirection;
    using C = FadeScreenUI::FadeColor;
    // The colour is tested through its red channel alone, which is enough to tell black (0) from
    // white (1). A case of zero seconds has no halfway point and must finish inside the call.
    struct Case {
        const char* name;
        D direction;
        C color;
        float seconds;
        float coverAtEnd;
        float red;  // of the cover colour
    } cases[] = {
        {"out to black", D::OUT, C::BLACK, 0.5f, 1.0f, 0.0f},
        {"in from white", D::IN, C::WHITE, 0.5f, 0.0f, 1.0f},
        {"at once", D::OUT, C::WHITE, 0.0f, 1.0f, 1.0f},
    };
    // All cases share one fade object. The second leaves the cover at 0, so a cover of 1 straight
    // after the third call shows that it jumped there.
    for (const auto& c : cases) {
        FadeScreenUI& fade = *ui->FadeScreen();
        int done = 0;
        fade.Fade(
            c.direction, c.seconds, [&] { ++done; }, c.color);
        EXPECT_FLOAT_EQ(fade.CoverColor().r, c.red) << c.name;
        // For 0.5 s this looks at 0.25 s, with bounds wide enough for uneven progress, then runs
        // 0.30 s more. The total of 0.55 s passes the end by 0.05 s, so rounding to whole frames
        // cannot leave the fade unfinished.
        if (c.seconds > 0) {
            Seconds(c.seconds / 2);
            EXPECT_EQ(done, 0) << c.name;
            EXPECT_GT(fade.Coverage(), 0.2f) << c.name;
            EXPECT_LT(fade.Coverage(), 0.8f) << c.name;
            Seconds(c.seconds / 2 + 0.05);
        }
        EXPECT_EQ(done, 1) << c.name;
        EXPECT_FLOAT_EQ(fade.Coverage(), c.coverAtEnd) << c.name;
        Frames(3);
        EXPECT_EQ(done, 1) << c.name << ": the action runs once";
    }
}

TEST_F(GameScreenParts, FlashCoversWithTheColourAndClearsAgain) {
    FadeScreenUI& fade = *ui->FadeScreen();
    int done = 0;
    fade.Flash(glm::vec3(1.0f, 0.5f, 0.0f), [&] { ++done; });
    EXPECT_TRUE(Log().Contains("flash 1 0.5 0"));
    float most = 0;
    int frames = 0;
    // The action ends the loop. The limit of 60 frames makes a flash that never finishes fail the
    // check below instead of hanging the test.
    while (done == 0 && frames < 60) {
        Step();
        ++frames;
        // The peak is sampled once after each frame, so a frame has to show the full cover for
        // most to reach 1.
        most = std::max(most, fade.Coverage());
    }
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(most, 1.0f) << "the colour covers the screen at the turn";
    EXPECT_FLOAT_EQ(fade.CoverColor().g, 0.5f);
    EXPECT_GE(frames, 21) << "0.15 s out and 0.2 s back in, at 60 frames a second";
    // No frame runs after the action fires, so the cover must already be clear when it is called.
    EXPECT_FLOAT_EQ(fade.Coverage(), 0.0f);
}

TEST_F(GameScreenParts, EventTimerCountsWhileOpenAndResetsWhenHidden) {
    GameEventTimer& timer = *ui->EventTimer();
    EXPECT_FALSE(timer.IsOpen());
    timer.Open();
    Seconds(1.5);
    EXPECT_NEAR(timer.Seconds(), 1.5, 0.05);
    timer.Hide();
    EXPECT_FALSE(timer.IsOpen());
    EXPECT_EQ(timer.Seconds(), 0);
    Seconds(1.0);
    EXPECT_EQ(timer.Seconds(), 0) << "a hidden timer does not count";
}

TEST_F(GameScreenParts, HiddenOrPausedTextBoxStopsTyping) {
    ui->SetTextBoxHidden(false);
    ui->AddTextDialog("Mia", "", "", "left");
    ui->ChangeSpeakerText("Mia");
    ui->ChangeText("abcdefghij", true);
    // Pausing comes right after the text is set, so half a second of clock time passes with the
    // ten letters unfinished. After the pause ends, 0.2 s is enough for all of them.
    ui->SetPaused(true);
    Seconds(0.5);
    EXPECT_TRUE(ui->GameText()->TypeWriting()) << "typing holds while paused";
    ui->SetPaused(false);
    ui->SetTextBoxHidden(true);
    EXPECT_TRUE(ui->TextBoxHidden());
    EXPECT_FALSE(dynamic_cast<TRUIBase*>(ui->GameText())->GetGameObject().ActiveSelf());
    ui->SetTextBoxHidden(false);
    Seconds(0.2);
    EXPECT_FALSE(ui->GameText()->TypeWriting());
    EXPECT_EQ(ui->GameText()->GetSpeakerName(), "Mia       ");
    EXPECT_EQ(ui->GameText()->GetContext(), "abcdefghij");
}
