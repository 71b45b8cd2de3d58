// The character module on the live canvas (null backend): the demo character's skeleton behind
// a small canvas, script fragments applied to a working state and presented at wait points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "canvas/testing/LiveCanvas.h"
#include "engine/CharacterModule.h"
#include "engine/tests/CharacterScript.h"
#include "platform/skeleton/Skeleton.h"

namespace {

using game::CharacterModule;
using game::SceneState;
namespace skel = platform::skeleton;

using canvas_test::SourceFile;

// A lip-sync level file of `count` levels at 30 a second, all 0.5.
std::vector<std::uint8_t> LevelFile(std::int16_t count) {
    std::vector<std::uint8_t> b(12, 0);
    const std::uint32_t version = 1;
    const std::int16_t rate = 30;
    std::memcpy(b.data() + 4, &version, 4);
    std::memcpy(b.data() + 8, &rate, 2);
    std::memcpy(b.data() + 10, &count, 2);
    const float level = 0.5f;
    for (int i = 0; i < count; ++i) {
        std::uint8_t raw[4];
        std::memcpy(raw, &level, 4);
        b.insert(b.end(), raw, raw + 4);
    }
    return b;
}

// Two characters of the demo skeleton ("a" with two outfits chosen by "outfit"), and two stage
// positions. The skeleton's "wave" plays 1.5 s.
constexpr const char* kCanvas = R"(
  <node name="a" layer="ch">
    <variants name="outfit" default="casual">
      <dragonbones name="casual" path="chara/mia_ske.json" armature="mia" animation="idle"/>
      <dragonbones name="formal" path="chara/mia_ske.json" armature="mia" animation="idle"
                   slotTags="body:formal"/>
    </variants>
  </node>
  <dragonbones name="b" layer="ch" path="chara/mia_ske.json" armature="mia" animation="idle"/>
  <node name="stage_left" x="200" y="300" scale="0.5"/>
  <node name="stage_right" x="800" y="300" scale="0.75"/>)";

class CharacterStage : public canvas_test::LiveCanvas {
protected:
    void SetUp() override {
        LiveCanvas::SetUp();
        for (const char* f : {"mia_ske.json", "mia_tex.json", "mia_tex.png"})
            Put(std::string("chara/") + f, SourceFile(std::string("content/demo/chara/") + f));
        Put("voice/a.lvl", LevelFile(300));
        ASSERT_TRUE(LoadCanvas(kCanvas));
        module = &CreateObject("Characters").AddComponent<CharacterModule>();
    }

    // The script's effect on the working state, then a wait point.
    void Play(const std::string& script) {
        for (bool accepted : character_test::ApplyScript(*module, DramaEngine(), script, working))
            EXPECT_TRUE(accepted) << script;
        Present();
    }
    void Present() {
        module->ApplyState(DramaEngine(), working, applied);
        working.ResetImmediate();
        Manager::ApplyLoad();
    }

    Entity& Obj(const std::string& id) {
        return canvas_test::Present(Manager::FindObject(id), "object " + id);
    }
    glm::vec2 At(const std::string& id) {
        const glm::vec3 p = Obj(id).Transform.Position;
        return {p.x, p.y};
    }
    std::vector<std::string> Ids() {
        std::vector<std::string> out;
        for (const auto& e : Manager::Objects())
            if (Manager::FindObject(e->GetName())) out.push_back(e->GetName());
        return out;
    }
    static std::vector<std::string> Playing(Object& root) {
        std::vector<std::string> out;
        root.ForEach([&](Object& o) {
            if (o.Armature)
                for (skel::AnimationState* s : o.Armature->States())
                    if (s->IsPlaying()) out.push_back(s->Name());
        });
        return out;
    }
    static bool Has(const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    }
    // The frames until the module is ready, at most `cap`; -1 when it never is.
    int FramesUntilReady(int cap) {
        for (int i = 0; i < cap; ++i) {
            if (module->IsReady()) return i;
            Step();
        }
        return module->IsReady() ? cap : -1;
    }

    CharacterModule* module = nullptr;
    SceneState working;
    SceneState applied;
};

TEST_F(CharacterStage, EntryBuildsThePresentedObjectAndTheSameStateChangesNothing) {
    Play("@a enter(formal, smile, 100, 200, 2)\n@a effect(sepia)\n@a flip(true)");
    Entity& a = Obj("a");
    EXPECT_EQ(At("a"), glm::vec2(100, 200));
    EXPECT_EQ(a.Transform.Scale.y, 2);
    EXPECT_TRUE(a.Transform.Flip);
    EXPECT_EQ(a.GetVar("style"), "formal");
    EXPECT_EQ(a.GetVar("expression"), "smile");
    EXPECT_TRUE(module->IsReady());  // a move of time 0 has nothing to wait for

    // Presenting the same state again touches nothing: a position set behind its back stays.
    ASSERT_TRUE(Manager::SetPos("a", glm::vec2(7, 8), 1.0f));
    ASSERT_TRUE(Manager::SetFlip("a", false));
    Present();
    EXPECT_EQ(At("a"), glm::vec2(7, 8));
    EXPECT_FALSE(a.Transform.Flip);
    EXPECT_FALSE(a.Dirty);
    EXPECT_EQ(&Obj("a"), &a);
}

TEST_F(CharacterStage, UpdatesFollowTheState) {
    Play("@a enter(casual, smile, 100, 0)");
    Entity& a = Obj("a");
    Play("@a flip(true)");
    EXPECT_TRUE(a.Transform.Flip);
    Play("@a flip(false)\n@a change_outfit(formal)");
    EXPECT_FALSE(a.Transform.Flip);
    EXPECT_EQ(a.GetVar("style"), "formal");

    // A later entry without a part takes the variable off the object: the node it drives shows
    // its default again.
    Play("@a enter(formal, smile, outfit:formal)");
    EXPECT_FALSE(Named(a, "formal").empty());
    Play("@a enter(formal, x:100)");
    EXPECT_EQ(a.GetVar("style"), "formal");
    EXPECT_EQ(a.GetVar("expression"), std::nullopt);
    EXPECT_EQ(a.GetVar("outfit"), std::nullopt);
    EXPECT_TRUE(Named(a, "formal").empty());
    EXPECT_FALSE(Named(a, "casual").empty());
    EXPECT_EQ(&Obj("a"), &a);

    // The lasting animation: looping after a counted one has played out in the state.
    Play("@a animation(wave)");
    EXPECT_TRUE(Has(Playing(a), "wave"));
}

TEST_F(CharacterStage, DrawingOrderFollowsTheList) {
    Play("@a enter()\n@b enter()");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"a", "b"}));
    Play("@a to_front()");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"b", "a"}));
}

TEST_F(CharacterStage, AppearAnimationHoldsTheRunnerUntilItEnds) {
    Play("characters_animations(appear:wave)\n@a enter(casual, smile, 40, 50)");
    EXPECT_EQ(At("a"), glm::vec2(40, 50));
    EXPECT_TRUE(Has(Playing(Obj("a")), "wave"));
    EXPECT_FALSE(module->IsReady());
    const int frames = FramesUntilReady(200);
    EXPECT_GT(frames, 80);  // 1.5 s at 60 frames a second
    EXPECT_LT(frames, 100);
}

TEST_F(CharacterStage, ExitWaitsForTheDisappearAnimationOnlyWhenThereIsOne) {
    Play("@a enter()\n@b enter()");
    Play("@a exit()");
    EXPECT_EQ(Manager::FindObject("a"), nullptr);
    EXPECT_TRUE(module->IsReady());

    Play("characters_animations(disappear:wave)\n@b exit()");
    ASSERT_NE(Manager::FindObject("b"), nullptr);
    EXPECT_TRUE(Has(Playing(Obj("b")), "wave"));
    EXPECT_FALSE(module->IsReady());
    EXPECT_GT(FramesUntilReady(200), 80);
    Manager::ApplyDeletion();
    EXPECT_EQ(Manager::FindObject("b"), nullptr);
    EXPECT_TRUE(applied.GetPermanent<CharacterModule::CharacterState>().characters.entries.empty());
}

TEST_F(CharacterStage, QueuedMovesPlayOneAfterAnother) {
    Play("@a enter(x:0, y:0)");
    Play("@a change_position(100, 0, time:0.5)\n@a change_position(100, 300, time:0.5)");
    Frames(33);  // past the first arrival
    EXPECT_NEAR(At("a").x, 100, 0.5f);
    EXPECT_LT(At("a").y, 150);
    EXPECT_FALSE(module->IsReady());
    EXPECT_GE(FramesUntilReady(40), 20);
    EXPECT_EQ(At("a"), glm::vec2(100, 300));
}

TEST_F(CharacterStage, MoveAnimationPlaysOnTheWayAndIdlesOnArrival) {
    Play("@a enter()");
    Play("@a change_position(posID:stage_right, time:0.5, animation:wave)");
    Frames(10);
    EXPECT_TRUE(Has(Playing(Obj("a")), "wave"));
    EXPECT_EQ(FramesUntilReady(60) >= 0, true);
    EXPECT_EQ(At("a"), glm::vec2(800, 300));
    EXPECT_EQ(Obj("a").Transform.Scale.x, 0.75f);
    EXPECT_EQ(Playing(Obj("a")), std::vector<std::string>{"idle"});
}

TEST_F(CharacterStage, SwappedCharacterMovesToTheMirroredPosition) {
    game::CanvasManager::SwapLocationObjectIdList() = {"b"};
    Play("@a enter()\n@b enter()");
    Play("@a change_position(posID:stage_left, time:0.2)\n@b change_position(posID:stage_left, time:0.2)");
    ASSERT_GE(FramesUntilReady(60), 0);
    EXPECT_EQ(At("a"), glm::vec2(200, 300));
    EXPECT_EQ(At("b"), glm::vec2(800, 300));
}

TEST_F(CharacterStage, SpeakStartsAndStopsLipSync) {
    Play("@a enter()\n@a speak(voice/a.lvl, 1)");
    auto mouth = [this] {
        bool speaking = false;
        Obj("a").ForEach([&](Object& o) { speaking = speaking || o.Speak.has_value(); });
        return speaking;
    };
    EXPECT_TRUE(mouth());
    Play("@a speak");
    EXPECT_FALSE(mouth());
    Play("@a speak(voice/a.lvl)");
    EXPECT_TRUE(mouth());
    Play("@a enter()");  // an entry stops the character's lip-sync
    EXPECT_FALSE(mouth());
}

TEST_F(CharacterStage, ForceFreesAndMissingObjectsNeverHold) {
    Play("@a enter()");
    Play("@a animation(wave, count:3)");
    EXPECT_FALSE(module->IsReady());
    module->Force(true);
    EXPECT_TRUE(module->IsReady());
    EXPECT_TRUE(Has(Playing(Obj("a")), "wave"));  // the animation itself goes on

    // A character whose node the canvas lacks: counted animations and moves end at once.
    Play("@ghost enter()\n@ghost animation(wave, count:2)\n@ghost change_position(5, 5, time:1)");
    EXPECT_TRUE(module->IsReady());
    // A negative count plays nothing and holds nothing.
    Play("@a change_position(9, 9, time:0.1)\n@a animation(wave, count:-1)");
    EXPECT_GE(FramesUntilReady(30), 0);
}

TEST_F(CharacterStage, FastForwardedStateAppearsInPlaceWithItsLastingAnimation) {
    SceneState skipped;
    character_test::ApplyScript(*module, DramaEngine(),
                                "characters_animations(appear:wave)\n@a enter(formal, x:60, y:70)\n"
                                "@a change_position(posID:stage_left, time:2)\n@a animation(speak_min)",
                                skipped);
    skipped.ResetImmediate();  // the runner drops the events it skips
    SceneState read;
    module->StateFromJSON(skipped.ToJson(), read);
    module->ApplyState(DramaEngine(), read, applied);
    Manager::ApplyLoad();
    EXPECT_TRUE(module->IsReady());
    EXPECT_EQ(At("a"), glm::vec2(200, 300));
    EXPECT_EQ(Obj("a").GetVar("style"), "formal");
    EXPECT_EQ(Playing(Obj("a")), std::vector<std::string>{"speak_min"});

    // Taking everything down removes the object.
    SceneState empty;
    module->ApplyState(DramaEngine(), empty, applied);
    Manager::ApplyDeletion();
    EXPECT_EQ(Manager::FindObject("a"), nullptr);
}

}  // namespace
