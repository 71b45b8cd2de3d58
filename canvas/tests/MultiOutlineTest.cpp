// MultiOutline on a UI image, through the graphic's rebuild that runs every mesh modifier:
// the copies around the circle under the unshifted mesh, the vertex count for each amount,
// the outline colour's rounding, the effect switched off and on, repeated rebuilds and an
// amount beyond reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "canvas/MultiOutline.h"
#include "platform/scene/GameObject.h"
#include "platform/testing/TestEngine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

using game::MultiOutline;
using platform::render::Color;
using platform::render::Color32;
using platform::ui::UIVertex;

namespace {

class MultiOutlineTest : public platform::testing::TestEngine {
protected:
    // `source` is captured before the outline is added, so it holds the image's plain mesh to
    // compare against. Adding the component earlier would put outline copies into the reference.
    void SetUp() override {
        TestEngine::SetUp();
        auto& canvas = CreateObject("Canvas", true);
        canvas.AddComponent<platform::ui::Canvas>();
        auto& box = CreateObject("Label", true, &canvas.GetTransform());
        box.GetTransform().AsRect()->SetSizeDelta({10, 10});
        image = &box.AddComponent<platform::ui::Image>();
        image->SetColor({1, 1, 1, 1});
        image->Rebuild();
        image->Mesh().GetUIVertexStream(source);
        outline = &box.AddComponent<MultiOutline>();
    }

    // The mesh as a triangle stream after a rebuild.
    std::vector<UIVertex> Built() {
        // Marking the vertices dirty makes the rebuild generate the mesh anew and run the
        // modifiers, even when no setting has changed since the last one.
        image->SetVerticesDirty();
        image->Rebuild();
        std::vector<UIVertex> out;
        image->Mesh().GetUIVertexStream(out);
        return out;
    }

    platform::ui::Image* image = nullptr;
    MultiOutline* outline = nullptr;
    std::vector<UIVertex> source;
};

TEST_F(MultiOutlineTest, FourCopiesRightUpLeftDownUnderTheSource) {
    // One quad as a triangle stream: two triangles of three vertices each, with shared corners
    // repeated.
    ASSERT_EQ(source.size(), 6u);
    outline->SetAmount(4);
    outline->SetOffset(3);
    // Half alpha is 127.5 as a byte and rounds to the even 128, the value expected below.
    outline->SetColor({0, 0, 1, 0.5f});
    const std::vector<UIVertex> mesh = Built();
    ASSERT_EQ(mesh.size(), 5 * source.size());
    // Copies are spread evenly around a circle whose radius is the offset, starting at the right
    // and going counterclockwise: with 4 copies the step is 90 degrees. x and y are compared with
    // a tolerance because points on the circle carry float rounding; z must match exactly.
    const glm::vec2 shifts[] = {{3, 0}, {0, 3}, {-3, 0}, {0, -3}};
    for (std::size_t copy = 0; copy < 4; ++copy)
        for (std::size_t i = 0; i < source.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "copy " << copy << " vertex " << i);
            const UIVertex& v = mesh[copy * source.size() + i];
            EXPECT_NEAR(v.Position.x, source[i].Position.x + shifts[copy].x, 1e-5f);
            EXPECT_NEAR(v.Position.y, source[i].Position.y + shifts[copy].y, 1e-5f);
            EXPECT_EQ(v.Position.z, source[i].Position.z);
            EXPECT_EQ(v.Uv0, source[i].Uv0);
            EXPECT_EQ(v.Color, Color32(0, 0, 255, 128))
                << "the outline colour replaces the vertex's, alpha too";
        }
    // The source comes last, unchanged, so it is drawn over its copies.
    for (std::size_t i = 0; i < source.size(); ++i) {
        const UIVertex& v = mesh[4 * source.size() + i];
        EXPECT_EQ(v.Position, source[i].Position);
        EXPECT_EQ(v.Color, source[i].Color);
        EXPECT_EQ(v.Uv0, source[i].Uv0);
    }
}

TEST_F(MultiOutlineTest, TheMeshIsAmountPlusOneTimesTheSource) {
    // Zero and negative amounts make no copies and leave the 6 source vertices; 12 gives 13 * 6 =
    // 78.
    for (int amount : {-3, 0, 1, 3, 12}) {
        SCOPED_TRACE(amount);
        outline->SetAmount(amount);
        const std::vector<UIVertex> mesh = Built();
        const std::size_t copies = amount > 0 ? static_cast<std::size_t>(amount) : 0;
        ASSERT_EQ(mesh.size(), (copies + 1) * source.size());
        // The last vertex belongs to the source at every amount, so the copies are placed before
        // it.
        EXPECT_EQ(mesh.back().Position, source.back().Position);
        // Built again from the graphic's own mesh, not from the last output: no growth.
        EXPECT_EQ(Built().size(), mesh.size());
    }
}

TEST_F(MultiOutlineTest, SwitchedOffTheGraphicRebuildsWithoutIt) {
    outline->SetAmount(2);
    ASSERT_EQ(Built().size(), 3 * source.size());
    outline->SetEnabled(false);
    // Rebuild is called directly, because Built would mark the graphic dirty itself and hide
    // whether the switch did so. A true result means that there was something to rebuild.
    EXPECT_TRUE(image->Rebuild()) << "switching the effect off has the graphic rebuild";
    EXPECT_EQ(image->Mesh().CurrentIndexCount(), static_cast<int>(source.size()));
    outline->SetEnabled(true);
    EXPECT_TRUE(image->Rebuild());
    EXPECT_EQ(image->Mesh().CurrentIndexCount(), static_cast<int>(3 * source.size()));
    outline->SetOffset(5);
    EXPECT_TRUE(image->Rebuild()) << "a setting change has the graphic rebuild";
}

TEST_F(MultiOutlineTest, TheColourRoundsToTheNearestByteHalvesToEven) {
    // Values are scaled by 255 and limited to 0..255: -0.3 gives 0, 1.7 gives 255, 0.2 gives 51.
    // NaN must become 0 explicitly, since converting it or an out-of-range float to an integer is
    // undefined in C++.
    struct Case {
        float value;
        std::uint8_t byte;
    };
    // 2.5 / 255 and 3.5 / 255 land exactly on halves: 2 and 4, not 3 and 4.
    const Case cases[] = {{0, 0},          {1, 255},    {2.5f / 255, 2},
                          {3.5f / 255, 4}, {0.5f, 128}, {-0.3f, 0},
                          {1.7f, 255},     {0.2f, 51},  {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The same value goes into all four channels, so alpha has to follow the same rounding as
        // the colours.
        const Color32 got = MultiOutline::ToBytes({c.value, c.value, c.value, c.value});
        EXPECT_EQ(got, Color32(c.byte, c.byte, c.byte, c.byte));
    }
}

TEST_F(MultiOutlineTest, AnAmountBeyondReasonIsCappedAndLogged) {
    outline->SetAmount(50'000'000);
    const std::vector<UIVertex> mesh = Built();
    // At the logged limit of 360 this is 361 * 6 = 2166 vertices; uncapped, the copies alone would
    // need 300 million.
    EXPECT_EQ(mesh.size(), (MultiOutline::MaxAmount + 1) * source.size());
    EXPECT_TRUE(Log().Contains("_amount 50000000 is more than 360"));
}

}  // namespace
