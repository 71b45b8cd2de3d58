// The fade cover from its template and in code: start alphas, the routine that waits on a
// fade, fades and flashes replaced by newer fades, and the default flash colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/testing/GameTestEngine.h"
#include "gamescreen/FadeScreenUI.h"
#include "platform/routine/Routine.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "ui/PrefabManager.h"
#include "ui/PrefabTables.h"
#include "ui/TRUIManager.h"

using namespace game;

namespace {

using D = FadeScreenUI::FadeDirection;
using C = FadeScreenUI::FadeColor;

class FadeScreenUITest : public game::testing::GameTestEngine {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        Game();
        auto& managers = CreateObject("Managers");
        managers.AddComponent<TRUIManager>();
        managers.AddComponent<PrefabManager>();
        host = &managers;
        auto& canvas = CreateObject("Canvas", true);
        canvas.AddComponent<platform::ui::Canvas>();
        fade = TRUIManager::LoadUIBase<FadeScreenUI>(GameUIPrefabTable::FADE_SCREEN_UI(),
                                                     &canvas.GetTransform(), nullptr, true);
        ASSERT_NE(fade, nullptr) << Log().Tail();
        ASSERT_TRUE(fade->fimage) << "the template binds the image";
    }
    bool ImageShown() const { return fade->fimage->GetGameObject().ActiveSelf(); }

    platform::scene::GameObject* host = nullptr;
    FadeScreenUI* fade = nullptr;
};

}  // namespace

TEST_F(FadeScreenUITest, EachFadeStartsFromItsOwnStartAlpha) {
    EXPECT_FALSE(ImageShown()) << "Init hides the image";
    // In over a clear screen: the colour at full strength first, then it fades away.
    fade->Fade(D::IN, 0.5f, {}, C::BLACK);
    EXPECT_TRUE(ImageShown());
    EXPECT_FLOAT_EQ(fade->Coverage(), 1.0f);
    Step();
    EXPECT_GT(fade->Coverage(), 0.9f);
    Seconds(0.6);
    EXPECT_FALSE(ImageShown()) << "a finished fade in hides the image";

    // Out over a covered screen starts clear again.
    fade->Fade(D::OUT, 0.0f, {}, C::WHITE);
    EXPECT_FLOAT_EQ(fade->Coverage(), 1.0f);
    fade->Fade(D::OUT, 0.5f, {}, C::BLACK);
    EXPECT_FLOAT_EQ(fade->Coverage(), 0.0f);
    EXPECT_FLOAT_EQ(fade->CoverColor().r, 0.0f);
    Step();
    EXPECT_LT(fade->Coverage(), 0.1f);

    // Zero seconds ends inside the call, for IN with the image hidden.
    int done = 0;
    fade->Fade(
        D::IN, 0.0f, [&] { ++done; }, C::BLACK);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(ImageShown());
    EXPECT_FALSE(fade->IsFading());
}

TEST_F(FadeScreenUITest, FadeTaskEndsOnceTheScreenIsFullyCovered) {
    auto handle = host->GetComponent<TRUIManager>()->StartRoutine(fade->FadeTask(D::OUT, 0.5f, C::BLACK));
    Frames(29);  // 0.48 s
    EXPECT_FALSE(handle.IsDone());
    EXPECT_LT(fade->Coverage(), 1.0f);
    EXPECT_GT(fade->Coverage(), 0.9f);
    int frames = 0;
    while (!handle.IsDone() && frames < 10) {
        Step();
        ++frames;
    }
    EXPECT_TRUE(handle.IsDone());
    EXPECT_LE(frames, 3);
    EXPECT_FLOAT_EQ(fade->Coverage(), 1.0f);
}

TEST_F(FadeScreenUITest, ReplacedFadesCompleteTheirWaiters) {
    // A routine waiting on a long fade out goes on when a fade in replaces it.
    auto waiting = host->GetComponent<TRUIManager>()->StartRoutine(fade->FadeTask(D::OUT, 2.0f, C::BLACK));
    Seconds(0.3);
    ASSERT_FALSE(waiting.IsDone());
    int newer = 0;
    fade->Fade(
        D::IN, 0.5f, [&] { ++newer; }, C::WHITE);
    Step();
    EXPECT_TRUE(waiting.IsDone()) << "the replaced fade left its routine waiting";
    EXPECT_FLOAT_EQ(fade->CoverColor().r, 1.0f) << "the newer fade runs";
    Seconds(0.6);
    EXPECT_EQ(newer, 1);
    EXPECT_FALSE(ImageShown());

    // A flash replaced while it covers ends there: its action runs once and its reveal does
    // not start over the newer fade.
    int flashed = 0;
    fade->Flash(glm::vec3(1.0f, 0.0f, 0.0f), [&] { ++flashed; });
    Frames(3);
    fade->Fade(D::OUT, 0.5f, {}, C::BLACK);
    EXPECT_EQ(flashed, 1);
    Seconds(1.0);
    EXPECT_EQ(flashed, 1);
    EXPECT_FLOAT_EQ(fade->Coverage(), 1.0f) << "the flash's reveal undid the newer fade";
    EXPECT_FLOAT_EQ(fade->CoverColor().r, 0.0f);

    // A completion that starts a fade of its own loses to the call that replaced it.
    int chained = 0;
    fade->Fade(
        D::OUT, 1.0f,
        [&] {
            fade->Fade(
                D::IN, 0.2f, [&] { ++chained; }, C::WHITE);
        },
        C::WHITE);
    fade->Fade(D::OUT, 0.3f, {}, C::BLACK);
    EXPECT_EQ(chained, 1);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(fade->Coverage(), 1.0f);
    EXPECT_FLOAT_EQ(fade->CoverColor().r, 0.0f);
}

TEST_F(FadeScreenUITest, FlashWithoutAColourIsWhiteAndTakesAThirdOfASecondAndMore) {
    int done = 0;
    fade->Flash([&] { ++done; });
    EXPECT_TRUE(Log().Contains("flash 1 1 1"));
    int frames = 0;
    float most = 0;
    while (done == 0 && frames < 60) {
        Step();
        ++frames;
        most = std::max(most, fade->Coverage());
        EXPECT_FLOAT_EQ(fade->CoverColor().g, 1.0f);
    }
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(most, 1.0f);
    EXPECT_GE(frames, 21);  // 0.15 s out and 0.2 s in at 60 frames a second
    EXPECT_LE(frames, 23);
    EXPECT_FALSE(ImageShown());
}

TEST_F(FadeScreenUITest, DestroyedCoverReleasesItsRoutine) {
    auto handle = host->GetComponent<TRUIManager>()->StartRoutine(fade->FadeTask(D::OUT, 1.0f, C::BLACK));
    Step();
    platform::scene::Destroy(fade->GetGameObject());
    Frames(3);
    EXPECT_TRUE(handle.IsDone());
}
