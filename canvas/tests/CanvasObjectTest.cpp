// Canvas objects and entities built through the canvas manager on the null backend: what each
// node kind builds (names, scales, layers, depths), variable-driven texts and variant sets,
// showing parts, effects, colours and the texel-alpha hit test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/testing/LiveCanvas.h"
#include "platform/loop/Screen.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"

namespace {

using canvas_test::LiveCanvas;
using canvas_test::Present;
using canvas_test::Tga;
using platform::render::SpriteRenderer;
using platform::render::TextMesh;

class CanvasObjectTest : public LiveCanvas {};

TEST_F(CanvasObjectTest, ImagesBuildSpritesDrawnAtTheirCanvasSize) {
    Put("tex/4x2.tga", Tga(4, 2, std::vector<std::uint8_t>(8, 255)));
    // In the first case 100 / 4 and 50 / 2 both give 25. Without a path the image uses a white 4 x
    // 4 texture, so 40 by 20 gives (10, 5), and colour parts that are not set stay 1. A missing
    // width counts as 0: the sprite is still built, but with no extent in x.
    struct Case {
        const char* node;
        glm::vec2 scale;  // the sprite object's local scale: w, h over the texture's pixels
        platform::render::Color color;
    } cases[] = {
        {R"(<image name="pic" path="tex/4x2.tga" w="100" h="50"/>)", {25, 25}, {1, 1, 1, 1}},
        {R"(<image name="pic" w="40" h="20" r="0.5" a="0.25"/>)",
         {10, 5},
         {0.5f, 1, 1, 0.25f}},  // white 4 x 4
        {R"(<image name="pic" path="tex/4x2.tga" h="50"/>)", {0, 25}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        ASSERT_TRUE(LoadCanvas(c.node));
        Entity& e = Add("obj", "pic");
        auto sprites = LeafComponents<SpriteRenderer>(e);
        ASSERT_EQ(sprites.size(), 1u);
        GameObject& leaf = sprites[0]->GetGameObject();
        EXPECT_EQ(leaf.Name(), "pic");
        EXPECT_EQ(glm::vec2(leaf.GetTransform().LocalScale()), c.scale);
        EXPECT_EQ(sprites[0]->GetColor(), c.color);
        // The sprite sits on an object named after the node, below one named after the node's
        // kind.
        EXPECT_EQ(leaf.GetTransform().Parent()->GetGameObject().Name(), "image");
        // The entity keeps one object per layer, found by layer name and itself named after the
        // object id.
        EXPECT_EQ(e.Transform.Objects.Find("ch")->Get()->Name(), "obj");
    }
}

TEST_F(CanvasObjectTest, PartsTakeFractionsOfTheEntityDepthStep) {
    ASSERT_TRUE(LoadCanvas(R"(<node name="grp"><image name="a" w="1" h="1"/><image name="b" w="1" h="1"/>
                              <image name="c" w="1" h="1"/></node>)"));
    Entity& e = Add("obj", "grp");
    ASSERT_TRUE(e.Children && e.Children->size() == 1u);
    Object& group = *e.Children->front();
    // A parent's depth step is divided by its number of children plus one. The entity has one
    // child, so it sits at -1 / 2.
    EXPECT_FLOAT_EQ(group.Transform.Position.z, -0.5f);
    // Three parts share the group's 0.5 in steps of 0.5 / 4 = 0.125. The last one stays short of
    // the full step, so parts do not reach the depth of the next object.
    const float expected[] = {-0.125f, -0.25f, -0.375f};
    ASSERT_TRUE(group.Children && group.Children->size() == 3u);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ((*group.Children)[k]->Transform.Position.z, expected[k]) << k;
}

TEST_F(CanvasObjectTest, LayerComesFromTheNodeItsTypeOrTheLastLayer) {
    // A node of type "bg" goes to the layer of that name, or to the last layer if there is none.
    // An explicit layer attribute decides for the node, and a child without one takes it from its
    // parent.
    struct Case {
        const char* node;
        const char* layers;
        const char* layer;
    } cases[] = {
        {R"(<bg as="image" name="p" w="1" h="1"/>)", R"(<layer name="bg" camera="background"/>
            <layer name="ch" camera="character"/>)",
         "bg"},
        {R"(<bg as="image" name="p" w="1" h="1"/>)", R"(<layer name="ch" camera="character"/>
            <layer name="fg" camera="foreground"/>)",
         "fg"},
        {R"(<image name="p" layer="bg" w="1" h="1"/>)", R"(<layer name="bg" camera="background"/>
            <layer name="ch" camera="character"/>)",
         "bg"},
        {R"(<node name="p" layer="bg"><image name="q" w="1" h="1"/></node>)",
         R"(<layer name="bg" camera="background"/>
            <layer name="ch" camera="character"/>)",
         "bg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        ASSERT_TRUE(LoadCanvas(c.node, c.layers));
        Entity& e = Add("obj", "p");
        auto sprites = LeafComponents<SpriteRenderer>(e);
        ASSERT_EQ(sprites.size(), 1u);
        // Compares the engine's layer number on the sprite with that of the canvas layer's root,
        // since that is what ties an object to a camera.
        EXPECT_EQ(sprites[0]->GetGameObject().Layer(),
                  Present(Manager::FindLayer(c.layer), c.layer).Root()->GetGameObject().Layer());
        EXPECT_NE(e.Transform.GetLayerObject(c.layer), nullptr);
    }
}

TEST_F(CanvasObjectTest, TextShowsItsVariableAndUpdatesTheSameMesh) {
    ASSERT_TRUE(
        LoadCanvas(R"(<text name="title" text="Hi" size="24"/><text name="none" text="Hi" size="0"/>)"));
    // A text of size 0 builds no mesh at all, even though it has something to show.
    EXPECT_TRUE(LeafComponents<TextMesh>(Add("empty", "none")).empty());
    Entity& e = Add("obj", "title");
    auto meshes = LeafComponents<TextMesh>(e);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0]->Text(), "Hi");
    EXPECT_EQ(meshes[0]->GetGameObject().Name(), "title");
    for (const char* value : {"Hello", "World"}) {
        // The variable with the node's own name replaces the text from the canvas file.
        ASSERT_TRUE(Manager::SetObjectVar("obj", "title", value));
        Manager::ApplyLoad();
        auto now = LeafComponents<TextMesh>(e);
        ASSERT_EQ(now.size(), 1u);
        // The same mesh must be updated in place, so pointers taken before the rebuild stay
        // usable.
        EXPECT_EQ(now[0], meshes[0]);
        EXPECT_EQ(now[0]->Text(), value);
    }
}

TEST_F(CanvasObjectTest, VariantSetBuildsOnlyTheChosenChild) {
    ASSERT_TRUE(LoadCanvas(R"(<variants name="look" default="a"><image name="a" w="1" h="1"/>
                              <image name="b" w="1" h="1"/></variants>)"));
    Entity& e = Add("obj", "look");
    // Unset and empty are different: with no variable the default "a" is built, but an empty value
    // names no child and builds nothing. The steps build on each other, so each one also shows
    // that the earlier child is gone.
    struct Step {
        const char* value;  // null: the variable stays unset
        std::size_t a, b;
    } steps[] = {{nullptr, 1, 0}, {"b", 0, 1}, {"", 0, 0}, {"a", 1, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value ? s.value : "(unset)");
        if (s.value) {
            ASSERT_TRUE(Manager::SetObjectVar("obj", "look", s.value));
            // Setting the variable only marks the entity. The children change when the pending
            // load is applied.
            EXPECT_TRUE(e.Dirty);
            Manager::ApplyLoad();
        }
        EXPECT_EQ(Named(e, "a").size(), s.a);
        EXPECT_EQ(Named(e, "b").size(), s.b);
        EXPECT_EQ(LeafComponents<SpriteRenderer>(e).size(), s.a + s.b);
    }
    // The value it already has changes nothing.
    Manager::SetObjectVar("obj", "look", "a");
    EXPECT_FALSE(e.Dirty);
}

TEST_F(CanvasObjectTest, ShowingAPartSwitchesEveryObjectOfThatName) {
    ASSERT_TRUE(LoadCanvas(R"(<node name="face"><image name="eye" w="1" h="1"/>
        <node name="inner"><image name="eye" w="1" h="1"/></node><image name="mouth" w="1" h="1"/>
        <image name="blush" visible="false" w="1" h="1"/></node>)"));
    Entity& e = Add("obj", "face");
    // The name is looked up at every depth, so the eye inside "inner" is hidden together with the
    // direct child.
    ASSERT_TRUE(Manager::ShowObject("obj", false, std::string("eye")));
    auto eyes = Named(e, "eye");
    ASSERT_EQ(eyes.size(), 2u);
    for (Object* eye : eyes) EXPECT_FALSE(eye->Transform.Visible);
    EXPECT_TRUE(Named(e, "mouth")[0]->Transform.Visible);

    // A part built hidden keeps its renderer off when its objects are shown.
    Object& blush = *Named(e, "blush")[0];
    ASSERT_TRUE(Manager::ShowObject("obj", true, std::string("blush")));
    EXPECT_TRUE(blush.Transform.Visible);
    auto sprites = LeafComponents<SpriteRenderer>(blush);
    ASSERT_EQ(sprites.size(), 1u);
    // Visibility of the object and the renderer's own switch are separate. ShowObject changes the
    // first, while visible="false" in the canvas has set the second.
    EXPECT_FALSE(sprites[0]->Enabled());

    // With no part named the whole entity is hidden, and its object on the layer is made inactive.
    ASSERT_TRUE(Manager::ShowObject("obj", false, std::nullopt));
    EXPECT_FALSE(e.Transform.Visible);
    EXPECT_FALSE(e.Transform.Objects.Find("ch")->Get()->ActiveSelf());
}

TEST_F(CanvasObjectTest, EffectMaterialSurvivesRebuilds) {
    ASSERT_TRUE(LoadCanvas(R"(<variants name="look" default="a"><image name="a" w="1" h="1"/>
                              <image name="b" w="1" h="1"/></variants>)"));
    Entity& e = Add("obj", "look");
    // The effect materials are members of the manager instance and shared between sprites, so they
    // can be compared by pointer.
    Manager& canvas = Present(Manager::Instance(), "canvas manager");
    // An empty effect name and an unknown one such as "blur" both bring back the default material,
    // and the call still returns true.
    struct Case {
        const char* effect;
        platform::render::MaterialPtr expected;
    } cases[] = {{"greyscale", canvas.GrayScaleMaterial},
                 {"sepia", canvas.SepiaMaterial},
                 {"", canvas.SpriteDefaultMaterial},
                 {"blur", canvas.SpriteDefaultMaterial}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        ASSERT_TRUE(Manager::SetEffect("obj", c.effect));
        // The effect reaches the built sprites at once, with no load to apply.
        EXPECT_EQ(LeafComponents<SpriteRenderer>(e)[0]->SharedMaterial(), c.expected);
    }
    ASSERT_TRUE(Manager::SetEffect("obj", "sepia"));
    // Switching the variant builds a new sprite that did not exist when the effect was set. It
    // must still come out sepia, so the entity has to remember its effect.
    Manager::SetObjectVar("obj", "look", "b");
    Manager::ApplyLoad();
    auto sprites = LeafComponents<SpriteRenderer>(e);
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0]->GetGameObject().Name(), "b");
    EXPECT_EQ(sprites[0]->SharedMaterial(), canvas.SepiaMaterial);
}

TEST_F(CanvasObjectTest, ColourIsReappliedAfterRebuildUntilItIsWhite) {
    ASSERT_TRUE(LoadCanvas(R"(<variants name="look" default="a"><image name="a" w="1" h="1"/>
                              <image name="b" w="1" h="1"/></variants>)"));
    Entity& e = Add("obj", "look");
    const platform::render::Color red{1, 0, 0, 0.5f};
    ASSERT_TRUE(Manager::SetColor("obj", red));
    // The colour goes into the sprite's own material, not into the one shared with other sprites.
    EXPECT_EQ(LeafComponents<SpriteRenderer>(e)[0]->Material()->GetColor(), red);
    Manager::SetObjectVar("obj", "look", "b");
    Manager::ApplyLoad();
    // This sprite belongs to the newly built child "b", so the colour was applied again after the
    // rebuild.
    EXPECT_EQ(LeafComponents<SpriteRenderer>(e)[0]->Material()->GetColor(), red);

    // White stands for no colour of its own. After the next rebuild nothing is reapplied and the
    // sprite stays on the shared material.
    ASSERT_TRUE(Manager::SetColor("obj", platform::render::Color::White()));
    Manager::SetObjectVar("obj", "look", "a");
    Manager::ApplyLoad();
    EXPECT_EQ(e.Color, platform::render::Color::White());
    EXPECT_FALSE(LeafComponents<SpriteRenderer>(e)[0]->HasOwnMaterial());
}

TEST_F(CanvasObjectTest, TapFallsThroughTransparentTexels) {
    Put("tex/solid.tga", Tga(2, 1, {255, 255}));
    Put("tex/half.tga", Tga(2, 1, {0, 255}));  // left texel clear
    ASSERT_TRUE(
        LoadCanvas(R"(<image name="back" layer="ch" path="tex/solid.tga" x="360" y="640" w="100" h="100"/>
                              <image name="front" layer="ch" path="tex/half.tga" x="360" y="640" w="100" h="100"/>
                              <text name="label" layer="ch" text="Tap" x="360" y="640" size="40"/>)"));
    Add("back", "back");
    Add("front", "front");
    Add("label", "label");  // texts are never hit
    // Screen pixels per canvas unit, for a canvas 720 units wide. The hit test takes screen
    // positions, so the canvas positions below are multiplied by it.
    const float k = static_cast<float>(platform::loop::Screen::Width()) / 720.0f;
    // The images span x 310 to 410 and y 590 to 690. At x 385 the tap meets the opaque right texel
    // of "front"; at 335 it meets the clear left one and goes on to "back". At y 720 it is below
    // both.
    struct Case {
        glm::vec2 canvas;
        std::optional<std::string> hit;
    } cases[] = {
        {{385, 640}, "front"},
        {{335, 640}, "back"},
        {{360, 720}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.canvas.x);
        EXPECT_EQ(Manager::HitTest(c.canvas * k), c.hit);
        // Converting the screen position back must give the canvas position it came from.
        EXPECT_NEAR(Manager::ScreenToCanvas(c.canvas * k).x, c.canvas.x, 0.01f);
    }
    EXPECT_EQ(Manager::HitTest(glm::vec2(-1, 10)), std::nullopt);
    // An x equal to the screen width is already outside, as the last column is one less.
    EXPECT_EQ(Manager::HitTest(glm::vec2(static_cast<float>(platform::loop::Screen::Width()), 10)),
              std::nullopt);
}

TEST_F(CanvasObjectTest, ImageNamesAreResourceNamesOnly) {
    // An absolute path to a readable file is asked of the resource provider, never opened.
    ASSERT_TRUE(LoadCanvas(R"(<image name="pic" path="/etc/hostname" w="10" h="10"/>)"));
    Entity& e = Add("obj", "pic");
    // A path that cannot be loaded builds no sprite, unlike an image with no path, which gets the
    // white texture.
    EXPECT_TRUE(LeafComponents<SpriteRenderer>(e).empty());
    EXPECT_EQ(provider->Reads["/etc/hostname"], 1);
}

}  // namespace
