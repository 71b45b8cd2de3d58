// The present banner on its real template through the out-game announce layer: its message by
// currency and amount (singular only for exactly one, empty for other groups or no data), the
// hidden first frame and the slide-in from one height above, leaving 3.25 s after it appeared
// and gone 0.25 s later, and an upward swipe that lands on it ending it at once (a swipe
// elsewhere does not, a later StartOut changes nothing).
#include <gtest/gtest.h>

#include <any>
#include <optional>
#include <string>

#include "data/MasterDataManager.h"
#include "gamescreen/GameUIManager.h"
#include "platform/core/Value.h"
#include "platform/loop/Input.h"
#include "platform/loop/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "ui/AnnouncePresent.h"
#include "ui/ModalFacade.h"
#include "ui/PrefabTables.h"
#include "ui/SwipeDetector.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::AnnouncePresent;
using platform::loop::InputEvent;

constexpr int RubyGroup = 2;
constexpr int TicketGroup = 3;
constexpr float FrameSeconds = 1.0f / 60.0f;

class PresentBanner : public ui_test::OutGameUITest {
protected:
    void SetUp() override {
        OutGameUITest::SetUp();
        detector = &CreateObject("SwipeDetector").AddComponent<game::SwipeDetector>();
        // The four messages, each with both arguments.
        platform::Value texts = platform::Value::Array();
        for (const auto& [key, text] :
             {std::pair{"GSD17_GOT_PRESENT_TICKET", "{0} ticket from your partner{1}"},
              std::pair{"GSD17_GOT_PRESENT_TICKETS", "{0} tickets from your partner{1}"},
              std::pair{"GSD17_GOT_PRESENT_RUBY", "{0} ruby from your partner{1}"},
              std::pair{"GSD17_GOT_PRESENT_RUBIES", "{0} rubies from your partner{1}"}}) {
            platform::Value entry = platform::Value::Array();
            entry.Push(key);
            entry.Push(text);
            texts.Push(entry);
        }
        platform::Value table = platform::Value::Map();
        table.Set("language_id", ui_test::DemoLanguage);
        table.Set("version", "1");
        table.Set("i18n", texts);
        ASSERT_TRUE(game::MasterDataManager::Instance()->ResponseI18NList(table).Ok());
        Seconds(game::SwipeDetector::QuietSeconds + 0.1);
    }

    // Shown as the present event shows it; without a group, with no data at all.
    AnnouncePresent* Show(std::optional<int> group, int amount) {
        game::UIData data;
        if (group) {
            data = std::make_shared<game::UIDataMap>();
            (*data)[AnnouncePresent::SENDER_NAME] = std::string("partner");
            (*data)[AnnouncePresent::ASSET_GROUP_ID] = *group;
            (*data)[AnnouncePresent::ASSET_NUM] = amount;
        }
        return game::ModalFacade::ShowAnnounce<AnnouncePresent>(game::AnnouncePrefabTable::ANNOUNCE_PRESENT(),
                                                                std::move(data), nullptr);
    }
    static std::string Message(AnnouncePresent& banner) {
        auto* text = banner.GetElement<platform::ui::Text>(AnnouncePresent::NameText);
        return text ? text->Content() : "<no text>";
    }
    static float Alpha(AnnouncePresent& banner) {
        return banner.GetGameObject().GetComponent<platform::ui::CanvasGroup>()->Alpha();
    }
    // Frames until the banner is destroyed (at most `limit`); the count, or -1.
    int FramesUntilGone(const platform::Ref<AnnouncePresent>& banner, int limit) {
        for (int frames = 1; frames <= limit; ++frames) {
            Step();
            if (!banner) return frames;
        }
        return -1;
    }

    game::SwipeDetector* detector = nullptr;
};

TEST_F(PresentBanner, TheMessageFollowsTheCurrencyAndTheAmount) {
    struct Case {
        const char* name;
        std::optional<int> group;
        int amount;
        const char* message;
    };
    const Case cases[] = {
        {"one ticket", TicketGroup, 1, "1 ticket from your partner"},
        {"two tickets", TicketGroup, 2, "2 tickets from your partner"},
        {"no ticket takes the plural", TicketGroup, 0, "0 tickets from your partner"},
        {"one ruby", RubyGroup, 1, "1 ruby from your partner"},
        {"ten rubies", RubyGroup, 10, "10 rubies from your partner"},
        {"no ruby takes the plural", RubyGroup, 0, "0 rubies from your partner"},
        {"another group", 1, 5, ""},
        {"no data", std::nullopt, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Ref<AnnouncePresent> banner(Show(c.group, c.amount));
        ASSERT_TRUE(banner) << Log().Tail();
        EXPECT_EQ(Alpha(*banner), 0.0f) << "hidden until it is laid out";
        Step();
        EXPECT_EQ(Message(*banner), c.message);
        EXPECT_EQ(Alpha(*banner), 1.0f);
        banner->Hide();
        Step();
        ASSERT_FALSE(banner);
    }
}

TEST_F(PresentBanner, ItSlidesInAndLeavesThreeAndAQuarterSecondsAfterItAppeared) {
    const platform::Ref<AnnouncePresent> banner(Show(RubyGroup, 10));
    ASSERT_TRUE(banner);
    EXPECT_FLOAT_EQ(banner->m_lifeTime, 3.25f) << "the slide-in is added to the default life time";
    Step();
    platform::scene::RectTransform* hit = banner->PanelHit();
    ASSERT_NE(hit, nullptr);
    // The template's hit panel is 200 high and grows over the 40-px band that PanelMovePos
    // marks; it starts one height above its resting place.
    EXPECT_FLOAT_EQ(hit->GetRect().height, 240.0f);
    const float start = hit->AnchoredPosition().y;
    EXPECT_GT(start, 0.0f);
    EXPECT_LT(start, 240.0f) << "sliding down from 240, its first step taken";
    Seconds(AnnouncePresent::MoveSeconds + 0.05);
    EXPECT_FLOAT_EQ(hit->AnchoredPosition().y, 0.0f) << "at rest";

    for (int frames = 0; !banner->IsLeaving() && frames < 400; ++frames) Step();
    ASSERT_TRUE(banner->IsLeaving());
    EXPECT_GT(banner->m_elapsedTime, 3.25f) << "it starts leaving once its life time has passed";
    EXPECT_LE(banner->m_elapsedTime, 3.25f + FrameSeconds * 1.01f) << "on the first frame after it";
    const int out = FramesUntilGone(banner, 60);
    EXPECT_NEAR(out * FrameSeconds, AnnouncePresent::MoveSeconds, 2.5f * FrameSeconds)
        << "the slide-out takes a quarter second";
    EXPECT_TRUE(detector->onSwipeUp.Empty()) << "a hidden banner stops listening";
}

TEST_F(PresentBanner, AnUpwardSwipeOnTheBannerEndsItAtOnceAndOneElsewhereDoesNot) {
    const platform::Ref<AnnouncePresent> banner(Show(TicketGroup, 2));
    ASSERT_TRUE(banner);
    Seconds(AnnouncePresent::MoveSeconds + 0.1);
    const auto box = Ui().ScreenRect(banner->PanelHit()->GetGameObject());
    ASSERT_TRUE(box);

    // Up through the middle of the screen, far below the banner.
    const glm::vec2 low{box->center().x, box->y - 800};
    Touches({{InputEvent::Down(0, low)},
             {InputEvent::Move(0, low + glm::vec2(0, 150))},
             {InputEvent::Up(0, low + glm::vec2(0, 150))},
             {}});
    EXPECT_FALSE(banner->IsLeaving()) << "a swipe elsewhere is ignored";

    // Up from the banner's lower edge to its upper part: recognised on it.
    const glm::vec2 on{box->center().x, box->y + 20};
    Touches({{InputEvent::Down(0, on)}, {InputEvent::Move(0, on + glm::vec2(0, 150))}});
    EXPECT_TRUE(banner->IsLeaving()) << "ended well before its life time";
    EXPECT_TRUE(Log().Contains("AnnouncePresent::OnSwipeUp"));
    Touches({{InputEvent::Up(0, on + glm::vec2(0, 150))}});

    // A StartOut during the slide-out (its life time would call it) does not start it again.
    Frames(6);
    banner->StartOut();
    const int rest = FramesUntilGone(banner, 60);
    EXPECT_GT(rest, 0);
    EXPECT_LE((rest + 8) * FrameSeconds, AnnouncePresent::MoveSeconds + 3 * FrameSeconds)
        << "gone a quarter second after the swipe";
    Step();
}

TEST_F(PresentBanner, DuringAChapterItRestsAtTheTopOfTheGameScreenAndASwipeOnItEndsIt) {
    auto& gameUi = CreateObject("GameUIManager").AddComponent<game::GameUIManager>();
    gameUi.BuildScreen();
    Game().m_isInGame = true;
    const platform::Ref<AnnouncePresent> banner(Show(RubyGroup, 1));
    ASSERT_TRUE(banner) << Log().Tail();
    EXPECT_EQ(banner->GetGameObject().GetComponentInParent<game::GameUIManager>(), &gameUi)
        << "on the game screen's announce layer";
    Seconds(AnnouncePresent::MoveSeconds + 0.1);
    const auto box = Ui().ScreenRect(banner->PanelHit()->GetGameObject());
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->y + box->height, static_cast<float>(platform::loop::Screen::Height()), 1.0f)
        << "its top at the top of the screen";
    EXPECT_GT(box->height, 0.0f);

    const glm::vec2 on{box->center().x, box->y + 20};
    Touches({{InputEvent::Down(0, on)},
             {InputEvent::Move(0, on + glm::vec2(0, 150))},
             {InputEvent::Up(0, on + glm::vec2(0, 150))}});
    EXPECT_TRUE(banner->IsLeaving());
    EXPECT_GT(FramesUntilGone(banner, 30), 0);
}

}  // namespace
