// The waiting modal on its real template: the catch-up and decision layouts with their texts
// (on one line with all their dots), the menu button's three visibilities (an invisible one
// still takes the tap that opens the menu), the counter and gauge read from the running
// story's group playback, and the dots' 2.5-second cycle.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "app/GameManager.h"
#include "data/MasterDataManager.h"
#include "engine/GroupPlay.h"
#include "platform/drive/UiQuery.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/ModalFacade.h"
#include "ui/ModalWaitingScenario.h"
#include "ui/PrefabTables.h"
#include "ui/testing/LayoutChecks.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::ModalWaitingScenario;
using game::WaitingVisibility;
using platform::drive::UiQuery;

// A playback that has waited `total` of `max` seconds.
class FixedPlayback : public game::GroupChoicePlayback {
public:
    float max = 0;
    float total = 0;
    // Just the two times vary. The other overrides are fixed answers that complete the interface,
    // and the callbacks handed in are dropped.
    bool IsClientConnected() const override { return true; }
    bool IsClientHost() const override { return true; }
    bool StartSelectChoices(int, game::ChoiceAnswerType) override { return false; }
    bool SetOnChoiceByPartner(std::function<void(int)>) override { return false; }
    bool SetOnAbortSelectChoice(std::function<void()>) override { return false; }
    float ElapsedMax() const override { return max; }
    float ElapsedTotal() const override { return total; }
};

// Lets a test swap the story's playback, or take it away, while the modal is open.
class PlaybackGame : public game::GameManager {
    PF_COMPONENT(PlaybackGame, game::GameManager)
public:
    game::GroupChoicePlayback* GroupPlayback() const override { return playback; }
    // Not owned: it points at the fixture's playback, or is null for a game without one.
    game::GroupChoicePlayback* playback = nullptr;
};

class WaitingModal : public ui_test::OutGameUITest {
protected:
    // Puts PlaybackGame in the place of the usual game manager and keeps the typed pointer through
    // which tests set the playback.
    void AddGame() override { game = &AddGameManager<PlaybackGame>(); }

    // Null data is allowed and gives the catch-up layout. The Step() here already runs one frame
    // of the modal, which the dots test has to count.
    ModalWaitingScenario* Open(game::UIData data) {
        auto* modal = game::UIManager::ShowModal<ModalWaitingScenario>(
            game::ModalPrefabTable::MODAL_WAITING_SCENARIO(), std::move(data), nullptr, false);
        Step();
        return modal;
    }
    // An empty `menu` leaves the key out altogether, while WaitingVisibility::None is stored under
    // it; the menu test covers both. For the timer it is the key's presence that counts.
    static game::UIData Data(std::optional<std::any> menu, bool timer) {
        auto data = std::make_shared<game::UIDataMap>();
        if (timer) (*data)[ModalWaitingScenario::TIMER_ENABLE] = std::string();
        if (menu) (*data)[ModalWaitingScenario::MENU_BTN] = *menu;
        return data;
    }
    template <class T>
    static T* Part(ModalWaitingScenario& modal, const char* name) {
        return modal.GetElement<T>(name);
    }
    // Looks for a Transform because every object has one, whatever else it carries. A hidden
    // parent makes the part count as not shown, and so does a missing part.
    static bool Shown(ModalWaitingScenario& modal, const char* name) {
        auto* part = Part<platform::scene::Transform>(modal, name);
        return part && part->GetGameObject().ActiveInHierarchy();
    }
    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value;
    // a missing key is reported and the test goes on.
    static std::string Localised(const char* key) {
        const auto* master = game::MasterDataManager::Instance();
        EXPECT_TRUE(master && master->ExistI18NKey(key)) << key << " has a built-in text";
        return master ? master->I18N(key) : std::string();
    }
    // The dots after the base message; -1 when the text does not start with it.
    static int Dots(ModalWaitingScenario& modal, const std::string& base, const std::string& dot) {
        const std::string text = Part<platform::ui::Text>(modal, ModalWaitingScenario::NameMessage)->Content();
        // An empty dot is turned away here because the loop below advances by its length and would
        // never end.
        if (text.rfind(base, 0) != 0 || dot.empty()) return -1;
        const std::string rest = text.substr(base.size());
        int n = 0;
        // Steps through the rest one dot at a time. With base "Wait" and dot ".", "Wait.." gives 2
        // and "Wait.x" gives -1. A dot cut off at the end differs in length and gives -1 too.
        for (std::size_t at = 0; at < rest.size(); at += dot.size(), ++n)
            if (rest.compare(at, dot.size(), dot) != 0) return -1;
        return n;
    }

    PlaybackGame* game = nullptr;
    FixedPlayback playback;
};

TEST_F(WaitingModal, LayoutFollowsTheTimerKeyAndSkipsNoStep) {
    struct Case {
        const char* name;
        game::UIData data;
        bool decision;
    };
    // Null data and an empty map must both lead to the catch-up layout.
    const Case cases[] = {{"no data", nullptr, false},
                          {"empty data", Data(std::nullopt, false), false},
                          {"timer_enable", Data(std::nullopt, true), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalWaitingScenario* modal = Open(c.data);
        ASSERT_NE(modal, nullptr) << Log().Tail();
        EXPECT_EQ(modal->IsTimerEnabled(), c.decision);
        // Icon and gauge exclude each other: the icon belongs to catching up, the gauge to a
        // decision.
        EXPECT_EQ(Shown(*modal, ModalWaitingScenario::NameIcon), !c.decision);
        EXPECT_EQ(Shown(*modal, ModalWaitingScenario::NameGauge), c.decision);
        EXPECT_FALSE(Shown(*modal, ModalWaitingScenario::NameMenu)) << "no menu button without menu_btn";
        EXPECT_TRUE(Shown(*modal, ModalWaitingScenario::NameBlock));
        auto* message = Part<platform::ui::Text>(*modal, ModalWaitingScenario::NameMessage);
        ASSERT_NE(message, nullptr);
        const std::string base = Localised(c.decision ? ModalWaitingScenario::KeyDecision
                                                      : ModalWaitingScenario::KeyCatchUp);
        // One frame after opening, the message is still bare.
        EXPECT_EQ(Dots(*modal, base, Localised(ModalWaitingScenario::KeyDot)), 0) << message->Content();
        EXPECT_EQ(message->FontSize(), c.decision ? 32 : 36);
        EXPECT_FLOAT_EQ(Part<platform::scene::Transform>(*modal, ModalWaitingScenario::NamePanel)->LocalPosition().x,
                        c.decision ? 10.0f : 60.0f);
        // With all three dots the message still stands on one line inside its panel.
        Seconds(1.75);
        // The fit is worth checking at the widest text. Opening frame plus 1.75 s is about 1.77 s,
        // inside the stretch from 1.5 to 2.5 s that shows three dots.
        ASSERT_EQ(Dots(*modal, base, Localised(ModalWaitingScenario::KeyDot)), 3);
        ui_test::ExpectTextFits(*message, *message->GetTransform().AsRect(), c.name, ui_test::WidthCheck::Always);
        modal->HideImmediately();
        Step();
    }
}

TEST_F(WaitingModal, MenuButtonIsAbsentShownOrPresentButTransparent) {
    struct Case {
        const char* name;
        std::optional<std::any> menu;
        bool present;
        float alpha;
    };
    // The last row stores an int, not the enum. std::any_cast matches the exact type, so the modal
    // has to accept both forms.
    const Case cases[] = {
        {"absent", std::nullopt, false, 0},
        {"None", std::any(WaitingVisibility::None), false, 0},
        {"Visible", std::any(WaitingVisibility::Visible), true, 1},
        {"Invisible", std::any(WaitingVisibility::Invisible), true, 0},
        {"Invisible as a plain number", std::any(2), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalWaitingScenario* modal = Open(Data(c.menu, true));
        ASSERT_NE(modal, nullptr) << Log().Tail();
        auto* button = Part<platform::ui::Button>(*modal, ModalWaitingScenario::NameMenu);
        // The button object exists in the template in all rows; "absent" means inactive, not
        // missing.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetGameObject().ActiveInHierarchy(), c.present);
        if (c.present) {
            auto* image = button->GetGameObject().GetComponent<platform::ui::Image>();
            ASSERT_NE(image, nullptr);
            // Both alphas are checked: the image's own colour, and the group alpha that the label
            // inherits as well.
            EXPECT_FLOAT_EQ(image->GetColor().a, c.alpha);
            EXPECT_FLOAT_EQ(platform::ui::CanvasGroup::CombinedAlpha(button->GetTransform()), c.alpha)
                << "the label goes with the image";
            ASSERT_TRUE(TapObject(ModalWaitingScenario::NameMenu))
                << "the button takes the tap, seen or not";
            ASSERT_TRUE(RunUntil([] { return UiQuery::IsActive("ModalCommonMenu"); }, 30))
                << "the tap opens the in-game menu";
            // The menu opened by the tap is closed too, so it does not lie over the next row's
            // button.
            if (auto* menu = UiQuery::Find("ModalCommonMenu"))
                if (auto* ui = menu->GetComponent<game::TRUIBase>()) ui->HideImmediately();
        }
        modal->HideImmediately();
        Step();
    }
}

TEST_F(WaitingModal, CounterAndGaugeShowWhatIsLeftOfThePlaybacksWait) {
    struct Case {
        const char* name;
        bool withPlayback;
        float max, total;
        const char* counter;
        float fill;
    };
    // What is left is max minus total, rounded up for the counter: 30 - 20.8 = 9.2 shows "10" and
    // fills 9.2 / 30, about 0.31, while exactly 1 left stays "1". Past the limit, 10 - 12.5 is
    // held at 0, and a max of 0 must give an empty gauge, not a division by zero.
    const Case cases[] = {
        {"9.2 s left in the story", true, 30, 20.8f, "10", 9.2f / 30},
        {"the whole wait ahead", true, 10, 0, "10", 1},
        {"a whole second left", true, 10, 9, "1", 0.1f},
        {"past the limit", true, 10, 12.5f, "0", 0},
        {"no limit", true, 0, 0, "0", 0},
        {"no playback", false, 30, 0, "0", 0},
    };
    // One modal serves all rows, so the values must be read again while it is open, not just when
    // it opens.
    ModalWaitingScenario* modal = Open(Data(std::nullopt, true));
    ASSERT_NE(modal, nullptr) << Log().Tail();
    auto* counter = Part<platform::ui::Text>(*modal, ModalWaitingScenario::NameTimerText);
    auto* gauge = Part<platform::ui::Image>(*modal, ModalWaitingScenario::NameGauge);
    ASSERT_TRUE(counter && gauge);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playback.max = c.max;
        playback.total = c.total;
        game->playback = c.withPlayback ? &playback : nullptr;
        Step();
        EXPECT_EQ(counter->Content(), c.counter);
        EXPECT_NEAR(gauge->FillAmount(), c.fill, 1e-5);
    }

    // The catch-up layout shows no counter, whatever the playback says.
    modal->HideImmediately();
    // The last row left the playback null. It is set again with 27 s to go, so an empty counter
    // below cannot come from having nothing to show.
    game->playback = &playback;
    playback.max = 30;
    playback.total = 3;
    ModalWaitingScenario* catchUp = Open(nullptr);
    ASSERT_NE(catchUp, nullptr);
    Frames(3);
    EXPECT_EQ(Part<platform::ui::Text>(*catchUp, ModalWaitingScenario::NameTimerText)->Content(), "");
}

TEST_F(WaitingModal, DotsGrowEveryHalfSecondAndStartAgainAfterTwoAndAHalf) {
    ModalWaitingScenario* modal = Open(nullptr);
    ASSERT_NE(modal, nullptr) << Log().Tail();
    const std::string base = Localised(ModalWaitingScenario::KeyCatchUp);
    const std::string dot = Localised(ModalWaitingScenario::KeyDot);
    // With an empty dot, Dots() would give -1 at every step and hide the real cause.
    ASSERT_FALSE(dot.empty());
    // Seconds after opening (the open's own frame counts), each well inside its step; a cycle
    // lasts 2.5 s and the frame on which the count starts again.
    const struct {
        double at;
        int dots;
    } steps[] = {{0.25, 0}, {0.75, 1}, {1.25, 2}, {1.75, 3}, {2.4, 3}, {2.7, 0}, {3.3, 1}, {4.4, 3}, {5.25, 0}};
    // Open() has already run one frame of a sixtieth of a second, so the clock does not start at
    // 0.
    double now = 1.0 / 60;
    for (const auto& s : steps) {
        // The table holds times since opening, so the wait is the difference: 0.25 - 1/60 first,
        // then 0.5.
        Seconds(s.at - now);
        now = s.at;
        // One dot per half second, at most three: 2.4 s would be the fourth step but still shows
        // 3. After the restart the count runs from about 2.5 s, so 3.3 s is 0.8 s into the second
        // cycle and shows 1.
        EXPECT_EQ(Dots(*modal, base, dot), s.dots) << "at " << s.at << " s";
    }
}

}  // namespace
