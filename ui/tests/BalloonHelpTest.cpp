// The help balloon widget on a small template (a frame with its icon and text, and only the
// "pause_stop" source image): a type's content, the start delay, the three-second life, ending
// and hiding it early, a restart, and a second Init that leaves a running balloon alone.
#include <gtest/gtest.h>

#include <string>

#include "platform/storage/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/BalloonHelp.h"
#include "ui/PrefabManager.h"
#include "ui/testing/UITestManager.h"

namespace {

using game::BalloonHelp;
using game::BalloonState;
using platform::scene::GameObject;

// SetUp registers the template under this path with "Prefabs/" before it and ".json" after it,
// then loads it by the bare path, so both calls must go on using the same constant.
constexpr const char* BalloonPath = "Test/Balloon";
// The root starts inactive, which lets the tests see StartBalloon switch it on. The text starts as
// "old", so a text left unwritten would show up as a failure. The source image sits beside the
// frame, not inside it, so hiding the frame does not touch it.
constexpr const char* BalloonTemplate = R"({"name": "Balloon", "active": false,
  "components": [{"type": "BalloonHelp"}],
  "children": [
    {"name": "BalloonFrame", "components": [{"type": "Image"}], "children": [
      {"name": "BalloonIcon", "components": [{"type": "Image"}]},
      {"name": "BalloonText", "components": [{"type": "Text", "Content": "old"}]}]},
    {"name": "pause_stop", "active": false,
     "components": [{"type": "Image", "Sprite": {"asset": "UI/Balloon/icon_pause_stop"}}]}]})";

class BalloonHelpTest : public ui_test::OutGameUITest {
protected:
    // The base set-up comes first because m_manager is used below, and the template must be
    // registered before LoadPrefab asks for it. A failed ASSERT here keeps the test body from
    // running, so the tests use the balloon without a null check.
    void SetUp() override {
        OutGameUITest::SetUp();
        platform::storage::Resources::AddVirtual(std::string("Prefabs/") + BalloonPath + ".json",
                                                 BalloonTemplate);
        auto made = game::PrefabManager::LoadPrefab(BalloonPath, m_manager->m_ModalObj.Get());
        ASSERT_TRUE(made);
        balloon = made->GetComponent<BalloonHelp>();
        ASSERT_NE(balloon, nullptr);
        balloon->Init();
    }
    // The balloon's object at the path; a missing one fails the test.
    GameObject* Node(const std::string& path) {
        platform::scene::Transform* found = balloon->GetTransform().Find(path);
        // The failure is recorded without leaving the test, so callers still get a null pointer
        // and must handle it.
        if (!found) ADD_FAILURE() << "the balloon has no " << path;
        return found ? &found->GetGameObject() : nullptr;
    }
    template <class T>
    T* NodeComponent(const std::string& path) {
        // Null can mean a missing node or a node without the component. The first records a
        // failure by itself; the second does not, so the tests assert the result.
        GameObject* node = Node(path);
        return node ? node->GetComponent<T>() : nullptr;
    }
    bool FrameShown() {
        // This reads the frame's own flag, whatever the state of the root above it. That is why
        // the tests check FrameShown and Active separately.
        GameObject* frame = Node("BalloonFrame");
        return frame && frame->ActiveSelf();
    }
    bool Active() const { return balloon->GetGameObject().ActiveSelf(); }

    BalloonHelp* balloon = nullptr;
};

TEST_F(BalloonHelpTest, ShowsItsTypesContentOnTheNextFrameForThreeSeconds) {
    const auto* source = NodeComponent<platform::ui::Image>("pause_stop");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->Sprite(), nullptr) << "the source picture loads";
    struct Case {
        int type;
        bool icon;
        const char* text;
    };
    // Type 2's source image is missing here, so it has its text but no icon.
    const Case cases[] = {{1, true, "Pause the story here, and tap again to play on."},
                          {2, false, "Presents for your partner are in the menu."},
                          {7, false, ""}};
    // The cases share one balloon, so the checks at the top of the loop also prove that the
    // previous case ended fully. Running type 1 first means that types 2 and 7 must clear its
    // icon, and type 7 its predecessor's text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(balloon->GetState(), BalloonState::None);
        EXPECT_FALSE(Active()) << "off until started";
        // Even a delay of 0 passes through WaitDeLay: the object is on at once, but the frame
        // waits for the next update.
        balloon->StartBalloon(c.type, 0);
        EXPECT_TRUE(Active());
        EXPECT_FALSE(FrameShown()) << "not before its first frame";
        EXPECT_EQ(balloon->GetState(), BalloonState::WaitDeLay);
        Step();
        EXPECT_TRUE(FrameShown());
        EXPECT_EQ(balloon->GetState(), BalloonState::Running);
        const auto* icon = NodeComponent<platform::ui::Image>("BalloonFrame/BalloonIcon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->Sprite(), c.icon ? source->Sprite() : nullptr);
        const auto* text = NodeComponent<platform::ui::Text>("BalloonFrame/BalloonText");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Content(), c.text);
        // At 60 frames a second, 175 frames are about 2.92 s and the 8 below bring it to 183,
        // about 3.05 s. The two checks bracket the three-second end without fixing its exact
        // frame.
        Frames(175);
        EXPECT_EQ(balloon->GetState(), BalloonState::Running) << "still up before three seconds";
        EXPECT_TRUE(FrameShown());
        Frames(8);
        EXPECT_EQ(balloon->GetState(), BalloonState::None) << "off after three seconds";
        EXPECT_FALSE(FrameShown());
        EXPECT_FALSE(Active());
    }
}

TEST_F(BalloonHelpTest, ADelayKeepsTheFrameHiddenWithTheObjectActive) {
    balloon->StartBalloon(1, 1.5f);
    // A delay of 1.5 s is 90 frames: after 88 it still waits, and after 92 it has begun.
    Frames(88);
    EXPECT_TRUE(Active());
    EXPECT_FALSE(FrameShown());
    EXPECT_EQ(balloon->GetState(), BalloonState::WaitDeLay);
    Frames(4);
    EXPECT_TRUE(FrameShown());
    EXPECT_EQ(balloon->GetState(), BalloonState::Running);
}

TEST_F(BalloonHelpTest, EndingStopsItOnTheNextFrameWhileHidingOnlyHidesTheFrame) {
    balloon->StartBalloon(1, 0);
    Step();
    balloon->EndBallon();
    Step();
    EXPECT_EQ(balloon->GetState(), BalloonState::None);
    EXPECT_FALSE(Active());

    // Ended while it waits, it shows for the one frame its delay ends on.
    balloon->StartBalloon(1, 0.5f);
    balloon->EndBallon();
    // Half a second is 30 frames, so after 29 the delay is still running. RunUntil then allows for
    // the exact frame on which it ends.
    Frames(29);
    EXPECT_EQ(balloon->GetState(), BalloonState::WaitDeLay) << "the delay still runs";
    ASSERT_TRUE(RunUntil([&] { return balloon->GetState() != BalloonState::WaitDeLay; }, 3));
    EXPECT_EQ(balloon->GetState(), BalloonState::Running);
    EXPECT_TRUE(FrameShown());
    Step();
    EXPECT_EQ(balloon->GetState(), BalloonState::None);

    balloon->StartBalloon(1, 0);
    Step();
    balloon->HideBallon();
    EXPECT_FALSE(FrameShown()) << "hidden at once";
    EXPECT_TRUE(Active());
    // One frame and 2.5 s are still inside the three seconds, so Running here shows that
    // HideBallon leaves the state and the clock alone.
    Seconds(2.5);
    EXPECT_EQ(balloon->GetState(), BalloonState::Running) << "its time goes on";
    // A start while it runs begins again with a whole life and its frame hidden until the next frame.
    balloon->StartBalloon(2, 0);
    EXPECT_EQ(balloon->GetState(), BalloonState::WaitDeLay);
    Step();
    // About five seconds have gone since the first start. Had the restart kept the old clock, the
    // balloon would be off by now. The 0.6 s below takes the new life to about 3.1 s, past its
    // end.
    Seconds(2.5);
    EXPECT_EQ(balloon->GetState(), BalloonState::Running) << "a new three seconds";
    EXPECT_TRUE(FrameShown());
    Seconds(0.6);
    EXPECT_EQ(balloon->GetState(), BalloonState::None);
}

TEST_F(BalloonHelpTest, ASecondInitLeavesAStartedBalloonAlone) {
    balloon->StartBalloon(1, 0);
    Step();
    // Init must not put a started balloon back to its first, hidden state. The waits below add up
    // to 3.1 s, just over one life, so the balloon must also still end by itself.
    balloon->Init();
    EXPECT_TRUE(Active());
    EXPECT_TRUE(FrameShown());
    EXPECT_EQ(balloon->GetState(), BalloonState::Running);
    Seconds(1);
    EXPECT_EQ(balloon->GetState(), BalloonState::Running) << "its life was not reset";
    Seconds(2.1);
    EXPECT_EQ(balloon->GetState(), BalloonState::None);
}

}  // namespace
