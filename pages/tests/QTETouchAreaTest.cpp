// The QTE touch sensor fed as the desktop feeds it: the mouse's events, as the window's event
// pump turns them into Input's, applied in the frame's event step, where a fast click (or a
// slow frame) brings a press and its release, or a release and the next press, into one frame.
// Each press is one touch of the QTE.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "base/AudioManager.h"
#include "engine/QteCommands.h"
#include "engine/testing/LivePageStage.h"
#include "pages/QTEBarrageItem.h"
#include "pages/QTEPageWindow.h"
#include "pages/QTETouchAreaItem.h"

using namespace game;

namespace {

// One frame of mouse input, a letter an event: D press, U release, M motion (the mouse is
// touch 0; always about the same point of the screen).
platform::loop::InputEvent MouseEvent(char kind) {
    using platform::loop::InputEvent;
    const glm::vec2 at{540, 1020};
    if (kind == 'M') return InputEvent::Move(0, at + glm::vec2(4, 0));
    return kind == 'D' ? InputEvent::Down(0, at) : InputEvent::Up(0, at);
}

class QteTouches : public game::testing::LivePageStage {
protected:
    void SetUp() override {
        LivePageStage::SetUp();
        CreateObject("Managers").AddComponent<AudioManager>();
        // The window's event pump: this frame's events go to Input after it started the frame.
        Engine().AddPhaseHandler(platform::boot::Engine::Phase::PlatformEvents, [this] {
            if (next >= frames.size()) return;
            for (char kind : frames[next]) platform::loop::Input::Apply(MouseEvent(kind));
            ++next;
        });
    }
    // Plays the frames of mouse input, then a few empty frames.
    void Play(const std::vector<std::string>& input) {
        frames = input;
        next = 0;
        Frames(static_cast<int>(input.size()) + 3);
    }

    std::vector<std::string> frames;
    std::size_t next = 0;
};

struct Case {
    const char* what;
    std::vector<std::string> frames;
    int presses;  // new touches
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

const Case kCases[] = {
    {"clicks pressed and released in one frame, each after the last one's release shows",
     {"DU", "", "DU", "", "DU"},
     3},
    {"a click pressed and released in every frame", {"DU", "DU", "DU"}, 3},
    {"each release and the next press in one frame", {"D", "UD", "UD", "U"}, 3},
    {"a press held and moved, then released", {"D", "M", "M", "", "U"}, 1},
    {"a press released three frames later", {"D", "", "", "U"}, 1},
};

}  // namespace

// The sensor alone: every kind sees one touch a press (the timing kind while its count is
// exactly one); the magic kind, which tracks one finger, sees each lift before the next press.
TEST_F(QteTouches, EveryPressIsATouchAlsoWhenAReleaseSharesItsFrame) {
    for (const QTEType type : {QTEType::Timing, QTEType::Barrage, QTEType::Magic}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.what) + ", kind " + std::to_string(static_cast<int>(type)));
            auto& area = CreateObject("TouchArea").AddComponent<QTETouchAreaItem>();
            area.QteType = type;
            area.touchTriggerCount = 1;
            std::string seen;  // T a touch, U a lift, in order
            area.OnTouch = [&] { seen += 'T'; };
            area.OnTouchUp = [&] { seen += 'U'; };
            Play(c.frames);
            std::string expected;
            for (int i = 0; i < c.presses; ++i) expected += type == QTEType::Magic ? "TU" : "T";
            EXPECT_EQ(seen, expected);
            platform::scene::Destroy(area.GetGameObject());
            Step();
        }
    }
}

// The rapid-tap QTE on its real template: each click takes one point off the gauge however its
// press and release fall into frames.
class RapidTapClicks : public QteTouches, public ::testing::WithParamInterface<Case> {};

TEST_P(RapidTapClicks, EachClickTakesAPointOffTheGauge) {
    const Case& c = GetParam();
    BarrageQteCommand command;
    command.Id = 4;
    command.TargetCount = 20;
    command.TimeLimit = 0;
    QTEPageWindow* page = ui->OpenBarrageQTE(&command);
    ASSERT_NE(page, nullptr);
    auto* item = dynamic_cast<QTEBarrageItem*>(page->QteItem());
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(RunUntil([&] { return item->State() == QTESyncState::Play; }, 400));
    Play(c.frames);
    EXPECT_EQ(item->TapCount(), c.presses);
    EXPECT_EQ(item->CurrentTargetCount(), 20 - c.presses);
}

INSTANTIATE_TEST_SUITE_P(MouseInput, RapidTapClicks, ::testing::ValuesIn(kCases));
