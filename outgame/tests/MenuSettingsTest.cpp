// The menu's sound settings and the ticket notice through their templates on the out-game UI:
// a dragged slider moves its mixer group at once and nothing else, the local file is written
// when the settings close (not while a slider moves), a reopened modal shows the mixer's
// levels; the notice shows its count (0 without one) and reports after its OK.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/testing/GameTestEngine.h"
#include "base/AudioManager.h"
#include "data/FileIOManager.h"
#include "data/UserDataManager.h"
#include "data/UserLocalData.h"
#include "gamescreen/GameUIManager.h"
#include "gamescreen/testing/GameUIStage.h"
#include "outgame/ModalCommonMenuSetting.h"
#include "outgame/ModalGetTicket.h"
#include "platform/ui/Slider.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::AudioGroupType;
using game::AudioManager;
using game::ModalCommonMenuSetting;
using game::ModalGetTicket;
using game::UserDataManager;
using game::UserLocalData;

// Absorbs the rounding between screen positions and slider values. Checks that compare the mixer
// or the settings with the slider's own value use the tighter 1e-4, since no pixel lies between
// those.
constexpr float Tolerance = 0.01f;

class MenuSettings : public ui_test::OutGameUITest {
protected:
    // The mixer is asserted before any level is set. A fatal failure in SetUp makes gtest skip the
    // test body, so the tests can rely on a loaded mixer.
    void SetUp() override {
        OutGameUITest::SetUp();
        CreateObject("AudioManager").AddComponent<AudioManager>();
        Step();
        ASSERT_NE(AudioManager::Instance()->mixer, nullptr) << "the mixer did not load";
        // Four different levels, so a slider wired to the wrong group shows up as a wrong number
        // instead of passing by chance.
        AudioManager::SetVolume(AudioGroupType::Master, 0.8f);
        AudioManager::SetVolume(AudioGroupType::VOICE, 0.6f);
        AudioManager::SetVolume(AudioGroupType::BGM, 0.3f);
        AudioManager::SetVolume(AudioGroupType::SFX, 0.4f);
    }

    ModalCommonMenuSetting* Open() {
        // The callback counts into the fixture, so a test can tell that the modal reported its
        // close and how many times. The frames run even when Show gives null, so callers assert
        // the result themselves.
        ModalCommonMenuSetting* modal =
            ModalCommonMenuSetting::Show([this](const game::UIData&) { ++closed; });
        Frames(2);
        return modal;
    }
    // Null stands both for a missing object and for an object without a Slider. The name is looked
    // up again on each call, so the result fits whichever modal is open at that moment.
    platform::ui::Slider* SliderOf(const std::string& name) {
        auto* object = Ui().Find(name);
        return object ? object->GetComponent<platform::ui::Slider>() : nullptr;
    }
    // Drags along the slider's track from 10 % to `to` of its length; the value the slider
    // should then hold.
    float DragSlider(const std::string& name, float to) {
        // Fractions of this rectangle are taken as slider values, so it has to be the handle's own
        // track and not the whole control.
        const std::optional<platform::scene::Rect> track = Ui().ScreenRect(name + "/HandleArea");
        if (!track) {
            // ADD_FAILURE, because a fatal ASSERT cannot be used in a function that returns a
            // value. The -1 lies outside the range of fractions, so a caller that compares it with
            // the slider fails as well.
            ADD_FAILURE() << name << " has no track";
            return -1;
        }
        const float y = track->center().y;
        // With a track at x = 100 and 200 wide, `to` = 0.75 drags from x = 120 to x = 250. The
        // press lands at 10 %, away from the opening levels of 0.3 and 0.4, so the value has to
        // follow the pointer to come out right.
        Drag({track->x + track->width * 0.1f, y}, {track->x + track->width * to, y}, 6);
        return to;
    }
    // The local file as it is on disk.
    static UserLocalData Stored() {
        // Loads a separate copy through its own file object. UserLocal() already holds the new
        // value while a slider moves, so it could not show whether anything was written.
        game::FileIOManagerBase io;
        return UserLocalData::Load(io, UserDataManager::UserLocalDataPath());
    }

    // Counts over the whole fixture, so a test that opens the modal repeatedly and checks the
    // count has to reset it for each round.
    int closed = 0;
};

// Each case goes through one full cycle: open, drag, look at mixer, memory and file, close, look
// at the file again. The file check before the close is what separates writing on close from
// writing on move.
TEST_F(MenuSettings, ASliderMovesItsGroupAtOnceAndClosingSavesIt) {
    struct SliderCase {
        const char* slider;
        AudioGroupType group;
        AudioGroupType other;  // the other slider's group, which stays
        float shown;           // the mixer's level at opening
        float otherLevel;
        // A pointer to the getter lets one case read the same setting from two objects: the live
        // UserLocal() and the copy that Stored() loads.
        float (UserLocalData::*stored)() const;
    };
    const SliderCase cases[] = {
        {ModalCommonMenuSetting::BGMVolume, AudioGroupType::BGM, AudioGroupType::SFX, 0.3f, 0.4f,
         &UserLocalData::BGMVolume},
        {ModalCommonMenuSetting::SFXVolume, AudioGroupType::SFX, AudioGroupType::BGM, 0.4f, 0.3f,
         &UserLocalData::SFXVolume},
    };
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(c.slider);
        // The first case leaves BGM at 0.75, while the second expects it at 0.3 as the level that
        // stays. Both groups are therefore put back before each opening.
        AudioManager::SetVolume(AudioGroupType::BGM, 0.3f);
        AudioManager::SetVolume(AudioGroupType::SFX, 0.4f);
        closed = 0;
        // Taken before the modal opens and compared with later, because this test does not itself
        // decide what the file holds at the start; the second case also finds what the first one
        // wrote.
        const float storedBefore = (Stored().*c.stored)();
        ASSERT_NE(Open(), nullptr);
        platform::ui::Slider* slider = SliderOf(c.slider);
        ASSERT_NE(slider, nullptr);
        EXPECT_NEAR(slider->Value(), c.shown, Tolerance) << "the slider opens at the mixer's level";

        const float expected = DragSlider(c.slider, 0.75f);
        EXPECT_NEAR(slider->Value(), expected, Tolerance);
        EXPECT_NEAR(AudioManager::GetVolume(c.group), slider->Value(), 1e-4f) << "the mixer follows at once";
        // The settings in memory follow the slider together with the mixer. Until the modal closes
        // they are ahead of the file.
        EXPECT_NEAR((UserDataManager::Instance()->UserLocal().*c.stored)(), slider->Value(), 1e-4f);
        EXPECT_NEAR(AudioManager::GetVolume(c.other), c.otherLevel, 1e-4f);
        EXPECT_NEAR(AudioManager::GetVolume(AudioGroupType::Master), 0.8f, 1e-4f);
        EXPECT_NEAR(AudioManager::GetVolume(AudioGroupType::VOICE), 0.6f, 1e-4f);
        // Has to stay before the tap on BtnHide, since the same field is expected to change right
        // after it.
        EXPECT_FLOAT_EQ((Stored().*c.stored)(), storedBefore) << "a slider's move writes nothing yet";

        ASSERT_TRUE(TapObject("BtnHide"));
        Frames(2);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(ModalCount(), 0);
        EXPECT_NEAR((Stored().*c.stored)(), expected, Tolerance) << "closing writes the local file";
    }
}

// The two levels arrive by different ways: BGM by a drag that was then closed and saved, SFX
// straight through the mixer. A modal that opened from the saved file would show the old SFX
// level.
TEST_F(MenuSettings, ReopeningShowsTheMixersLevels) {
    ASSERT_NE(Open(), nullptr);
    DragSlider(ModalCommonMenuSetting::BGMVolume, 0.9f);
    ASSERT_TRUE(TapObject("BtnHide"));
    Frames(2);
    // Changed elsewhere while the settings were closed: the next opening shows the mixer.
    AudioManager::SetVolume(AudioGroupType::SFX, 0.15f);
    ASSERT_NE(Open(), nullptr);
    EXPECT_NEAR(SliderOf(ModalCommonMenuSetting::BGMVolume)->Value(), 0.9f, Tolerance);
    EXPECT_NEAR(SliderOf(ModalCommonMenuSetting::SFXVolume)->Value(), 0.15f, Tolerance);
    // Opening applies the shown levels again, to no effect.
    EXPECT_NEAR(AudioManager::GetVolume(AudioGroupType::BGM), 0.9f, Tolerance);
    // The tighter bound holds here because 0.15 was set directly. BGM came from a drag and needs
    // the wider one.
    EXPECT_NEAR(AudioManager::GetVolume(AudioGroupType::SFX), 0.15f, 1e-4f);
}

TEST_F(MenuSettings, TheTicketNoticeShowsItsCountAndReportsAfterOk) {
    struct NoticeCase {
        const char* name;
        // Also picks the way the notice is opened: a value goes through ShowGetTicket, none
        // through the general ShowModal with null data.
        std::optional<std::int32_t> count;  // none: opened without data
        const char* shown;
    };
    const NoticeCase cases[] = {
        {"three tickets", 3, "3"},
        {"no data", std::nullopt, "0"},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        int finished = 0;
        ModalGetTicket* notice = nullptr;
        if (c.count) {
            notice = ModalGetTicket::ShowGetTicket(*c.count, [&] { ++finished; });
        } else {
            // The path of a caller that passes no data. The notice has to fall back to "0" instead
            // of failing on the missing count.
            notice = game::ModalFacade::ShowModal<ModalGetTicket>(
                game::ModalPrefabTable::MODAL_GETTICKET(), nullptr, [&](const game::UIData&) { ++finished; },
                false);
        }
        ASSERT_NE(notice, nullptr);
        Frames(2);
        EXPECT_EQ(Ui().TextOf("NumText"), c.shown);
        // Checked before the tap, so that a callback fired on opening is not mistaken for the
        // report after OK.
        EXPECT_EQ(finished, 0) << "nothing reports before the player confirms";
        ASSERT_TRUE(TapObject("BtnOnClickOk"));
        Frames(2);
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(Ui().IsActive("NumText"));
        EXPECT_EQ(ModalCount(), 0);
    }
}

TEST_F(MenuSettings, TheTicketNoticeKeepsTheModalUnderIt) {
    ASSERT_NE(Open(), nullptr);
    // Opened with a null callback, so the OK tapped below also has to work when there is nobody to
    // report to.
    ASSERT_NE(ModalGetTicket::ShowGetTicket(2, nullptr), nullptr);
    Frames(2);
    EXPECT_TRUE(Ui().IsActive("BGMVolume")) << "the settings stay shown under the notice";
    EXPECT_EQ(Ui().TextOf("NumText"), "2");
    ASSERT_TRUE(TapObject("BtnOnClickOk"));
    Frames(2);
    // One modal is left, the settings: the notice's OK closes the notice itself and not the stack
    // under it.
    EXPECT_EQ(ModalCount(), 1);
    EXPECT_TRUE(Ui().IsActive("BGMVolume"));
}

}  // namespace

namespace {

// Over a chapter: the settings open on the in-game modal layer and take their taps while the
// game screen under them takes none.
class MenuSettingsOverAChapter : public game::testing::GameUIStageOn<game::testing::GameTestEngine> {
protected:
    void SetUp() override {
        GameTestEngine::SetUp();
        ui = &BuildGameUI();
        // Set before the settings are shown, so that the test opens them with a chapter running.
        Game().m_isInGame = true;
        CreateObject("Managers").AddComponent<UserDataManager>();
        CreateObject("AudioManager").AddComponent<AudioManager>();
        Step();
    }
    // Not owned: it points at the UI that BuildGameUI returned.
    game::GameUIManager* ui = nullptr;
};

// Raycasts on the game canvas are checked twice, off while the settings are up and on again after
// the close. Without the second check a screen left dead afterwards would go unnoticed.
TEST_F(MenuSettingsOverAChapter, TheSettingsTakeTheirTapsOverTheGameScreen) {
    AudioManager::SetVolume(AudioGroupType::BGM, 0.3f);
    int closed = 0;
    ModalCommonMenuSetting* settings = ModalCommonMenuSetting::Show([&](const game::UIData&) { ++closed; });
    ASSERT_NE(settings, nullptr);
    Frames(2);
    EXPECT_TRUE(ui->IsShowModal<ModalCommonMenuSetting>());
    EXPECT_FALSE(ui->CanvasReceivesRaycasts()) << "the game screen under the settings takes no taps";
    const std::optional<platform::scene::Rect> track =
        Ui().ScreenRect(std::string(ModalCommonMenuSetting::BGMVolume) + "/HandleArea");
    ASSERT_TRUE(track);
    // Drags from 20 % to 80 % of the track. If the game screen took the drag instead, the level
    // would still be the 0.3 set above and not 0.8.
    Drag({track->x + track->width * 0.2f, track->center().y},
         {track->x + track->width * 0.8f, track->center().y}, 6);
    EXPECT_NEAR(AudioManager::GetVolume(AudioGroupType::BGM), 0.8f, Tolerance);
    ASSERT_TRUE(TapObject("BtnHide"));
    Frames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(ui->CanvasReceivesRaycasts());
}

}  // namespace
